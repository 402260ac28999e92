// tukpress-cli end to end against attacks on who a file is and on what the replacement journals
// say: a source reached through a bind mount or a hard link is never overwritten; recover puts a
// backed-up source back under its own name whatever the name holds, clears the temporary of a
// run killed before it had a journal, and closes a journal whose last line a cut lost once the
// disk answers it. Replacements are cut short by running the replacement child under strace.
#include "CliProcess.h"

#include "support/BindMount.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

using tuk::test::eventually;
using tuk::testing::readFile;
using tuk::testing::writeFile;

const QString temporaryName = QStringLiteral(".tuk-0123456789abcdef0123456789abcdef.mp4");

// One replacement of a source by an output in its place, as files on disk.
struct Replacement
{
    QString media, source, temporary, settings;
    QByteArray original, output;

    QStringList MediaFiles() const
    {
        return QDir(media).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString Backup() const
    {
        const QStringList backups = QDir(media).entryList({QStringLiteral(".tuk-original-*")},
                                                          QDir::Files | QDir::Hidden);
        return backups.size() == 1 ? media + u'/' + backups.first() : QString();
    }
    QByteArray Journal() const
    {
        const QDir folder(settings + QStringLiteral("/replacements"));
        const QStringList names = folder.entryList({QStringLiteral("*.log")}, QDir::Files);
        return names.size() == 1 ? readFile(folder.filePath(names.first())) : QByteArray();
    }
};

// Where in its system calls the replacement child moves the output into place.
struct OutputMove
{
    int rename = 0; // which renameat2 call moves it
    int fsyncAfter = 0; // the first fsync call after it
};

class SourceIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
    }

    QString path(const QString &relative) const { return root + u'/' + relative; }

    // A one-second clip in the folder `folder` of the test folder.
    QString Clip(const QString &folder, const QString &name) const
    {
        QDir().mkpath(path(folder));
        return tuk::test::GenerateMedia(
            path(folder),
            {name,
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"), path(QStringLiteral("settings"))};
    }

    Replacement Prepare(const QString &folder, const QString &name) const
    {
        Replacement r;
        r.media = path(folder + QStringLiteral("/media"));
        r.settings = path(folder + QStringLiteral("/settings"));
        QDir().mkpath(r.media);
        QDir().mkpath(r.settings);
        r.source = r.media + u'/' + name;
        r.temporary = r.media + u'/' + temporaryName;
        r.original = QByteArray(8000, 's');
        r.output = QByteArray(2000, 'o');
        writeFile(r.source, r.original);
        writeFile(r.temporary, r.output);
        return r;
    }

    // Commits the replacement in the child under strace; returns the trace of `traced`.
    QString RunChild(const Replacement &r, const QStringList &straceOptions) const
    {
        const QString trace = path(QStringLiteral("trace.txt"));
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        // LeakSanitizer stops the world with ptrace, which cannot work under a tracer.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral("strace"),
                    QStringList {QStringLiteral("-f"), QStringLiteral("-q"), QStringLiteral("-o"),
                                 trace, QStringLiteral("-e"),
                                 QStringLiteral("trace=renameat2,fsync")}
                        + straceOptions
                        + QStringList {QStringLiteral(TUK_REPLACEMENT_CHILD), r.source, r.temporary,
                                       r.source, r.settings});
        EXPECT_TRUE(child.waitForFinished(60000));
        return QString::fromUtf8(readFile(trace));
    }

    // A whole replacement traced once, to find the calls around the output's move.
    OutputMove Probe() const
    {
        const Replacement r = Prepare(QStringLiteral("probe"), QStringLiteral("clip.mp4"));
        OutputMove move;
        int renames = 0, fsyncs = 0;
        for (const QString &line : RunChild(r, {}).split(u'\n')) {
            if (line.contains(QStringLiteral("renameat2("))) {
                ++renames;
                if (line.contains(temporaryName)) {
                    move = {renames, fsyncs + 1};
                    break;
                }
            } else if (line.contains(QStringLiteral("fsync("))) {
                ++fsyncs;
            }
        }
        EXPECT_GT(move.rename, 0) << "the probe never moved its output";
        return move;
    }

    tuk::test::CliOutcome Recover(const Replacement &r, const QStringList &extra = {},
                                  const QString &workingFolder = {}) const
    {
        QProcess cli;
        if (!workingFolder.isEmpty())
            cli.setWorkingDirectory(workingFolder);
        cli.start(
            QStringLiteral(TUK_CLI_PATH),
            QStringList {QStringLiteral("recover"), QStringLiteral("--settings-dir"), r.settings}
                + extra);
        cli.waitForFinished(60000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    static bool HaveStrace()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(SourceIdentity, OverwriteNeverWritesOntoTheSourceThroughAnotherPath)
{
    const QString source = Clip(QStringLiteral("src"), QStringLiteral("a.mp4"));
    ASSERT_FALSE(source.isEmpty());
    const QByteArray original = readFile(source);
    const tuk::test::BindMount bind(path(QStringLiteral("src")), path(QStringLiteral("bind")));
    // The mount first: a hard link gives the source a second name, which alone refuses it.
    const struct
    {
        const char *folder;
        bool hardLink;
    } cases[] = {{"bind", false}, {"hard", true}};
    for (const auto &c : cases) {
        const QString folder = QLatin1String(c.folder);
        const QString target = path(folder + QStringLiteral("/a.mp4"));
        if (c.hardLink) {
            QDir().mkpath(path(folder));
            ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                             QFile::encodeName(target).constData()),
                      0);
        } else if (!bind.Mounted()) {
            std::printf("bind mount refused (%s): case skipped\n", qPrintable(bind.Refusal()));
            continue;
        }
        const tuk::test::CliOutcome run = tuk::test::RunCli(
            Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--overwrite")
                                        << QStringLiteral("--template")
                                        << path(folder + QStringLiteral("/{name}{f}")) << source);
        EXPECT_EQ(run.code, 1) << c.folder << run.Text().toStdString();
        EXPECT_EQ(run.Summary().value(QStringLiteral("Succeeded")).toInt(), 0) << c.folder;
        ASSERT_EQ(run.Events(QStringLiteral("failed")).size(), 1) << run.Text().toStdString();
        EXPECT_EQ(
            run.Events(QStringLiteral("failed")).first().value(QStringLiteral("Error")).toString(),
            QStringLiteral("输出路径指向源文件，禁止覆盖：") + target)
            << c.folder;
        EXPECT_TRUE(readFile(source) == original) << c.folder << ": the source was overwritten";
    }
    if (!bind.Mounted())
        GTEST_SKIP() << "mount refused: " << bind.Refusal().toStdString();
}

TEST_F(SourceIdentity, RecoverRestoresTheSourceUnderItsOwnNameWhateverTheNameHolds)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace is not installed";
    const OutputMove move = Probe();
    const struct
    {
        const char *label;
        QString name;
    } cases[] = {
        {"line break", QStringLiteral("a\nb.mp4")},
        {"lines of a journal", QStringLiteral("x\nSOURCE=stolen.txt\nBACKUP=victim.doc\n.mp4")},
        {"percent", QStringLiteral("100%25 done%.mp4")},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString folder = QStringLiteral("case%1").arg(++n);
        const Replacement r = Prepare(folder, c.name);
        // An unrelated file where recover runs, which no name may reach.
        const QString here = path(folder + QStringLiteral("/here"));
        QDir().mkpath(here);
        writeFile(here + QStringLiteral("/victim.doc"), "victim");

        // Killed as the output was about to move: the source is only under its backup name.
        RunChild(r,
                 {QStringLiteral("-e"),
                  QStringLiteral("inject=renameat2:signal=SIGKILL:when=%1").arg(move.rename)});
        ASSERT_FALSE(QFileInfo::exists(r.source)) << c.label;
        ASSERT_EQ(readFile(r.Backup()), r.original) << c.label;

        const tuk::test::CliOutcome recovered = Recover(r, {QStringLiteral("--restore")}, here);
        EXPECT_EQ(recovered.code, 0) << c.label << recovered.Text().toStdString();
        EXPECT_EQ(readFile(r.source), r.original) << c.label << recovered.Text().toStdString();
        EXPECT_EQ(r.MediaFiles(), QStringList {c.name}) << c.label;
        EXPECT_EQ(QDir(here).entryList(QDir::Files), QStringList {QStringLiteral("victim.doc")})
            << c.label;
        EXPECT_EQ(readFile(here + QStringLiteral("/victim.doc")), QByteArray("victim")) << c.label;
    }
}

