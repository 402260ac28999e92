// The encode phase of an encode run: ffmpeg into the temporary output with its progress read
// from "-progress pipe:1", and the software fallback after a failed hardware encoder.
#include "core/EncodeRunState.h"
#include "core/EncoderArguments.h"
#include "core/FrameComparison.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

namespace tuk::EncoderService {

namespace {

// ffmpeg's speed ("   0x", "1.02x", "3.09e+03x", "N/A") as people read it: "0.##x" once known
// and above zero, else empty.
QString SpeedText(QStringView value)
{
    value = value.trimmed();
    if (value.endsWith(u'x'))
        value.chop(1);
    bool ok = false;
    const double speed = value.toDouble(&ok);
    if (!ok || !std::isfinite(speed) || std::round(speed * 100) <= 0)
        return {};
    QString text = QString::number(speed, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + u'x';
}

// Reads the key=value lines "-progress pipe:1" makes ffmpeg write. Called only by the
// standard-output reader of one child at a time.
class ProgressParser
{
public:
    ProgressParser(const ProgressListener &listener, double expectedSeconds, const QString &encoder,
                   const QString &note)
        : m_listener(listener)
        , m_expected(expectedSeconds)
        , m_encoder(encoder)
        , m_note(note)
    { }

    void Line(const QString &line)
    {
        if (line.startsWith(QLatin1String("speed="))) {
            m_speed = SpeedText(QStringView(line).mid(6));
            return;
        }
        if (!line.startsWith(QLatin1String("out_time_us=")))
            return;
        bool ok = false;
        const qlonglong microseconds = QStringView(line).mid(12).toLongLong(&ok);
        if (!ok || !m_listener)
            return;
        double position = double(microseconds) / 1'000'000.0 / m_expected;
        if (!std::isfinite(position))
            position = position > 0 ? 1.0 : 0.0;
        position = std::clamp(position, 0.0, 1.0);
        m_listener({position * 0.95,
                    m_encoder + QStringLiteral(" · ") + m_speed + QLatin1Char(' ') + m_note});
    }

private:
    const ProgressListener &m_listener;
    double m_expected;
    QString m_encoder;
    QString m_note;
    QString m_speed;
};

// One ffmpeg run with the run's current encoder.
ProcessResult runFfmpeg(const EncodeRunState &run)
{
    const EncodeRequest &request = run.request;
    ProgressParser progress(run.hooks.OnProgress, run.expectedSeconds, run.encoder,
                            run.notes.Text());
    QStringList arguments = BuildArguments(request.Source, run.options, run.encoder, run.temporary,
                                           request.Environment.Luts, request.Trial);
    if (!run.reference.isEmpty())
        arguments << FrameComparison::ReferenceOutputArguments(
            request.Source, run.options, request.Environment.Luts, run.reference, run.encoder);
    return ProcessRunner::Run(
        request.Environment.Ffmpeg, arguments, run.context,
        [&progress](const QString &line) { progress.Line(line); }, run.LogLine());
}

} // namespace

void EncodeWithFallback(EncodeRunState &run)
{
    ProcessResult encoded = runFfmpeg(run);
    if (encoded.ExitCode != 0 && run.options.Video
        && !run.encoder.startsWith(QLatin1String("lib"))) {
        run.encoder = SoftwareEncoder(run.options);
        run.notes.Add(QCoreApplication::translate("EncodeFfmpeg", "硬件编码失败，已自动回退CPU"));
        run.Log(run.notes.Text());
        AwaitDestination(run, run.encoder);
        run.target = FallbackDestination(run.destination, run.encoder, run.queued, run.claimed);
        encoded = runFfmpeg(run);
    }
    if (encoded.ExitCode != 0) {
        QString message
            = QCoreApplication::translate("EncodeFfmpeg", "FFmpeg编码失败：") + Tail(encoded.Error);
        if (PathTemplates::ExtensionOf(run.temporary)
                    .compare(QLatin1String(".mp4"), Qt::CaseInsensitive)
                == 0
            && run.options.Audio && run.options.AudioMode == AudioMode::Copy)
            message += QCoreApplication::translate(
                "EncodeFfmpeg",
                "\n若源音轨无法封装到MP4，请选择AAC后重试；程序不会自动改编码或丢弃音轨。");
        throw TukError::data(message);
    }
}

} // namespace tuk::EncoderService
