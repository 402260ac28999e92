// "run" taking the files of a batch as they arrive.
#include "cli/BatchRun.h"

#include "app/AppSession.h"
#include "app/FileAdder.h"
#include "app/QueueRunner.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/RunReporter.h"
#include "cli/RunTally.h"
#include "core/PathTemplates.h"

#include <optional>

namespace tuk::cli {

JobList BatchRun::PassOver(JobList jobs, const JobList &batch) const
{
    Workspace &workspace = Session.App().Workspace();
    JobList leaving;
    for (const PassedOver &passed : TasksToPassOver(batch, Rules)) {
        if (!jobs.contains(passed.Job))
            continue;
        Reporter.Skipped(passed.Job->Path(), passed.Reason);
        leaving << passed.Job;
    }
    workspace.Tasks().Remove(leaving);
    Tally.Skipped += int(leaving.size());
    for (const JobPtr &job : std::as_const(leaving))
        jobs.removeOne(job);
    return jobs;
}

QCoro::Task<BatchOutcome> RunAsFilesArriveAsync(BatchRun batch, QStringList toAdd)
{
    Workspace &workspace = batch.Session.App().Workspace();
    FileAdder &adder = batch.Session.App().Adder();
    QueueRunner &runner = batch.Session.App().Runner();
    RunReporter &reporter = batch.Reporter;
    BatchOutcome outcome;
    std::optional<QCoro::Task<>> running;
    std::exception_ptr refused;
    // The positions count every file given until it turns out not to run.
    int expected = int(toAdd.size());
    reporter.SetTotal(expected);
    const auto take = [&](const JobPtr &job) {
        adder.LetGo(job);
        ++outcome.Eligible;
        if (!running)
            running.emplace(runner.RunJobsAsync());
    };
    // A folder's file goes once no other file of the batch can still turn out to have it among
    // its outputs; every task gets the template the options give.
    QStringList paths;
    for (const QString &path : toAdd)
        paths << PathTemplates::FullPath(path);
    FolderPassOver folders(workspace.Tasks().Jobs(), paths,
                           TemplateForArrivingTasks(batch.Session, batch.Options), batch.Rules);
    const auto decide = [&](const QList<PassedOver> &decided) {
        for (const PassedOver &decision : decided) {
            // One that could not be probed was counted as it arrived.
            if (!decision.Job->Info())
                continue;
            if (decision.Reason.isEmpty()) {
                take(decision.Job);
                continue;
            }
            reporter.Skipped(decision.Job->Path(), decision.Reason);
            workspace.Tasks().Remove({decision.Job});
            ++batch.Tally.Skipped;
            reporter.SetTotal(--expected);
        }
    };
    const auto arrived = [&](const JobPtr &job) {
        reporter.Added(job);
        if (!job->Info()) {
            ++batch.Tally.ProbeFailed;
            reporter.SetTotal(--expected);
            folders.Settle(job);
            if (!batch.Interrupted && !refused)
                decide(folders.Decide());
            return;
        }
        if (batch.Interrupted || refused)
            return;
        try {
            ApplyToArrivingTask(batch.Session, batch.Options, job);
        } catch (...) {
            // A later file refusing the options ends the run there.
            refused = std::current_exception();
            adder.StopAdding();
            if (runner.IsRunning())
                runner.Stop();
            return;
        }
        if (folders.HoldsBack(job->Path())) {
            folders.Settle(job);
        } else if (batch.PassOver({job}, {job}).isEmpty()) {
            // Passed over, it is no file of the batch an output could belong to.
            folders.Drop(job->Path());
            reporter.SetTotal(--expected);
        } else {
            folders.Settle(job);
        }
        decide(folders.Decide());
    };
    const QMetaObject::Connection arrivals
        = QObject::connect(&adder, &FileAdder::Probed, &workspace, arrived);
    co_await adder.AddFilesAsync(toAdd, FileAdder::Release::ByCaller);
    QObject::disconnect(arrivals);
    // The end of the adding let the undecided folders' files go, but the run hears of it only
    // through a queued signal: they are decided before it looks again.
    if (!batch.Interrupted && !refused) {
        decide(folders.DecideRest());
        reporter.SetTotal(outcome.Eligible);
    }
    if (refused) {
        if (running)
            co_await std::move(*running);
        std::rethrow_exception(refused);
    }
    if (!running && batch.Interrupted) {
        reporter.StoppedBeforeRunning(batch.Tally, false);
        outcome.StoppedBeforeRunning = true;
        co_return outcome;
    }
    if (!running && outcome.Eligible > 0)
        running.emplace(runner.RunJobsAsync());
    if (running)
        co_await std::move(*running);
    co_return outcome;
}

} // namespace tuk::cli
