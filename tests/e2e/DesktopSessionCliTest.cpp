// tukpress-cli on a desktop session of its own: real bus daemons and stand-in services record
// what a real run asks of them — the sleep lock and, with --then, the power action — and a run
// with no bus at all ends as one with it.
#include "CliProcess.h"

#include "support/DesktopServices.h"
#include "support/Polling.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using tuk::test::DesktopServices;

// Looks up one field of a recorded call by a Latin-1 key. A field that is missing or not a string
// reads as an empty string, so a wrong record fails the comparison instead of crashing.
QString Name(const QJsonObject &record, const char *key)
{
    return record.value(QString::fromLatin1(key)).toString();
}

// Collects a record's "files" array as strings in its recorded order, so tests can compare it with
// an exact list. A record without the array gives an empty list.
QStringList Files(const QJsonObject &record)
{
    QStringList files;
    for (const QJsonValue &file : record.value(QStringLiteral("files")).toArray())
        files << file.toString();
    return files;
}

class DesktopSessionCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here ends SetUp, and gtest then does not run the test body.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("media")));
        media = dir.filePath(QStringLiteral("media"));
        // The services must report Ready before any test starts the CLI against them.
        services = std::make_unique<DesktopServices>(media);
        ASSERT_TRUE(services->Ready());
    }

    // Generates clip1.mp4 … clip<count>.mp4, each with a test-pattern video and a sine tone
    // lasting `seconds`, encoded as H.264 and AAC. -shortest ends each file with its shorter
    // stream. The tests use the result as the clip paths in order.
    QStringList Clips(int count, const QString &seconds = QStringLiteral("1"))
    {
        QList<tuk::test::MediaRecipe> recipes;
        for (int i = 1; i <= count; ++i)
            recipes.append(
                {QStringLiteral("clip%1.mp4").arg(i),
                 {QStringLiteral("testsrc2=s=160x96:d=") + seconds,
                  QStringLiteral("sine=d=") + seconds},
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                  QStringLiteral("aac"), QStringLiteral("-shortest")}});
        return tuk::test::GenerateMedia(media, recipes);
    }

    // Settings go inside the temporary folder, events are printed as JSON, and the template writes
    // each output next to its source. For example, clip1.mp4 gives clip1_out.mp4, which the
    // release record and the file removals below expect. `extra` (options, then files) goes last.
    QStringList Run(const QStringList &extra) const
    {
        return QStringList {QStringLiteral("run"),
                            QStringLiteral("--settings-dir"),
                            dir.filePath(QStringLiteral("settings")),
                            QStringLiteral("--json"),
                            QStringLiteral("--template"),
                            QStringLiteral("{Source}/{name}_out.{f}")}
        + extra;
    }

    QProcessEnvironment OnTheBuses() const
    {
        return services->Environment(QProcessEnvironment::systemEnvironment());
    }

    QTemporaryDir dir;
    QString media;
    // Members are destroyed in reverse order, so the services shut down before `dir` deletes the
    // folder they watch.
    std::unique_ptr<DesktopServices> services;
};

} // namespace

// The lock is taken before the first output exists and let go once both are written: from the
// session manager (a descriptor it sees closed) and from the desktop portal.
TEST_F(DesktopSessionCli, HoldsTheSleepLockWhileTheQueueRuns)
{
    const QStringList clips = Clips(2);
    const tuk::test::CliOutcome run = tuk::test::RunCli(Run(clips), OnTheBuses());
    ASSERT_EQ(run.code, 0) << run.Text().toStdString();
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("portal-release")));

    const QList<QJsonObject> inhibits = services->Records(QStringLiteral("inhibit"));
    ASSERT_EQ(inhibits.size(), 1);
    const QJsonObject inhibit = inhibits.first();
    // The session-manager lock blocks both sleep and idle. Its reason says it is compressing 2
    // files.
    EXPECT_EQ(Name(inhibit, "what"), QStringLiteral("sleep:idle"));
    EXPECT_EQ(Name(inhibit, "who"), QStringLiteral("TukPress"));
    EXPECT_EQ(Name(inhibit, "why"), QStringLiteral("正在压缩 2 个文件"));
    EXPECT_EQ(Name(inhibit, "mode"), QStringLiteral("block"));
    const QStringList sources {QStringLiteral("clip1.mp4"), QStringLiteral("clip2.mp4")};
    // Only the sources existed when the lock was taken, which shows it came before the first
    // output.
    EXPECT_EQ(Files(inhibit), sources);

    const QList<QJsonObject> releases = services->Records(QStringLiteral("release"));
    ASSERT_EQ(releases.size(), 1);
    // The same id shows the release ends the lock that was taken, not some other lock.
    EXPECT_EQ(releases.first().value(QStringLiteral("id")), inhibit.value(QStringLiteral("id")));
    const QStringList written {QStringLiteral("clip1.mp4"), QStringLiteral("clip1_out.mp4"),
                               QStringLiteral("clip2.mp4"), QStringLiteral("clip2_out.mp4")};
    EXPECT_EQ(Files(releases.first()), written);

    const QList<QJsonObject> portal = services->Records(QStringLiteral("portal-inhibit"));
    ASSERT_EQ(portal.size(), 1);
    // In the desktop portal's Inhibit flags, 4 is suspend and 8 is idle.
    EXPECT_EQ(portal.first().value(QStringLiteral("flags")).toInt(), 4 | 8);
    EXPECT_EQ(Files(portal.first()), sources);
    EXPECT_EQ(services->Records(QStringLiteral("portal-release")).size(), 1);
    // With both buses reachable, no sleep warning reaches standard error.
    EXPECT_FALSE(run.err.contains(QStringLiteral("休眠"))) << run.err.toStdString();
}

