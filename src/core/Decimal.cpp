// Exact decimal arithmetic on a 128-bit unscaled integer with a scale of 0 to 28 digits.
#include "core/Decimal.h"

#include "platform/TukError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>

namespace tuk {

namespace {

// The value is unscaled / 10^scale, held in a signed 128-bit integer, a GCC/Clang extension.
__extension__ typedef __int128 Int;

// The largest magnitude kept: 29 digits, the range of the common 96-bit decimal format.
constexpr Int maxMagnitude()
{
    // The result is 10^29 − 1, which is 29 nines and well inside the 128-bit range of about
    // 1.7·10^38.
    Int v = 1;
    for (int i = 0; i < 29; ++i)
        v *= 10;
    return v - 1;
}

// There is no overflow check. The callers shown pass only small non-negative n, and n ≤ 0 returns
// 1.
constexpr Int pow10(int n)
{
    Int v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

Int magnitude(Int v)
{
    return v < 0 ? -v : v;
}

// Callers pass a magnitude, and the digits are built from the least significant upward, for
// example 120 gives "120".
QString digitsOf(Int v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString text;
    while (v > 0) {
        text.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return text;
}

} // namespace

Decimal Decimal::fromInt64(std::int64_t value)
{
    // Any int64 has at most 19 digits, so it needs no range check.
    return Decimal(Int(value), 0);
}

Decimal Decimal::fromUnscaled(Int unscaled, int scale)
{
    if (magnitude(unscaled) > maxMagnitude() || scale < 0 || scale > MaxScale)
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("Decimal", "数值超出范围。"));
    return Decimal(unscaled, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    // The accepted form is an optional sign, digits with at most one dot, then an optional
    // exponent and nothing else. For example "-1.50" gives unscaled -150 at scale 2.
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    Int unscaled = 0;
    int scale = 0;
    int digits = 0;
    bool seenDot = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenDot)
                return std::nullopt;
            seenDot = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        // Leading zeros before the dot count as digits but add nothing, so "000" parses as zero.
        if (unscaled == 0 && c == u'0' && !seenDot)
            continue;
        unscaled = unscaled * 10 + (c.unicode() - u'0');
        // This is checked after every digit, so more than 29 significant digits are refused rather
        // than truncated.
        if (unscaled > maxMagnitude())
            return std::nullopt;
        if (seenDot && ++scale > MaxScale)
            return std::nullopt;
    }
    // Zeros after the dot count toward the scale even while the value is still zero.
    if (seenDot && unscaled == 0) {
        const qsizetype dot = text.indexOf(u'.');
        scale = 0;
        for (qsizetype k = dot + 1; k < n && text[k] >= u'0' && text[k] <= u'9'; ++k)
            ++scale;
        if (scale > MaxScale)
            return std::nullopt;
    }
    // Input with no digit at all, such as "", "-", "." or "e5", is refused, while "5." gives 5 at
    // scale 0.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        int exponent = 0;
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // An exponent above 1000 is refused early so the int cannot overflow. Far smaller
            // exponents already fail the scale or magnitude checks.
            if (exponent > 1000)
                return std::nullopt;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative) {
            // A negative exponent only raises the scale, so "1.5e-3" gives 15 at scale 4, which is
            // 0.0015.
            scale += exponent;
            if (scale > MaxScale)
                return std::nullopt;
        } else {
            // A positive exponent first uses up the scale and then multiplies. For "1.5e3" the
            // scale goes from 1 to 0, then 15 × 100 gives 1500.
            while (exponent > 0 && scale > 0) {
                --scale;
                --exponent;
            }
            for (; exponent > 0; --exponent) {
                unscaled *= 10;
                if (unscaled > maxMagnitude())
                    return std::nullopt;
            }
        }
    }
    // Trailing text such as a space or letters makes the whole input invalid.
    if (i != n)
        return std::nullopt;
    return Decimal(negative ? -unscaled : unscaled, scale);
}

Decimal Decimal::mustParse(QStringView text)
{
    if (auto value = parse(text))
        return *value;
    throw TukError::data(QCoreApplication::translate("Decimal", "无效的数字：%1").arg(text));
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // %.17g round-trips every double; shorten to the shortest text that reads back the same.
    char buffer[64];
    // This finds the shortest precision that reads back equal, so 0.1 gives "0.1". A value such as
    // 1e-30 is then refused by parse because its scale exceeds MaxScale.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return parse(QString::fromLatin1(buffer));
}

QString Decimal::toString() const
{
    // Zeros are padded so that at least one digit stands before the dot, and trailing zeros are
    // kept. For example -5 at scale 3 gives "5", then "0005", "0.005" and finally "-0.005", and
    // 150 at scale 2 gives "1.50".
    QString digits = digitsOf(magnitude(m_unscaled));
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    if (m_unscaled < 0)
        digits.prepend(u'-');
    return digits;
}

