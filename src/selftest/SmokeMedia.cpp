// Generating the self-test's media.
#include "selftest/SmokeMedia.h"

#include "app/Background.h"
#include "core/ProcessResult.h"
#include "core/ProcessRunner.h"
#include "platform/TukError.h"

#include <QFileInfo>

namespace tuk::selftest {

// The ffmpeg path is kept and copied into each background job that RunAsync starts.
SmokeMedia::SmokeMedia(QString ffmpeg)
    : m_ffmpeg(std::move(ffmpeg))
{ }

namespace {

// The argument lists are built outside the coroutines: GCC 12 cannot initialise a coroutine's
// parameter from a braced list of string literals.
QStringList SampleArguments(const QString &path)
{
    // Lavfi test pattern at 320x180, 25 fps, for 1 s, plus a 1 s sine tone; the video is converted
    // to yuvj420p, flagged pc range and encoded with libx264 at crf 0, and the audio is PCM. -y
    // overwrites, and the path stays last because RunAsync reads it back from there.
    return {QStringLiteral("-v"),           QStringLiteral("error"),
            QStringLiteral("-f"),           QStringLiteral("lavfi"),
            QStringLiteral("-i"),           QStringLiteral("testsrc2=s=320x180:r=25:d=1"),
            QStringLiteral("-f"),           QStringLiteral("lavfi"),
            QStringLiteral("-i"),           QStringLiteral("sine=duration=1"),
            QStringLiteral("-vf"),          QStringLiteral("format=yuvj420p"),
            QStringLiteral("-color_range"), QStringLiteral("pc"),
            QStringLiteral("-c:v"),         QStringLiteral("libx264"),
            QStringLiteral("-crf"),         QStringLiteral("0"),
            QStringLiteral("-c:a"),         QStringLiteral("pcm_s16le"),
            QStringLiteral("-y"),           path};
}

QStringList TrialSourceArguments(const QString &path)
{
    return {
        QStringLiteral("-v"),
        QStringLiteral("error"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("testsrc2=s=160x96:r=25:d=3"),
        QStringLiteral("-vf"),
        QStringLiteral("format=yuv420p10le,setparams=color_primaries=bt2020:color_trc=smpte2084:"
                       "colorspace=bt2020nc:range=limited"),
        QStringLiteral("-c:v"),
        QStringLiteral("libx265"),
        QStringLiteral("-preset"),
        QStringLiteral("ultrafast"),
        QStringLiteral("-x265-params"),
        QStringLiteral("log-level=error:pools=2"),
        QStringLiteral("-y"),
        path};
}

} // namespace

// Runs ffmpeg with the sample arguments; failure becomes a TukError carrying the sample message.
QCoro::Task<> SmokeMedia::MakeSampleAsync(QString path) const
{
    const QStringList arguments = SampleArguments(path);
    auto pending1 = RunAsync(arguments, QStringLiteral("自检样片 sample.mkv 生成失败"));
    co_await pending1;
}

QCoro::Task<> SmokeMedia::MakeTrialSourceAsync(QString path) const
{
    const QStringList arguments = TrialSourceArguments(path);
    auto pending2 = RunAsync(arguments, QStringLiteral("HDR10试压样片生成失败"));
    co_await pending2;
}

// Runs ffmpeg off the UI thread and throws TukError::io unless the output at the last argument was
// produced.
QCoro::Task<> SmokeMedia::RunAsync(QStringList arguments, QString failure) const
{
    // The path and the arguments are copied into the lambda, so the background job uses none of
    // this object's members.
    const QString ffmpeg = m_ffmpeg;
    auto generate = [ffmpeg, arguments] {
        return ProcessRunner::Run(ffmpeg, arguments, {});
    };
    QCoro::Task<ProcessResult> generating = RunInBackground(std::move(generate));
    const ProcessResult result = co_await generating;
    // Both argument builders end with the output path, and this line depends on that.
    const QString path = arguments.last();
    // Success needs exit code 0 and a non-empty regular file at the path; any other case throws
    // with the failure text and the trimmed error output.
    if (result.ExitCode != 0 || !QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        throw TukError::io(failure + QStringLiteral("：") + result.Error.trimmed());
}

} // namespace tuk::selftest
