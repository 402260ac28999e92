// The queue verifying one task while it encodes the next, with the real ffmpeg behind a wrapper
// script that logs when each of its runs begins and ends (with the run's process group) and
// stretches encodes and verifications so that the two phases meet: pause, stop, a failed
// verification, tasks whose files could meet, and the rules for the active tasks; with one encode
// at a time, and with two.
#include "ClipQueueTest.h"
#include "app/QueueRunner.h"

#include "app/WindowView.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "support/Polling.h"
#include "support/TestPrinters.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <memory>

using namespace tuk;

namespace {

// Runs the coroutine to its end before returning. The tests rely on their WhenRuns timers and
// signal handlers firing while it waits.
void Sync(QCoro::Task<> task)
{
    tuk::test::Await(std::move(task));
}

// One line of the wrapper's log.
struct ToolRunLine
{
    bool Begin = false;
    QString Kind; // "encode", "verify" or "other"
    qint64 Group = 0;
    qint64 Nanoseconds = 0;
    QString Arguments;
};

// A run of the wrapper: when it began and, once it has, ended.
struct LoggedRun
{
    // The word the wrapper logs after begin: encode, verify or other.
    QString Kind;
    // The wrapper's $$, its process id, which the tests look up as a process group in
    // GroupMembers.
    qint64 Group = 0;
    // Began and Ended are date +%s%N readings in nanoseconds, so runs of different processes
    // compare on one clock. Ended stays -1 until an end line with the same id is read.
    qint64 Began = 0;
    qint64 Ended = -1;
    QString Arguments;
    bool Open() const { return Ended < 0; }
};

// Keeps log order, so index 0 and 1 are the first and second runs of that kind to begin.
QList<LoggedRun> OfKind(const QList<LoggedRun> &runs, const QString &kind)
{
    QList<LoggedRun> matching;
    for (const LoggedRun &run : runs)
        if (run.Kind == kind)
            matching.append(run);
    return matching;
}

bool AnyOpen(const QList<LoggedRun> &runs)
{
    return std::any_of(runs.cbegin(), runs.cend(), [](const LoggedRun &run) { return run.Open(); });
}

// The process ids whose process group is `group`.
QList<qint64> GroupMembers(qint64 group)
{
    // Reads /proc/<pid>/stat for each numeric entry. Processes that vanish before their file can
    // be opened are skipped.
    QList<qint64> members;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name sits in parentheses and may itself hold spaces or ')', so fields are
        // taken after the last ')'. For "42 (ffmpeg) S 7 42" the text after ") " splits into S, 7
        // and 42, and index 2 gives group 42.
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // After the name: state, parent, process group.
        if (fields.size() > 2 && fields.at(2).toLongLong() == group)
            members.append(pid);
    }
    return members;
}

// Every process of the group is in state `state` (and there is at least one).
bool WholeGroupIn(qint64 group, char state)
{
    // An empty group gives false, so a group whose processes have all exited never counts as
    // stopped. 'T' is the stopped state the tests wait for after a pause.
    const QList<qint64> members = GroupMembers(group);
    return !members.isEmpty() && std::all_of(members.cbegin(), members.cend(), [state](qint64 pid) {
        return tuk::test::processState(pid) == state;
    });
}

class QueueOverlap : public tuk::test::ClipQueueTest
{
protected:
    // Two tasks for copies of the clip named alike in the folders "one" and "two" of `folder`.
    JobList AddSameNamedClips(const QTemporaryDir &folder)
    {
        // Returns both jobs only when both folders and copies were made; otherwise it returns the
        // empty list, which callers catch with ASSERT_EQ on the size.
        JobList jobs;
        QStringList paths;
        for (const QString &sub : {QStringLiteral("one"), QStringLiteral("two")}) {
            const QString path = folder.filePath(sub + QStringLiteral("/clip.mp4"));
            if (!QDir(folder.path()).mkpath(sub) || !QFile::copy(clip, path))
                return jobs;
            paths << path;
        }
        return Add(paths);
    }