// A paused queue holds no lock, a resumed one takes it again, a stop lets it go, and a killed
// program holds nothing either.
TEST_F(DesktopSessionCli, PauseStopAndKillLetTheLockGo)
{
    // A long clip keeps the encode running long enough to send signals in the middle of it.
    const QString clip = tuk::test::MakeLongClip(media);
    const auto start = [&](QProcess &cli) {
        cli.setProcessEnvironment(OnTheBuses());
        cli.start(QStringLiteral(TUK_CLI_PATH),
                  Run({QStringLiteral("--codec"), QStringLiteral("x264"), clip}));
        return cli.waitForStarted();
    };
    // Inhibits minus releases gives the number of locks still held. Zero means every lock taken
    // has been given back.
    const auto held = [&] {
        return services->Records(QStringLiteral("inhibit")).size()
            - services->Records(QStringLiteral("release")).size();
    };

    QProcess paused;
    ASSERT_TRUE(start(paused));
    // The first progress event: the encoder runs, and the lock's answer came long before.
    QString output;
    // Reads standard output until a progress event appears, or until 60 seconds pass with no new
    // data.
    while (!output.contains(QStringLiteral("\"progress\"")) && paused.waitForReadyRead(60000))
        output += QString::fromUtf8(paused.readAllStandardOutput());
    ASSERT_TRUE(output.contains(QStringLiteral("\"progress\""))) << output.toStdString();
    ASSERT_EQ(services->Records(QStringLiteral("inhibit")).size(), 1);
    // SIGTSTP, unlike SIGSTOP, can be caught, which gives the program a chance to let the lock go
    // before it stops.
    kill(pid_t(paused.processId()), SIGTSTP);
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("release"), 1));
    EXPECT_TRUE(
        tuk::test::eventually([&] { return tuk::test::processState(paused.processId()) == 'T'; }));
    EXPECT_EQ(held(), 0);
    // After SIGCONT, a second inhibit shows the resumed queue took the lock again.
    kill(pid_t(paused.processId()), SIGCONT);
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("inhibit"), 2));
    kill(pid_t(paused.processId()), SIGINT);
    ASSERT_TRUE(paused.waitForFinished(60000));
    // 130 is 128 plus SIGINT's number, 2.
    EXPECT_EQ(paused.exitCode(), 130);
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("release"), 2));
    EXPECT_EQ(held(), 0);

    QProcess killed;
    ASSERT_TRUE(start(killed));
    // The count is 3 because the paused process already took two locks from each service.
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("inhibit"), 3));
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("portal-inhibit"), 3));
    // SIGKILL cannot be caught. The lock therefore ends only because the process's descriptor
    // closes and the session manager sees it closed.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("release"), 3));
    EXPECT_EQ(held(), 0);
    // The portal's locks end with the program too.
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("portal-release"), 3)) << [&] {
        QByteArray all;
        for (const QJsonObject &record : services->Records())
            all += QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
        return all.toStdString();
    }();
}

