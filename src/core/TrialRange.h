// The segment of a trial encode: start and end in seconds from the beginning of the source.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tuk {

struct TrialRange
{
    double Start = 0;
    double End = 0;

    double Duration() const { return End - Start; }

    // Two not-a-number bounds compare equal.
    friend bool operator==(const TrialRange &a, const TrialRange &b);

    // The initial segment offered for media of the given duration.
    static TrialRange Default(double mediaDuration);
    // Fails with an invalid-operation error unless 0 <= Start < End <= mediaDuration.
    void Validate(double mediaDuration) const;
    // Whole hours (two digits at least), minutes and seconds: 65.9 gives "00:01:05". Negative
    // and not-a-number values read as 0, anything beyond "999999999:59:59" as that reading.
    static QString Format(double seconds);
    // Reads "mm:ss" or "h:mm:ss" (seconds may carry a fraction); no value for anything else.
    static std::optional<double> TryParse(QStringView text);
};

} // namespace tuk
