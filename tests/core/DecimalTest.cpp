// Exact decimal semantics: parsing, stored form, value comparison, rounding and "0.###".
#include "core/Decimal.h"
#include "platform/TukError.h"

#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using tuk::Decimal;

using tuk::testing::dec;

namespace { } // namespace

// The stored form drops a plus sign and leading zeros, keeps trailing zeros and writes out
// exponents: "2.5E-2" becomes "0.025" with scale 3, and "5." keeps scale 0.
TEST(Decimal, ParsesAndKeepsItsStoredForm)
{
    const struct
    {
        const char *text;
        const char *stored;
        int scale;
    } cases[] = {
        {"23", "23", 0},       {"23.50", "23.50", 2}, {"-0.1", "-0.1", 1}, {"0.000", "0.000", 3},
        {"+7", "7", 0},        {"007.10", "7.10", 2}, {"1e3", "1000", 0},  {"2.5E-2", "0.025", 3},
        {"-1000", "-1000", 0}, {".5", "0.5", 1},      {"5.", "5", 0},
    };
    for (const auto &c : cases) {
        const auto value = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->toString(), QString::fromLatin1(c.stored)) << c.text;
        EXPECT_EQ(value->scale(), c.scale) << c.text;
    }
}

TEST(Decimal, RejectsWhatIsNotANumber)
{
    // Rejected too: surrounding spaces, a comma, hex, an exponent with no digits and a
    // thirty-digit integer, one digit more than the largest value used below.
    for (const char *text : {"", "-", ".", "1.2.3", "1,5", " 1", "1 ", "abc", "1e", "0x10", "--1",
                             "1e+", "123456789012345678901234567890"}) {
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(Decimal, ComparesByValueIgnoringScale)
{
    // == compares values, while identical also compares the scale, so 23 and 23.0 are equal but
    // not identical.
    EXPECT_EQ(dec("23"), dec("23.0"));
    EXPECT_EQ(dec("-0.10"), dec("-0.1"));
    EXPECT_FALSE(dec("23").identical(dec("23.0")));
    EXPECT_LT(dec("-1000"), dec("-0.1"));
    EXPECT_LT(dec("51"), dec("51.0001"));
    EXPECT_GT(dec("-0.05"), dec("-0.1"));
    EXPECT_EQ(dec("0"), dec("-0.00"));
}

TEST(Decimal, ArithmeticKeepsScale)
{
    // Multiplying keeps the scale of 2.5, giving 5.0; sums and differences take the larger scale
    // of the two operands.
    EXPECT_EQ(dec("2.5").multipliedBy(2).toString(), QStringLiteral("5.0"));
    EXPECT_EQ((-dec("8.00")).toString(), QStringLiteral("-8.00"));
    EXPECT_EQ((dec("1.5") + dec("0.25")).toString(), QStringLiteral("1.75"));
    EXPECT_EQ((dec("1") - dec("0.25")).toString(), QStringLiteral("0.75"));
}

TEST(Decimal, ProductsBeyondTheRangeFailAsOverflow)
{
    // Twenty-nine nines; any factor whose size is above 1 overflows, while -1 only changes the
    // sign.
    const Decimal largest = dec("99999999999999999999999999999");
    const std::int64_t factors[]
        = {10, -2, std::int64_t(1) << 40, std::numeric_limits<std::int64_t>::max(),
           std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t factor : factors) {
        try {
            largest.multipliedBy(factor);
            ADD_FAILURE() << factor;
        } catch (const tuk::TukError &error) {
            EXPECT_EQ(error.kind(), tuk::TukError::Kind::Overflow) << factor;
        }
    }
    EXPECT_EQ(largest.multipliedBy(-1), -largest);
    // Scale 6 is kept, so the result of int64 max times 0.000001 has six decimals.
    EXPECT_EQ(dec("0.000001").multipliedBy(std::numeric_limits<std::int64_t>::max()).toString(),
              QStringLiteral("9223372036854.775807"));
}

TEST(Decimal, RoundsHalfAwayOrHalfToEven)
{
    using R = Decimal::Rounding;
    const struct
    {
        const char *value;
        int decimals;
        R mode;
        const char *expected;
    } cases[] = {
        {"2.5", 0, R::HalfAwayFromZero, "3"},
        {"2.5", 0, R::HalfToEven, "2"},
        {"3.5", 0, R::HalfToEven, "4"},
        {"-2.5", 0, R::HalfAwayFromZero, "-3"},
        {"-2.5", 0, R::HalfToEven, "-2"},
        {"23.1234", 3, R::HalfAwayFromZero, "23.123"},
        {"0.0005", 3, R::HalfAwayFromZero, "0.001"},
        {"1.25", 5, R::HalfToEven, "1.25"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dec(c.value).rounded(c.decimals, c.mode).toString(),
                  QString::fromLatin1(c.expected))
            << c.value << " to " << c.decimals;
    }
}

TEST(Decimal, CompactFormHasAtMostThreeDecimals)
{
    const struct
    {
        const char *value;
        const char *expected;
    } cases[] = {
        {"320", "320"},      {"320.000", "320"}, {"128.5", "128.5"}, {"96.1234", "96.123"},
        {"0.0005", "0.001"}, {"10.50", "10.5"},  {"-0.0004", "0"},   {"1.9995", "2"},
    };
    // At most three decimals, rounded half away from zero and trailing zeros dropped: 1.9995
    // becomes 2, and -0.0004 rounds to 0 with no sign.
    for (const auto &c : cases)
        EXPECT_EQ(dec(c.value).toCompactString(), QString::fromLatin1(c.expected)) << c.value;
}

TEST(Decimal, ConvertsToAndFromDouble)
{
    EXPECT_DOUBLE_EQ(dec("29.97").toDouble(), 29.97);
    EXPECT_EQ(Decimal::fromDouble(1240.0)->toString(), QStringLiteral("1240"));
    // fromDouble gives the short form 0.1, not the longer binary expansion of the double; NaN
    // gives no value.
    EXPECT_EQ(Decimal::fromDouble(0.1)->toString(), QStringLiteral("0.1"));
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
}
