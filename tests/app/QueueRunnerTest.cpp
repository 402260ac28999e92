// The queue runner and adding files through the app layer, with the real ffmpeg and ffprobe on
// tiny generated clips: eligibility, failures, the summary, adding during a run, pause, stop
// and trial runs.
#include "app/QueueRunner.h"
#include "ClipQueueTest.h"
#include "support/MediaJobBuilder.h"

#include "app/OutputBarView.h"
#include "app/RunSettings.h"
#include "app/WindowView.h"

#include "support/AwaitTask.h"
#include "support/GatedProbe.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

using namespace tuk;
using tuk::test::FakePrompts;

namespace {

// Runs the coroutine on a local event loop; rethrows what it raised.
void Sync(QCoro::Task<> task)
{
    tuk::test::Await(std::move(task));
}

// Clip-based queue fixture that switches to the real encoding tools after the base setup.
class QueueRun : public tuk::test::ClipQueueTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first. UseRealTools then changes the tools it configured.
        ClipQueueTest::SetUp();
        UseRealTools();
    }

    // From here on the files named late… are not probed until the test opens the returned
    // gate; the others are probed at once. New files take the quick encode of Add.
    tuk::test::GatedProbe GateLateProbes()
    {
        // A seed file is added and the list cleared while the original ffprobe is still in use.
        // The gated ffprobe applies only to files added after this point.
        Add({Copy(QStringLiteral("seed.mp4"))});
        actions.ClearList();
        const tuk::test::GatedProbe gate = tuk::test::GatedProbe::In(dir.path());
        EXPECT_FALSE(gate.Ffprobe.isEmpty());
        // Points the settings at the gate's ffprobe, so every later add is probed through it.
        ChangeSettings([&](AppSettings &settings) { settings.Ffprobe = gate.Ffprobe; });
        return gate;
    }
};

} // namespace

// Each row pairs the seconds elapsed with the fraction done. The remaining time is elapsed × (1 −
// fraction) / fraction: 65 s at 0.5 gives 65 s, shown as 01:05. 3909 s gives 1:05:09, since hours
// appear past an hour. 100 s at 0.01 gives 9900 s, which is 2:45:00.
TEST(QueueRunnerEstimate, RemainingTimeTexts)
{
    const struct
    {
        // Seconds spent so far on the task.
        double elapsed;
        // Share of the task done, from 0 to 1. A zero or tiny fraction, or too little elapsed
        // time, gives the text that says the estimate is still being worked out.
        double fraction;
        const char16_t *text;
    } cases[] = {
        {10, 0.004, u"正在估算剩余时间"}, {0.5, 0.5, u"正在估算剩余时间"},
        {10, 0, u"正在估算剩余时间"},     {65, 0.5, u"预计剩余 01:05"},
        {30, 1, u"预计剩余 00:00"},       {3909, 0.5, u"预计剩余 1:05:09"},
        {100, 0.01, u"预计剩余 2:45:00"},
    };
    // The failure message prints the row's inputs, since the table has no names.
    for (const auto &c : cases)
        EXPECT_EQ(QueueRunner::FormatRemainingEstimate(c.elapsed, c.fraction),
                  QString::fromUtf16(c.text))
            << c.elapsed << " " << c.fraction;
}

TEST_F(QueueRun, NothingEligibleRunsNothing)
{
    // A run on an empty list returns without effect before any jobs exist.
    Sync(runner.RunJobsAsync());
    // The three jobs are made ineligible in three different ways: completed, skipped, and without
    // probe info.
    JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4")),
                        Copy(QStringLiteral("c.mp4"))});
    MediaJobBuilder(jobs[0]).Completed(true).Build();
    MediaJobBuilder(jobs[1]).Skipped(true).Build();
    MediaJobBuilder(jobs[2]).Info(std::nullopt).Build();
    workspace.SetStatus(QStringLiteral("before"));
    // No job is eligible, so no task starts and the status set just before stays untouched.
    Sync(runner.RunJobsAsync());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("before"));
    // Setting Completed through the builder leaves the status text the task had when it was added.
    EXPECT_EQ(jobs[0]->Status(), QStringLiteral("待处理"));
}

