// The window's task list kept by a session: what a start brings back of each kind of saved task,
// and what happens while the saved tasks are still being read (files added, changes, closing).
#include "FakePrompts.h"
#include "app/AppSession.h"

#include "core/StaleTemporaries.h"
#include "storage/QueueFile.h"
#include "support/AwaitTask.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace tuk;
using tuk::test::FakePrompts;

namespace {

// Each test gets its own temporary root with a settings folder and a media folder. Every session a
// test starts reads and writes its task list under that settings folder.
class QueuePersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path helper resolves under root, so the test stops here if the temporary directory
        // could not be made.
        ASSERT_TRUE(root.isValid());
        // Source writes straight into Media(), so the folder must exist before any test calls it.
        ASSERT_TRUE(QDir().mkpath(Media()));
    }

    QString Settings() const { return root.filePath(QStringLiteral("settings")); }
    QString Media() const { return root.filePath(QStringLiteral("media")); }

    // A file in the media folder; it exists unless `present` is false.
    QString Source(const QString &name, bool present = true) const
    {
        const QString path = Media() + u'/' + name;
        // The bytes are never valid media. The tests here only care whether the path exists, so
        // `present = false` gives a path to a file that was never created.
        if (present) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not media");
        }
        return path;
    }

    static MediaJobRecord Task(const QString &path, TaskPhase phase)
    {
        MediaJobRecord record;
        record.Path = path;
        // Records in the two phases before a probe result get no Info. Every other phase gets a
        // fixed 160x96, one-second video description, so the record reads as already probed.
        if (phase != TaskPhase::AwaitingProbe && phase != TaskPhase::ProbeFailed) {
            MediaInfo info;
            info.Path = path;
            info.HasVideo = true;
            info.Width = 160;
            info.Height = 96;
            info.Duration = 1;
            record.Info = info;
        }
        record.Phase = phase;
        return record;
    }

    void Save(const QList<MediaJobRecord> &tasks) const
    {
        ASSERT_TRUE(QDir().mkpath(Settings()));
        // Writes through the same QueueFile class that the session reads, so the saved data has
        // the real file layout.
        QueueFile(Settings()).Save(tasks);
    }

    std::unique_ptr<AppSession> Start()
    {
        AppSessionOptions options;
        options.SettingsDirectory = Settings();
        // The default folders point inside the temporary root, never at real folders.
        options.DefaultFolders
            = {root.filePath(QStringLiteral("documents")), root.filePath(QStringLiteral("videos"))};
        // The tests rely on this flag to make the session load the saved list at start and write
        // its changes back.
        options.KeepTaskList = true;
        return std::make_unique<AppSession>(prompts, options);
    }

    static bool AwaitRestored(AppSession &session)
    {
        // Restoring ends some time after construction, so this pumps the event loop until it does.
        // It returns false after 60 s, and every caller asserts on that.
        return QTest::qWaitFor([&] { return !session.TaskListFile()->Restoring(); }, 60000);
    }

    // Flattens live jobs to paths. The overload below does the same for saved records, so the two
    // can be compared directly.
    static QStringList Paths(const JobList &jobs)
    {
        QStringList paths;
        for (const JobPtr &job : jobs)
            paths.append(job->Path());
        return paths;
    }

    static QStringList Paths(const QList<MediaJobRecord> &tasks)
    {
        QStringList paths;
        for (const MediaJobRecord &task : tasks)
            paths.append(task.Path);
        return paths;
    }

    // Removed with the fixture, after each test's session has been destroyed, and every file the
    // test made goes with it.
    QTemporaryDir root;
    FakePrompts prompts;
};

} // namespace

// Saves one record per case: finished with its source gone, pending with its source, pending whose
// source was never created, one saved mid-encode, and one never probed. Each comes back by its own
// rule, checked below.
TEST_F(QueuePersistenceTest, EachKindOfSavedTaskComesBackByItsRule)
{
    // The source is never created, yet this task is expected back as the first job, still Finished
    // and with its output. A finished task does not need its source to be restored.
    MediaJobRecord finished = Task(Source(QStringLiteral("done.mp4"), false), TaskPhase::Finished);
    finished.Completed = true;
    finished.LastOutput = Media() + QStringLiteral("/done_out.mp4");
    finished.OutputBytes = 100;
    finished.SourceBytes = 1000;
    const MediaJobRecord waiting = Task(Source(QStringLiteral("wait.mp4")), TaskPhase::Pending);
    const MediaJobRecord vanished
        = Task(Source(QStringLiteral("gone.mp4"), false), TaskPhase::Pending);
    const MediaJobRecord interrupted = Task(Source(QStringLiteral("cut.mp4")), TaskPhase::Encoding);
    const MediaJobRecord unread
        = Task(Source(QStringLiteral("unread.mp4")), TaskPhase::AwaitingProbe);
    // A leftover temporary in the media folder. The last checks expect it to be gone once the
    // session has started.
    const QString temporary
        = Media() + QStringLiteral("/.tuk-0123456789abcdef0123456789abcdef.mp4");
    {
        QFile leftover(temporary);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    Save({finished, waiting, vanished, interrupted, unread});

    const std::unique_ptr<AppSession> session = Start();
    ASSERT_TRUE(AwaitRestored(*session));
    const JobList jobs = session->Workspace().Tasks().Jobs();
    // The never-probed record is missing, and the others keep their saved order.
    ASSERT_EQ(Paths(jobs),
              QStringList({finished.Path, waiting.Path, vanished.Path, interrupted.Path}));
    EXPECT_TRUE(jobs[0]->Completed());
    EXPECT_EQ(jobs[0]->Phase(), TaskPhase::Finished);
    EXPECT_EQ(jobs[0]->LastOutput(), finished.LastOutput);
    EXPECT_EQ(jobs[1]->Phase(), TaskPhase::Pending);
    // A pending record whose source is missing comes back as a probe failure. Its error names the
    // missing path.
    EXPECT_EQ(jobs[2]->Phase(), TaskPhase::ProbeFailed);
    EXPECT_EQ(jobs[2]->Error(), QStringLiteral("文件不存在或已经被移动：\n") + vanished.Path);
    // The record saved while encoding comes back Pending with a note about the interrupted run, so
    // a later run takes it again.
    EXPECT_EQ(jobs[3]->Phase(), TaskPhase::Pending);
    EXPECT_EQ(jobs[3]->Error(), QStringLiteral("上次运行在此任务时中断"));
    // The never-probed record does not become a job; its path is kept in the list of unprobed
    // sources.
    EXPECT_EQ(session->TaskListFile()->UnprobedSources(), QStringList {unread.Path});
    EXPECT_TRUE(session->TaskListFile()->Notice().isEmpty());
    EXPECT_FALSE(session->Workspace().IsAdding());
    // The temporary is removed in the background, so the test waits for it rather than checking
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(temporary); }, 60000));
    // The restored jobs must end up on the session's thread, whichever thread built them.
    EXPECT_EQ(jobs[0]->thread(), session->thread());
}

