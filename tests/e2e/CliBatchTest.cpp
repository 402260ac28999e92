// tukpress-cli as a batch user relies on it, end to end on tiny real media: a stopped task is
// never counted as a success, running the same folder again compresses nothing twice and says
// why, folders take every common media file and report what they left out, a file named twice
// is one task, bad usage is refused before anything runs, and the progress line's speed reads
// plainly.
#include "CliProcess.h"

#include "support/GatedProbe.h"
#include "support/MediaFixtures.h"
#include "support/Polling.h"
#include "support/TestPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using tuk::test::eventually;

class CliBatch : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Clip(const QString &folder, const QString &name, const QStringList &video = {})
    {
        QStringList output {QStringLiteral("-c:v"), QStringLiteral("libx264")};
        output << video
               << QStringList {QStringLiteral("-c:a"), QStringLiteral("aac"),
                               QStringLiteral("-shortest")};
        return tuk::test::GenerateMedia(
            folder,
            {name, {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")}, output});
    }

    QString Folder(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"),
                dir.filePath(QStringLiteral("settings"))};
    }

    using Outcome = tuk::test::CliOutcome;

    static Outcome Run(const QStringList &arguments,
                       const QProcessEnvironment &environment
                       = QProcessEnvironment::systemEnvironment())
    {
        return tuk::test::RunCli(arguments, environment);
    }

    // Runs the command line with the files named late… held by `gate`: the first file is
    // encoded and verified while they wait, then the gate opens and the run goes to its end.
    // `beforeOpen` gets the output printed until then.
    static Outcome RunPastTheGate(const QStringList &arguments, const tuk::test::GatedProbe &gate,
                                  QString &beforeOpen)
    {
        QProcess cli;
        cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
        EXPECT_TRUE(cli.waitForStarted());
        QString out;
        const auto firstDone = [&] {
            return Outcome {0, out, {}}.Events(QStringLiteral("done")).size() == 1;
        };
        while (!firstDone() && cli.state() == QProcess::Running && cli.waitForReadyRead(120000))
            out += QString::fromUtf8(cli.readAllStandardOutput());
        beforeOpen = out;
        EXPECT_TRUE(firstDone()) << out.toStdString()
                                 << QString::fromUtf8(cli.readAllStandardError()).toStdString();
        EXPECT_TRUE(gate.Open());
        EXPECT_TRUE(cli.waitForFinished(180000));
        out += QString::fromUtf8(cli.readAllStandardOutput());
        return {cli.exitCode(), out, QString::fromUtf8(cli.readAllStandardError())};
    }

    static QStringList Files(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QByteArray Hash(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CliBatch, StoppedTaskIsCountedAsStoppedNeverAsASuccess)
{
    const QString clip = tuk::test::MakeLongClip(dir.path());
    for (const bool json : {true, false}) {
        QProcess cli;
        QStringList arguments = Base(QStringLiteral("run"))
            << QStringLiteral("--codec") << QStringLiteral("x264") << clip;
        if (json)
            arguments << QStringLiteral("--json");
        cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
        ASSERT_TRUE(cli.waitForStarted());
        ASSERT_TRUE(eventually([&] { return !tuk::test::EncodersWorkingIn(dir.path()).isEmpty(); },
                               std::chrono::seconds(60)));
        kill(pid_t(cli.processId()), SIGINT);
        ASSERT_TRUE(cli.waitForFinished(60000));
        const Outcome run {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                           QString::fromUtf8(cli.readAllStandardError())};
        EXPECT_EQ(run.code, 130) << run.Text().toStdString();
        if (json) {
            const QJsonObject summary = run.Summary();
            EXPECT_EQ(summary.value(QStringLiteral("Succeeded")).toInt(-1), 0)
                << run.out.toStdString();
            EXPECT_EQ(summary.value(QStringLiteral("Stopped")).toInt(-1), 1);
            EXPECT_EQ(summary.value(QStringLiteral("Failed")).toInt(-1), 0);
        } else {
            EXPECT_TRUE(run.out.contains(
                QStringLiteral("已停止整个队列：成功 0，失败 0，待检查 0，已替换 0，已停止 1。")))
                << run.out.toStdString();
        }
    }
}

TEST_F(CliBatch, StopWhileFilesAreProbedEndsTheAddingThere)
{
    // A slow stand-in ffprobe that logs each probe; forty files take long to add.
    const QString log = dir.filePath(QStringLiteral("probes.log"));
    const QString ffprobe = dir.filePath(QStringLiteral("slow-ffprobe"));
    QFile script(ffprobe);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho probe >> '%1'\nsleep 1\nexec '%2' \"$@\"\n")
                     .arg(log, tuk::test::FfprobePath())
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString folder = Folder(QStringLiteral("many"));
    const QString clip = Clip(folder, QStringLiteral("c00.mp4"));
    for (int i = 1; i < 40; ++i)
        ASSERT_TRUE(
            QFile::copy(clip, folder + QStringLiteral("/c%1.mp4").arg(i, 2, 10, QLatin1Char('0'))));

    QProcess cli;
    cli.start(QStringLiteral(TUK_CLI_PATH),
              Base(QStringLiteral("run"))
                  << QStringLiteral("--ffprobe") << ffprobe << QStringLiteral("--json") << folder);
    ASSERT_TRUE(cli.waitForStarted());
    ASSERT_TRUE(eventually([&] { return QFileInfo(log).size() > 0; }, std::chrono::seconds(30)));
    kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    const Outcome run {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                       QString::fromUtf8(cli.readAllStandardError())};
    EXPECT_EQ(run.code, 130) << run.Text().toStdString();
    const QJsonObject summary = run.Summary();
    EXPECT_EQ(summary.value(QStringLiteral("Succeeded")).toInt(-1), 0) << run.out.toStdString();
    EXPECT_EQ(summary.value(QStringLiteral("Stopped")).toInt(-1), 0);
    QFile probes(log);
    ASSERT_TRUE(probes.open(QIODevice::ReadOnly));
    EXPECT_LT(probes.readAll().count("probe"), 40);
    // Nothing was encoded.
    EXPECT_EQ(Files(folder).size(), 40) << Files(folder).join(u' ').toStdString();
}

TEST_F(CliBatch, EncodingStartsWithTheFirstProbedFileAndTakesTheOthersInOrder)
{
    // A stand-in ffprobe that holds the files named late… until the test lets them go.
    const tuk::test::GatedProbe gate = tuk::test::GatedProbe::In(dir.path());
    ASSERT_FALSE(gate.Ffprobe.isEmpty());
    const QString folder = Folder(QStringLiteral("gated"));
    const QString first = Clip(folder, QStringLiteral("a.mp4"));
    const QStringList late {folder + QStringLiteral("/late1.mp4"),
                            folder + QStringLiteral("/late2.mp4")};
    for (const QString &path : late)
        ASSERT_TRUE(QFile::copy(first, path));

    QString beforeOpen;
    const Outcome run = RunPastTheGate(Base(QStringLiteral("run"))
                                           << QStringLiteral("--ffprobe") << gate.Ffprobe
                                           << QStringLiteral("--json") << QStringLiteral("--codec")
                                           << QStringLiteral("x264") << first << late,
                                       gate, beforeOpen);
    // The first file was done while the others still waited for their probes.
    EXPECT_EQ(Outcome({0, beforeOpen, {}}).Events(QStringLiteral("added")).size(), 1)
        << beforeOpen.toStdString();
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    QStringList done;
    for (const QJsonObject &event : run.Events(QStringLiteral("done")))
        done << QFileInfo(event.value(QStringLiteral("Path")).toString()).fileName();
    EXPECT_EQ(done,
              (QStringList {QStringLiteral("a.mp4"), QStringLiteral("late1.mp4"),
                            QStringLiteral("late2.mp4")}))
        << run.out.toStdString();
    EXPECT_EQ(run.Events(QStringLiteral("added")).size(), 3);
    EXPECT_EQ(run.Summary().value(QStringLiteral("Succeeded")).toInt(-1), 3);
}

TEST_F(CliBatch, AFolderFileIsEncodedOnceNoFileStillProbedCouldHaveItAsAnOutput)
{
    // A stand-in ffprobe that holds the files named late… until the test lets them go.
    const tuk::test::GatedProbe gate = tuk::test::GatedProbe::In(dir.path());
    ASSERT_FALSE(gate.Ffprobe.isEmpty());
    // Earlier outputs lie beside their sources, one of them beside a file probed late.
    const QString tree = Folder(QStringLiteral("tree"));
    const QString first = Clip(tree, QStringLiteral("a.mp4"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/sub")));
    for (const char16_t *name :
         {u"a_x264.mp4", u"sub/b.mp4", u"sub/b_x264.mp4", u"sub/late1.mp4", u"sub/late1_x264.mp4"})
        ASSERT_TRUE(QFile::copy(first, tree + u'/' + QString::fromUtf16(name)));

    QString beforeOpen;
    const Outcome run
        = RunPastTheGate(Base(QStringLiteral("run"))
                             << QStringLiteral("--ffprobe") << gate.Ffprobe
                             << QStringLiteral("--json") << QStringLiteral("--codec")
                             << QStringLiteral("x264") << QStringLiteral("--recursive") << tree,
                         gate, beforeOpen);
    // The first folder file was done while neither late file had been probed.
    EXPECT_EQ(Outcome({0, beforeOpen, {}}).Events(QStringLiteral("added")).size(), 4)
        << beforeOpen.toStdString();
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    const auto relative = [&tree](const QJsonObject &event) {
        return event.value(QStringLiteral("Path")).toString().mid(tree.size() + 1);
    };
    QStringList done;
    for (const QJsonObject &event : run.Events(QStringLiteral("done")))
        done << relative(event);
    EXPECT_EQ(done,
              (QStringList {QStringLiteral("a.mp4"), QStringLiteral("sub/b.mp4"),
                            QStringLiteral("sub/late1.mp4")}))
        << run.out.toStdString();
    QStringList skipped;
    for (const QJsonObject &event : run.Events(QStringLiteral("skipped")))
        skipped << relative(event) + u' ' + event.value(QStringLiteral("Reason")).toString();
    EXPECT_EQ(skipped,
              (QStringList {QStringLiteral("a_x264.mp4 是本批文件 a.mp4 的输出"),
                            QStringLiteral("sub/b_x264.mp4 是本批文件 b.mp4 的输出"),
                            QStringLiteral("sub/late1_x264.mp4 是本批文件 late1.mp4 的输出")}))
        << run.out.toStdString();
    EXPECT_EQ(run.Summary().value(QStringLiteral("Succeeded")).toInt(-1), 3);
    EXPECT_EQ(run.Summary().value(QStringLiteral("Skipped")).toInt(-1), 3);
}

TEST_F(CliBatch, AUserPresetOrAConfirmedReplacementStartsWithTheFirstProbedFileToo)
{
    // A stand-in ffprobe that holds the files named late… until the test lets them go.
    const tuk::test::GatedProbe gate = tuk::test::GatedProbe::In(dir.path());
    ASSERT_FALSE(gate.Ffprobe.isEmpty());
    // A preset with its own output names, and one that replaces the sources.
    for (const QStringList &preset :
         {QStringList {QStringLiteral("小"), QStringLiteral("--codec"), QStringLiteral("x264"),
                       QStringLiteral("--template"), QStringLiteral("{Source}/{name}_小.{f}")},
          QStringList {QStringLiteral("替换"), QStringLiteral("--codec"), QStringLiteral("x264"),
                       QStringLiteral("--crf"), QStringLiteral("18"),
                       QStringLiteral("--replace-source"), QStringLiteral("--yes")}}) {
        const Outcome saved
            = Run(Base(QStringLiteral("presets")) << QStringLiteral("--save-preset") << preset);
        ASSERT_EQ(saved.code, 0) << saved.Text().toStdString();
    }
    const struct
    {
        QStringList options;
        // The folder's files after the run, and how many replaced their source.
        QStringList after;
        int replaced;
    } cases[] = {
        // An earlier output of a.mp4 lies beside it: it is passed over, not compressed again.
        {{QStringLiteral("--user-preset"), QStringLiteral("小")},
         {QStringLiteral("a.mp4"), QStringLiteral("a_小 (1).mp4"), QStringLiteral("a_小.mp4"),
          QStringLiteral("late1.mp4"), QStringLiteral("late1_小.mp4")},
         0},
        {{QStringLiteral("--codec"), QStringLiteral("x264"), QStringLiteral("--crf"),
          QStringLiteral("18"), QStringLiteral("--replace-source"), QStringLiteral("--yes")},
         {QStringLiteral("a.mp4"), QStringLiteral("late1.mp4")},
         2},
        {{QStringLiteral("--user-preset"), QStringLiteral("替换"), QStringLiteral("--yes")},
         {QStringLiteral("a.mp4"), QStringLiteral("late1.mp4")},
         2},
    };
    int round = 0;
    for (const auto &c : cases) {
        const std::string label = c.options.join(u' ').toStdString();
        ASSERT_TRUE(!QFileInfo::exists(gate.Release) || QFile::remove(gate.Release));
        const QString folder = Folder(QStringLiteral("batch%1").arg(++round));
        // Nearly lossless, so the compressed outputs are smaller and replace their sources.
        const QString first
            = Clip(folder, QStringLiteral("a.mp4"), {QStringLiteral("-crf"), QStringLiteral("1")});
        const QString late = folder + QStringLiteral("/late1.mp4");
        ASSERT_TRUE(QFile::copy(first, late));
        if (c.replaced == 0)
            ASSERT_TRUE(QFile::copy(first, folder + QStringLiteral("/a_小.mp4")));
        const QByteArray lateBefore = Hash(late);

        QString beforeOpen;
        const Outcome run = RunPastTheGate(Base(QStringLiteral("run"))
                                               << QStringLiteral("--ffprobe") << gate.Ffprobe
                                               << QStringLiteral("--json") << c.options << folder,
                                           gate, beforeOpen);
        // The first file was done while the late one still waited for its probe.
        for (const QJsonObject &added :
             Outcome({0, beforeOpen, {}}).Events(QStringLiteral("added")))
            EXPECT_NE(added.value(QStringLiteral("Path")).toString(), late) << label;
        EXPECT_EQ(run.code, 0) << label << "\n" << run.Text().toStdString();
        QStringList done;
        for (const QJsonObject &event : run.Events(QStringLiteral("done")))
            done << QFileInfo(event.value(QStringLiteral("Path")).toString()).fileName();
        EXPECT_EQ(done, (QStringList {QStringLiteral("a.mp4"), QStringLiteral("late1.mp4")}))
            << label << "\n"
            << run.out.toStdString();
        EXPECT_EQ(run.Summary().value(QStringLiteral("Replaced")).toInt(-1), c.replaced) << label;
        EXPECT_EQ(Files(folder), c.after) << label;
        // The late file got the options too: its output, or its replaced source.
        EXPECT_EQ(Hash(late) != lateBefore, c.replaced > 0) << label;
        if (c.replaced == 0) {
            const QList<QJsonObject> skipped = run.Events(QStringLiteral("skipped"));
            ASSERT_EQ(skipped.size(), 1) << label << "\n" << run.out.toStdString();
            EXPECT_EQ(skipped[0].value(QStringLiteral("Reason")).toString(),
                      QStringLiteral("是本批文件 a.mp4 的输出"));
        }
    }
}

TEST_F(CliBatch, RunningAFolderAgainCompressesNothingTwiceAndSaysWhy)
{
    const QString folder = Folder(QStringLiteral("batch"));
    Clip(folder, QStringLiteral("c1.mp4"));
    Clip(folder, QStringLiteral("c2.mp4"));
    const QStringList resume = Base(QStringLiteral("run"))
        << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("x264")
        << QStringLiteral("--skip-existing") << folder;

    const Outcome first = Run(resume);
    EXPECT_EQ(first.code, 0) << first.Text().toStdString();
    EXPECT_EQ(first.Events(QStringLiteral("done")).size(), 2);
    const QStringList made = Files(folder);
    EXPECT_EQ(made,
              (QStringList {QStringLiteral("c1.mp4"), QStringLiteral("c1_x264.mp4"),
                            QStringLiteral("c2.mp4"), QStringLiteral("c2_x264.mp4")}));

    // The same command again: the outputs are not sources and the sources are done.
    const Outcome again = Run(resume);
    EXPECT_EQ(again.code, 0) << again.Text().toStdString();
    EXPECT_TRUE(again.Events(QStringLiteral("done")).isEmpty()) << again.out.toStdString();
    QMap<QString, QString> reasons;
    for (const QJsonObject &skip : again.Events(QStringLiteral("skipped")))
        reasons.insert(QFileInfo(skip.value(QStringLiteral("Path")).toString()).fileName(),
                       skip.value(QStringLiteral("Reason")).toString());
    EXPECT_EQ(reasons.value(QStringLiteral("c1_x264.mp4")),
              QStringLiteral("是本批文件 c1.mp4 的输出"));
    EXPECT_EQ(reasons.value(QStringLiteral("c2.mp4")),
              QStringLiteral("目标已存在：") + folder + QStringLiteral("/c2_x264.mp4"));
    EXPECT_EQ(reasons.size(), 4);
    EXPECT_EQ(again.Summary().value(QStringLiteral("Skipped")).toInt(), 4);
    EXPECT_EQ(Files(folder), made);

    // Without --skip-existing the sources are compressed again beside their first outputs,
    // which are neither compressed themselves nor in the way.
    const Outcome plain = Run(Base(QStringLiteral("run"))
                              << QStringLiteral("--codec") << QStringLiteral("x264") << folder);
    EXPECT_EQ(plain.code, 0) << plain.Text().toStdString();
    EXPECT_TRUE(plain.out.contains(
        QStringLiteral("处理结束：成功 2，失败 0，待检查 0，已替换 0，已跳过 2。")))
        << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains(QStringLiteral("已跳过：") + folder
                                   + QStringLiteral("/c1_x264.mp4（是本批文件 c1.mp4 的输出）")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/c1_x264 (1).mp4")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/c1_x264_x264.mp4")));

    // A file named on the command line is always taken.
    const Outcome named
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--codec") << QStringLiteral("x264")
                                          << folder + QStringLiteral("/c1_x264.mp4"));
    EXPECT_EQ(named.code, 0) << named.Text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/c1_x264_x264.mp4")));
}

TEST_F(CliBatch, FilesTukPressReplacedAreNotCompressedAgain)
{
    const QString folder = Folder(QStringLiteral("replace"));
    // Nearly lossless, so the compressed output is smaller and replaces it.
    const QString source
        = Clip(folder, QStringLiteral("a.mp4"), {QStringLiteral("-crf"), QStringLiteral("1")});
    const QStringList replace = Base(QStringLiteral("run"))
        << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("x264")
        << QStringLiteral("--crf") << QStringLiteral("18") << QStringLiteral("--replace-source")
        << QStringLiteral("--yes");

    const Outcome first = Run(QStringList(replace) << folder);
    EXPECT_EQ(first.code, 0) << first.Text().toStdString();
    ASSERT_EQ(first.Summary().value(QStringLiteral("Replaced")).toInt(), 1)
        << first.out.toStdString();
    const QByteArray replaced = Hash(source);

    const Outcome again = Run(QStringList(replace) << folder);
    EXPECT_EQ(again.code, 0) << again.Text().toStdString();
    const QList<QJsonObject> skipped = again.Events(QStringLiteral("skipped"));
    ASSERT_EQ(skipped.size(), 1) << again.out.toStdString();
    EXPECT_EQ(skipped[0].value(QStringLiteral("Path")).toString(), source);
    EXPECT_TRUE(skipped[0]
                    .value(QStringLiteral("Reason"))
                    .toString()
                    .startsWith(QStringLiteral("已由 TukPress 压缩并替换过原文件")));
    EXPECT_EQ(again.Summary().value(QStringLiteral("Replaced")).toInt(-1), 0);
    EXPECT_EQ(Hash(source), replaced);
    EXPECT_EQ(Files(folder), QStringList {QStringLiteral("a.mp4")});

    // Named on the command line, it is taken.
    const Outcome named = Run(QStringList(replace) << source);
    EXPECT_TRUE(named.Events(QStringLiteral("skipped")).isEmpty()) << named.out.toStdString();
    EXPECT_EQ(named.Events(QStringLiteral("added")).size(), 1);
}

TEST_F(CliBatch, FoldersTakeCommonMediaReportWhatTheyLeftOutAndTakeEachFileOnce)
{
    const QString folder = Folder(QStringLiteral("mixed"));
    const QString sub = Folder(QStringLiteral("mixed/sub"));
    // One clip under names of other containers: the probe reads what is inside.
    const QString clip = Clip(dir.path(), QStringLiteral("clip.mp4"));
    for (const QString &name : {QStringLiteral("a.ts"), QStringLiteral("b.m4v"),
                                QStringLiteral("c.MPG"), QStringLiteral("d.3gp")})
        ASSERT_TRUE(QFile::copy(clip, folder + u'/' + name));
    ASSERT_TRUE(QFile::copy(clip, sub + QStringLiteral("/e.vob")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.cache")));
    ASSERT_TRUE(QFile::copy(clip, folder + QStringLiteral("/.cache/f.mp4")));
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral(".hidden")}) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The folder, and one of its files again through "..".
    const QString again = sub + QStringLiteral("/../a.ts");
    const Outcome run
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--codec")
                                          << QStringLiteral("x264") << folder << again);
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    const QJsonObject scan = run.Events(QStringLiteral("folder")).value(0);
    EXPECT_EQ(scan.value(QStringLiteral("MediaFiles")).toInt(), 4) << run.out.toStdString();
    EXPECT_EQ(scan.value(QStringLiteral("OtherFiles")).toInt(), 1);
    EXPECT_EQ(scan.value(QStringLiteral("HiddenFiles")).toInt(), 2);
    EXPECT_EQ(scan.value(QStringLiteral("SubFolders")).toInt(), 1);
    EXPECT_EQ(run.Events(QStringLiteral("added")).size(), 4);
    EXPECT_EQ(run.Events(QStringLiteral("done")).size(), 4);
    const QList<QJsonObject> duplicates = run.Events(QStringLiteral("duplicate"));
    ASSERT_EQ(duplicates.size(), 1);
    EXPECT_EQ(duplicates[0].value(QStringLiteral("SameAs")).toString(),
              folder + QStringLiteral("/a.ts"));

    // The text names what was left out and how to include the sub-folder.
    const Outcome deeper
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--codec") << QStringLiteral("x264")
                                          << QStringLiteral("--skip-existing") << folder);
    EXPECT_TRUE(deeper.out.contains(folder
                                    + QStringLiteral("：8 个媒体文件；跳过 1 个非媒体文件（如 "
                                                     "notes.txt）、2 个隐藏文件或文件夹、1 "
                                                     "个子文件夹（加 --recursive 可包含）")))
        << deeper.out.toStdString();
    const Outcome recursive
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("x264")
              << QStringLiteral("--skip-existing") << QStringLiteral("--recursive") << folder);
    EXPECT_EQ(recursive.code, 0) << recursive.Text().toStdString();
    const QList<QJsonObject> done = recursive.Events(QStringLiteral("done"));
    ASSERT_EQ(done.size(), 1) << recursive.out.toStdString();
    EXPECT_EQ(done[0].value(QStringLiteral("Output")).toString(),
              sub + QStringLiteral("/e_x264.mp4"));
}

