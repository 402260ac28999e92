// "search": the target-quality search of one file, its probes and the CRF it chooses, without
// encoding the file.
#include "app/Background.h"
#include "app/RunSettings.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/WaitFor.h"
#include "core/EncoderChoice.h"
#include "core/EncoderValidation.h"
#include "core/FormatSize.h"
#include "core/QualityTarget.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>

namespace tuk::cli {

namespace {

QString ProbeLine(const QualityProbe &probe, bool json)
{
    // In text the SSIM has four decimals, for example 0.9512, and the sample size is given in
    // units.
    if (json)
        return JsonLine()
            .Add("Event", "probe")
            .Add("Crf", probe.Crf.toString())
            .Add("Ssim", probe.Ssim)
            .Add("SampleBytes", probe.Bytes)
            .Add("Reached", probe.Reached)
            .Text();
    return QCoreApplication::translate("SearchCommand", "CRF %1：样本 SSIM %2，%3%4")
        .arg(probe.Crf.toString(), QString::number(probe.Ssim, 'f', 4),
             FormatSize::Units(probe.Bytes),
             probe.Reached ? QCoreApplication::translate("SearchCommand", "，达到目标")
                           : QCoreApplication::translate("SearchCommand", "，未达到"));
}

QCoro::Task<int> SearchAsync(const CliOptions &options, Console &console, CliSession &session)
{
    const QString ffmpeg = session.Ffmpeg();
    // value(0) yields a null JobPtr when nothing was added, which counts as a failed probe below.
    const JobList added = co_await session.App().Adder().AddFilesAsync(options.Files);
    const JobPtr job = added.value(0);
    if (!job || !job->Info()) {
        console.Err(QCoreApplication::translate("SearchCommand", "探测失败：")
                    + (job ? job->Error() : QString()));
        co_return 1;
    }
    co_await ApplyOptionsAsync(session, options);
    EncodeOptions encodeOptions = job->Options();
    // Read after the options are applied, so --target-ssim has reached the job.
    if (!encodeOptions.TargetQuality())
        throw UsageError(QCoreApplication::translate("SearchCommand",
                                                     "search 需要 --target-ssim 给出目标画质。"));
    // Changed on a copy of the options only; the job keeps its own.
    encodeOptions.ReplaceSource = false;
    encodeOptions.CheckFrames = false;
    // The search measures the software encoders; the encode in this mode uses them too.
    encodeOptions.Engine = Engine::Cpu;
    const MediaInfo info = *job->Info();
    try {
        EncoderService::Validate(info, encodeOptions);
    } catch (const TukError &e) {
        // A failed validation is reported as a usage error.
        throw UsageError(e.message());
    }

    const bool json = options.Json;
    QualitySearchHooks hooks;
    QObject *app = QCoreApplication::instance();
    // The hook runs on the search's background thread. It formats the line there and queues
    // printing onto the application object's thread, so the console is written from the main
    // thread only.
    hooks.Measured = [app, &console, json](const QualityProbe &probe) {
        const QString line = ProbeLine(probe, json);
        QMetaObject::invokeMethod(
            app, [&console, line] { console.Out(line); }, Qt::QueuedConnection);
    };
    const QualitySearchRequest request {ffmpeg,
                                        info,
                                        encodeOptions,
                                        EncoderService::SoftwareEncoder(encodeOptions),
                                        LutFilesFrom(session.Settings()),
                                        QDir::tempPath()};
    // Copies of the request and hooks go to the background task.
    auto search = [request, hooks] {
        return QualityTarget::Search(request, hooks, {});
    };
    QCoro::Task<QualitySearchResult> searching = RunInBackground(std::move(search));
    const QualitySearchResult result = co_await searching;
    // The probes' lines were queued before the search returned.
    QCoreApplication::processEvents();

    const std::int64_t sourceBytes = QFileInfo(info.Path).size();
    // Without a predicted saving, the saving is left out of both the JSON line and the text.
    const std::optional<int> saving = QualityTarget::PredictedSaving(result, sourceBytes);
    if (json) {
        JsonLine line;
        line.Add("Event", "search")
            .Add("Path", info.Path)
            .Add("Target", result.Target.toString())
            .Add("Crf", result.Crf.toString())
            .Add("Ssim", result.Ssim)
            .Add("Reached", result.Reached)
            .Add("Probes", int(result.Probes.size()))
            .Add("Samples", int(result.Samples.size()))
            .Add("PredictedBytes", result.PredictedBytes)
            .Add("SourceBytes", sourceBytes)
            .Add("Seconds", result.Seconds);
        if (saving)
            line.Add("PredictedSaving", *saving);
        console.Out(line.Text());
    } else {
        QString text = QualityTarget::Describe(result);
        if (saving)
            text += QCoreApplication::translate("SearchCommand", "（源文件 %1，预计节省 %2%）")
                        .arg(FormatSize::Units(sourceBytes))
                        .arg(*saving);
        console.Out(text);
        // Seconds are shown with one decimal.
        console.Out(QCoreApplication::translate("SearchCommand", "样本 %1 段，用时 %2 秒")
                        .arg(result.Samples.size())
                        .arg(QString::number(result.Seconds, 'f', 1)));
    }
    co_return 0;
}

} // namespace

int SearchCommand(const CliOptions &options, Console &console)
{
    // Exactly one path, and it must be a regular file, so folders are refused here.
    if (options.Files.size() != 1)
        throw UsageError(
            QCoreApplication::translate("SearchCommand", "search 需要且只能给出一个文件。"));
    if (!QFileInfo(options.Files.first()).isFile())
        throw UsageError(QCoreApplication::translate("SearchCommand", "文件不存在：")
                         + options.Files.first());
    CliSession session(options, console);
    session.Ffmpeg();
    session.Ffprobe();
    // Blocks until the search coroutine returns its exit code.
    return WaitForExitCode(SearchAsync(options, console, session));
}

} // namespace tuk::cli