TEST_F(QueuePersistenceTest, ADamagedFileStartsEmptyWithTheNotice)
{
    ASSERT_TRUE(QDir().mkpath(Settings()));
    {
        // Writes text that cannot be parsed at the exact path QueueFile reads from.
        QFile file(QueueFile(Settings()).FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    const std::unique_ptr<AppSession> session = Start();
    ASSERT_TRUE(AwaitRestored(*session));
    // A damaged file gives an empty list instead of a failed start, plus a notice with a fixed
    // prefix. The full notice is printed if the prefix check fails.
    EXPECT_EQ(session->Workspace().Tasks().Count(), 0);
    EXPECT_TRUE(session->TaskListFile()->Notice().startsWith(QStringLiteral("任务列表文件已损坏")))
        << session->TaskListFile()->Notice().toStdString();
}

TEST_F(QueuePersistenceTest, FilesAddedRightAfterTheStartComeAfterTheSavedTasks)
{
    const QList<MediaJobRecord> saved {Task(Source(QStringLiteral("1.mp4")), TaskPhase::Pending),
                                       Task(Source(QStringLiteral("2.mp4")), TaskPhase::Pending),
                                       Task(Source(QStringLiteral("3.mp4")), TaskPhase::Pending)};
    Save(saved);
    // Created after Save, so this file is not among the saved tasks.
    const QString added = Source(QStringLiteral("new.mp4"));

    const std::unique_ptr<AppSession> session = Start();
    // Before the saved tasks are in: the list is busy, as while files are added.
    ASSERT_TRUE(session->TaskListFile()->Restoring());
    // Checked right after construction, before the event loop has run: while restoring, the list
    // reports itself busy, just as during an add.
    EXPECT_TRUE(session->Workspace().IsAdding());
    // This batch is started while the list is busy. The last check expects it to come back empty.
    const JobList early = tuk::test::Await(session->Adder().AddFilesAsync({added}));
    ASSERT_TRUE(AwaitRestored(*session));
    const JobList jobs = session->Workspace().Tasks().Jobs();
    ASSERT_GE(jobs.size(), 3);
    // Whatever else is in the list, the first three jobs are the saved tasks in their saved order.
    EXPECT_EQ(Paths(jobs.mid(0, 3)), Paths(saved));

    // Once restoring is done, the same file is accepted and lands right after the saved tasks.
    const JobList later = tuk::test::Await(session->Adder().AddFilesAsync({added}));
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(Paths(session->Workspace().Tasks().Jobs()).mid(0, 4),
              Paths(saved) << later.first()->Path());
    EXPECT_TRUE(early.isEmpty());
}

TEST_F(QueuePersistenceTest, AChangeBeforeTheSavedTasksAreInNeverWritesOverThem)
{
    const QList<MediaJobRecord> saved {Task(Source(QStringLiteral("1.mp4")), TaskPhase::Pending),
                                       Task(Source(QStringLiteral("2.mp4")), TaskPhase::Pending)};
    Save(saved);
    {
        // Closed before the saved tasks were in, after a change to the list.
        const std::unique_ptr<AppSession> session = Start();
        // This session is destroyed at the end of the block while it is still restoring, with an
        // extra job inserted at the front.
        session->Workspace().Tasks().Insert(
            0, {std::make_shared<MediaJob>(Source(QStringLiteral("other.mp4")))});
    }
    // The file still holds exactly the saved tasks. The early change did not replace them with the
    // partial list.
    EXPECT_EQ(Paths(QueueFile(Settings()).Load().Tasks), Paths(saved));

    // Let in, the saved tasks come first and the file holds the whole list.
    const std::unique_ptr<AppSession> session = Start();
    // Inserted at index 0 before the restore, yet the job is expected after the saved tasks once
    // they are in.
    session->Workspace().Tasks().Insert(
        0, {std::make_shared<MediaJob>(Source(QStringLiteral("other.mp4")))});
    ASSERT_TRUE(AwaitRestored(*session));
    const QStringList whole = Paths(saved) << Media() + QStringLiteral("/other.mp4");
    EXPECT_EQ(Paths(session->Workspace().Tasks().Jobs()), whole);
    // Flush starts the write, which finishes asynchronously, so the file is polled until it holds
    // the whole list.
    session->TaskListFile()->Flush();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Paths(QueueFile(Settings()).Load().Tasks) == whole; }, 60000));
}
