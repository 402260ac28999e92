// tukpress-cli end to end: the built binary on tiny generated media with a settings folder of
// its own; exit codes, JSON events, the summary line, Ctrl+C and Ctrl+Z on a real encode.
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clip = Make(QStringLiteral("clip.mp4"), QStringLiteral("2"));
    }

    QString Make(const QString &name, const QString &seconds)
    {
        const QString path = dir.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=s=160x96:d=") + seconds, QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=d=") + seconds, QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                      QStringLiteral("-shortest"), path});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        return path;
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"),
                dir.filePath(QStringLiteral("settings"))};
    }

    struct Outcome
    {
        int code = -1;
        QString out;
        QString err;
    };

    Outcome Run(const QStringList &arguments)
    {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::SeparateChannels);
        cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
        cli.waitForFinished(180000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }

    QTemporaryDir dir;
    QString clip;
};

} // namespace

TEST_F(Cli, ProbeJsonAndFailures)
{
    QFile bad(dir.filePath(QStringLiteral("bad.mp4")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not media");
    bad.close();
    const Outcome probe
        = Run(Base(QStringLiteral("probe")) << QStringLiteral("--json") << clip << bad.fileName());
    EXPECT_EQ(probe.code, 1);
    const QStringList lines = probe.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(first.value(QStringLiteral("Width")).toInt(), 160);
    EXPECT_EQ(first.value(QStringLiteral("AudioCount")).toInt(), 1);
    EXPECT_TRUE(first.contains(QStringLiteral("TrackLabel")));
    const QJsonObject second = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    EXPECT_TRUE(second.value(QStringLiteral("Error"))
                    .toString()
                    .startsWith(QStringLiteral("无法读取媒体：")));
}

TEST_F(Cli, BadValuesAndMissingToolsRunNothing)
{
    const struct
    {
        QStringList extra;
        QString message;
    } cases[] = {
        {{QStringLiteral("--crf"), QStringLiteral("52")}, QStringLiteral("自定CRF：0～51")},
        {{QStringLiteral("--crf"), QStringLiteral("12.3456")}, QStringLiteral("最多三位小数")},
        {{QStringLiteral("--ffmpeg"), QStringLiteral("/nonexistent/ffmpeg")},
         QStringLiteral("设置中的ffmpeg不存在")},
        {{QStringLiteral("--preset"), QStringLiteral("huge")}, QStringLiteral("--preset 的值无效")},
    };
    for (const auto &c : cases) {
        const Outcome run = Run(Base(QStringLiteral("run")) << c.extra << clip);
        EXPECT_EQ(run.code, 2) << c.message.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("clip_*")}).size(), 0);
}

TEST_F(Cli, RunPrintsEventsAndTheSummary)
{
    const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
    ASSERT_TRUE(QFile::copy(clip, copy));
    // The second task fails its checks: no video and no audio is refused by the encode.
    const Outcome run
        = Run(Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--preset")
                                          << QStringLiteral("share-small") << clip);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    QStringList events;
    for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts))
        events << QJsonDocument::fromJson(line.toUtf8())
                      .object()
                      .value(QStringLiteral("Event"))
                      .toString();
    EXPECT_EQ(events.first(), QStringLiteral("added"));
    EXPECT_TRUE(events.contains(QStringLiteral("done")));
    EXPECT_EQ(events.last(), QStringLiteral("summary"));
    EXPECT_TRUE(run.out.contains(QStringLiteral("处理结束：成功 1，失败 0，待检查 0，已替换 0。")));

    const Outcome failing
        = Run(Base(QStringLiteral("run"))
              << QStringLiteral("--no-video") << QStringLiteral("--no-audio") << copy);
    EXPECT_EQ(failing.code, 1);
    EXPECT_TRUE(failing.out.contains(QStringLiteral("× 编码失败")));
    EXPECT_TRUE(failing.out.contains(QStringLiteral("至少勾选导出视频或导出音频。")));

    const Outcome stats = Run(Base(QStringLiteral("stats")));
    EXPECT_EQ(stats.code, 0);
    EXPECT_TRUE(stats.out.contains(QStringLiteral("编码文件：1 个"))) << stats.out.toStdString();
}

TEST_F(Cli, CtrlCStopsTheQueueAndCtrlZPausesIt)
{
    const QString longClip = Make(QStringLiteral("long.mp4"), QStringLiteral("30"));
    QProcess cli;
    cli.start(QStringLiteral(TUK_CLI_PATH),
              Base(QStringLiteral("run")) << QStringLiteral("--codec") << QStringLiteral("x264")
                                          << QStringLiteral("--json") << longClip);
    ASSERT_TRUE(cli.waitForStarted());
    // Wait for the first progress event: the encoder runs.
    QString output;
    for (int i = 0; i < 300 && !output.contains(QStringLiteral("\"progress\"")); ++i) {
        cli.waitForReadyRead(100);
        output += QString::fromUtf8(cli.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("\"progress\""))) << output.toStdString();

    kill(pid_t(cli.processId()), SIGTSTP);
    QThread::msleep(500);
    kill(pid_t(cli.processId()), SIGCONT);
    QThread::msleep(300);
    kill(pid_t(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(60000));
    output += QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), 130);
    EXPECT_TRUE(output.contains(QStringLiteral("\"stopped\""))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("已停止整个队列，未完成的任务保留在列表")));
    // No temporary output is left behind.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList({QStringLiteral(".tuk-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}