    void SetUp() override
    {
        // tools only names a path under the temporary root, so the folder is created here before
        // Wrap writes into it.
        ClipQueueTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(tools.path()));
        // Every status text is kept, so a test can check a message that a later one replaced, such
        // as the refusal to add a running source again.
        QObject::connect(&workspace, &Workspace::StatusTextChanged, &workspace,
                         [this](const QString &text) { statuses.append(text); });
    }

    // Puts the wrapper in place of ffmpeg: each encode sleeps `encodeDelay` seconds and each
    // run that reads a temporary output `verifyDelay` seconds before the real ffmpeg starts.
    // Runs that read the output of the task whose source is named `damaged` fail.
    void Wrap(double encodeDelay, double verifyDelay, const QString &damaged = {})
    {
        // The wrapper is named ffmpeg inside tools, and the settings below point the app at it.
        const QString script = tools.filePath(QStringLiteral("ffmpeg"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Runs with -progress among their arguments count as encodes; otherwise, runs given a path
        // under a .tuk- temporary count as verifications. Each run logs begin with its id, time
        // and arguments, sleeps for its kind, runs the real ffmpeg and logs end. After an encode
        // whose arguments hold "/<damaged> ", its last argument (the output) goes into
        // runs.log.bad. A later verification given that argument logs end and exits 1 with an
        // error instead of running ffmpeg. QString::arg fills only %1 to %5, leaving date's %s%N
        // and printf's %s intact.
        const QString text
            = QStringLiteral(
                  "#!/bin/bash\n"
                  "log='%1'\n"
                  "kind=other\n"
                  "for a in \"$@\"; do [ \"$a\" = -progress ] && kind=encode; done\n"
                  "if [ $kind = other ]; then\n"
                  "  for a in \"$@\"; do case \"$a\" in */.tuk-*) kind=verify;; esac; done\n"
                  "fi\n"
                  "echo \"begin $kind $$ $(date +%s%N) $*\" >> \"$log\"\n"
                  "case $kind in encode) sleep %2;; verify) sleep %3;; esac\n"
                  "if [ $kind = verify ] && [ -s \"$log.bad\" ]; then\n"
                  "  for a in \"$@\"; do\n"
                  "    if [ \"$a\" = \"$(cat \"$log.bad\")\" ]; then\n"
                  "      echo 'injected decode error' >&2\n"
                  "      echo \"end $kind $$ $(date +%s%N)\" >> \"$log\"\n"
                  "      exit 1\n"
                  "    fi\n"
                  "  done\n"
                  "fi\n"
                  "'%4' \"$@\"\n"
                  "rc=$?\n"
                  "if [ $kind = encode ] && [ -n '%5' ]; then\n"
                  "  case \"$*\" in *'/%5 '*) printf '%s' \"${@: -1}\" > \"$log.bad\";; esac\n"
                  "fi\n"
                  "echo \"end $kind $$ $(date +%s%N)\" >> \"$log\"\n"
                  "exit $rc\n")
                  .arg(LogPath())
                  .arg(encodeDelay)
                  .arg(verifyDelay)
                  .arg(tuk::test::FfmpegPath(), damaged);
        file.write(text.toUtf8());
        file.close();
        // Owner read, write and execute bits are set so the app can start the script.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner));
        // Only ffmpeg goes through the wrapper; ffprobe stays the real tool.
        ChangeSettings([script](AppSettings &settings) {
            settings.Ffmpeg = script;
            settings.Ffprobe = tuk::test::FfprobePath();
        });
    }

    QString LogPath() const { return tools.filePath(QStringLiteral("runs.log")); }

    // A case of a table test: an empty list, a fresh log and the wrapper with these delays.
    void StartCase(double encodeDelay, double verifyDelay)
    {
        // Clears the list and deletes the log so Runs sees only this case's runs, then rewrites
        // the wrapper with the case's delays.
        workspace.Tasks().RemoveIf([](const MediaJob &) { return true; });
        QFile::remove(LogPath());
        Wrap(encodeDelay, verifyDelay);
    }

    // The wrapper's runs in the order they began.
    QList<LoggedRun> Runs() const
    {
        // A missing log reads as no runs.
        QFile file(LogPath());
        QList<LoggedRun> runs;
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            // Begin lines split into begin, kind, id, time and then the arguments, which are
            // rejoined with single spaces. End lines carry four fields, and the empty piece after
            // the final newline fails the size check.
            const QStringList fields = QString::fromUtf8(raw).split(u' ');
            if (fields.size() < 4)
                continue;
            const qint64 group = fields.at(2).toLongLong();
            const qint64 time = fields.at(3).toLongLong();
            if (fields.at(0) == QStringLiteral("begin")) {
                runs.append({fields.at(1), group, time, -1, fields.mid(4).join(u' ')});
                continue;
            }
            // An end line closes the open run with the same id. Processes alive at once have
            // distinct ids, so only that run's entry matches.
            for (LoggedRun &run : runs)
                if (run.Group == group && run.Open())
                    run.Ended = time;
        }
        return runs;
    }

    // Calls `act` once, on the event loop, when `state` holds for the wrapper's runs.
    void WhenRuns(const std::function<bool(const QList<LoggedRun> &)> &state,
                  const std::function<void()> &act)
    {
        // The timer is parented to workspace and rereads the whole log every 10 ms.
        auto *timer = new QTimer(&workspace);
        QObject::connect(timer, &QTimer::timeout, &workspace, [this, timer, state, act] {
            if (!state(Runs()))
                return;
            // Stopping the timer and scheduling its deletion before act keeps act to one call,
            // even if act waits or lets the event loop turn while the timer is due again.
            timer->stop();
            timer->deleteLater();
            act();
        });
        timer->start(10);
    }

    // toolRoot is declared before tools because tools' initializer reads toolRoot's path, and
    // members are built in declaration order.
    QTemporaryDir toolRoot;
    QDir tools {toolRoot.filePath(QStringLiteral("tools"))};
    QStringList statuses;
};

