// Date and time texts independent of the user's culture.
#include "storage/DateTimeText.h"

#include <QRegularExpression>

namespace tuk {

namespace {

// Formats an offset in seconds as "+HH:MM", dropping leftover seconds; for example -19800 gives
// 330 minutes and "-05:30", and zero gets a plus sign.
QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Pins the value to the offset it has now, so that later arithmetic or formatting does not follow
// the local zone's daylight-saving rules.
QDateTime withFixedOffset(const QDateTime &value)
{
    return value.toOffsetFromUtc(value.offsetFromUtc());
}

// Written for an invalid QDateTime; parse turns this exact instant back into an invalid value.
const QString zeroDate = QStringLiteral("0001-01-01T00:00:00+00:00");

} // namespace

QDateTime DateTimeText::now()
{
    return withFixedOffset(QDateTime::currentDateTime());
}

QString DateTimeText::toRoundTrip(const QDateTime &value)
{
    if (!value.isValid())
        return zeroDate;
    const QDateTime fixed = withFixedOffset(value);
    QString text = fixed.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const int ms = fixed.time().msec();
    // Milliseconds appear only when non-zero, with trailing zeros trimmed: 120 ms becomes "120",
    // then ".12".
    if (ms != 0) {
        QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += u'.' + fraction;
    }
    return text + offsetText(fixed.offsetFromUtc());
}

QString DateTimeText::toSeconds(const QDateTime &value)
{
    if (!value.isValid())
        return zeroDate;
    const QDateTime fixed = withFixedOffset(value);
    return fixed.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
        + offsetText(fixed.offsetFromUtc());
}

std::optional<QDateTime> DateTimeText::parse(const QString &text)
{
    // Takes year-first dates with "-" or "/", or month/day/year; an optional time with up to seven
    // fraction digits; and an optional "Z" or ±HH[:]MM zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(?:(\d{4})[-/](\d{1,2})[-/](\d{1,2})|(\d{1,2})/(\d{1,2})/(\d{4}))(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,7}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool yearFirst = !m.captured(1).isEmpty();
    // Month and day come from groups 4 and 5 when the year is last.
    const int year = (yearFirst ? m.captured(1) : m.captured(6)).toInt();
    const int month = (yearFirst ? m.captured(2) : m.captured(4)).toInt();
    const int day = (yearFirst ? m.captured(3) : m.captured(5)).toInt();
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (const QString fraction = m.captured(10); !fraction.isEmpty())
        ms = (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time = m.captured(7).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt(), ms);
    if (!time.isValid())
        return std::nullopt;

    const QString zone = m.captured(11);
    QDateTime result;
    if (zone.isEmpty()) {
        // Without a zone, the time is read as local and pinned to that offset.
        result = withFixedOffset(QDateTime(date, time));
    } else if (zone == u'Z') {
        result = QDateTime(date, time, Qt::UTC).toOffsetFromUtc(0);
    } else {
        QString digits = zone.mid(1);
        digits.remove(u':');
        const int hours = digits.left(2).toInt();
        const int minutes = digits.mid(2, 2).toInt();
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        const int offset = (zone[0] == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    if (!result.isValid())
        return std::nullopt;
    // The zero date at UTC stands for an unset value, matching what toRoundTrip and toSeconds
    // write for an invalid one.
    if (date == QDate(1, 1, 1) && time == QTime(0, 0) && result.offsetFromUtc() == 0)
        return QDateTime();
    return result;
}

} // namespace tuk
