// Turns a media file into MediaInfo by running ffprobe with JSON output and reading a fixed set
// of format and stream members.
#pragma once

#include "core/MediaInfo.h"
#include "core/RunContext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <optional>

namespace tuk {

class MediaProbe
{
public:
    static constexpr std::chrono::milliseconds DefaultActiveLimit = std::chrono::seconds(45);

    // `activeLimit` bounds the ffprobe run in active (non-paused) time. With `ffmpegPath`, a
    // duration ffprobe could only estimate from the bit rate (an MP3 without a length header, a
    // raw stream) is measured by reading the media through; without it the estimate stands.
    explicit MediaProbe(QString ffprobePath,
                        std::chrono::milliseconds activeLimit = DefaultActiveLimit,
                        QString ffmpegPath = {});

    const QString &FfprobePath() const { return m_ffprobePath; }

    // Probes `path`. Blocks; run it on a worker thread. Throws TukError with the message to
    // show, or OperationCanceled when the caller cancels or the time-out passes.
    MediaInfo Read(const QString &path, const RunContext &context = {}) const;

    static QStringList Arguments(const QString &path);
    // The reading of the media to its end that gives its real length: stream copies to nothing,
    // with the progress report on standard output.
    static QStringList MeasureArguments(const QString &path);
    // Reads ffprobe's JSON reply for `path`; the same failures as Read but for the run.
    static MediaInfo Parse(const QString &path, const QByteArray &json);

    // The number readings applied to a member's JSON text.
    // Invariant real number with optional white space, sign, point and exponent; else 0.
    static double ParseReal(QStringView text);
    // Whole number with optional white space and sign; 0 when it does not parse or fit.
    static std::int64_t ParseInt64(QStringView text);
    static int ParseInt32(QStringView text);
    // "a/b" or "a:b" with a non-zero b gives a ÷ b; anything else is read as a real number.
    static double ParseFraction(QStringView text);
    // [-][d.]h:mm:ss[.fraction] in seconds; nothing when the text has another form.
    static std::optional<double> ParseTimeSpan(QStringView text);

private:
    QString m_ffprobePath;
    std::chrono::milliseconds m_activeLimit;
    QString m_ffmpegPath;
};

} // namespace tuk
