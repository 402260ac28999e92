// "run": adds the files, applies the options, runs the queue with live progress, and reports
// each task and the summary. Ctrl+C stops the queue, Ctrl+Z pauses it until fg.
#include "app/BatteryPause.h"
#include "app/RunSettings.h"
#include "app/SleepGuard.h"
#include "app/SourcePassOver.h"
#include "cli/ApplyOptions.h"
#include "cli/BatchRun.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/RunReporter.h"
#include "cli/RunTally.h"
#include "cli/SignalBridge.h"
#include "cli/SourceFiles.h"
#include "cli/TemplateCheck.h"
#include "cli/TerminalPrompts.h"
#include "cli/ThenOption.h"
#include "cli/WaitFor.h"
#include "core/EncodeResult.h"
#include "core/PathTemplates.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"
#include "platform/desktop/PowerSource.h"
#include "platform/desktop/SleepInhibitor.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace tuk::cli {

namespace {

// Exit code of a run stopped by Ctrl+C, by the shell convention of 128 plus the signal number
// (SIGINT is 2).
constexpr int exitInterrupted = 130;
// Exit code of a run stopped because the terminal hung up: 128 plus SIGHUP (1). The HungUp handler
// switches exitStopped to this before stopping.
constexpr int exitHungUp = 129;

// The folders of the sources, each once, in the order first met.
QStringList FoldersOf(const QList<SourceFile> &files)
{
    QStringList folders;
    for (const SourceFile &file : files) {
        const QString folder = QFileInfo(file.Path).absolutePath();
        // The linear check keeps the order of first appearance: /a/x.mp4, /b/y.mp4, /a/z.mp4 give
        // /a, then /b.
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// Returns exitStopped when the run was stopped, 1 when any task failed, needs review or could not
// be probed, and 0 otherwise.
QCoro::Task<int> RunAsync(const CliOptions &options, const SourceFiles &sources, Console &console,
                          CliSession &session)
{
    TerminalPrompts &prompts = session.Dialogs();
    Workspace &workspace = session.App().Workspace();
    FileAdder &adder = session.App().Adder();
    QueueRunner &runner = session.App().Runner();
    RunReporter reporter(workspace, console, options.Json);
    RunTally tally;
    SleepInhibitor inhibitor;
    SleepGuard sleepGuard(workspace, runner, inhibitor);
    QObject::connect(&sleepGuard, &SleepGuard::Notice, &workspace,
                     [&](const QString &text) { console.Err(text); });
    PowerSource power;
    BatteryPause batteryPause(session.App(), power);
    QObject::connect(&batteryPause, &BatteryPause::Notice, &workspace,
                     [&](const QString &text) { console.Err(text); });

    // `interrupted` is shared by reference with the BatchRun built below, so a signal is seen
    // there too. `pausedForSuspend` marks a pause made by the Ctrl+Z handler, so fg resumes only
    // that pause and never one the user made.
    SignalBridge bridge;
    bool interrupted = false;
    int exitStopped = exitInterrupted;
    bool pausedForSuspend = false;
    // A stop while files are still being probed ends the adding there; nothing runs after it.
    const auto stopRun = [&] {
        interrupted = true;
        adder.StopAdding();
        if (runner.IsRunning())
            runner.Stop();
    };
    QObject::connect(&bridge, &SignalBridge::Interrupted, &workspace, stopRun);
    QObject::connect(&bridge, &SignalBridge::HungUp, &workspace, [&] {
        exitStopped = exitHungUp;
        stopRun();
    });
    // Only a running, unpaused queue is paused and marked. The message is printed before SIGSTOP
    // because the process halts at once. If TogglePause throws, the error is shown and the process
    // still stops.
    QObject::connect(&bridge, &SignalBridge::SuspendRequested, &workspace, [&] {
        if (runner.IsRunning() && !runner.IsPaused()) {
            try {
                runner.TogglePause();
                pausedForSuspend = true;
            } catch (const TukError &e) {
                console.Err(e.message());
            }
        }
        console.Err(QCoreApplication::translate("RunCommand", "已暂停；输入 fg 继续。"));
        raise(SIGSTOP);
    });
    // Resumes only when this handler made the pause and the queue is still running and paused.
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

    // PassOverReplaced returns the paths still to add and fills `skipped` with the sources it
    // passed over. These count as skipped in the summary.
    QList<SkippedSource> skipped;
    const QStringList toAdd = PassOverReplaced(sources.Files, session.Store().Directory(), skipped);
    for (const SkippedSource &skip : std::as_const(skipped))
        reporter.Skipped(skip.Path, skip.Reason);
    tally.Skipped += int(skipped.size());

    SkipRules rules;
    rules.Variables = PathVariablesFrom(session.Settings());
    // Taken once, so every task of this run gets the same instant through the rules.
    rules.Instant = QDateTime::currentDateTime();
    rules.SkipExisting = options.SkipExisting;
    // FromFolder holds the full paths of the files found by scanning a folder, as opposed to those
    // named directly.
    for (const SourceFile &file : sources.Files)
        if (file.FromFolder)
            rules.FromFolder.insert(PathTemplates::FullPath(file.Path));
    const BatchRun batch {session, options, reporter, tally, interrupted, rules};

    std::optional<TrialRange> trial;
    int eligible = 0;
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace,
                     [&](const JobPtr &job) { reporter.Started(job); });
    // `trial` is set only on the all-at-once path before the trial runs. So tasks that arrive one
    // by one are always counted by their phase.
    QObject::connect(&runner, &QueueRunner::TaskEnded, &workspace, [&](const JobPtr &job) {
        if (trial) {
            tally.CountTrial(prompts.TrialResult().has_value(), interrupted);
            reporter.TrialEnded(job, prompts, interrupted, *trial);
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

    // A trial takes its one file all at once: the range is checked against the probed length
    // before anything runs, so nothing could overlap its probe.
    if (!options.Trial && AppliesToEachArrivingTask(session, options)) {
        // On this path each file can start as soon as it has been added. A stop before anything
        // ran returns at once with the stop's exit code.
        const BatchOutcome outcome = co_await RunAsFilesArriveAsync(batch, toAdd);
        if (outcome.StoppedBeforeRunning)
            co_return exitStopped;
        eligible = outcome.Eligible;
    } else {
        // A job without Info is one whose probe failed. It stays in the list, is reported, and
        // counts as ProbeFailed.
        const JobList added = co_await adder.AddFilesAsync(toAdd);
        for (const JobPtr &job : added) {
            reporter.Added(job);
            if (!job->Info())
                ++tally.ProbeFailed;
        }
        if (interrupted) {
            reporter.StoppedBeforeRunning(tally, options.Trial.has_value());
            co_return exitStopped;
        }

        // RunCommand made sure there is one file. If its probe failed, the Added report has
        // already shown why, and the exit code is 1.
        if (options.Trial) {
            const JobPtr job = added.value(0);
            if (!job || !job->Info())
                co_return 1;
            trial = TrialRange {options.Trial->first, options.Trial->second};
            try {
                // Example: a trial of 10 to 30 seconds on a 20-second file fails here, because the
                // end is past the duration.
                trial->Validate(job->Info()->Duration);
            } catch (const TukError &) {
                throw UsageError(QCoreApplication::translate(
                    "RunCommand", "请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。"));
            }
        }
        co_await ApplyOptionsAsync(session, options);
        // Both arguments are the whole task list. A trial skips this pass.
        if (!trial)
            batch.PassOver(workspace.Tasks().Jobs(), workspace.Tasks().Jobs());

        for (const JobPtr &job : workspace.Tasks().Jobs())
            if (Workspace::IsEligible(*job))
                ++eligible;
        // The total behind "[i/n]": a trial always shows n as 1.
        reporter.SetTotal(options.Trial ? 1 : eligible);

        // Ctrl+C while the options were applied: nothing is started.
        if (interrupted) {
            reporter.StoppedBeforeRunning(tally, trial.has_value());
            co_return exitStopped;
        }
        // A trial runs only the one added task, over its range.
        if (trial)
            co_await runner.RunJobsAsync(added.first(), trial);
        else
            co_await runner.RunJobsAsync();
    }

    // A run counts as stopped if the runner says so, if a signal arrived, or if any task ended in
    // the Stopped phase.
    const bool stopped = runner.LastSummary().Stopped || interrupted || tally.Stopped > 0;
    QString status = workspace.StatusText();
    if (eligible == 0 && !trial && !stopped)
        status = QCoreApplication::translate("RunCommand", "没有可处理的任务。");
    // In text the counts stand in for the runner's closing line of a run that ran to its end.
    const bool ranToItsEnd = eligible > 0 && !trial && !stopped;
    reporter.Summary(tally, status, !ranToItsEnd, stopped, trial.has_value());
    // --then follows only a real run with eligible tasks. Its summary's Stopped flag is replaced
    // by the combined one above.
    if (options.Then && eligible > 0 && !trial) {
        RunSummary summary = runner.LastSummary();
        summary.Stopped = stopped;
        co_await ThenAsync(*options.Then, summary, console);
    }
    if (stopped)
        co_return exitStopped;
    // Skipped and replaced files do not make the exit code 1.
    const bool anyProblem = tally.Failed > 0 || tally.NeedsReview > 0 || tally.ProbeFailed > 0;
    co_return anyProblem ? 1 : 0;
}

} // namespace

int RunCommand(const CliOptions &options, Console &console)
{
    if (options.Files.isEmpty())
        throw UsageError(QCoreApplication::translate("RunCommand", "请给出要压缩的文件或文件夹。"));
    const SourceFiles sources = CollectSourceFiles(options.Files, options.Recursive);
    // The check counts files after folders are expanded, so a folder holding one media file is
    // accepted.
    if (options.Trial && sources.Files.size() != 1)
        throw UsageError(QCoreApplication::translate("RunCommand", "--trial 只能用于一个文件。"));
    // Everything that can refuse before the first suspension is checked here, outside the
    // coroutine, so a refusal never waits on an event loop.
    CliSession session(options, console);
    // The returned paths are not used here.
    session.Ffmpeg();
    session.Ffprobe();
    // The template is checked against the first source's path.
    CheckTemplate(options, session.Settings(), sources.Files.first().Path);
    // Blocks until the coroutine finishes and returns its exit code.
    return WaitForExitCode(RunAsync(options, sources, console, session));
}

} // namespace tuk::cli