TEST_F(QueueRun, FailedTaskCountedNotRetriedAndTheNextOneRuns)
{
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    // With neither video nor audio chosen, the first task fails when encoded. The run still goes
    // on to the second.
    editor.Edit({{jobs[0]}, nullptr}, [](EncodeOptions &o) {
        o.Video = false;
        o.Audio = false;
    });
    QStringList statuses;
    QObject::connect(&workspace, &Workspace::StatusTextChanged, &workspace,
                     [&](const QString &text) { statuses.append(text); });
    Sync(runner.RunJobsAsync());

    EXPECT_EQ(started, jobs);
    EXPECT_EQ(jobs[0]->Status(), QStringLiteral("× 编码失败"));
    EXPECT_EQ(jobs[0]->Kind(), StatusKind::Error);
    EXPECT_EQ(jobs[0]->Error(), QStringLiteral("至少勾选导出视频或导出音频。"));
    EXPECT_FALSE(jobs[0]->Completed());
    // A failed task is neither completed nor skipped, so it stays eligible for the next run.
    EXPECT_TRUE(Workspace::IsEligible(*jobs[0]));

    EXPECT_TRUE(jobs[1]->Completed());
    EXPECT_TRUE(jobs[1]->Status().startsWith(QStringLiteral("√ ")))
        << jobs[1]->Status().toStdString();
    EXPECT_TRUE(QFileInfo::exists(jobs[1]->LastOutput()));
    EXPECT_EQ(jobs[1]->OutputBytes(), QFileInfo(jobs[1]->LastOutput()).size());
    // Run logs go under the settings store's directory, in a logs folder.
    EXPECT_TRUE(
        jobs[1]->LogPath().startsWith(session.Store().Directory() + QStringLiteral("/logs/")));
    EXPECT_TRUE(QFileInfo::exists(jobs[1]->LogPath()));
    ASSERT_TRUE(jobs[1]->OutputInfo());
    EXPECT_EQ(jobs[1]->OutputInfo()->Path, jobs[1]->LastOutput());
    // The kind shows whether the output came out smaller or larger than the source.
    EXPECT_EQ(jobs[1]->Kind(),
              jobs[1]->OutputBytes() < jobs[1]->SourceBytes() ? StatusKind::Down : StatusKind::Up);
    // The summary counts one success and one failure; the other two counts stay 0.
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 1，失败 1，待检查 0，已替换 0。"));
    EXPECT_EQ(runner.LastSummary().Failed, 1);
    EXPECT_FALSE(runner.IsRunning());
    // The queue text is cleared when the run ends.
    EXPECT_TRUE(workspace.QueueText().isEmpty());

    // The failed task stays eligible: the next run takes it again, and only it.
    started.clear();
    // Only the failed task is eligible now, so it is the only task this run starts, and the
    // summary counts just its failure.
    Sync(runner.RunJobsAsync());
    EXPECT_EQ(started, JobList {jobs[0]});
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 0，失败 1，待检查 0，已替换 0。"));
}

TEST_F(QueueRun, TaskAddedDuringTheRunIsProcessed)
{
    const JobList first = Add({Copy(QStringLiteral("a.mp4"))});
    const QString later = Copy(QStringLiteral("b.mp4"));
    std::optional<QCoro::Task<JobList>> adding;
    QStringList statuses;
    QObject::connect(&workspace, &Workspace::StatusTextChanged, &workspace,
                     [&](const QString &text) { statuses.append(text); });
    // Adds the running task's own source plus a new file from inside TaskStarted. The optional
    // makes sure the add starts only once.
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace, [&](const JobPtr &job) {
        // The running task's own source is refused; the other file joins the queue.
        if (job == first[0] && !adding)
            adding.emplace(adder.AddFilesAsync({first[0]->Path(), later}));
    });
    Sync(runner.RunJobsAsync());
    ASSERT_TRUE(adding);
    // The add is awaited only after the run has ended. The run itself must already have picked up
    // the added task.
    const JobList added = tuk::test::Await(std::move(*adding));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0]->Path(), later);
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在处理的源文件不能重复追加。")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("已添加 1 项")));
    // The task added mid-run is started by the same run, after the first one.
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1], added[0]);
    EXPECT_TRUE(added[0]->Completed());
    EXPECT_EQ(workspace.Tasks().Count(), 2);
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 2，失败 0，待检查 0，已替换 0。"));
}

