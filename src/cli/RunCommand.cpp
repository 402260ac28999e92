// "run": adds the files, applies the options, runs the queue with live progress, and reports
// each task and the summary. Ctrl+C stops the queue, Ctrl+Z pauses it until fg.
#include "app/TrialModel.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/SignalBridge.h"
#include "cli/TerminalPrompts.h"
#include "cli/WaitFor.h"
#include "core/EncodeResult.h"
#include "platform/TukError.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace tuk::cli {

namespace {

constexpr int exitInterrupted = 130;
constexpr int exitHungUp = 129;

class RunReporter
{
public:
    RunReporter(Workspace &workspace, Console &console, bool json)
        : m_workspace(workspace)
        , m_console(console)
        , m_json(json)
    { }

    void Added(const JobPtr &job)
    {
        if (m_json)
            m_console.Out(JsonLine()
                              .Add("Event", "added")
                              .Add("Path", job->Path)
                              .Add("Status", job->Status())
                              .Add("Error", job->Error)
                              .Text());
        else if (job->Kind() == StatusKind::Error)
            m_console.Err(job->Path + QStringLiteral("：") + job->Status() + QStringLiteral("：")
                          + job->Error);
    }

    void Started(const JobPtr &job)
    {
        ++m_index;
        m_lastProgress = 0;
        if (m_json || m_console.OutIsTerminal())
            return;
        m_console.Out(Position() + QStringLiteral("开始：") + job->Path);
    }

    void Progress(const JobPtr &job, double fraction, const QString &text)
    {
        if (m_json) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            if (now - m_lastProgress < 1000)
                return;
            m_lastProgress = now;
            m_console.Out(JsonLine()
                              .Add("Event", "progress")
                              .Add("Path", job->Path)
                              .Add("Fraction", fraction)
                              .Add("Text", text)
                              .Text());
        } else if (m_console.OutIsTerminal()) {
            m_console.Status(Position() + text);
        }
    }

    void QueueTextChanged(const QString &text)
    {
        // Pauses and preparation steps change the queue line without a progress report.
        if (!m_json && m_console.OutIsTerminal() && !text.isEmpty() && m_workspace.IsRunning())
            m_console.Status(Position() + text);
    }

    void Ended(const JobPtr &job)
    {
        if (m_json) {
            const bool stopped = job->Phase() == TaskPhase::Stopped;
            const bool failed = job->Kind() == StatusKind::Error;
            JsonLine line;
            line.Add("Event",
                     stopped      ? "stopped"
                         : failed ? "failed"
                                  : "done")
                .Add("Path", job->Path)
                .Add("Status", job->Status())
                .Add("StatusKind", StatusKindKey(job->Kind()));
            if (failed)
                line.Add("Error", job->Error);
            else if (!stopped)
                line.Add("Output", job->LastOutput)
                    .Add("Bytes", std::int64_t(job->OutputBytes))
                    .Add("Note", job->Error);
            m_console.Out(line.Text());
            return;
        }
        m_console.Out(Position() + job->Status() + QStringLiteral("  ") + job->Path);
    }

    // A trial leaves the task as it was: its result or failure comes from the prompts. What the
    // whole file would come to at the segment's rate is added here.
    void TrialEnded(const JobPtr &job, const TerminalPrompts &prompts, bool stopped,
                    const TrialRange &range)
    {
        const std::optional<EncodeResult> &result = prompts.TrialResult();
        const double sourceDuration = job->Info ? job->Info->Duration : 0;
        if (!m_json) {
            // The prompts printed the result or the failure.
            const QString prediction = result && !stopped
                ? trial::PredictionText(result->Bytes, range.Duration(), sourceDuration,
                                        job->SourceBytes)
                : QString();
            if (!prediction.isEmpty())
                m_console.Err(prediction);
            return;
        }
        JsonLine line;
        line.Add("Event",
                 stopped      ? "stopped"
                     : result ? "done"
                              : "failed")
            .Add("Path", job->Path)
            .Add("Trial", true);
        if (result && !stopped) {
            line.Add("Output", result->Output)
                .Add("Bytes", std::int64_t(result->Bytes))
                .Add("Note", result->Note);
            if (const auto predicted
                = trial::PredictWholeFileBytes(result->Bytes, range.Duration(), sourceDuration))
                line.Add("PredictedBytes", *predicted);
        } else if (!stopped)
            line.Add("Error", prompts.LastMessage());
        m_console.Out(line.Text());
    }