// Without any bus the run's outcome is the same; standard error says once that the machine may
// sleep.
TEST_F(DesktopSessionCli, NoBusChangesNothingInTheRun)
{
    const QStringList clips = Clips(2);
    // The bus addresses point at sockets that do not exist, so both connections fail. Leaving the
    // variables unset could fall back to the machine's default system bus.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    bare.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                QStringLiteral("unix:path=/nonexistent/system"));
    bare.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                QStringLiteral("unix:path=/nonexistent/session"));
    const tuk::test::CliOutcome without = tuk::test::RunCli(Run(clips), bare);
    ASSERT_EQ(without.code, 0) << without.Text().toStdString();
    // The warning that the system may sleep in the meantime appears once for the whole two-file
    // run, not once per file.
    EXPECT_EQ(without.err.count(QStringLiteral("系统可能在此期间休眠")), 1)
        << without.err.toStdString();
    // Deletes clip1_out.mp4 and clip2_out.mp4 so the second run, which has no --overwrite, writes
    // fresh outputs rather than meeting files that already exist.
    for (const QString &clip : clips)
        ASSERT_TRUE(QFile::remove(
            QString(clip).replace(QStringLiteral(".mp4"), QStringLiteral("_out.mp4"))));

    const tuk::test::CliOutcome with = tuk::test::RunCli(Run(clips), OnTheBuses());
    ASSERT_EQ(with.code, 0) << with.Text().toStdString();
    // Compares the two runs by their summaries and by each done event's output path joined with
    // its status kind.
    const auto outcome = [](const tuk::test::CliOutcome &run) {
        const QJsonObject summary = run.Summary();
        QStringList done;
        for (const QJsonObject &event : run.Events(QStringLiteral("done")))
            done << event.value(QStringLiteral("Output")).toString()
                    + event.value(QStringLiteral("StatusKind")).toString();
        return std::pair<QJsonObject, QStringList> {summary, done};
    };
    const bool same = outcome(without) == outcome(with);
    EXPECT_TRUE(same) << without.out.toStdString() << with.out.toStdString();
}

// --then suspend: one Suspend, without asking for a password, once a run has gone to its end;
// none after a stopped run or one with a failure, and the program says why.
TEST_F(DesktopSessionCli, ThenSuspendOnlyAfterARunThatWentToItsEnd)
{
    const QStringList clips = Clips(1);
    const QStringList then {QStringLiteral("--then"), QStringLiteral("suspend")};
    const tuk::test::CliOutcome done = tuk::test::RunCli(Run(then + clips), OnTheBuses());
    ASSERT_EQ(done.code, 0) << done.Text().toStdString();
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("suspend")));
    // toBool(true) treats a missing field as true, so the check passes only if the record
    // explicitly says interactive is false.
    EXPECT_FALSE(services->Records(QStringLiteral("suspend"))
                     .first()
                     .value(QStringLiteral("interactive"))
                     .toBool(true));

    // With both video and audio turned off, the task cannot succeed.
    const tuk::test::CliOutcome failed = tuk::test::RunCli(
        Run(then
            + QStringList {QStringLiteral("--no-video"), QStringLiteral("--no-audio"),
                           QStringLiteral("--overwrite")}
            + clips),
        OnTheBuses());
    EXPECT_EQ(failed.code, 1) << failed.Text().toStdString();
    // The message says there are failed or pending-check tasks, so the end-of-queue action is not
    // carried out.
    EXPECT_TRUE(failed.err.contains(QStringLiteral("有失败或待检查的任务，不执行队列结束后的操作")))
        << failed.err.toStdString();

    QProcess stopped;
    stopped.setProcessEnvironment(OnTheBuses());
    stopped.start(QStringLiteral(TUK_CLI_PATH),
                  Run(then
                      + QStringList {QStringLiteral("--codec"), QStringLiteral("x264"),
                                     tuk::test::MakeLongClip(media)}));
    ASSERT_TRUE(stopped.waitForStarted());
    // The third inhibit, following one from each earlier run, shows this run's encode has started
    // before it is stopped.
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("inhibit"), 3));
    kill(pid_t(stopped.processId()), SIGINT);
    ASSERT_TRUE(stopped.waitForFinished(60000));
    EXPECT_EQ(stopped.exitCode(), 130);
    // The message says the queue has been stopped.
    EXPECT_TRUE(
        QString::fromUtf8(stopped.readAllStandardError()).contains(QStringLiteral("队列已被停止")));
    // Every run ended by now, and only the first suspended.
    EXPECT_EQ(services->Records(QStringLiteral("suspend")).size(), 1);
    // No power-off was requested in place of the missing suspends.
    EXPECT_EQ(services->Records(QStringLiteral("poweroff")).size(), 0);
}