TEST_F(QueueRun, RunStartsWithTheFirstProbedFileAndTakesTheOthersAsTheirProbesEnd)
{
    const tuk::test::GatedProbe gate = GateLateProbes();
    QCoro::Task<JobList> adding
        = adder.AddFilesAsync({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("late1.mp4")),
                               Copy(QStringLiteral("late2.mp4"))});
    // AnyReady turns true once the ungated a.mp4 is probed, while both late files are still held
    // at the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.AnyReady(); }, 60000));
    const JobList jobs = workspace.Tasks().Jobs();
    ASSERT_EQ(jobs.size(), 3);
    ASSERT_TRUE(workspace.IsAdding());
    // Starting is allowed from both the window view and the run buttons while the add is still
    // going.
    EXPECT_TRUE(DescribeWindow(workspace, {}).StartEnabled);
    EXPECT_TRUE(DescribeRunButtons(RunStateOf(workspace)).StartEnabled);

    // The first file encodes to its end while the others are still probed; the run waits.
    QCoro::Task<> running = runner.RunJobsAsync();
    // The run finishes a.mp4 and then waits, because the remaining tasks have no probe info yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs[0]->Completed(); }, 60000))
        << jobs[0]->Status().toStdString();
    EXPECT_EQ(started, JobList {jobs[0]});
    EXPECT_FALSE(jobs[1]->Info());
    EXPECT_FALSE(jobs[2]->Info());
    EXPECT_TRUE(workspace.IsAdding());
    EXPECT_TRUE(runner.IsRunning());

    // The later files run in list order once probed, and the run ends after the last.
    ASSERT_TRUE(gate.Open());
    // The add returns all three jobs, in the order the files were given.
    EXPECT_EQ(tuk::test::Await(std::move(adding)), jobs);
    Sync(std::move(running));
    EXPECT_EQ(started, jobs);
    for (const JobPtr &job : jobs)
        EXPECT_TRUE(job->Completed())
            << job->Path().toStdString() << " " << job->Status().toStdString();
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 3，失败 0，待检查 0，已替换 0。"));
}