TEST_F(CliBatch, BadUsageIsRefusedBeforeAnythingRuns)
{
    const QString clip = Clip(dir.path(), QStringLiteral("clip.mp4"));
    const QString settings = dir.filePath(QStringLiteral("settings"));
    QProcessEnvironment noSite = QProcessEnvironment::systemEnvironment();
    noSite.insert(QStringLiteral("TUKPRESS_SITE_URL"), QString());
    const struct
    {
        QStringList arguments;
        int code;
        QString message;
    } cases[] = {
        {{}, 2, QStringLiteral("用法：")},
        {Base(QStringLiteral("run")) << QStringLiteral("--check-frames") << clip, 2,
         QStringLiteral("画面检查需要开启替换原文件，并且输入和输出均包含视频。")},
        {Base(QStringLiteral("run"))
             << QStringLiteral("--template") << QStringLiteral("{bogus}") << clip,
         2, QStringLiteral("--template 的值无效：{bogus}。未知变量：{bogus}")},
        {Base(QStringLiteral("run"))
             << QStringLiteral("--ffprobe") << QStringLiteral("/nonexistent") << clip,
         2, QStringLiteral("--ffprobe 指定的 ffprobe 不存在：/nonexistent")},
        {Base(QStringLiteral("probe"))
             << QStringLiteral("--ffprobe") << QStringLiteral("/bin/false") << clip,
         1, QStringLiteral("/bin/false 以退出码 1 结束，没有给出错误信息")},
        // General options before the command, and check-update with its own settings folder.
        {{QStringLiteral("--settings-dir"), settings, QStringLiteral("stats")},
         0,
         QStringLiteral("打开次数：")},
        {{QStringLiteral("check-update"), QStringLiteral("--settings-dir"),
          dir.filePath(QStringLiteral("other"))},
         1,
         QStringLiteral("未配置站点地址")},
    };
    for (const auto &c : cases) {
        const Outcome run = Run(c.arguments, noSite);
        const std::string label = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.code, c.code) << label << "\n" << run.Text().toStdString();
        EXPECT_TRUE(run.Text().contains(c.message)) << label << "\n" << run.Text().toStdString();
        if (c.code == 2) {
            // One message on standard error, nothing added or encoded.
            EXPECT_EQ(run.out, QString()) << label;
            if (!c.arguments.isEmpty())
                EXPECT_EQ(run.err.trimmed().count(u'\n'), 0) << label << run.err.toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("other/AppSetting.Json"))));
    EXPECT_EQ(Files(dir.path()), QStringList {QStringLiteral("clip.mp4")});
}