// The second encode is running while a verification runs.
bool SecondEncodesWhileOneVerifies(const QList<LoggedRun> &runs)
{
    // Exactly two encodes have begun, the second still runs, and some verification is open.
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    return encodes.size() == 2 && encodes.at(1).Open()
        && AnyOpen(OfKind(runs, QStringLiteral("verify")));
}

// The second encode has ended while the first task's verification still runs.
bool SecondWaitsWhileOneVerifies(const QList<LoggedRun> &runs)
{
    // The second encode has ended while the only verification begun so far is still open, so the
    // second task is left waiting on the first task's verification.
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    const QList<LoggedRun> verifies = OfKind(runs, QStringLiteral("verify"));
    return encodes.size() == 2 && !encodes.at(1).Open() && verifies.size() == 1
        && verifies.at(0).Open();
}

// The last of two tasks verifies alone: the first has ended.
bool SecondVerifiesAlone(const QList<LoggedRun> &runs)
{
    // The first verification has closed, and the latest one began after the second encode ended
    // and still runs.
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    const QList<LoggedRun> verifies = OfKind(runs, QStringLiteral("verify"));
    return encodes.size() == 2 && verifies.size() >= 2 && !verifies.first().Open()
        && verifies.last().Began > encodes.at(1).Ended && verifies.last().Open();
}

// Two encodes are running at once.
bool TwoEncodesAtOnce(const QList<LoggedRun> &runs)
{
    // Exactly two encode runs are open at this poll.
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    return std::count_if(encodes.cbegin(), encodes.cend(),
                         [](const LoggedRun &run) { return run.Open(); })
        == 2;
}

} // namespace