TEST_F(QueueRun, AFolderFileRunsOnceNoFileStillProbedCouldHaveItAsAnOutput)
{
    // Earlier outputs lie beside their sources; late1's probe waits for the test.
    const tuk::test::GatedProbe gate = GateLateProbes();
    const QString tree = dir.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/sub")));
    for (const char16_t *name : {u"a.mp4", u"a_x264.mp4", u"sub/b.mp4", u"sub/b_x264.mp4",
                                 u"sub/late1.mp4", u"sub/late1_x264.mp4"})
        ASSERT_TRUE(QFile::copy(clip, tree + u'/' + QString::fromUtf16(name)));
    QStringList statuses;
    QObject::connect(&workspace, &Workspace::StatusTextChanged, &workspace,
                     [&statuses](const QString &text) { statuses << text; });
    // The whole folder tree is added in one call, so every file in it belongs to the same batch.
    QCoro::Task<JobList> adding = adder.AddPathsAsync({tree});
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.AnyReady(); }, 60000));
    QCoro::Task<> running = runner.RunJobsAsync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty(); }, 60000));
    // The run starts on a.mp4 while late1 is still unprobed.
    EXPECT_EQ(started.first()->Path(), tree + QStringLiteral("/a.mp4"));
    EXPECT_TRUE(workspace.IsAdding());
    // The gate still holds every late file, so none of them has probe info yet.
    for (const JobPtr &job : workspace.Tasks().Jobs())
        if (QFileInfo(job->Path()).fileName().startsWith(u"late"))
            EXPECT_FALSE(job->Info()) << job->Path().toStdString();
    QStringList listed;
    for (const JobPtr &job : workspace.Tasks().Jobs())
        listed << job->Path().mid(tree.size() + 1);
    // a_x264.mp4 is an output of a.mp4 from this batch, so it never enters the list, even while
    // other files are still probed.
    EXPECT_FALSE(listed.contains(QStringLiteral("a_x264.mp4"))) << listed.join(u' ').toStdString();

    ASSERT_TRUE(gate.Open());
    const JobList added = tuk::test::Await(std::move(adding));
    Sync(std::move(running));
    QStringList kept;
    for (const JobPtr &job : added)
        kept << job->Path().mid(tree.size() + 1);
    // Only the three sources are kept. The three _x264 files are skipped as outputs of the batch,
    // and the status message reports them.
    EXPECT_EQ(kept,
              (QStringList {QStringLiteral("a.mp4"), QStringLiteral("sub/b.mp4"),
                            QStringLiteral("sub/late1.mp4")}));
    EXPECT_EQ(workspace.Tasks().Jobs(), added);
    // Each kept file runs exactly once, in list order.
    EXPECT_EQ(started, added);
    EXPECT_TRUE(statuses.contains(QStringLiteral("已添加 3 项；跳过 3 个本批文件的输出")))
        << statuses.join(u'\n').toStdString();
}

TEST_F(QueueRun, StopWhileFilesAreProbedEndsTheRunAndTheAddingGoesOn)
{
    const tuk::test::GatedProbe gate = GateLateProbes();
    QCoro::Task<JobList> adding
        = adder.AddFilesAsync({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("late.mp4"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.AnyReady(); }, 60000));
    const JobList jobs = workspace.Tasks().Jobs();
    ASSERT_EQ(jobs.size(), 2);
    QCoro::Task<> running = runner.RunJobsAsync();
    // The first task completes while late.mp4 is still held at the gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jobs[0]->Completed(); }, 60000))
        << jobs[0]->Status().toStdString();

    // Stopping while the run waits for probes ends it at once, flagged as stopped. The add keeps
    // going on its own.
    runner.Stop();
    Sync(std::move(running));
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_TRUE(runner.LastSummary().Stopped);
    EXPECT_TRUE(workspace.IsAdding());
    ASSERT_TRUE(gate.Open());
    EXPECT_EQ(tuk::test::Await(std::move(adding)), jobs);
    EXPECT_EQ(started, JobList {jobs[0]});
    // The task that was never started stays eligible and keeps its pending status.
    EXPECT_TRUE(Workspace::IsEligible(*jobs[1]));
    EXPECT_EQ(jobs[1]->Status(), QStringLiteral("待处理"));
}