TEST_F(CliBatch, SummaryCountsFilesThatCouldNotBeProbed)
{
    const QString clip = Clip(dir.path(), QStringLiteral("clip.mp4"));
    const QString bad = dir.filePath(QStringLiteral("bad.mp4"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not media");
    file.close();
    const Outcome json
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--codec")
                                          << QStringLiteral("x264") << clip << bad);
    EXPECT_EQ(json.code, 1);
    EXPECT_EQ(json.Summary().value(QStringLiteral("Succeeded")).toInt(-1), 1)
        << json.out.toStdString();
    EXPECT_EQ(json.Summary().value(QStringLiteral("ProbeFailed")).toInt(-1), 1);
    const Outcome text = Run(Base(QStringLiteral("run"))
                             << QStringLiteral("--skip-existing") << QStringLiteral("--codec")
                             << QStringLiteral("x264") << clip << bad);
    EXPECT_EQ(text.code, 1);
    EXPECT_TRUE(text.out.contains(
        QStringLiteral("处理结束：成功 0，失败 0，待检查 0，已替换 0，探测失败 1，已跳过 1。")))
        << text.out.toStdString();
}

TEST_F(CliBatch, ProgressShowsTheSpeedPlainly)
{
    const QString clip = Clip(dir.path(), QStringLiteral("clip.mp4"));
    // ffmpeg as it is, with the speed it reports for very fast or just-started encodes put in
    // front of every position it reports.
    const struct
    {
        QString reported;
        QString shown;
    } cases[] = {
        {QStringLiteral("3.09e+03x"), QStringLiteral("libx264 · 3090x")},
        {QStringLiteral("   0x"), QStringLiteral("libx264 ·  ")},
        {QStringLiteral("0.456x"), QStringLiteral("libx264 · 0.46x")},
    };
    for (const auto &c : cases) {
        const QString wrapper = dir.filePath(QStringLiteral("ffmpeg-wrapper"));
        QFile script(wrapper);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/bash\nset -o pipefail\n'" + tuk::test::FfmpegPath().toUtf8()
                     + "' \"$@\" | sed -u -e 's/^out_time_us=/speed=" + c.reported.toUtf8()
                     + "\\nout_time_us=/'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const Outcome run = Run(Base(QStringLiteral("run"))
                                << QStringLiteral("--json") << QStringLiteral("--overwrite")
                                << QStringLiteral("--codec") << QStringLiteral("x264")
                                << QStringLiteral("--ffmpeg") << wrapper << clip);
        EXPECT_EQ(run.code, 0) << run.Text().toStdString();
        const QList<QJsonObject> progress = run.Events(QStringLiteral("progress"));
        ASSERT_FALSE(progress.isEmpty()) << run.out.toStdString();
        const QString text = progress.first().value(QStringLiteral("Text")).toString();
        EXPECT_TRUE(text.contains(c.shown)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("e+"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(" 0x"))) << text.toStdString();
    }
}

TEST_F(CliBatch, LeftoverTemporariesBesideTheSourcesAreRemoved)
{
    const QString sources = Folder(QStringLiteral("sources"));
    const QString clip = Clip(sources, QStringLiteral("clip.mp4"));
    // What a killed TukPress left beside the source; the output goes to another folder.
    const QString leftover = sources + QStringLiteral("/.tuk-0123456789abcdef0123456789abcdef.mp4");
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("partial");
    file.close();
    const Outcome run = Run(Base(QStringLiteral("run"))
                            << QStringLiteral("--json") << QStringLiteral("--codec")
                            << QStringLiteral("x264") << QStringLiteral("--template")
                            << dir.filePath(QStringLiteral("out/{name}*{ec}.{f}")) << clip);
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    const QList<QJsonObject> removed = run.Events(QStringLiteral("removed-temporary"));
    ASSERT_EQ(removed.size(), 1) << run.out.toStdString();
    EXPECT_EQ(removed[0].value(QStringLiteral("Path")).toString(), leftover);
    EXPECT_EQ(Files(sources), QStringList {QStringLiteral("clip.mp4")});
}
