// Exact size arithmetic: values are unscaled 128-bit integers over a power of ten, so division by
// 1024 and the final rounding never pass through a binary fraction.
#include "core/FormatSize.h"

#include <QLocale>

#include <algorithm>

namespace tuk::FormatSize {

namespace {

__extension__ typedef __int128 Int;

constexpr const char *unitNames[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
constexpr int lastUnit = 6;
// Beyond this many fraction digits the input is first rounded, so every product below fits.
constexpr int maxScale = 18;

Int pow10(int n)
{
    Int v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Decimal digits of a non-negative integer that fits the decimal type.
QString digits(Int v)
{
    return Decimal::fromUnscaled(v, 0).toString();
}

} // namespace

QString Units(const Decimal &value, int startUnit)
{
    int unit = std::clamp(startUnit, 0, lastUnit);
    const Decimal limited = value.scale() > maxScale
        ? value.rounded(maxScale, Decimal::Rounding::HalfAwayFromZero)
        : value;
    const Int unscaled = limited.unscaledValue();
    const int scale = limited.scale();
    const bool negative = unscaled < 0;
    const Int magnitude = negative ? -unscaled : unscaled;
    const Int denominator = pow10(scale);

    // The value is at least 1024^k exactly when its whole part is.
    Int whole = magnitude / denominator;
    int shifts = 0;
    while (whole >= 1024 && unit < lastUnit) {
        whole /= 1024;
        ++shifts;
        ++unit;
    }
    // Hundredths of the shown value, halves away from zero.
    const Int divisor = denominator << (10 * shifts);
    const Int scaled = magnitude * 100;
    Int hundredths = scaled / divisor;
    if ((scaled % divisor) * 2 >= divisor)
        ++hundredths;

    const QLocale locale;
    QString fraction = digits(hundredths % 100);
    if (fraction.size() < 2)
        fraction.prepend(u'0');
    QString text = digits(hundredths / 100) + locale.decimalPoint() + fraction;
    if (negative && hundredths != 0)
        text.prepend(locale.negativeSign());
    return text + u' ' + QLatin1String(unitNames[unit]);
}

QString Units(std::int64_t bytes, int startUnit)
{
    return Units(Decimal::fromInt64(bytes), startUnit);
}

QString Change(std::int64_t before, std::int64_t after)
{
    if (before <= 0)
        return QStringLiteral("—");
    if (before == after)
        return QStringLiteral("0%");
    const Int difference = Int(before) - Int(after);
    const Int numerator = (difference < 0 ? -difference : difference) * 100;
    const QString arrow = after < before ? QStringLiteral("↓") : QStringLiteral("↑");
    if (numerator < before)
        return arrow + QStringLiteral("<1%");
    // Whole percent, halves to even.
    Int percent = numerator / before;
    const Int twiceRemainder = (numerator % before) * 2;
    if (twiceRemainder > before || (twiceRemainder == before && percent % 2 == 1))
        ++percent;
    return arrow + digits(percent) + u'%';
}

} // namespace tuk::FormatSize
