// The encode run: everything between a job's options and its verified output in place.
#include "core/EncodeRun.h"

#include "core/Destination.h"
#include "core/EncodeLog.h"
#include "core/EncodeStatistics.h"
#include "core/EncoderArguments.h"
#include "core/EncoderValidation.h"
#include "core/FrameComparison.h"
#include "core/MediaDescription.h"
#include "core/MediaProbe.h"
#include "core/OutputShape.h"
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "core/SourceReplacement.h"
#include "core/StreamLoss.h"
#include "core/VideoFilters.h"
#include "platform/DurableFile.h"
#include "platform/ReplacementOps.h"
#include "platform/TukError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <stop_token>

namespace tuk::EncoderService {

namespace {

// Notes of one run, joined by "；" and never starting or ending with one.
class Notes
{
public:
    void Add(const QString &text)
    {
        const QString trimmed = trimSeparators(text);
        if (trimmed.trimmed().isEmpty())
            return;
        m_text = m_text.isEmpty() ? trimmed : m_text + separator() + trimmed;
    }
    const QString &Text() const { return m_text; }

private:
    static QChar separator() { return QChar(0xFF1B); }
    static QString trimSeparators(QString text)
    {
        while (text.startsWith(separator()))
            text.remove(0, 1);
        while (text.endsWith(separator()))
            text.chop(1);
        return text;
    }

    QString m_text;
};

// What is deleted, closed and released however the run ends.
struct RunResources
{
    std::unique_ptr<EncodeLog> log;
    std::unique_ptr<TemporaryOutput> temporaryOutput;
    std::unique_ptr<SourceReplacement> replacement;

    ~RunResources()
    {
        if (log)
            log->Close();
        temporaryOutput.reset(); // deleted unless it was moved into place
        if (replacement)
            replacement->Dispose();
    }

