// tukpress-cli end to end on tiny real media, for the faults a batch user must be able to trust
// it with: a closed terminal or a killed program leaves no encoder and no temporary output, file
// names Linux allows compress, an unwritable folder fails in one clear line, error texts carry
// plain line breaks, and recover closes the journals the disk already answers.
#include "CliProcess.h"

#include "platform/HeldFile.h"
#include "support/MediaFixtures.h"
#include "support/Polling.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using tuk::test::eventually;

// Every test works in its own temporary folder, and Base points the settings there too, so
// journals and settings from one test do not reach another.
class BatchSafety : public ::testing::Test
{
protected:
    // ASSERT in SetUp stops the test before its body runs when the folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString LongClip() { return tuk::test::MakeLongClip(dir.path()); }

    QString ShortClip(const QString &name)
    {
        return tuk::test::GenerateMedia(
            dir.path(),
            {name,
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"),
                dir.filePath(QStringLiteral("settings"))};
    }

    using Outcome = tuk::test::CliOutcome;

    static Outcome Run(const QStringList &arguments) { return tuk::test::RunCli(arguments); }

    // Starts a JSON run and returns once the encoder reports progress.
    void StartEncoding(QProcess &cli, const QString &clip)
    {
        tuk::test::StartEncodingRun(
            cli, Base(QStringLiteral("run")) << QStringLiteral("--json") << clip);
    }

    // The encoders writing a temporary output in the test folder.
    QStringList ToolsWorkingHere() const { return tuk::test::EncodersWorkingIn(dir.path()); }

    // Lists the hidden .tuk- files in the folder, leaving out .tuk-original- backups, which belong
    // to replacement journals.
    QStringList Temporaries() const
    {
        QStringList names
            = QDir(dir.path()).entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden);
        names.removeIf([](const QString &name) { return name.startsWith(u".tuk-original-"); });
        return names;
    }

    QTemporaryDir dir;
};

} // namespace

// SIGHUP is handled. After reporting the stopped event, the program exits normally with 129, the
// usual 128 plus signal number 1. The encoder and its temporary are then gone.
TEST_F(BatchSafety, ClosedTerminalStopsTheQueueAndLeavesNothingBehind)
{
    const QString clip = LongClip();
    QProcess cli;
    StartEncoding(cli, clip);
    // The hang-up must land while an encoder is working, or the test would not exercise stopping
    // an encode.
    ASSERT_FALSE(ToolsWorkingHere().isEmpty());

    kill(pid_t(cli.processId()), SIGHUP);
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString output = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 129) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("\"stopped\""))) << output.toStdString();
    // Polled rather than checked once, as the encoder's end need not coincide with the program's.
    EXPECT_TRUE(eventually([&] { return ToolsWorkingHere().isEmpty(); }));
    EXPECT_EQ(Temporaries(), QStringList());
}

