// The built-in self-test run as a user runs it: `xvfb-run tukpress --smoke-test DIR` on a real X
// server. It passes and leaves its result files and seven pictures; run again in the same folder
// it checks the window geometry the first run left; and broken fixtures make it fail at their
// own stage with their own message. Whenever a run fails, "native-failure.txt" is printed.
#include "support/DesktopSession.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The older program's store with the counters and the path the import must bring over.
void WriteLegacyStore(const QString &path, int opens)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql
        = QStringLiteral(
              "CREATE TABLE usage(id INTEGER PRIMARY KEY, first_run TEXT, opens INTEGER, "
              "total INTEGER, success INTEGER, saved_kb INTEGER);"
              "INSERT INTO usage VALUES(1, '2024-03-01 08:30:00', %1, 3, 2, 5368709120);"
              "CREATE TABLE settings(key TEXT, value TEXT);"
              "INSERT INTO settings VALUES('custom2', '项目甲');")
              .arg(opens)
              .toUtf8();
    char *error = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message.toStdString();
}

struct SmokeRun
{
    int ExitCode = -1;
    QString Output;
};

class SmokeTestProcess : public ::testing::Test
{
public:
    QString Folder() const { return home.filePath(QStringLiteral("smoke")); }
    QString File(const QString &name) const { return QDir(Folder()).filePath(name); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }

    // The user's desktop session, in a home of its own; xvfb-run names the display.
    QProcessEnvironment Session() const
    {
        QProcessEnvironment environment = tuk::test::desktopSession(home.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
        return environment;
    }

    // `xvfb-run -a tukpress --smoke-test DIR` on a screen of 1600×1000 in true colour. The
    // program's own exit code is taken, not xvfb-run's (which also reports trouble of its own
    // clean-up); a server that could not start, as when two runs pick one display number at
    // once, is tried again.
    SmokeRun Run()
    {
        const QString exitFile = home.filePath(QStringLiteral("exit-code"));
        SmokeRun run;
        for (int attempt = 0; attempt < 3 && run.ExitCode < 0; ++attempt) {
            QFile::remove(exitFile);
            QProcess program;
            program.setProcessEnvironment(Session());
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral("xvfb-run"),
                          {QStringLiteral("-a"), QStringLiteral("-s"),
                           QStringLiteral("-screen 0 1600x1000x24 -nolisten tcp"),
                           QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                           QStringLiteral("\"$0\" --smoke-test \"$1\"; echo $? > \"$2\""),
                           QStringLiteral(TUK_TEST_BIN_DIR "/tukpress"), Folder(), exitFile});
            if (!program.waitForStarted(10000)) {
                run.Output = program.errorString();
                return run;
            }
            const bool ended = program.waitForFinished(480000);
            if (!ended) {
                program.kill();
                program.waitForFinished(10000);
            }
            run.Output = QString::fromLocal8Bit(program.readAll());
            if (!ended)
                break;
            bool known = false;
            const int code = Read(exitFile).trimmed().toInt(&known);
            if (known)
                run.ExitCode = code;
        }
        return run;
    }

    // What a failed run left, for the test's own message.
    std::string FailureReport(const SmokeRun &run) const
    {
        return ("native-failure.txt:\n" + Read(File(QStringLiteral("native-failure.txt")))
                + "\noutput:\n" + run.Output)
            .toStdString();
    }

    QTemporaryDir home;
    // The session's bus, so the accessibility bridge never has libdbus fork a bus of its own.
    tuk::test::PrivateBus bus;
};