    void Log(const QString &text) const
    {
        if (log)
            log->Write(text);
    }
};

QString upToThreeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

TukError dataError(const QString &message)
{
    return TukError::data(message);
}

void checkCancel(const RunContext &context)
{
    if (context.token.stop_requested())
        throw OperationCanceled();
}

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

void report(const ProgressListener &listener, double fraction, const QString &detail)
{
    if (listener)
        listener({fraction, detail});
}

void verifyOutput(const MediaInfo &source, const EncodeOptions &options, const MediaInfo &output,
                  double expectedSeconds)
{
    int expectedAudio = 0;
    if (options.Audio)
        expectedAudio = options.IsMp3() ? 1 : std::max(1, source.AudioCount);
    if (output.HasVideo != options.Video || output.AudioCount != expectedAudio
        || (options.Audio && options.IsMp3() && output.MaxChannels != 2))
        throw dataError(QStringLiteral("输出轨道校验失败。"));

    const double tolerance = std::max(1.0, expectedSeconds * 0.01);
    if (!(std::abs(output.Duration - expectedSeconds) <= tolerance))
        throw dataError(QStringLiteral("输出时长校验失败。"));

    if (!options.Video)
        return;
    if (options.EffectiveHdrToSdr() && source.Hdr()) {
        const QString bt709 = QStringLiteral("bt709");
        if (output.Transfer != bt709 || output.Primaries != bt709 || output.Matrix != bt709
            || output.Range != QStringLiteral("tv"))
            throw dataError(QStringLiteral("HDR 转 SDR 输出色彩校验失败。"));
    }
    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    if (output.Width != size.Width || output.Height != size.Height)
        throw dataError(QStringLiteral("输出尺寸校验失败。"));
    if (options.FrameRate > 0) {
        const double wanted = options.FrameRate.toDouble();
        if (!(std::abs(output.Fps - wanted) <= std::max(0.02, wanted * 0.001)))
            throw dataError(QStringLiteral("输出帧率为%1，未达到设定的%2 fps。")
                                .arg(upToThreeDecimals(output.Fps),
                                     upToThreeDecimals(options.FrameRate.toDouble())));
    }
    if (options.Preset == Preset::ArchiveHigh) {
        if (output.PixelFormat != QStringLiteral("yuv422p10le"))
            throw dataError(QStringLiteral("输出不是10bit 4:2:2，拒绝提交。"));
    } else if (!MediaDescription::Is8Bit420(output.PixelFormat)) {
        throw dataError(
            QStringLiteral("输出像素格式为%1，不是8bit 4:2:0，拒绝提交。").arg(output.PixelFormat));
    }
}

ProcessResult decode(const QString &ffmpeg, const QString &path, const QStringList &maps,
                     const TextListener &onLogLine, const RunContext &context)
{
    const QStringList arguments
        = QStringList {QStringLiteral("-v"),      QStringLiteral("error"),
                       QStringLiteral("-xerror"), QStringLiteral("-nostdin"),
                       QStringLiteral("-i"),      path}
        + maps + QStringList {QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    return ProcessRunner::RunAsync(ffmpeg, arguments, context, {}, onLogLine);
}

} // namespace

QString ValidateDecodedOutputAsync(const QString &ffmpeg, const MediaInfo &source,
                                   const QString &output, const EncodeOptions &options,
                                   const TextListener &onLogLine, const RunContext &context)
{
    const ProcessResult whole = decode(ffmpeg, output,
                                       {QStringLiteral("-map"), QStringLiteral("0:v?"),
                                        QStringLiteral("-map"), QStringLiteral("0:a?")},
                                       onLogLine, context);
    if (whole.ExitCode == 0)
        return QString();
    if (options.Video) {
        const ProcessResult video
            = decode(ffmpeg, output,
                     {QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-an")},
                     onLogLine, context);
        if (video.ExitCode != 0)
            throw dataError(QStringLiteral("输出视频完整解码校验失败：") + Tail(video.Error));
    }
    const QString audioFailure = QStringLiteral("输出音频完整解码校验失败：") + Tail(whole.Error);
    if (!options.Audio || options.AudioMode != AudioMode::Copy || !source.HasAudio())
        throw dataError(audioFailure);
    const ProcessResult sourceAudio = decode(
        ffmpeg, source.Path, {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-vn")},
        onLogLine, context);
    if (sourceAudio.ExitCode == 0)
        throw dataError(audioFailure);
    return QStringLiteral("源音轨本身包含解码错误，已按音频直拷设置原样保留");
}

EncodeResult EncodeAsync(const EncodeEnvironment &environment, const MediaInfo &source,
                         const EncodeOptions &requested, const QStringList &queuedSources,
                         ClaimedOutputs &claimed, const ProgressListener &onProgress,
                         const TextListener &onLogPath, const RunContext &context,
                         const std::optional<TrialRange> &trial, const QueueRefresh &refreshQueue,
                         const EncodePhases *phases)
{
    // Preparation.
    EncodeOptions options = requested;
    if (trial) {
        trial->Validate(source.Duration);
        options.ReplaceSource = false;
        options.CheckFrames = false;
        options.Overwrite = false;
    }
    Validate(source, options);
    QStringList queued = queuedSources;
    const double expectedSeconds = trial ? trial->Duration() : source.Duration;

    RunResources run;
    if (options.ReplaceSource)
        run.replacement = std::make_unique<SourceReplacement>(source.Path, queued);
    const std::int64_t sourceBytes = QFileInfo(source.Path).size();

    EncoderTestCache runCache;
    EncoderChoice choice
        = ChooseEncoderAsync(environment.Ffmpeg, options,
                             environment.Encoders ? *environment.Encoders : runCache, context);
    QString encoder = choice.Encoder;
    Notes notes;
    notes.Add(choice.Note);
    for (const QString &warning : VideoFilters::MissingLuts(options, environment.Luts))
        notes.Add(warning);
    const QDateTime start = QDateTime::currentDateTime();

    // Destination before encoding.
    const DestinationContext destination {source, options, environment.Variables, start,
                                          trial.has_value()};
    const auto awaitDestination = [&](const QString &chosenEncoder) {
        if (phases && phases->AwaitDestination
            && phases->AwaitDestination(PlannedTarget(destination, chosenEncoder), context)
            && refreshQueue)
            queued = refreshQueue();
    };
    awaitDestination(encoder);
    QString target = PrepareDestination(destination, encoder, queued, claimed);
    run.temporaryOutput = CreateTemporaryOutput(target, destination);
    const QString temporary = run.temporaryOutput->Path();

    const QString logFolder = QDir(environment.SettingsDirectory).filePath(QStringLiteral("logs"));
    const QString logPath = EncodeLog::PathFor(logFolder, start);
    if (!QDir().mkpath(logFolder))
        throw TukError::io(QStringLiteral("无法创建日志文件夹：%1").arg(logFolder));
    if (onLogPath)
        onLogPath(logPath);

    checkCancel(context);
    if (environment.Statistics)
        environment.Statistics->RegisterAttempt();

    run.log = std::make_unique<EncodeLog>(logPath, environment.StampLogLines);
    RetainLatestLogs(logFolder, 10);
    run.Log(QStringLiteral("源：") + source.Path + QStringLiteral("\n目标：") + target
            + QStringLiteral("\n编码器：") + encoder + QLatin1Char(' ') + notes.Text());

    try {
        // Encoding.
        const auto logLine = [&run](const QString &line) {
            run.Log(line);
        };
        auto encode = [&] {
            ProgressParser progress(onProgress, expectedSeconds, encoder, notes.Text());
            const QStringList arguments
                = BuildArguments(source, options, encoder, temporary, environment.Luts, trial);
            return ProcessRunner::RunAsync(
                environment.Ffmpeg, arguments, context,
                [&progress](const QString &line) { progress.Line(line); }, logLine);
        };
        ProcessResult encoded = encode();
        if (encoded.ExitCode != 0 && options.Video && !encoder.startsWith(QLatin1String("lib"))) {
            encoder = SoftwareEncoder(options);
            notes.Add(QStringLiteral("硬件编码失败，已自动回退CPU"));
            run.Log(notes.Text());
            awaitDestination(encoder);
            target = FallbackDestination(destination, encoder, queued, claimed);
            encoded = encode();
        }
        if (encoded.ExitCode != 0) {
            QString message = QStringLiteral("FFmpeg编码失败：") + Tail(encoded.Error);
            if (PathTemplates::ExtensionOf(temporary).compare(QLatin1String(".mp4"),
                                                              Qt::CaseInsensitive)
                    == 0
                && options.Audio && options.AudioMode == AudioMode::Copy)
                message += QStringLiteral(
                    "\n若源音轨无法封装到MP4，请选择AAC后重试；程序不会自动改编码或丢弃音轨。");
            throw dataError(message);
        }

        // Output verification, once the queue lets it start.
        if (phases && phases->EncodeEnded)
            phases->EncodeEnded(target);
        if (phases && phases->AwaitVerification)
            phases->AwaitVerification(context);
        checkCancel(context);
        report(onProgress, 0.96, QStringLiteral("正在验证输出…"));
        const std::int64_t outputBytes = QFileInfo(temporary).size();
        const bool keptLarger = options.ReplaceSource && outputBytes >= sourceBytes;
        const bool checkFrames = options.CheckFrames && !keptLarger;
        // The probe and the full decode only read the output, so the decode already runs while
        // the probe is read and judged; the probe's verdict still comes first. With the frame
        // check on, one run decodes the output for both checks, and only when that run does not
        // end cleanly do the separate decode and check run to tell what went wrong.
        struct Verification
        {
            QString DecodeWarning;
            std::optional<FrameCheckResult> Frames;
        };
        std::stop_source decodeStop;
        const std::stop_callback forwardStop(
            context.token, [&decodeStop]() noexcept { decodeStop.request_stop(); });
        std::future<Verification> decoding = std::async(std::launch::async, [&]() -> Verification {
            const RunContext decodeContext {decodeStop.get_token(), context.control};
            if (checkFrames && outputBytes > 0) {
                if (auto frames = FrameComparison::CheckWithFullDecodeAsync(
                        environment.Ffmpeg, source, temporary, options, environment.Luts, logLine,
                        decodeContext))
                    return {QString(), std::move(frames)};
            }
            return {ValidateDecodedOutputAsync(environment.Ffmpeg, source, temporary, options,
                                               logLine, decodeContext),
                    std::nullopt};
        });
        // A decode whose outcome is no longer wanted is stopped before this scope ends.
        struct AbandonDecode
        {
            std::stop_source &stop;
            std::future<Verification> &decoding;
            ~AbandonDecode()
            {
                if (decoding.valid()) {
                    stop.request_stop();
                    decoding.wait();
                }
            }
        } abandon {decodeStop, decoding};
        const MediaInfo outputInfo = MediaProbe(environment.Ffprobe).ReadAsync(temporary, context);
        verifyOutput(source, options, outputInfo, expectedSeconds);

        report(onProgress, 0.98, QStringLiteral("正在完整解码校验…"));
        const Verification verification = decoding.get();
        if (!verification.DecodeWarning.isEmpty()) {
            run.Log(verification.DecodeWarning);
            notes.Add(verification.DecodeWarning);
        }
        if (outputBytes == 0)
            throw dataError(QStringLiteral("输出为空文件。"));

        // Size rule and frame check. Whatever the options say, a replacement never deletes a
        // kind of stream the output lacks.
        const QString lostStreams
            = options.ReplaceSource ? LostStreamsNote(source, outputInfo) : QString();
        bool needsReview = !lostStreams.isEmpty();
        notes.Add(lostStreams);
        if (keptLarger)
            notes.Add(QStringLiteral("文件未变小，原文件保留，输出已另名保存。"));
        if (checkFrames) {
            report(onProgress, 0.99, QStringLiteral("正在逐秒检查画面…"));
            FrameCheckResult check;
            if (verification.Frames) {
                check = *verification.Frames;
            } else {
                try {
                    check
                        = FrameComparison::CheckAsync(environment.Ffmpeg, source, temporary,
                                                      options, environment.Luts, logLine, context);
                } catch (const OperationCanceled &) {
                    throw;
                } catch (const TukError &error) {
                    check = {false, 0, 0, QStringLiteral("画面检查无法完成：") + error.message()};
                } catch (const std::exception &error) {
                    check = {false, 0, 0,
                             QStringLiteral("画面检查无法完成：")
                                 + QString::fromLocal8Bit(error.what())};
                }
            }
            run.Log(check.Detail);
            notes.Add(check.Detail);
            if (!check.Passed) {
                needsReview = true;
                notes.Add(QStringLiteral("原文件保留，输出已另名保存。"));
            }
        }

        // Pause point, then the destination rules once more and the output into place.
        if (context.control)
            context.control->WaitAsync(context.token);
        checkCancel(context);
        const QStringList fresh = refreshQueue ? refreshQueue() : queued;
        const OutputVerdict verdict = keptLarger ? OutputVerdict::KeptLarger
            : !lostStreams.isEmpty()             ? OutputVerdict::LacksSourceStreams
            : needsReview                        ? OutputVerdict::NeedsReview
                                                 : OutputVerdict::Accepted;
        const Placement placement = FinalDestination(destination, target, verdict, fresh, claimed);
        target = placement.Target;

        bool sourceReplaced = false;
        if (placement.Move || !run.replacement) {
            // The content reaches the disk before the name does.
            ReplacementOps::SyncFile(temporary);
            if (placement.ReplaceExisting)
                DurableFile::moveReplacing(temporary, target);
            else
                DurableFile::moveNoReplace(temporary, target);
        } else {
            const ReplacementResult replaced = run.replacement->Commit(
                temporary, target, options.Overwrite, environment.SettingsDirectory, context.token);
            sourceReplaced = replaced.SourceChanged;
            if (!replaced.Warning.isEmpty()) {
                needsReview = true;
                notes.Add(replaced.Warning);
            } else {
                notes.Add(QStringLiteral("已替换原文件。"));
            }
        }
        ClaimOutput(target, claimed);

        if (!needsReview && environment.Statistics) {
            try {
                environment.Statistics->RegisterSuccess(trial ? outputBytes : sourceBytes,
                                                        outputBytes);
            } catch (const TukError &error) {
                needsReview = true;
                notes.Add(QStringLiteral("文件已提交，但统计写入失败：") + error.message());
            }
        }

        run.Log(QStringLiteral("完成：") + target);
        return {target,         outputBytes, encoder,    notes.Text(),
                sourceReplaced, needsReview, keptLarger, outputInfo.WithPath(target)};
    } catch (const TukError &error) {
        run.Log(QStringLiteral("失败：") + error.message());
        throw;
    } catch (const OperationCanceled &) {
        run.Log(QStringLiteral("已停止"));
        throw;
    }
}

} // namespace tuk::EncoderService