TEST_F(BatchSafety, KilledProgramTakesItsEncoderAlongAndTheNextRunClearsItsTemporary)
{
    const QString clip = LongClip();
    // A backup belongs to a replacement journal, and a temporary another running TukPress
    // holds is in use: neither may be touched.
    const QString backup
        = dir.filePath(QStringLiteral(".tuk-original-0123456789abcdef0123456789abcdef.mp4"));
    QFile(backup).open(QIODevice::WriteOnly);
    const QString inUse = dir.filePath(QStringLiteral(".tuk-fedcba9876543210fedcba9876543210.mp4"));
    // held lives to the end of the test, so that temporary is still in use while the next run
    // clears the rest.
    const auto held = tuk::HeldFile::CreateNew(inUse);
    ASSERT_TRUE(held.has_value());

    QProcess cli;
    StartEncoding(cli, clip);
    // SIGKILL cannot be caught, so the program cleans up nothing itself. The encoder must still
    // end, and its temporary stays for the next run.
    kill(pid_t(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(60000));
    // The encoder dies with the program that started it.
    EXPECT_TRUE(eventually([&] { return ToolsWorkingHere().isEmpty(); }))
        << ToolsWorkingHere().join(u' ').toStdString();
    const QStringList left = Temporaries();
    // The two are the held file and the killed run's temporary; the backup is not counted.
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();

    const Outcome next = Run(Base(QStringLiteral("run")) << clip);
    EXPECT_EQ(next.code, 0) << next.out.toStdString() << next.err.toStdString();
    // The next run removes the killed run's temporary but keeps the held one and the backup.
    EXPECT_EQ(Temporaries(), QStringList {QFileInfo(inUse).fileName()});
    EXPECT_TRUE(QFileInfo::exists(backup));
}

// Braces, a colon, double quotes and a backslash are legal in Linux file names. Each clip must
// produce its output beside it, named from its stem with _x264.mp4.
TEST_F(BatchSafety, NamesLinuxAllowsCompress)
{
    const QStringList names {QStringLiteral("a{b}c.mp4"), QStringLiteral("Meeting 10:30.mp4"),
                             QStringLiteral("say \"hi\".mp4"), QStringLiteral("back\\slash.mp4")};
    QStringList clips;
    for (const QString &name : names)
        clips << ShortClip(name);
    const Outcome run = Run(Base(QStringLiteral("run"))
                            << QStringLiteral("--codec") << QStringLiteral("x264") << clips);
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    for (const QString &name : names) {
        // chopped(4) removes the .mp4 extension.
        const QString output = dir.filePath(name.chopped(4) + QStringLiteral("_x264.mp4"));
        EXPECT_TRUE(QFileInfo::exists(output)) << output.toStdString();
    }
}

// The folder is made read and execute only. Where writing still succeeds, chattr +i is tried, and
// without it the test is skipped.
TEST_F(BatchSafety, UnwritableFolderFailsBeforeEncodingInOneLine)
{
    const QString clip = ShortClip(QStringLiteral("clip.mp4"));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // An administrator writes through permissions; an immutable folder stops everyone.
    bool immutable = false;
    if (QFile probe(locked + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        immutable
            = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) == 0;
        if (!immutable)
            GTEST_SKIP() << "no way to make a folder unwritable here";
    }
    const Outcome run = Run(Base(QStringLiteral("run"))
                            << QStringLiteral("--json") << QStringLiteral("--template")
                            << locked + QStringLiteral("/{name}*{ec}.{f}") << clip);
    // Write permission is restored before the checks so the temporary folder can be removed
    // afterwards.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(run.code, 1);
    QString error;
    // With --json each output line is one event; the error of the failed event is kept.
    for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
        if (event.value(QStringLiteral("Event")).toString() == QStringLiteral("failed"))
            error = event.value(QStringLiteral("Error")).toString();
    }
    // The error names the folder on one line and never mentions FFmpeg, showing the run stopped
    // before any encoder started.
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入输出文件夹：") + locked))
        << run.out.toStdString();
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("FFmpeg"))) << error.toStdString();
}

// The JSON output must carry no carriage return, raw or escaped. The hint must follow an escaped
// line feed, so the error text itself separates lines with plain line feeds.
TEST_F(BatchSafety, EncoderFailureTextHasPlainLineBreaks)
{
    // PCM audio cannot be copied into MP4: ffmpeg fails with several lines and the AAC hint
    // follows.
    const QString clip = tuk::test::GenerateMedia(
        dir.path(),
        {QStringLiteral("pcm.mkv"),
         {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
          QStringLiteral("pcm_s16le"), QStringLiteral("-shortest")}});
    const Outcome run = Run(Base(QStringLiteral("run")) << QStringLiteral("--json") << clip);
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(run.out.contains(QStringLiteral("\\r"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(u'\r'));
    EXPECT_TRUE(run.out.contains(QStringLiteral("FFmpeg编码失败：")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("\\n若源音轨无法封装到MP4，请选择AAC后重试")))
        << run.out.toStdString();
}

// The journal says prepared while the source is still in place and no backup exists. The outcome
// is therefore certain and recover can close it.
TEST_F(BatchSafety, RecoverClosesAJournalWhoseOutcomeIsCertain)
{
    const QString clip = ShortClip(QStringLiteral("clip.mp4"));
    const QDir journals(dir.filePath(QStringLiteral("settings/replacements")));
    ASSERT_TRUE(QDir().mkpath(journals.path()));
    // Stopped before the source was renamed: the source is intact, no backup exists.
    const QString path = journals.filePath(QStringLiteral("0123456789abcdef0123456789abcdef.log"));
    QFile journal(path);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The journal's name and the backup name share the same 32 hex digits.
    journal.write(
        "SOURCE=" + clip.toUtf8() + "\nBACKUP="
        + dir.filePath(QStringLiteral(".tuk-original-0123456789abcdef0123456789abcdef.mp4"))
              .toUtf8()
        + "\nOUTPUT=" + clip.toUtf8() + "\nSTATE=prepared\n");
    journal.close();

    const Outcome first = Run(Base(QStringLiteral("recover")));
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("已结案：原文件仍在原位置：") + clip))
        << first.out.toStdString();
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // Recovery appends its closing state after the old lines instead of rewriting the file.
    EXPECT_TRUE(journal.readAll().endsWith("STATE=prepared\nSTATE=closed-source-intact\n"));

    // A second recover finds no open journal, so a closed one is not reported again.
    const Outcome second = Run(Base(QStringLiteral("recover")));
    EXPECT_TRUE(second.out.contains(QStringLiteral("没有未完成的替换。")))
        << second.out.toStdString();
}
