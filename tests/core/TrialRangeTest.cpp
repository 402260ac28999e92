// Trial segment defaults, validation, and the dialog's time texts.
#include "core/TrialRange.h"

#include "platform/TukError.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tuk::TrialRange;

// The cases pin each band edge of Default. Below 60 s the whole clip is used (59.9 gives 0 to
// 59.9). From 60 to 600 s it is the first 30 s, and above 600 up to 1800 s the first minute. Above
// 1800 up to 3600 s it is the second minute, and 7200 s gets 60 to 180.
TEST(TrialRange, DefaultsByDuration)
{
    const struct
    {
        double duration;
        TrialRange expected;
    } cases[] = {
        {45, {0, 45}},   {59.9, {0, 59.9}}, {60, {0, 30}},     {600, {0, 30}},    {600.5, {0, 60}},
        {1800, {0, 60}}, {1801, {60, 120}}, {3600, {60, 120}}, {7200, {60, 180}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrialRange::Default(c.duration), c.expected) << c.duration;
}

// With a duration of 10, a range passes only when both ends are finite, the start is not negative,
// the start is below the end and the end does not pass the duration. The 9.5 to 10 case shows the
// end may equal the duration. Every rejection carries the same message.
TEST(TrialRange, Validation)
{
    const double nan = std::nan("");
    const struct
    {
        TrialRange range;
        bool valid;
    } cases[] = {
        {{0, 10}, true},   {{5, 5}, false},   {{-1, 5}, false},  {{0, 10.01}, false},
        {{nan, 5}, false}, {{0, nan}, false}, {{9.5, 10}, true}, {{0, INFINITY}, false},
    };
    for (const auto &c : cases) {
        if (c.valid) {
            EXPECT_NO_THROW(c.range.Validate(10)) << c.range.Start << "-" << c.range.End;
        } else {
            try {
                c.range.Validate(10);
                // ADD_FAILURE rather than FAIL keeps the loop running over the remaining cases.
                ADD_FAILURE() << c.range.Start << "-" << c.range.End << " passed";
            } catch (const tuk::TukError &e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("开始时间必须早于结束时间，且选段不能超出媒体时长。"));
            }
        }
    }
    // Equality treats two NaN starts as equal, unlike a plain double comparison.
    EXPECT_EQ((TrialRange {std::nan(""), 1}), (TrialRange {std::nan(""), 1}));
}

// Format truncates, so 59.9999 stays 00:00:59, and hours grow past two digits instead of wrapping.
TEST(TrialRange, FormatDropsMilliseconds)
{
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {
        {65.9, "00:01:05"},   {3725, "01:02:05"}, {360000, "100:00:00"},
        {12.345, "00:00:12"}, {0, "00:00:00"},    {59.9999, "00:00:59"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrialRange::Format(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TrialRange, FormatClampsWhatNoClockShows)
{
    // A parsed hour count may be far beyond any media; the text stays a clock reading.
    const double huge = *TrialRange::TryParse(u"9999999999999999:00:00");
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {
        {huge, "999999999:59:59"},
        {std::numeric_limits<double>::infinity(), "999999999:59:59"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {-65, "00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrialRange::Format(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// Two parts read as minutes and seconds, three as hours, minutes and seconds. Only the seconds
// take a fraction, and spaces at the ends are trimmed. A middle part may have one digit, so 1:5:00
// gives 3900.
TEST(TrialRange, TryParseAcceptsOnlyClockTexts)
{
    const struct
    {
        const char *text;
        double seconds;
    } accepted[] = {
        {"1:30", 90},       {"1:5:00", 3900},      {"0:00:12.5", 12.5},
        {" 00:01:05 ", 65}, {"100:00:00", 360000}, {"0:59.999", 59.999},
    };
    for (const auto &c : accepted) {
        const auto value = TrialRange::TryParse(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.seconds) << c.text;
    }
    // These are rejected: a part of 60 or more after the first, a sign, an exponent, an inner
    // space, an empty part, four parts and a bare number.
    for (const char *text : {"1:60", "75:00", "-0:10", "1:30:00:00", "90", "", "1:+5", "1:5e1",
                             "a:10", "1: 5", "1:.", ":10", "1:-1:00"}) {
        EXPECT_FALSE(TrialRange::TryParse(QString::fromLatin1(text)).has_value()) << text;
    }
}