TEST_F(SourceIdentity, RecoverClosesAJournalWhoseCommittedLineACutLost)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace is not installed";
    const OutputMove move = Probe();
    const Replacement r = Prepare(QStringLiteral("cut"), QStringLiteral("clip.mp4"));
    // Killed right after the output moved, before the journal could say so.
    RunChild(r,
             {QStringLiteral("-e"),
              QStringLiteral("inject=fsync:signal=SIGKILL:when=%1").arg(move.fsyncAfter)});
    ASSERT_EQ(readFile(r.source), r.output);
    ASSERT_TRUE(r.Journal().endsWith("STATE=original-backed-up\n")) << r.Journal().toStdString();
    const QString backup = r.Backup();
    ASSERT_EQ(readFile(backup), r.original);

    // While the original is in the backup, the journal stays open and says where it is.
    const tuk::test::CliOutcome first = Recover(r);
    EXPECT_TRUE(first.out.contains(QStringLiteral("原文件在备份：") + backup))
        << first.Text().toStdString();
    EXPECT_TRUE(r.Journal().endsWith("STATE=original-backed-up\n"));

    // Once the user let the backup go, the output in place answers the journal.
    ASSERT_TRUE(QFile::remove(backup));
    const tuk::test::CliOutcome second = Recover(r);
    EXPECT_EQ(second.code, 0) << second.Text().toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("已结案："))) << second.Text().toStdString();
    EXPECT_TRUE(r.Journal().endsWith("STATE=original-backed-up\nSTATE=closed-output-in-place\n"))
        << r.Journal().toStdString();
    EXPECT_TRUE(Recover(r).out.contains(QStringLiteral("没有未完成的替换。")));
}

TEST_F(SourceIdentity, RecoverRemovesTheTemporaryOfARunKilledBeforeItHadAJournal)
{
    const QString media = path(QStringLiteral("media"));
    QDir().mkpath(media);
    const QString clip = tuk::test::MakeLongClip(media);
    ASSERT_FALSE(clip.isEmpty());
    const auto temporaries = [&] {
        return QDir(media).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
    };

    QProcess cli;
    tuk::test::StartEncodingRun(cli,
                                Base(QStringLiteral("run")) << QStringLiteral("--json") << clip);
    if (::testing::Test::HasFatalFailure())
        return;
    kill(pid_t(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_TRUE(eventually([&] { return tuk::test::EncodersWorkingIn(media).isEmpty(); }));
    const QStringList left = temporaries();
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();

    const tuk::test::CliOutcome recovered = tuk::test::RunCli(Base(QStringLiteral("recover")));
    EXPECT_EQ(recovered.code, 0) << recovered.Text().toStdString();
    EXPECT_TRUE(recovered.out.contains(QStringLiteral("已删除残留的临时输出：") + media + u'/'
                                       + left.first()))
        << recovered.Text().toStdString();
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(clip));
}
