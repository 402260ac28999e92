// The verify phase of an encode run: the probe of the output against what was asked and its full
// decode side by side, the size rule and the frame check.
#include "core/EncodeVerify.h"

#include "core/EncodeRunState.h"
#include "core/FrameComparison.h"
#include "core/KeptMetadata.h"
#include "core/KeptSubtitles.h"
#include "core/MediaDescription.h"
#include "core/MediaProbe.h"
#include "core/PathTemplates.h"
#include "core/ProcessRunner.h"
#include "core/StreamLoss.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>
#include <stop_token>

namespace tuk::EncoderService {

namespace {

QString upToThreeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// The probed output against what was asked: streams, duration, colour, size, frame rate, pixel
// format.
void checkProbedOutput(const MediaInfo &source, const EncodeOptions &options,
                       const MediaInfo &output, double expectedSeconds)
{
    int expectedAudio = 0;
    if (options.Audio)
        expectedAudio = options.IsMp3() ? 1 : std::max(1, source.AudioCount);
    if (output.HasVideo != options.Video || output.AudioCount != expectedAudio
        || (options.Audio && options.IsMp3() && output.MaxChannels != 2)
        || output.SubtitleCodecs.size()
            != KeptSubtitles::For(source, options.KeepSubtitles,
                                  PathTemplates::ExtensionOf(output.Path))
                   .Kept.size())
        throw TukError::data(QCoreApplication::translate("EncodeVerify", "输出轨道校验失败。"));

    const double tolerance = std::max(1.0, expectedSeconds * 0.01);
    if (!(std::abs(output.Duration - expectedSeconds) <= tolerance))
        throw TukError::data(QCoreApplication::translate("EncodeVerify", "输出时长校验失败。"));

    if (!options.Video)
        return;
    if (options.EffectiveHdrToSdr() && source.Hdr()) {
        const QString bt709 = QStringLiteral("bt709");
        if (output.Transfer != bt709 || output.Primaries != bt709 || output.Matrix != bt709
            || output.Range != QStringLiteral("tv"))
            throw TukError::data(
                QCoreApplication::translate("EncodeVerify", "HDR 转 SDR 输出色彩校验失败。"));
    }
    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    if (output.Width != size.Width || output.Height != size.Height)
        throw TukError::data(QCoreApplication::translate("EncodeVerify", "输出尺寸校验失败。"));
    if (options.FrameRate > 0) {
        const double wanted = options.FrameRate.toDouble();
        if (!(std::abs(output.Fps - wanted) <= std::max(0.02, wanted * 0.001)))
            throw TukError::data(
                QCoreApplication::translate("EncodeVerify", "输出帧率为%1，未达到设定的%2 fps。")
                    .arg(upToThreeDecimals(output.Fps),
                         upToThreeDecimals(options.FrameRate.toDouble())));
    }
    if (options.Preset == Preset::ArchiveHigh) {
        if (output.PixelFormat != QStringLiteral("yuv422p10le"))
            throw TukError::data(
                QCoreApplication::translate("EncodeVerify", "输出不是10bit 4:2:2，拒绝提交。"));
    } else if (!MediaDescription::Is8Bit420(output.PixelFormat)) {
        throw TukError::data(QCoreApplication::translate(
                                 "EncodeVerify", "输出像素格式为%1，不是8bit 4:2:0，拒绝提交。")
                                 .arg(output.PixelFormat));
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
    return ProcessRunner::Run(ffmpeg, arguments, context, {}, onLogLine);
}

// What the decode beside the probe found.
struct DecodeOutcome
{
    QString Warning;
    // With the frame check on: its result when the one decode for both ended cleanly.
    std::optional<FrameCheckResult> Frames;
};

// The frame check on its own, after a decode for both did not end cleanly; a check that cannot
// run fails the check rather than the run.
FrameCheckResult checkFramesAlone(const EncodeRunState &run)
{
    const EncodeEnvironment &environment = run.request.Environment;
    try {
        return FrameComparison::Check(environment.Ffmpeg, run.request.Source, run.temporary,
                                      run.options, environment.Luts, run.LogLine(), run.context,
                                      run.reference);
    } catch (const OperationCanceled &) {
        throw;
    } catch (const TukError &error) {
        return {false, 0, 0,
                QCoreApplication::translate("EncodeVerify", "画面检查无法完成：")
                    + error.message()};
    } catch (const std::exception &error) {
        return {false, 0, 0,
                QCoreApplication::translate("EncodeVerify", "画面检查无法完成：")
                    + QString::fromLocal8Bit(error.what())};
    }
}

} // namespace

QString ValidateDecodedOutput(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                              const EncodeOptions &options, const TextListener &onLogLine,
                              const RunContext &context)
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
            throw TukError::data(
                QCoreApplication::translate("EncodeVerify", "输出视频完整解码校验失败：")
                + Tail(video.Error));
    }
    const QString audioFailure
        = QCoreApplication::translate("EncodeVerify", "输出音频完整解码校验失败：")
        + Tail(whole.Error);
    if (!options.Audio || options.AudioMode != AudioMode::Copy || !source.HasAudio())
        throw TukError::data(audioFailure);
    const ProcessResult sourceAudio = decode(
        ffmpeg, source.Path, {QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-vn")},
        onLogLine, context);
    if (sourceAudio.ExitCode == 0)
        throw TukError::data(audioFailure);
    return QCoreApplication::translate("EncodeVerify",
                                       "源音轨本身包含解码错误，已按音频直拷设置原样保留");
}

VerifiedOutput VerifyOutput(EncodeRunState &run)
{
    const EncodeEnvironment &environment = run.request.Environment;
    const MediaInfo &source = run.request.Source;
    const EncodeOptions &options = run.options;
    const RunContext &context = run.context;

    run.Report(0.96, QCoreApplication::translate("EncodeVerify", "正在验证输出…"));
    const std::int64_t outputBytes = QFileInfo(run.temporary).size();
    VerifiedOutput verified;
    verified.Bytes = outputBytes;
    verified.KeptLarger = options.ReplaceSource && outputBytes >= run.sourceBytes;
    const bool checkFrames = options.CheckFrames && !verified.KeptLarger;

    // The probe and the full decode only read the output, so the decode already runs while the
    // probe is read and judged; the probe's verdict still comes first. With the frame check on,
    // one run decodes the output for both checks, and only when that run does not end cleanly do
    // the separate decode and check run to tell what went wrong.
    std::stop_source decodeStop;
    const std::stop_callback forwardStop(context.token,
                                         [&decodeStop]() noexcept { decodeStop.request_stop(); });
    std::future<DecodeOutcome> decoding = std::async(std::launch::async, [&]() -> DecodeOutcome {
        const RunContext decodeContext {decodeStop.get_token(), context.control};
        if (checkFrames && outputBytes > 0) {
            if (auto frames = FrameComparison::CheckWithFullDecode(
                    environment.Ffmpeg, source, run.temporary, options, environment.Luts,
                    run.LogLine(), decodeContext, run.reference))
                return {QString(), std::move(frames)};
        }
        return {ValidateDecodedOutput(environment.Ffmpeg, source, run.temporary, options,
                                      run.LogLine(), decodeContext),
                std::nullopt};
    });
    // A decode whose outcome is no longer wanted is stopped before this scope ends.
    struct AbandonDecode
    {
        std::stop_source &stop;
        std::future<DecodeOutcome> &decoding;
        ~AbandonDecode()
        {
            if (decoding.valid()) {
                stop.request_stop();
                decoding.wait();
            }
        }
    } abandon {decodeStop, decoding};
    verified.Info = MediaProbe(environment.Ffprobe).Read(run.temporary, context);
    checkProbedOutput(source, options, verified.Info, run.expectedSeconds);
    // A container that cannot carry a tag is no reason to refuse the output, only to say so.
    verified.MetadataLost = KeptMetadata::Lost(source, verified.Info);
    if (!verified.MetadataLost.isEmpty())
        run.notes.Add(QCoreApplication::translate("EncodeVerify", "元数据未能保留：%1")
                          .arg(verified.MetadataLost.join(
                              QCoreApplication::translate("EncodeVerify", "、"))));

    const QString extension = PathTemplates::ExtensionOf(run.temporary);
    run.notes.Add(
        KeptSubtitles::DroppedNote(KeptSubtitles::For(source, options.KeepSubtitles, extension),
                                   options.KeepSubtitles, extension));

    run.Report(0.98, QCoreApplication::translate("EncodeVerify", "正在完整解码校验…"));
    const DecodeOutcome decoded = decoding.get();
    if (!decoded.Warning.isEmpty()) {
        run.Log(decoded.Warning);
        run.notes.Add(decoded.Warning);
    }
    if (outputBytes == 0)
        throw TukError::data(QCoreApplication::translate("EncodeVerify", "输出为空文件。"));

    // The size rule and the frame check. Whatever the options say, a replacement never deletes a
    // kind of stream the output lacks.
    if (options.ReplaceSource)
        verified.LostStreams = LostStreamsNote(source, verified.Info);
    verified.NeedsReview = !verified.LostStreams.isEmpty();
    run.notes.Add(verified.LostStreams);
    if (verified.KeptLarger)
        run.notes.Add(QCoreApplication::translate("EncodeVerify",
                                                  "文件未变小，原文件保留，输出已另名保存。"));
    if (checkFrames) {
        run.Report(0.99, QCoreApplication::translate("EncodeVerify", "正在逐秒检查画面…"));
        const FrameCheckResult check = decoded.Frames ? *decoded.Frames : checkFramesAlone(run);
        run.Log(check.Detail);
        run.notes.Add(check.Detail);
        if (check.Samples > 0)
            verified.MinimumSsim = check.Minimum;
        if (!check.Passed) {
            verified.NeedsReview = true;
            run.notes.Add(
                QCoreApplication::translate("EncodeVerify", "原文件保留，输出已另名保存。"));
        }
    }
    return verified;
}

} // namespace tuk::EncoderService