TEST_F(QueueRun, PauseHoldsProgressAndLeavesPausedTimeOutOfTheEstimate)
{
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4"))});
    // The counters record what the run shows while paused and the state captured when the pause
    // began.
    int shownWhilePaused = 0;
    double pausedProgress = -1;
    QString pausedTaskStatus;
    QString pausedQueue;
    QString pausedStatus;
    double activeAtResume = 0;
    QElapsedTimer wall;
    // The wall clock starts with the task, so the task's own elapsed time can be compared against
    // it.
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace, [&] { wall.start(); });
    QObject::connect(&runner, &QueueRunner::ProgressShown, &workspace, [&] {
        // Any progress shown while paused is counted. The check at the end requires that count to
        // be 0.
        if (runner.IsPaused()) {
            ++shownWhilePaused;
            return;
        }
        // pausedProgress is at least 0 once the pause has happened, so the task is paused only
        // once.
        if (pausedProgress >= 0)
            return;
        runner.TogglePause();
        pausedProgress = workspace.Progress();
        pausedTaskStatus = jobs[0]->Status();
        pausedQueue = workspace.QueueText();
        pausedStatus = workspace.StatusText();
        // After 1.5 s the task is resumed. The active time must be at least 1.2 s below the wall
        // time: the paused 1.5 s minus 0.3 s of slack.
        QTimer::singleShot(1500, &workspace, [&] {
            // Nothing moved while paused.
            EXPECT_EQ(workspace.Progress(), pausedProgress);
            EXPECT_EQ(jobs[0]->Status(), pausedTaskStatus);
            activeAtResume = runner.TaskElapsedSeconds();
            EXPECT_LT(activeAtResume, double(wall.elapsed()) / 1000 - 1.2);
            runner.TogglePause();
            EXPECT_EQ(workspace.StatusText(), QStringLiteral("继续处理"));
        });
    });
    Sync(runner.RunJobsAsync());
    // Proves the pause branch ran at least once.
    ASSERT_GE(pausedProgress, 0);
    EXPECT_EQ(pausedStatus, QStringLiteral("已暂停"));
    // The queue text starts with the paused marker while the task is paused.
    EXPECT_TRUE(pausedQueue.startsWith(QStringLiteral("已暂停 · "))) << pausedQueue.toStdString();
    EXPECT_EQ(shownWhilePaused, 0);
    EXPECT_GT(activeAtResume, 0);
    EXPECT_TRUE(jobs[0]->Completed());
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 1，失败 0，待检查 0，已替换 0。"));
}