    void SetTotal(int total) { m_total = total; }

private:
    QString Position() const { return QStringLiteral("[%1/%2] ").arg(m_index).arg(m_total); }

    Workspace &m_workspace;
    Console &m_console;
    bool m_json;
    int m_index = 0;
    int m_total = 0;
    qint64 m_lastProgress = 0;
};

QCoro::Task<int> RunAsync(const CliOptions &options, Console &console, CliSession &session)
{
    for (const QString &file : options.Files)
        if (!QFileInfo(file).isFile())
            throw UsageError(QStringLiteral("文件不存在：") + file);
    if (options.Trial && options.Files.size() != 1)
        throw UsageError(QStringLiteral("--trial 只能用于一个文件。"));

    TerminalPrompts &prompts = session.Dialogs();
    Workspace &workspace = session.App().Workspace();
    FileAdder &adder = session.App().Adder();
    QueueRunner &runner = session.App().Runner();
    RunReporter reporter(workspace, console, options.Json);

    SignalBridge bridge;
    bool interrupted = false;
    int exitStopped = exitInterrupted;
    bool pausedForSuspend = false;
    QObject::connect(&bridge, &SignalBridge::Interrupted, &workspace, [&] {
        interrupted = true;
        if (runner.IsRunning())
            runner.Stop();
    });
    QObject::connect(&bridge, &SignalBridge::HungUp, &workspace, [&] {
        interrupted = true;
        exitStopped = exitHungUp;
        if (runner.IsRunning())
            runner.Stop();
    });
    QObject::connect(&bridge, &SignalBridge::SuspendRequested, &workspace, [&] {
        if (runner.IsRunning() && !runner.IsPaused()) {
            try {
                runner.TogglePause();
                pausedForSuspend = true;
            } catch (const TukError &e) {
                console.Err(e.message());
            }
        }
        console.Err(QStringLiteral("已暂停；输入 fg 继续。"));
        raise(SIGSTOP);
    });
    QObject::connect(&bridge, &SignalBridge::Continued, &workspace, [&] {
        if (pausedForSuspend && runner.IsRunning() && runner.IsPaused()) {
            pausedForSuspend = false;
            try {
                runner.TogglePause();
            } catch (const TukError &e) {
                console.Err(e.message());
            }
        }
    });

    const JobList added = co_await adder.AddFilesAsync(options.Files);
    for (const JobPtr &job : added)
        reporter.Added(job);
    if (interrupted)
        co_return exitStopped;

    std::optional<TrialRange> trial;
    if (options.Trial) {
        const JobPtr job = added.value(0);
        if (!job || !job->Info)
            co_return 1;
        trial = TrialRange {options.Trial->first, options.Trial->second};
        try {
            trial->Validate(job->Info->Duration);
        } catch (const TukError &) {
            throw UsageError(QStringLiteral("请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。"));
        }
    }
    co_await ApplyOptionsAsync(session, options);

    int eligible = 0;
    for (const JobPtr &job : workspace.Tasks().Jobs())
        if (Workspace::IsEligible(*job))
            ++eligible;
    reporter.SetTotal(options.Trial ? 1 : eligible);
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace,
                     [&](const JobPtr &job) { reporter.Started(job); });
    QObject::connect(&runner, &QueueRunner::TaskEnded, &workspace, [&](const JobPtr &job) {
        if (trial)
            reporter.TrialEnded(job, prompts, interrupted, *trial);
        else
            reporter.Ended(job);
    });
    QObject::connect(&runner, &QueueRunner::ProgressShown, &workspace,
                     [&](const JobPtr &job, double fraction, const QString &text) {
                         reporter.Progress(job, fraction, text);
                     });
    QObject::connect(&workspace, &Workspace::QueueTextChanged, &workspace,
                     [&](const QString &text) { reporter.QueueTextChanged(text); });

    // Ctrl+C while the options were applied: nothing is started.
    if (interrupted)
        co_return exitStopped;
    if (trial)
        co_await runner.RunJobsAsync(added.first(), trial);
    else
        co_await runner.RunJobsAsync();

    const RunSummary summary = runner.LastSummary();
    bool anyProblem = summary.Failed > 0 || summary.NeedsReview > 0;
    for (const JobPtr &job : workspace.Tasks().Jobs())
        if (!job->Info)
            anyProblem = true;
    const QString status = workspace.StatusText();
    if (options.Json) {
        console.Out(JsonLine()
                        .Add("Event", "summary")
                        .Add("Status", status)
                        .Add("Succeeded", summary.Successes())
                        .Add("Failed", summary.Failed)
                        .Add("NeedsReview", summary.NeedsReview)
                        .Add("Replaced", summary.Replaced)
                        .Add("Stopped", summary.Stopped)
                        .Text());
    } else {
        // After a trial the task is as it was; the status line tells the outcome.
        for (const JobPtr &job : trial ? JobList() : workspace.Tasks().Jobs()) {
            console.Out(job->Path);
            console.Out(QStringLiteral("  状态：") + job->Status());
            if (!job->Error.isEmpty())
                console.Out(QStringLiteral("  说明：") + job->Error);
            if (!job->LastOutput.isEmpty())
                console.Out(QStringLiteral("  输出：") + job->LastOutput);
        }
        if (!status.isEmpty())
            console.Out(status);
        else if (eligible == 0 && !trial)
            console.Out(QStringLiteral("没有可处理的任务。"));
    }
    if (summary.Stopped || interrupted)
        co_return exitStopped;
    co_return anyProblem ? 1 : 0;
}

