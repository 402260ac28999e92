// "run": adds the files, applies the options, runs the queue with live progress, and reports
// each task and the summary. Ctrl+C stops the queue, Ctrl+Z pauses it until fg.
#include "app/RunSettings.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/RunSkips.h"
#include "cli/RunTally.h"
#include "cli/SignalBridge.h"
#include "cli/SourceFiles.h"
#include "cli/TemplateCheck.h"
#include "cli/TerminalPrompts.h"
#include "cli/WaitFor.h"
#include "core/EncodeResult.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"
#include "storage/UsageStore.h"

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

    // What a folder held besides the media files taken from it.
    void Folder(const FolderScan &scan)
    {
        if (m_json)
            m_console.Out(JsonLine()
                              .Add("Event", "folder")
                              .Add("Path", scan.Folder)
                              .Add("MediaFiles", scan.MediaFiles)
                              .Add("OtherFiles", scan.OtherFiles)
                              .Add("TukPressFiles", scan.TukPressFiles)
                              .Add("HiddenFiles", scan.HiddenFiles)
                              .Add("SubFolders", scan.SubFolders)
                              .Text());
        else
            m_console.Out(QStringLiteral("文件夹 ") + scan.Describe());
    }

    void Duplicate(const tuk::cli::Duplicate &duplicate)
    {
        if (m_json)
            m_console.Out(JsonLine()
                              .Add("Event", "duplicate")
                              .Add("Path", duplicate.Path)
                              .Add("SameAs", duplicate.SameAs)
                              .Text());
        else
            m_console.Out(QStringLiteral("重复给出，只处理一次：") + duplicate.Path
                          + QStringLiteral("（与 ") + duplicate.SameAs
                          + QStringLiteral(" 是同一文件）"));
    }

    void Skipped(const QString &path, const QString &reason)
    {
        if (m_json)
            m_console.Out(
                JsonLine().Add("Event", "skipped").Add("Path", path).Add("Reason", reason).Text());
        else
            m_console.Out(QStringLiteral("已跳过：") + path + QStringLiteral("（") + reason
                          + QStringLiteral("）"));
    }

    void RemovedTemporary(const QString &path)
    {
        if (m_json)
            m_console.Out(JsonLine().Add("Event", "removed-temporary").Add("Path", path).Text());
        else
            m_console.Out(QStringLiteral("已删除残留的临时输出：") + path);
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
            const bool failed = job->Phase() == TaskPhase::Failed;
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

    // A trial leaves the task as it was: its result or failure comes from the prompts.
    void TrialEnded(const JobPtr &job, const TerminalPrompts &prompts, bool stopped)
    {
        const std::optional<EncodeResult> &result = prompts.TrialResult();
        if (!m_json)
            return; // the prompts printed the result or the failure
        JsonLine line;
        line.Add("Event",
                 stopped      ? "stopped"
                     : result ? "done"
                              : "failed")
            .Add("Path", job->Path)
            .Add("Trial", true);
        if (result && !stopped)
            line.Add("Output", result->Output)
                .Add("Bytes", std::int64_t(result->Bytes))
                .Add("Note", result->Note);
        else if (!stopped)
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

// The folders of the sources, each once, in the order first met.
QStringList FoldersOf(const QList<SourceFile> &files)
{
    QStringList folders;
    for (const SourceFile &file : files) {
        const QString folder = QFileInfo(file.Path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QCoro::Task<int> RunAsync(const CliOptions &options, const SourceFiles &sources, Console &console,
                          CliSession &session)
{
    TerminalPrompts &prompts = session.Dialogs();
    Workspace &workspace = session.App().Workspace();
    FileAdder &adder = session.App().Adder();
    QueueRunner &runner = session.App().Runner();
    RunReporter reporter(workspace, console, options.Json);
    RunTally tally;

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

    for (const FolderScan &scan : sources.Folders)
        reporter.Folder(scan);
    for (const Duplicate &duplicate : sources.Duplicates)
        reporter.Duplicate(duplicate);
    // Temporary outputs a killed TukPress left beside these sources; a running one's stay.
    for (const QString &folder : FoldersOf(sources.Files))
        for (const QString &removed : StaleTemporaries::Remove(folder))
            reporter.RemovedTemporary(removed);

    QList<SkippedSource> skipped;
    const QStringList toAdd = PassOverReplaced(sources.Files, session.Store().Directory(), skipped);
    for (const SkippedSource &skip : std::as_const(skipped))
        reporter.Skipped(skip.Path, skip.Reason);
    tally.Skipped += int(skipped.size());

    const JobList added = co_await adder.AddFilesAsync(toAdd);
    for (const JobPtr &job : added) {
        reporter.Added(job);
        if (!job->Info)
            ++tally.ProbeFailed;
    }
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

    if (!trial) {
        SkipRules rules;
        rules.Variables = PathVariablesFrom(session.Settings());
        rules.Instant = QDateTime::currentDateTime();
        rules.SkipExisting = options.SkipExisting;
        for (const SourceFile &file : sources.Files)
            if (file.FromFolder)
                rules.FromFolder.insert(file.Path);
        // Passed-over files leave the list: they are not this run's sources, so an output may
        // take their place as it would take any other file's.
        JobList leaving;
        for (const PassedOver &passed : TasksToPassOver(workspace.Tasks().Jobs(), rules)) {
            reporter.Skipped(passed.Job->Path, passed.Reason);
            leaving << passed.Job;
        }
        workspace.Tasks().Remove(leaving);
        tally.Skipped += int(leaving.size());
    }

    int eligible = 0;
    for (const JobPtr &job : workspace.Tasks().Jobs())
        if (Workspace::IsEligible(*job))
            ++eligible;
    reporter.SetTotal(options.Trial ? 1 : eligible);
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace,
                     [&](const JobPtr &job) { reporter.Started(job); });
    QObject::connect(&runner, &QueueRunner::TaskEnded, &workspace, [&](const JobPtr &job) {
        if (trial) {
            tally.CountTrial(prompts.TrialResult().has_value(), interrupted);
            reporter.TrialEnded(job, prompts, interrupted);
        } else {
            tally.Count(*job);
            reporter.Ended(job);
        }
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

    const bool stopped = runner.LastSummary().Stopped || interrupted || tally.Stopped > 0;
    const QString status = eligible == 0 && !trial && !stopped
        ? QStringLiteral("没有可处理的任务。")
        : workspace.StatusText();
    if (options.Json) {
        console.Out(JsonLine()
                        .Add("Event", "summary")
                        .Add("Status", status)
                        .Add("Succeeded", tally.Succeeded)
                        .Add("Failed", tally.Failed)
                        .Add("NeedsReview", tally.NeedsReview)
                        .Add("Replaced", tally.Replaced)
                        .Add("Stopped", tally.Stopped)
                        .Add("ProbeFailed", tally.ProbeFailed)
                        .Add("Skipped", tally.Skipped)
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
        if (trial) {
            if (!status.isEmpty())
                console.Out(status);
        } else {
            if (stopped && !status.isEmpty())
                console.Out(status);
            if (eligible == 0 && !stopped)
                console.Out(status);
            console.Out(tally.Text(stopped));
        }
    }
    if (stopped)
        co_return exitStopped;
    const bool anyProblem = tally.Failed > 0 || tally.NeedsReview > 0 || tally.ProbeFailed > 0;
    co_return anyProblem ? 1 : 0;
}

} // namespace

int RunCommand(const CliOptions &options, Console &console)
{
    if (options.Files.isEmpty())
        throw UsageError(QStringLiteral("请给出要压缩的文件或文件夹。"));
    const SourceFiles sources = CollectSourceFiles(options.Files, options.Recursive);
    if (options.Trial && sources.Files.size() != 1)
        throw UsageError(QStringLiteral("--trial 只能用于一个文件。"));
    // Everything that can refuse before the first suspension is checked here, outside the
    // coroutine, so a refusal never waits on an event loop.
    CliSession session(options, console);
    session.Ffmpeg();
    session.Ffprobe();
    CheckTemplate(options, session.Settings(), sources.Files.first().Path);
    return WaitForExitCode(RunAsync(options, sources, console, session));
}

} // namespace tuk::cli