TEST_F(QueueOverlap, TwoEncodesRunAtOnceEachVerifiedWhileOthersEncode)
{
    // With two encodes allowed and encodes longer than verifications, the run can start the second
    // task while the first still encodes.
    ChangeSettings([](AppSettings &settings) { settings.ParallelEncodes = 2; });
    Wrap(1.0, 0.5);
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4")),
                              Copy(QStringLiteral("c.mp4"))});
    JobList activeWithTwoEncodes;
    // Keeps the active tasks from the first poll at which two encodes run together.
    WhenRuns(TwoEncodesAtOnce, [&] { activeWithTwoEncodes = workspace.ActiveTasks(); });
    QSet<const MediaJob *> ledQueueLine;
    QObject::connect(&runner, &QueueRunner::ProgressShown, &workspace,
                     [&](const JobPtr &job) { ledQueueLine.insert(job.get()); });
    Sync(runner.RunJobsAsync());
    // The task started later comes first in ActiveTasks.
    EXPECT_EQ(activeWithTwoEncodes, (JobList {jobs[1], jobs[0]}));
    for (const JobPtr &job : jobs)
        EXPECT_TRUE(job->Completed()) << job->Error().toStdString();
    // started records tasks in the order they began, which here is the list order.
    EXPECT_EQ(started, jobs);
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 3，失败 0，待检查 0，已替换 0。"));
    const RunSummary &summary = runner.LastSummary();
    EXPECT_EQ(summary.Processed, 3);
    EXPECT_FALSE(summary.Stopped);
    // Every encoding task drove the overall queue line.
    EXPECT_EQ(ledQueueLine.size(), 3);
    const QList<LoggedRun> encodes = OfKind(Runs(), QStringLiteral("encode"));
    ASSERT_EQ(encodes.size(), 3);
    // The second encode began before the first ended, so the two overlapped.
    EXPECT_LT(encodes.at(1).Began, encodes.at(0).Ended);
    EXPECT_TRUE(workspace.ActiveTasks().isEmpty());
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(QueueOverlap, PauseAndStopHoldForTwoEncodes)
{
    ChangeSettings([](AppSettings &settings) { settings.ParallelEncodes = 2; });
    // A zero verification delay makes the pause land on the two encodes.
    Wrap(1.0, 0);
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4")),
                              Copy(QStringLiteral("c.mp4"))});
    QList<qint64> groups;
    bool bothStopped = false;
    WhenRuns(TwoEncodesAtOnce, [&] {
        // Collects the groups of the two open encodes before pausing.
        for (const LoggedRun &run : OfKind(Runs(), QStringLiteral("encode")))
            if (run.Open())
                groups.append(run.Group);
        runner.TogglePause();
        EXPECT_EQ(workspace.StatusText(), QStringLiteral("已暂停"));
        // Pausing must stop every process in both groups; the result is checked after the run
        // ends.
        bothStopped = tuk::test::eventually([&] {
            return std::all_of(groups.cbegin(), groups.cend(),
                               [](qint64 group) { return WholeGroupIn(group, 'T'); });
        });
        // Both are held: neither can be edited.
        EXPECT_FALSE(workspace.CanEdit(*jobs[0]));
        EXPECT_FALSE(workspace.CanEdit(*jobs[1]));
        EXPECT_TRUE(workspace.CanEdit(*jobs[2]));
        // Stop is issued while paused. The third task, never started, stays pending.
        runner.Stop();
    });
    Sync(runner.RunJobsAsync());
    ASSERT_EQ(groups.size(), 2);
    EXPECT_TRUE(bothStopped);
    EXPECT_EQ(jobs[0]->Status(), QStringLiteral("已停止"));
    EXPECT_EQ(jobs[1]->Status(), QStringLiteral("已停止"));
    EXPECT_EQ(jobs[2]->Status(), QStringLiteral("待处理"));
    const RunSummary &summary = runner.LastSummary();
    EXPECT_TRUE(summary.Stopped);
    // Only the two started tasks count as processed, and a stop is not counted as a failure.
    EXPECT_EQ(summary.Processed, 2);
    EXPECT_EQ(summary.Failed, 0);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已停止整个队列，未完成的任务保留在列表"));
    EXPECT_TRUE(workspace.ActiveTasks().isEmpty());
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
    // Within two seconds every process of both groups must be gone, so stopping ends the whole
    // process group of each encode.
    for (qint64 group : groups)
        EXPECT_TRUE(tuk::test::eventually([group] { return GroupMembers(group).isEmpty(); },
                                          std::chrono::seconds(2)));
}

TEST_F(QueueOverlap, TwoEncodesWhoseOutputsCouldMeetPrepareOneAfterTheOther)
{
    ChangeSettings([](AppSettings &settings) { settings.ParallelEncodes = 2; });
    // Immediate encodes and one-second verifications would let the second encode start during the
    // first verification unless something holds it.
    Wrap(0, 1.0);
    QTemporaryDir folder;
    const JobList jobs = AddSameNamedClips(folder);
    ASSERT_EQ(jobs.size(), 2);
    const QString output = folder.filePath(QStringLiteral("out"));
    // Both jobs write to one output folder under the same name.
    editor.Edit({jobs, nullptr}, [&](EncodeOptions &o) {
        o.OutputTemplate = output + QStringLiteral("/{name}.{f}");
    });
    Sync(runner.RunJobsAsync());
    EXPECT_EQ(jobs[0]->LastOutput(), output + QStringLiteral("/clip.mp4"));
    // The second output is numbered just as if the tasks had run one after the other.
    EXPECT_EQ(jobs[1]->LastOutput(), output + QStringLiteral("/clip (1).mp4"));
    const QList<LoggedRun> runs = Runs();
    const QList<LoggedRun> verifies = OfKind(runs, QStringLiteral("verify"));
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    ASSERT_EQ(encodes.size(), 2);
    ASSERT_FALSE(verifies.isEmpty());
    // Even with two encodes allowed, the second encode began only after the first verification
    // ended.
    EXPECT_GT(encodes.at(1).Began, verifies.first().Ended);
}