TEST_F(QueueRun, StopWhilePausedEndsTheRunAndKeepsTheRest)
{
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    bool stopped = false;
    // Pauses on the first progress update, then stops 200 ms later. The stopped flag stops this
    // handler from pausing again.
    QObject::connect(&runner, &QueueRunner::ProgressShown, &workspace, [&] {
        if (runner.IsPaused() || stopped)
            return;
        runner.TogglePause();
        QTimer::singleShot(200, &workspace, [&] {
            stopped = true;
            runner.Stop();
            EXPECT_EQ(workspace.StatusText(), QStringLiteral("正在停止整个队列…"));
        });
    });
    bool endedStopped = false;
    QObject::connect(&runner, &QueueRunner::RunEnded, &workspace,
                     [&](bool value) { endedStopped = value; });
    Sync(runner.RunJobsAsync());
    ASSERT_TRUE(stopped);
    // RunEnded passes true when the run was stopped.
    EXPECT_TRUE(endedStopped);
    EXPECT_EQ(started, JobList {jobs[0]});
    // The stopped task goes back to a plain status with normal kind and stays eligible. The second
    // task is never started.
    EXPECT_EQ(jobs[0]->Status(), QStringLiteral("已停止"));
    EXPECT_EQ(jobs[0]->Kind(), StatusKind::Normal);
    EXPECT_TRUE(Workspace::IsEligible(*jobs[0]));
    EXPECT_EQ(jobs[1]->Status(), QStringLiteral("待处理"));
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已停止整个队列，未完成的任务保留在列表"));
    EXPECT_TRUE(runner.LastSummary().Stopped);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_FALSE(runner.IsPaused());
    // Stopping while paused leaves no partial output or temporary files behind.
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(QueueRun, TrialLeavesTheTaskAsItWasAndShowsTheResultOrFailure)
{
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4"))});
    JobPtr job = jobs[0];
    // The earlier failure must survive the trial: a trial never changes the task's own result.
    job->MarkFailed(QStringLiteral("earlier failure"));
    QStringList trialStatuses;
    QObject::connect(job.get(), &MediaJob::PropertyChanged, &workspace,
                     [&] { trialStatuses.append(job->Status()); });

    QString statusWhileShown;
    // Checks the task's status at the moment the trial result is shown. By then the task is
    // already back to its failed state.
    prompts.OnTrialResult = [&] {
        statusWhileShown = job->Status();
    };
    // Trial encode of the 0.2 s to 0.8 s range, so its output should last about 0.6 s. Outputs
    // from trials carry their own name suffix.
    Sync(runner.RunJobsAsync(job, TrialRange {0.2, 0.8}));
    EXPECT_EQ(statusWhileShown, QStringLiteral("× 编码失败"));
    ASSERT_EQ(prompts.TrialResults.size(), 1);
    const EncodeResult &result = prompts.TrialResults[0];
    EXPECT_TRUE(QFileInfo(result.Output).fileName().endsWith(QStringLiteral(" (试压).mp4")))
        << result.Output.toStdString();
    EXPECT_EQ(result.Bytes, QFileInfo(result.Output).size());
    EXPECT_NEAR(result.Info.Duration, 0.6, 0.15);
    // During the trial the task briefly shows a preparing status, which the property-change
    // handler records.
    EXPECT_TRUE(trialStatuses.contains(QStringLiteral("准备试压")));
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("试压完成：") + result.Output);
    EXPECT_EQ(job->Status(), QStringLiteral("× 编码失败"));
    EXPECT_EQ(job->Kind(), StatusKind::Error);
    EXPECT_EQ(job->Error(), QStringLiteral("earlier failure"));
    EXPECT_FALSE(job->Completed());
    // The trial leaves the task's output fields empty.
    EXPECT_TRUE(job->LastOutput().isEmpty());
    EXPECT_EQ(job->OutputBytes(), 0);

    // A range beyond the media fails in the message dialog; the task stays as it was.
    Sync(runner.RunJobsAsync(job, TrialRange {0.5, 30}));
    // A range that runs past the clip fails as a message dialog. No second trial result appears,
    // and the task and status text keep their earlier values.
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_EQ(prompts.Messages[0].first, QStringLiteral("试压失败"));
    EXPECT_EQ(prompts.Messages[0].second,
              QStringLiteral("开始时间必须早于结束时间，且选段不能超出媒体时长。"));
    EXPECT_EQ(prompts.TrialResults.size(), 1);
    EXPECT_EQ(job->Status(), QStringLiteral("× 编码失败"));
    EXPECT_EQ(job->Error(), QStringLiteral("earlier failure"));
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("试压完成：") + result.Output);
}