// A folder stands for the media files directly inside it (by the file picker's patterns), in
// name order; files are taken as given.
QStringList ExpandFolders(const QStringList &arguments)
{
    static const QStringList patterns {
        QStringLiteral("*.mp4"),  QStringLiteral("*.mov"),  QStringLiteral("*.mxf"),
        QStringLiteral("*.mkv"),  QStringLiteral("*.avi"),  QStringLiteral("*.mts"),
        QStringLiteral("*.m2ts"), QStringLiteral("*.webm"), QStringLiteral("*.wav"),
        QStringLiteral("*.mp3"),  QStringLiteral("*.m4a"),  QStringLiteral("*.flac"),
        QStringLiteral("*.aac"),  QStringLiteral("*.ogg"),  QStringLiteral("*.wma")};
    QStringList files;
    for (const QString &argument : arguments) {
        const QFileInfo info(argument);
        if (!info.isDir()) {
            if (!info.isFile())
                throw UsageError(QStringLiteral("文件不存在：") + argument);
            files.append(argument);
            continue;
        }
        QDir folder(argument);
        folder.setNameFilters(patterns);
        folder.setFilter(QDir::Files);
        folder.setSorting(QDir::Name | QDir::IgnoreCase);
        const QStringList names = folder.entryList();
        if (names.isEmpty())
            throw UsageError(QStringLiteral("文件夹中没有媒体文件：") + argument);
        for (const QString &name : names)
            files.append(folder.filePath(name));
    }
    return files;
}

} // namespace

int RunCommand(const CliOptions &given, Console &console)
{
    if (given.Files.isEmpty())
        throw UsageError(QStringLiteral("请给出要压缩的文件或文件夹。"));
    CliOptions options = given;
    options.Files = ExpandFolders(given.Files);
    // Everything that can refuse before the first suspension is checked here, outside the
    // coroutine, so a refusal never waits on an event loop.
    CliSession session(options, console);
    session.Ffmpeg();
    session.Ffprobe();
    return WaitForExitCode(RunAsync(options, console, session));
}

} // namespace tuk::cli