TEST_F(QueueOverlap, PauseStopsBothActiveTasksWhichStayHeldUntilTheyEnd)
{
    // Without ParallelEncodes set, a two-second verification outlasts the one-second encode of b,
    // so the pause lands while b encodes and a verifies.
    Wrap(1.0, 2.0);
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    const JobPtr a = jobs[0];
    const JobPtr b = jobs[1];
    JobList progressAfterSecondStarted;
    // Records each task that drives the progress line once both tasks have started.
    QObject::connect(&runner, &QueueRunner::ProgressShown, &workspace, [&](const JobPtr &job) {
        if (started.size() == 2)
            progressAfterSecondStarted.append(job);
    });
    qint64 encoding = 0;
    qint64 verifying = 0;
    bool stoppedWhilePaused = false;
    bool stillStoppedLater = false;
    bool runningAfterResume = false;
    WhenRuns(SecondEncodesWhileOneVerifies, [&] {
        const QList<LoggedRun> runs = Runs();
        // The second encode is b's, and the open verification is a's.
        encoding = OfKind(runs, QStringLiteral("encode")).at(1).Group;
        for (const LoggedRun &run : OfKind(runs, QStringLiteral("verify")))
            if (run.Open())
                verifying = run.Group;
        runner.TogglePause();
        stoppedWhilePaused = tuk::test::eventually(
            [&] { return WholeGroupIn(encoding, 'T') && WholeGroupIn(verifying, 'T'); });

        // Both active tasks are held: not editable, not removable, not added again.
        EXPECT_EQ(workspace.RunningTask(), b);
        // RunningTask is b, which encodes, and ActiveTasks lists b before a.
        EXPECT_EQ(workspace.ActiveTasks(), (JobList {b, a}));
        EXPECT_FALSE(workspace.CanEdit(*a));
        EXPECT_FALSE(workspace.CanEdit(*b));
        const Selection both {{a, b}, a};
        const WindowView view = DescribeWindow(workspace, both);
        EXPECT_FALSE(view.Editable);
        EXPECT_FALSE(view.RemoveEnabled);
        EXPECT_FALSE(view.ClearEnabled);
        // With both tasks held, removing and clearing leave the list as it was.
        actions.RemoveSelected(both);
        actions.ClearList();
        EXPECT_EQ(workspace.Tasks().Jobs(), jobs);
        // Adding the same sources again is refused; the refusal is found later in statuses.
        QCoro::Task<JobList> adding = adder.AddFilesAsync({a->Path(), b->Path()});

        // A second later both groups must still be stopped, and resuming must let at least one of
        // them run again. The [&] captures stay valid because the test waits in Sync until the run
        // ends.
        QTimer::singleShot(1000, &workspace, [&] {
            stillStoppedLater = WholeGroupIn(encoding, 'T') && WholeGroupIn(verifying, 'T');
            runner.TogglePause();
            runningAfterResume = tuk::test::eventually(
                [&] { return !WholeGroupIn(encoding, 'T') || !WholeGroupIn(verifying, 'T'); });
        });
    });
    Sync(runner.RunJobsAsync());
    EXPECT_TRUE(stoppedWhilePaused);
    EXPECT_TRUE(stillStoppedLater);
    EXPECT_TRUE(runningAfterResume);
    EXPECT_EQ(workspace.Tasks().Jobs(), jobs);
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在处理的源文件不能重复追加。")));
    EXPECT_TRUE(a->Completed());
    EXPECT_TRUE(b->Completed());
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 2，失败 0，待检查 0，已替换 0。"));
    // The progress line followed the encoded task only.
    EXPECT_FALSE(progressAfterSecondStarted.isEmpty());
    // a, which was being verified, never drove the progress line after b started.
    EXPECT_FALSE(progressAfterSecondStarted.contains(a));
    EXPECT_TRUE(workspace.ActiveTasks().isEmpty());
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(QueueOverlap, StopEndsBothActiveTasksWithoutTemporaries)
{
    // In the first case b encodes while a verifies. In the second, b's encode has ended and waits
    // on a's three-second verification. In the third, a has finished and b verifies alone.
    const struct
    {
        const char *name;
        double encodeDelay;
        double verifyDelay;
        // The state of the runs at which Stop is called.
        bool (*state)(const QList<LoggedRun> &);
        // The first task's status once stopped; the second one is always stopped.
        const char16_t *first;
        // Expected Failed count in the summary.
        int failed;
    } cases[] = {
        {"second encodes", 1.0, 2.0, SecondEncodesWhileOneVerifies, u"已停止", 0},
        {"second waits for the first", 0, 3.0, SecondWaitsWhileOneVerifies, u"已停止", 0},
        {"second verifies alone", 0, 1.0, SecondVerifiesAlone, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // started is cleared so each case compares only its own starts.
        started.clear();
        StartCase(c.encodeDelay, c.verifyDelay);
        const QString a = folder.filePath(QStringLiteral("a.mp4"));
        const QString b = folder.filePath(QStringLiteral("b.mp4"));
        const QString rest = folder.filePath(QStringLiteral("c.mp4"));
        for (const QString &path : {a, b, rest})
            ASSERT_TRUE(QFile::copy(clip, path));
        const JobList jobs = Add({a, b});
        JobList last;
        // A third task is added only when the first task is to be stopped, to show that a stop
        // leaves unstarted tasks pending.
        if (c.first) // a third task that is never started
            last = Add({rest});
        bool stopRequested = false;
        WhenRuns(c.state, [&] {
            stopRequested = true;
            runner.Stop();
        });
        Sync(runner.RunJobsAsync());
        ASSERT_TRUE(stopRequested);
        if (c.first) {
            EXPECT_EQ(jobs[0]->Status(), QString::fromUtf16(c.first));
            EXPECT_EQ(last[0]->Status(), QStringLiteral("待处理"));
        } else {
            EXPECT_TRUE(jobs[0]->Completed()) << jobs[0]->Status().toStdString();
        }
        EXPECT_EQ(jobs[1]->Status(), QStringLiteral("已停止"));
        EXPECT_EQ(started, jobs);
        const RunSummary &summary = runner.LastSummary();
        EXPECT_TRUE(summary.Stopped);
        // Both started tasks count as processed, whether stopped or completed.
        EXPECT_EQ(summary.Processed, 2);
        EXPECT_EQ(summary.Failed, c.failed);
        EXPECT_EQ(workspace.StatusText(), QStringLiteral("已停止整个队列，未完成的任务保留在列表"));
        EXPECT_FALSE(runner.IsRunning());
        EXPECT_TRUE(workspace.ActiveTasks().isEmpty());
        // Temporaries start with a dot, so QDir::Hidden is needed to list them.
        const QStringList leftovers
            = QDir(folder.path()).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
        // No process of the wrapper's runs outlives the run.
        for (const LoggedRun &run : Runs())
            EXPECT_TRUE(tuk::test::eventually([&run] { return GroupMembers(run.Group).isEmpty(); },
                                              std::chrono::seconds(2)))
                << run.Arguments.toStdString();
    }
}

TEST_F(QueueOverlap, AFailedVerificationEndsOnlyItsTaskWhileTheNextEncodes)
{
    // Encodes take half a second. Verifications of a.mp4's encoded output fail, and the one-second
    // verifications give b's encode time to overlap.
    Wrap(0.5, 1.0, QStringLiteral("a.mp4"));
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    Sync(runner.RunJobsAsync());
    // The injected stderr text is carried into a's error message.
    EXPECT_EQ(jobs[0]->Status(), QStringLiteral("× 编码失败"));
    EXPECT_TRUE(jobs[0]->Error().startsWith(QStringLiteral("输出视频完整解码校验失败：")))
        << jobs[0]->Error().toStdString();
    EXPECT_TRUE(jobs[0]->Error().contains(QStringLiteral("injected decode error")));
    // b completes despite a's failure.
    EXPECT_TRUE(jobs[1]->Completed()) << jobs[1]->Error().toStdString();
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral("处理结束：成功 1，失败 1，待检查 0，已替换 0。"));
    // The second encode ran while the first task was verified.
    const QList<LoggedRun> runs = Runs();
    const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
    const QList<LoggedRun> verifies = OfKind(runs, QStringLiteral("verify"));
    ASSERT_EQ(encodes.size(), 2);
    ASSERT_FALSE(verifies.isEmpty());
    // b's encode began before a's first verification ended.
    EXPECT_LT(encodes.at(1).Began, verifies.first().Ended);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(u' ').toStdString();
}

TEST_F(QueueOverlap, ATaskWhoseSourceCouldBeTheFirstTasksFileWaitsForItsEnd)
{
    const struct
    {
        const char *name;
        // The second task: a copy of the first task, or a file named like its numbered output.
        bool duplicate;
        // The second task writes into another folder, where no name of the first task's is.
        bool outputElsewhere;
    } cases[] = {{"same source", true, false},
                 {"source named like the output", false, false},
                 {"same source, output elsewhere", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Immediate encodes with one-second verifications would let the second encode start during
        // the first verification unless it is held.
        StartCase(0, 1.0);
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("a.mp4"));
        // A second source named like a numbered output of a.mp4 in the same folder.
        const QString second = folder.filePath(QStringLiteral("a (1).mp4"));
        ASSERT_TRUE(QFile::copy(clip, first));
        ASSERT_TRUE(QFile::copy(clip, second));
        JobList jobs = Add({first});
        // DuplicateSelected adds a second task for the same source file.
        if (c.duplicate)
            jobs += actions.DuplicateSelected({jobs, jobs[0]});
        else
            jobs += Add({second});
        ASSERT_EQ(jobs.size(), 2);
        QTemporaryDir elsewhere;
        // Only the second task's output moves elsewhere; its source stays the first task's file.
        if (c.outputElsewhere)
            editor.Edit({{jobs[1]}, nullptr}, [&](EncodeOptions &o) {
                o.OutputTemplate = elsewhere.path() + QStringLiteral("/{name}.{f}");
            });
        Sync(runner.RunJobsAsync());
        EXPECT_TRUE(jobs[0]->Completed()) << jobs[0]->Error().toStdString();
        EXPECT_TRUE(jobs[1]->Completed()) << jobs[1]->Error().toStdString();
        const QList<LoggedRun> runs = Runs();
        const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
        ASSERT_EQ(encodes.size(), 2);
        // Every run of the first task had ended before the second encode began.
        for (const LoggedRun &run : runs) {
            // Every run that began before the second encode, including the first task's
            // verification, must have ended before that encode began.
            if (run.Began < encodes.at(1).Began) {
                EXPECT_FALSE(run.Open()) << run.Arguments.toStdString();
                EXPECT_LT(run.Ended, encodes.at(1).Began) << run.Arguments.toStdString();
            }
        }
    }
}

TEST_F(QueueOverlap, ATaskWhoseOutputCouldMeetTheFirstTasksOutputPreparesItAfterItsEnd)
{
    // Two sources of one name in two folders, both written to one output folder: the second
    // output is numbered, or refused when overwriting, exactly as one task after the other.
    const struct
    {
        const char *name;
        bool overwrite;
        // The first task replaces its source, and the second one's output is that file.
        bool ontoReplaced;
    } cases[] = {{"numbered", false, false},
                 {"overwriting", true, false},
                 {"overwriting the replaced source", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(0, 1.0);
        QTemporaryDir folder;
        const JobList jobs = AddSameNamedClips(folder);
        ASSERT_EQ(jobs.size(), 2);
        // In the ontoReplaced case both outputs go into "one", the folder that holds the first
        // task's source.
        const QString output
            = c.ontoReplaced ? folder.filePath(QStringLiteral("one")) : folder.filePath("out");
        editor.Edit({jobs, nullptr}, [&](EncodeOptions &o) {
            o.OutputTemplate = output + QStringLiteral("/{name}.{f}");
            o.Overwrite = c.overwrite;
        });
        // The first task replaces its source, so the second task's output targets that replaced
        // file; its frame check is turned off along with it.
        if (c.ontoReplaced)
            editor.Edit({{jobs[0]}, nullptr}, [](EncodeOptions &o) {
                o.ReplaceSource = true;
                o.CheckFrames = false;
            });
        Sync(runner.RunJobsAsync());
        EXPECT_TRUE(jobs[0]->Completed()) << jobs[0]->Error().toStdString();
        EXPECT_EQ(jobs[0]->SourceReplaced(), c.ontoReplaced);
        EXPECT_EQ(jobs[0]->LastOutput(), output + QStringLiteral("/clip.mp4"));
        // With overwrite on, the second task is refused with a batch conflict naming the shared
        // target, and it never encodes.
        if (c.overwrite) {
            EXPECT_EQ(jobs[1]->Status(), QStringLiteral("× 编码失败"));
            EXPECT_EQ(jobs[1]->Error(),
                      QStringLiteral("同批任务输出目标冲突：") + output
                          + QStringLiteral("/clip.mp4"));
        } else {
            EXPECT_TRUE(jobs[1]->Completed()) << jobs[1]->Error().toStdString();
            EXPECT_EQ(jobs[1]->LastOutput(), output + QStringLiteral("/clip (1).mp4"));
        }
        const QList<LoggedRun> runs = Runs();
        // The second task prepared its output (and encoded) only once the first had ended.
        const QList<LoggedRun> verifies = OfKind(runs, QStringLiteral("verify"));
        ASSERT_FALSE(verifies.isEmpty());
        const QList<LoggedRun> encodes = OfKind(runs, QStringLiteral("encode"));
        // The order between the second encode and the first verification is checked only when the
        // second task encodes.
        if (encodes.size() == 2)
            EXPECT_GT(encodes.at(1).Began, verifies.first().Ended);
        EXPECT_EQ(encodes.size(), c.overwrite ? 1 : 2);
        // No temporary is left in the output folder.
        QStringList leftovers
            = QDir(output).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
    }
}

TEST_F(QueueOverlap, ATaskThatEndsWhileFilesAreAddedIsNoLongerHeld)
{
    Wrap(1.0, 1.0);
    const JobList jobs = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    const QString added = Copy(QStringLiteral("c.mp4"));
    // Files are added from the first encode on, with a probe held until the first task has ended;
    // the run keeps the real ffprobe it started with.
    const QString slowProbe = tools.filePath(QStringLiteral("ffprobe"));
    const QString firstEnded = tools.filePath(QStringLiteral("first-ended"));
    QFile script(slowProbe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The probe waits for the first-ended marker before running the real ffprobe, so an add
    // started during the first encode cannot finish before the first task ends.
    script.write(QStringLiteral("#!/bin/bash\nuntil [ -e '%2' ]; do sleep 0.02; done\n"
                                "exec '%1' \"$@\"\n")
                     .arg(tuk::test::FfprobePath(), firstEnded)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
    // Once an encode is open, the settings switch to the slow probe and c.mp4 starts being added.
    // The add is not awaited here.
    WhenRuns([](const QList<LoggedRun> &runs) { return AnyOpen(OfKind(runs, "encode")); },
             [&] {
                 ChangeSettings([&](AppSettings &settings) { settings.Ffprobe = slowProbe; });
                 QCoro::Task<JobList> adding = adder.AddFilesAsync({added});
             });
    // The run goes on with the listed tasks while the file is added; the first one leaves the
    // held tasks when it ends.
    std::optional<JobList> activeWhenFirstEnded;
    // When a ends, the active tasks are snapshotted and the marker file is created, which releases
    // the waiting probe.
    QObject::connect(&runner, &QueueRunner::TaskEnded, &workspace, [&](const JobPtr &job) {
        if (job == jobs[0]) {
            activeWhenFirstEnded = workspace.ActiveTasks();
            QFile mark(firstEnded);
            EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
        }
    });
    Sync(runner.RunJobsAsync());
    ASSERT_TRUE(activeWhenFirstEnded);
    // a has left the held tasks by the time its end is signalled.
    EXPECT_FALSE(activeWhenFirstEnded->contains(jobs[0]));
    ASSERT_EQ(workspace.Tasks().Count(), 3);
    // The added file joined the run: all three tasks started in list order and completed.
    EXPECT_EQ(started, workspace.Tasks().Jobs());
    for (const JobPtr &job : workspace.Tasks().Jobs())
        EXPECT_TRUE(job->Completed())
            << job->Path().toStdString() << " " << job->Error().toStdString();
}
