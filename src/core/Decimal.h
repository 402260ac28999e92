// Exact decimal number that keeps its scale: 23.50 stays "23.50" and equals 23.5 and 23.
#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace tuk {

class Decimal
{
public:
    enum class Rounding { HalfAwayFromZero, HalfToEven };
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    // An integer value with scale 0.
    constexpr Decimal(int value)
        : m_unscaled(value)
    { }
    static Decimal fromInt64(std::int64_t value);
    // Parses invariant text: optional sign, digits, optional "." and digits, optional exponent.
    // Rejects anything else (spaces, grouping, a lone sign or dot, too many digits).
    static std::optional<Decimal> parse(QStringView text);
    // Parses or throws a Data error; for tests and literals known to be valid.
    static Decimal mustParse(QStringView text);
    // The shortest exact decimal form of a finite double (as the JSON writers print it).
    static std::optional<Decimal> fromDouble(double value);

    int scale() const { return m_scale; }
    // A value from its digits and scale: fromUnscaled(1234, 2) is 12.34. Fails with an overflow
    // error beyond 29 digits or a scale above MaxScale.
    __extension__ static Decimal fromUnscaled(__int128 unscaled, int scale);
    // The value times 10^scale(), for exact arithmetic elsewhere.
    __extension__ __int128 unscaledValue() const { return m_unscaled; }
    bool isNegative() const { return m_unscaled < 0; }
    bool isZero() const { return m_unscaled == 0; }

    // The stored form: every fraction digit kept, "." as separator, "-" for negatives.
    QString toString() const;
    // At most three decimals, trailing zeros dropped, halves away from zero (like "0.###").
    QString toCompactString() const;
    double toDouble() const;

    Decimal operator-() const;
    // Multiplies by an integer keeping the scale: 2.5 * 2 is 5.0.
    Decimal multipliedBy(std::int64_t factor) const;
    // Rounds to at most `decimals` fraction digits; a value with fewer keeps its scale.
    Decimal rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // Sum and difference at the larger of the two scales.
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;

    // Compares by value, ignoring scale.
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return compare(a, b) <=> 0;
    }
    // Same value and same scale, for callers that must tell 23.0 from 23.
    bool identical(const Decimal &other) const
    {
        return m_unscaled == other.m_unscaled && m_scale == other.m_scale;
    }

private:
    __extension__ typedef __int128 Int;
    constexpr Decimal(Int unscaled, int scale)
        : m_unscaled(unscaled)
        , m_scale(scale)
    { }
    static int compare(const Decimal &a, const Decimal &b);
    static Decimal rescaled(const Decimal &value, int scale);

    Int m_unscaled = 0;
    int m_scale = 0;
};

} // namespace tuk
