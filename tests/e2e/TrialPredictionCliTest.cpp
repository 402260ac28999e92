// "run --trial" tells what the whole file would come to at the segment's rate: a line on the
// terminal, a member of the JSON event.
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Filled from the finished process; the exit code defaults to -1.
struct Outcome
{
    int code = -1;
    QString out;
    QString err;
};

// Waits up to 180 seconds for the CLI to finish, then decodes stdout and stderr separately as
// UTF-8.
Outcome RunCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
    cli.waitForFinished(180000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

TEST(TrialPredictionCli, TheSegmentsBytesScaledToTheWholeSource)
{
    QTemporaryDir dir;
    // A four-second clip with a video track and a sine audio track. -shortest keeps the file no
    // longer than its shorter stream.
    const QString clip = tuk::test::GenerateMedia(
        dir.path(),
        {QStringLiteral("clip.mp4"),
         {QStringLiteral("testsrc2=s=160x96:d=4:r=25"), QStringLiteral("sine=d=4")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
          QStringLiteral("aac"), QStringLiteral("-shortest")}});
    ASSERT_FALSE(clip.isEmpty());
    // The trial segment runs from 0:01 to 0:02, one second of the source. Both runs below share
    // these arguments.
    const QStringList base {QStringLiteral("run"),
                            QStringLiteral("--settings-dir"),
                            dir.filePath(QStringLiteral("settings")),
                            QStringLiteral("--codec"),
                            QStringLiteral("x264"),
                            QStringLiteral("--trial"),
                            QStringLiteral("0:01-0:02")};

    // QStringList(base) copies the list, so base stays unchanged for the plain-text run.
    const Outcome json = RunCli(QStringList(base) << QStringLiteral("--json") << clip);
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    QJsonObject done;
    // Each output line is one JSON event. The last "done" event is kept, and a line that is not
    // JSON gives an empty object that matches no event.
    for (const QString &line : json.out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
        if (event.value(QStringLiteral("Event")).toString() == QStringLiteral("done"))
            done = event;
    }
    // Bytes is the size of the encoded segment; PredictedBytes is the estimate for the whole
    // source.
    const double bytes = done.value(QStringLiteral("Bytes")).toDouble();
    const double predicted = done.value(QStringLiteral("PredictedBytes")).toDouble();
    ASSERT_GT(bytes, 0) << json.out.toStdString();
    // One second of a four-second source.
    EXPECT_NEAR(predicted / bytes, 4.0, 0.1) << json.out.toStdString();

    // Without --json, the estimate line and the source-size note are expected on stderr.
    const Outcome text = RunCli(QStringList(base) << clip);
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.err.contains(QStringLiteral("按此片段估算全片约 "))) << text.err.toStdString();
    EXPECT_TRUE(text.err.contains(QStringLiteral("（源文件 "))) << text.err.toStdString();
}

} // namespace