TEST_F(SmokeTestProcess, PassesTwiceInOneFolderAndLeavesItsFilesAndPictures)
{
    WriteLegacyStore(File(QStringLiteral("legacy-fixture.sqlite")), 7);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const SmokeRun run = Run();
        ASSERT_EQ(run.ExitCode, 0) << FailureReport(run);
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("native-failure.txt"))));

        const QStringList result = Read(File(QStringLiteral("native-result.txt"))).split(u'\n');
        ASSERT_EQ(result.size(), 6) << result.join(u'\n').toStdString();
        EXPECT_TRUE(
            result.at(0).startsWith(QStringLiteral("PASS Native startup, task context menu")));
        EXPECT_TRUE(result.at(1).startsWith(QStringLiteral("√ "))) << result.at(1).toStdString();
        EXPECT_TRUE(result.at(3).startsWith(QStringLiteral("Opens=%1, Total=").arg(round)))
            << result.at(3).toStdString();
        EXPECT_TRUE(result.at(4).startsWith(QStringLiteral("GUID=lin")));
        EXPECT_EQ(result.at(5), File(QStringLiteral("sample.mkv")));

        const QString upgrade = Read(File(QStringLiteral("native-upgrade-result.txt")));
        EXPECT_TRUE(upgrade.startsWith(QStringLiteral("PASS process pause/resume")))
            << upgrade.toStdString();
        EXPECT_EQ(upgrade.count(u'\n'), 1);
        const QString tools = Read(File(QStringLiteral("bundled-tools.txt")));
        EXPECT_TRUE(tools.startsWith(QStringLiteral("Build date: 20"))) << tools.toStdString();
        EXPECT_TRUE(tools.contains(QStringLiteral("\nFFmpeg: "))
                    && tools.contains(QStringLiteral("/tool/ffmpeg")));
        EXPECT_TRUE(tools.endsWith(
            QStringLiteral("\nPASS About avatar, build metadata and successful-file count")));

        for (const char *name :
             {"native-path-menu.png", "native-confirmation.png", "native-before.png",
              "native-main.png", "native-about.png", "native-settings.png", "native-trial.png"}) {
            const QImage picture(File(QString::fromLatin1(name)));
            EXPECT_FALSE(picture.isNull()) << name;
            EXPECT_EQ(picture.dotsPerMeterX(), 3780) << name;
        }
        EXPECT_EQ(QImage(File(QStringLiteral("native-main.png"))).size(),
                  round == 1 ? QSize(1240, 820) : QSize(1160, 780));
        EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("trial_trial-source*试压*.mp4")}).size(),
                  1);
    }
}

// Each broken fixture stops the test at its own stage with its own message.
TEST_F(SmokeTestProcess, BrokenFixturesFailAtTheirStageWithTheirMessage)
{
    struct Case
    {
        const char *Name;
        std::function<void(SmokeTestProcess &)> Break;
        QString Stage;
        QString Message;
    };
    const Case cases[] = {
        {"legacy store that is no database",
         [](SmokeTestProcess &test) {
             QFile file(test.File(QStringLiteral("legacy-fixture.sqlite")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         },
         QStringLiteral("user preset storage"), QStringLiteral("旧配置迁移失败：")},
        {"legacy store with other counters",
         [](SmokeTestProcess &test) {
             WriteLegacyStore(test.File(QStringLiteral("legacy-fixture.sqlite")), 6);
         },
         QStringLiteral("user preset storage"),
         QStringLiteral("旧数据库迁移后的统计不符：打开6次、编码3次、成功2次、节省5368709120KB")},
        {"settings file damaged without backup",
         [](SmokeTestProcess &test) {
             ASSERT_TRUE(QDir().mkpath(test.File(QStringLiteral("data"))));
             QFile file(test.File(QStringLiteral("data/AppSetting.Json")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{ not the settings");
         },
         QStringLiteral("startup"), QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.Name);
        QDir(Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Folder()));
        row.Break(*this);
        const SmokeRun run = Run();
        EXPECT_EQ(run.ExitCode, 1) << run.Output.toStdString();
        const QString failure = Read(File(QStringLiteral("native-failure.txt")));
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Stage: ") + row.Stage + u'\n'))
            << failure.toStdString();
        const QString message = failure.section(u'\n', 1);
        EXPECT_FALSE(message.trimmed().isEmpty()) << failure.toStdString();
        EXPECT_TRUE(message.startsWith(row.Message)) << failure.toStdString();
        EXPECT_FALSE(QFile::exists(File(QStringLiteral("native-result.txt"))));
    }
}

} // namespace