TEST_F(QueueRun, AddingProbesInOrderAndCountsFailures)
{
    QFile bad(dir.filePath(QStringLiteral("bad.mp4")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not media at all");
    bad.close();
    const QString good = Copy(QStringLiteral("a.mp4"));
    QList<bool> addingSeen;
    QObject::connect(&workspace, &Workspace::RefreshRequested, &workspace,
                     [&] { addingSeen.append(workspace.IsAdding()); });
    JobList selected;
    QObject::connect(&workspace, &Workspace::SelectRequested, &workspace,
                     [&](const JobList &jobs) { selected = jobs; });

    // The five inputs become three tasks. The folder and the missing path are dropped. The bad
    // file becomes a failed task. The good file given twice becomes two tasks, so the order is
    // good, bad, good.
    const JobList added = tuk::test::Await(adder.AddFilesAsync(
        {good, dir.path(), dir.filePath(QStringLiteral("missing.mp4")), bad.fileName(), good}));
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已添加 3 项"));
    EXPECT_EQ(workspace.Tasks().Jobs(), added);
    // After the add, only the first added task is selected.
    EXPECT_EQ(selected, JobList {added[0]});
    EXPECT_FALSE(workspace.IsAdding());
    ASSERT_GE(addingSeen.size(), 2);
    // Refreshes during the add report busy, and the last one reports idle.
    EXPECT_TRUE(addingSeen.first());
    EXPECT_FALSE(addingSeen.last());

    EXPECT_EQ(added[0]->Status(), QStringLiteral("待处理"));
    ASSERT_TRUE(added[0]->Info());
    EXPECT_EQ(added[0]->Info()->Width, 160);
    EXPECT_EQ(added[0]->SourceBytes(), QFileInfo(good).size());
    // New tasks start with both video and audio export turned on.
    EXPECT_TRUE(added[0]->Options().Video);
    EXPECT_TRUE(added[0]->Options().Audio);
    EXPECT_EQ(added[2]->Path(), good); // the same file twice gives two tasks
    EXPECT_EQ(added[1]->Status(), QStringLiteral("探测失败"));
    EXPECT_EQ(added[1]->Kind(), StatusKind::Error);
    EXPECT_TRUE(added[1]->Error().startsWith(QStringLiteral("无法读取媒体：")))
        << added[1]->Error().toStdString();
    // A task whose probe failed has no info, so it is not eligible to run.
    EXPECT_FALSE(Workspace::IsEligible(*added[1]));

    // A folder alone adds nothing.
    EXPECT_TRUE(tuk::test::Await(adder.AddFilesAsync({dir.path()})).isEmpty());
    // A folder given to AddFilesAsync is not looked into, so it adds no files.
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已添加 0 项"));

    // A batch while another is being added is refused at once.
    QCoro::Task<JobList> first = adder.AddFilesAsync({good});
    // The first batch has marked the list busy before its task is awaited.
    EXPECT_TRUE(workspace.IsAdding());
    QCoro::Task<JobList> second = adder.AddFilesAsync({good});
    // The second batch is refused without waiting and is already finished, empty. Only the first
    // batch adds a task, so the list holds 3 + 1 = 4.
    ASSERT_TRUE(second.isReady());
    EXPECT_TRUE(tuk::test::Await(std::move(second)).isEmpty());
    EXPECT_EQ(tuk::test::Await(std::move(first)).size(), 1);
    EXPECT_EQ(workspace.Tasks().Count(), 4);
}

TEST_F(QueueRun, ProbesRunSideBySideAndLandInTheOrderGiven)
{
    // A stand-in ffprobe that logs when each probe starts and ends and holds the first file
    // back until the last file probed beside it has started (or for half a minute, when probes
    // wait for each other), so the later files are probed while it still runs. As many files
    // are probed side by side as the machine has cores, at least two.
    const QString lastBeside
        = QThread::idealThreadCount() >= 3 ? QStringLiteral("b.mp4") : QStringLiteral("bad.mp4");
    // Each probe writes a start line and an end line here. Three files give six lines.
    const QString log = dir.filePath(QStringLiteral("probes.log"));
    const QString script = dir.filePath(QStringLiteral("slow-ffprobe"));
    QFile body(script);
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    // The wrapper script takes the file from its last argument and logs the start. For slow* files
    // it checks every 0.02 s, up to 1500 times (30 s), for lastBeside's start line, then runs the
    // real ffprobe and logs the end. lastBeside is b.mp4 when at least three probes can run at
    // once, and bad.mp4 when only two can.
    body.write(QStringLiteral("#!/bin/bash\nfile=\"${@: -1}\"; name=$(basename \"$file\")\n"
                              "echo \"start $name\" >> '%1'\n"
                              "case \"$name\" in slow*)\n"
                              "  for i in $(seq 1500); do\n"
                              "    grep -qx 'start %3' '%1' && break; sleep 0.02\n"
                              "  done;;\nesac\n"
                              "'%2' \"$@\"; code=$?\necho \"end $name\" >> '%1'\nexit $code\n")
                   .arg(log, tuk::test::FfprobePath(), lastBeside)
                   .toUtf8());
    body.close();
    // The owner must be able to execute the script for it to be used as ffprobe.
    body.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ChangeSettings([&](AppSettings &settings) { settings.Ffprobe = script; });
    QFile bad(dir.filePath(QStringLiteral("bad.mp4")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not media at all");
    bad.close();

    const JobList added = tuk::test::Await(adder.AddFilesAsync(
        {Copy(QStringLiteral("slow.mp4")), bad.fileName(), Copy(QStringLiteral("b.mp4"))}));
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(workspace.Tasks().Jobs(), added);
    EXPECT_TRUE(added[0]->Path().endsWith(u"slow.mp4"));
    EXPECT_EQ(added[0]->Status(), QStringLiteral("待处理"));
    EXPECT_EQ(added[1]->Status(), QStringLiteral("探测失败"));
    EXPECT_EQ(added[2]->Status(), QStringLiteral("待处理"));
    // b.mp4 was probed while slow.mp4 was still held, yet it lands third, in the order given, with
    // full info.
    EXPECT_EQ(added[2]->Info()->Width, 160);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已添加 3 项"));

    QFile probes(log);
    ASSERT_TRUE(probes.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(probes.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    // lastBeside's probe started before slow.mp4's probe ended, so the probes really ran side by
    // side.
    EXPECT_LT(lines.indexOf(QStringLiteral("start ") + lastBeside),
              lines.indexOf(QStringLiteral("end slow.mp4")))
        << lines.join(u'|').toStdString();
}

TEST_F(QueueRun, ActionsDuringARunLeaveTheRunningTaskAlone)
{
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    bool checked = false;
    // All the actions run while the first task is running. The handler returns early for every
    // other task.
    QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace, [&](const JobPtr &job) {
        if (job != jobs[0])
            return;
        checked = true;
        const Selection both {jobs, jobs[0]};
        // The running task is dropped from an editable selection, so the edit reaches only the
        // second task.
        EXPECT_EQ(workspace.EditableSelection(both), JobList {jobs[1]});
        editor.Edit(both, [](EncodeOptions &o) { o.Size = 2; });
        EXPECT_EQ(jobs[0]->Options().Size, 1);
        EXPECT_EQ(jobs[1]->Options().Size, 2);
        // Removing and clearing both spare the running task. The second task is gone, so the run
        // starts nothing else.
        actions.RemoveSelected(both);
        actions.ClearList();
        EXPECT_EQ(workspace.Tasks().Jobs(), JobList {jobs[0]});
        // A second run cannot start meanwhile.
        QCoro::Task<> again = runner.RunJobsAsync();
        // A second run cannot start while one is going: its task is already finished.
        EXPECT_TRUE(again.isReady());
    });
    Sync(runner.RunJobsAsync());
    ASSERT_TRUE(checked);
    EXPECT_EQ(started, JobList {jobs[0]});
    EXPECT_TRUE(jobs[0]->Completed());
}

TEST_F(QueueRun, AfterARunThePreviewNamesTheFileTheRunWrote)
{
    // A hardware encode asked for: the run uses it or falls back, and "{ec}" names which.
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4"))});
    // Changes the encoding choice for every task before the run.
    editor.Edit({jobs, nullptr}, [](EncodeOptions &o) { o.SetEncoding(1); });
    Sync(runner.RunJobsAsync());
    ASSERT_TRUE(jobs[0]->Completed()) << jobs[0]->Error().toStdString();
    // The preview is built from the task's output template, the settings' path variables, the
    // current time, the native path style and the workspace forecast.
    const auto preview = [&] {
        return PreviewPath(*jobs[0], jobs[0]->Options().OutputTemplate,
                           PathVariablesFrom(workspace.Settings()), QDateTime::currentDateTime(),
                           PathTemplates::NativeStyle(), workspace.Forecast());
    };
    // The preview must name exactly the file the run wrote. So must the preview resolved for the
    // whole list below.
    EXPECT_EQ(preview(), jobs[0]->LastOutput());
    EXPECT_EQ(ResolvedPreview(jobs, PathVariablesFrom(workspace.Settings()),
                              QDateTime::currentDateTime(), PathTemplates::NativeStyle(),
                              workspace.Forecast())
                  .Text(),
              jobs[0]->LastOutput());
}