QString Decimal::toCompactString() const
{
    // The value is rounded to three decimals, half away from zero, and trailing zeros are dropped.
    // For example 1.23450 gives "1.235", 2.5000 gives "2.5" and 0.0004 gives "0".
    Decimal r = rounded(3, Rounding::HalfAwayFromZero);
    Int unscaled = r.m_unscaled;
    int scale = r.m_scale;
    while (scale > 0 && unscaled % 10 == 0) {
        unscaled /= 10;
        --scale;
    }
    if (unscaled == 0)
        return QStringLiteral("0");
    return Decimal(unscaled, scale).toString();
}

double Decimal::toDouble() const
{
    // The conversion goes through the exact decimal text, so strtod does the rounding to the
    // nearest double.
    return std::strtod(toString().toLatin1().constData(), nullptr);
}

Decimal Decimal::operator-() const
{
    // Negation cannot overflow, because every magnitude is at most 10^29 − 1.
    return Decimal(-m_unscaled, m_scale);
}

Decimal Decimal::multipliedBy(std::int64_t factor) const
{
    // 29 digits times a 64-bit factor can pass the 128-bit range, so the product is checked as
    // it is made.
    Int product = 0;
    // The builtin catches overflow of the 128-bit product, and the second test enforces the
    // 29-digit limit. The scale is unchanged, so 1.25 × 3 gives 375 at scale 2, which is 3.75.
    if (__builtin_mul_overflow(m_unscaled, Int(factor), &product)
        || magnitude(product) > maxMagnitude())
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("Decimal", "数值超出范围。"));
    return Decimal(product, m_scale);
}

Decimal Decimal::rounded(int decimals, Rounding mode) const
{
    // Negative decimals are treated as 0. A value whose scale is already within the limit is
    // returned unchanged, with no zeros added.
    if (decimals < 0)
        decimals = 0;
    if (m_scale <= decimals)
        return *this;
    // Rounding works on the magnitude, so both signs behave the same. For 2.345 to 2 decimals, the
    // divisor is 10, the quotient 234 and the remainder 5, so twice the remainder equals the
    // divisor. HalfAwayFromZero then gives 2.35, while the other mode keeps the even 234 and gives
    // 2.34.
    const Int divisor = pow10(m_scale - decimals);
    const Int mag = magnitude(m_unscaled);
    Int quotient = mag / divisor;
    const Int remainder = mag % divisor;
    const Int twice = remainder * 2;
    if (twice > divisor
        || (twice == divisor && (mode == Rounding::HalfAwayFromZero || quotient % 2 != 0)))
        ++quotient;
    return Decimal(m_unscaled < 0 ? -quotient : quotient, decimals);
}

Decimal Decimal::rescaled(const Decimal &value, int scale)
{
    // The callers shown raise the scale here, never lower it. For example 10^28 at scale 0 cannot
    // move to scale 1 because that needs 30 digits, so it throws Overflow.
    const Int factor = pow10(scale - value.m_scale);
    if (magnitude(value.m_unscaled) > maxMagnitude() / factor)
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("Decimal", "数值超出范围。"));
    return Decimal(value.m_unscaled * factor, scale);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    // Both values are aligned to the larger scale, so 1.5 + 0.25 gives 150 + 25 at scale 2, which
    // is 1.75. The sum keeps that scale.
    const int scale = std::max(m_scale, other.m_scale);
    const Int sum = rescaled(*this, scale).m_unscaled + rescaled(other, scale).m_unscaled;
    if (magnitude(sum) > maxMagnitude())
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("Decimal", "数值超出范围。"));
    return Decimal(sum, scale);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    // Subtraction adds the negation, so it has the same overflow check as addition.
    return *this + (-other);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    // Both magnitudes stay below 10^29 and scales below 29, so rescaling fits in 128 bits
    // only for modest differences; compare integer parts first to stay exact without overflow.
    const int scale = std::max(a.m_scale, b.m_scale);
    // Integer parts are truncated toward zero and compared first. When they tie, the remainders,
    // which keep the value's sign, are compared at the common scale. For example 1.5 against 1.25
    // compares 50 with 25 and returns 1, and -0.5 against 0.3 compares -5 with 3 and returns -1.
    const Int aIntPart = a.m_unscaled / pow10(a.m_scale);
    const Int bIntPart = b.m_unscaled / pow10(b.m_scale);
    if (aIntPart != bIntPart)
        return aIntPart < bIntPart ? -1 : 1;
    const Int aFrac = (a.m_unscaled % pow10(a.m_scale)) * pow10(scale - a.m_scale);
    const Int bFrac = (b.m_unscaled % pow10(b.m_scale)) * pow10(scale - b.m_scale);
    if (aFrac == bFrac)
        return 0;
    return aFrac < bFrac ? -1 : 1;
}

} // namespace tuk
