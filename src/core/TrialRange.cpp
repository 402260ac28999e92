// Trial segment defaults, validation and the time texts of the trial dialog.
#include "core/TrialRange.h"

#include "platform/TukError.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace tuk {

namespace {

// A plain == never holds between two not-a-number values, so they are matched separately; 0.0 and
// -0.0 still compare equal through ==.
bool sameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Empty text is rejected, so a part left blank, as in "1::05", gives no value; only the ASCII
// digits 0 to 9 count.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<double> parseWhole(QStringView text)
{
    if (!allDigits(text))
        return std::nullopt;
    // The number is built in a double, so an hour field of any length cannot overflow an integer;
    // "007" reads as 7.
    double value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

bool operator==(const TrialRange &a, const TrialRange &b)
{
    return sameDouble(a.Start, b.Start) && sameDouble(a.End, b.End);
}

TrialRange TrialRange::Default(double d)
{
    // Over an hour starts a minute in and takes two minutes, over half an hour takes one minute,
    // over ten minutes the first minute, from one minute the first 30 s, and anything shorter is
    // taken whole, e.g. 2000 s gives 60 to 120 and 45 s gives 0 to 45.
    if (d > 3600)
        return {60, 180};
    if (d > 1800)
        return {60, 120};
    if (d > 600)
        return {0, 60};
    if (d >= 60)
        return {0, 30};
    return {0, d};
}

void TrialRange::Validate(double mediaDuration) const
{
    // The finiteness checks are needed because an infinite End would still pass End <=
    // mediaDuration when the duration itself is infinite.
    const bool valid = std::isfinite(Start) && std::isfinite(End) && Start >= 0 && Start < End
        && End <= mediaDuration;
    if (!valid)
        throw TukError::invalidOperation(QCoreApplication::translate(
            "TrialRange", "开始时间必须早于结束时间，且选段不能超出媒体时长。"));
}

QString TrialRange::Format(double seconds)
{
    // Hours can be typed with any number of digits; beyond the largest reading shown here the
    // conversion to a whole number would be undefined, so the text stops at that reading.
    constexpr double largest = 999'999'999.0 * 3600.0 + 3599.0;
    if (!(seconds > 0))
        seconds = 0; // not-a-number and negatives are no time at all
    const long long millis
        = static_cast<long long>(std::floor(std::min(seconds, largest) * 1000.0));
    // The time is cut to whole milliseconds and then to whole seconds, so fractions are dropped,
    // not rounded: 3725.9 gives 3725900 ms, 3725 s, "01:02:05".
    const long long whole = millis / 1000;
    const long long hours = whole / 3600;
    const long long minutes = (whole / 60) % 60;
    const long long secs = whole % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

std::optional<double> TrialRange::TryParse(QStringView text)
{
    // "1:2:3:4" splits into four parts and, like a single number without a colon, gives no value.
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;

    const QStringView secondsText = parts.last();
    bool sawDigit = false;
    for (QChar c : secondsText) {
        if (c >= u'0' && c <= u'9')
            sawDigit = true;
        else if (c != u'.')
            return std::nullopt;
    }
    if (!sawDigit)
        return std::nullopt;
    bool ok = false;
    const double seconds = secondsText.toString().toDouble(&ok);
    if (!ok || seconds < 0 || seconds >= 60)
        return std::nullopt;

    // Minutes are always the second-to-last part and must stay under 60 in both forms, so 75
    // minutes must be typed "1:15:00"; hours have no upper bound.
    const auto minutes = parseWhole(parts[parts.size() - 2]);
    if (!minutes || *minutes > 59)
        return std::nullopt;
    double hours = 0;
    if (parts.size() == 3) {
        const auto h = parseWhole(parts[0]);
        if (!h)
            return std::nullopt;
        hours = *h;
    }
    // For example "1:02:03.5" gives 3600 + 120 + 3.5 = 3723.5.
    const double result = hours * 3600 + *minutes * 60 + seconds;
    // A very long string of hour digits can reach infinity in the double, and is refused here.
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace tuk
