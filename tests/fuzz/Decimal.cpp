// Decimal numbers: any text parses or is refused; a parsed value prints to text that parses to
// the identical value, and arithmetic either gives a value or an overflow error.
#include "FuzzSupport.h"

#include "core/Decimal.h"
#include "platform/TukError.h"

#include <cmath>

using namespace tuk;

namespace {

// Runs one arithmetic step. An overflow TukError is accepted, and any other TukError kind aborts
// through require.
template<typename Operation>
void allowOverflow(Operation operation)
{
    try {
        operation();
    } catch (const TukError &error) {
        fuzz::require(error.kind() == TukError::Kind::Overflow, "arithmetic fails as overflow",
                      error.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input bytes are read as UTF-8. Text that does not parse as a decimal ends the case at
    // once.
    const QString text = fuzz::text(data, size);
    const auto value = Decimal::parse(text);
    if (!value)
        return 0;
    // Printing and parsing again must give an identical decimal. Plain comparison by value is
    // checked separately at the end.
    const QString printed = value->toString();
    const auto again = Decimal::parse(printed);
    fuzz::require(again && again->identical(*value), "printed decimal parses identically",
                  text + u' ' + printed);
    fuzz::require(value->scale() >= 0 && value->scale() <= Decimal::MaxScale, "scale in range",
                  text);

    value->toCompactString();
    // Only finite doubles go back through fromDouble, which may refuse them. A value it accepts
    // must convert back to exactly the same double.
    const double number = value->toDouble();
    if (std::isfinite(number)) {
        if (const auto fromDouble = Decimal::fromDouble(number))
            fuzz::require(fromDouble->toDouble() == number, "double round trip", text);
    }
    allowOverflow([&] { -*value; });
    // For each precision from 0 to 4, both rounding modes must leave at most that many decimals or
    // return the value unchanged. For example, 2.345 at two decimals gives 2.34 half to even and
    // 2.35 half away from zero.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        allowOverflow([&] {
            const Decimal even = value->rounded(decimals, Decimal::Rounding::HalfToEven);
            const Decimal away = value->rounded(decimals, Decimal::Rounding::HalfAwayFromZero);
            fuzz::require(even.scale() <= std::max(decimals, 0) || even.identical(*value),
                          "rounding keeps at most the asked decimals", text);
            fuzz::require(away.scale() <= std::max(decimals, 0) || away.identical(*value),
                          "rounding keeps at most the asked decimals", text);
        });
    }
    allowOverflow([&] { *value + *value; });
    allowOverflow([&] {
        const Decimal difference = *value - *value;
        fuzz::require(difference.isZero(), "a value minus itself is zero", text);
    });
    // Multiplying by -1000 and by 2^40 drives large inputs toward overflow, which must then
    // surface as the overflow error.
    allowOverflow([&] { value->multipliedBy(-1000); });
    allowOverflow([&] { value->multipliedBy(std::int64_t(1) << 40); });
    // The reparsed value must compare equal and not less, so == and < agree with the round trip.
    fuzz::require(*value == *again && !(*value < *again), "comparison by value", text);
    return 0;
}
