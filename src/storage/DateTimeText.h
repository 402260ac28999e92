// Text forms of dates with an offset used in the settings files, and the invariant parser that
// reads them back.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tuk {

class DateTimeText
{
public:
    // The current local time carrying its offset from UTC.
    static QDateTime now();
    // ISO 8601 extended form with offset and up to seven fraction digits, trailing zeros left
    // out: "2026-03-01T09:30:05.123+08:00". An unset (invalid) time is the zero date.
    static QString toRoundTrip(const QDateTime &value);
    // Whole seconds with offset, as in the settings file header: "2026-03-01T09:30:05+08:00".
    static QString toSeconds(const QDateTime &value);
    // Reads an invariant date and time: "yyyy-MM-dd" or "yyyy/MM/dd" or "MM/dd/yyyy", optionally
    // followed by "T" or a space and "HH:mm[:ss[.fffffff]]", optionally followed by "Z" or an
    // offset. A text without offset is taken as local time. Fractions finer than a millisecond
    // are cut. The zero date "0001-01-01T00:00:00" reads as an unset time.
    static std::optional<QDateTime> parse(const QString &text);
};

} // namespace tuk
