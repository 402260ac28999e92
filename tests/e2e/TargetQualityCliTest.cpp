// The target-quality mode from the command line: "search" tells the CRF it would use without
// encoding, and a run with a minimum saving leaves alone a file that would barely shrink.
#include "e2e/CliProcess.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk::test;

namespace {

// An already small file: x264 at CRF 35.
QString SmallClip(const QString &folder)
{
    // Three seconds of 320x240 video at 12 fps. The tests treat an empty returned path as a
    // failure to generate the clip.
    return GenerateMedia(
        folder,
        {QStringLiteral("small.mp4"),
         {QStringLiteral("testsrc2=s=320x240:r=12:d=3")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
          QStringLiteral("35"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}});
}

// Lists regular and hidden files sorted by name. Any temporary or dot file the CLI left beside the
// source would therefore break the one-entry comparisons.
QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(TargetQualityCli, SearchPrintsItsProbesAndTheCrfWithoutEncoding)
{
    QTemporaryDir dir;
    // The media gets its own subfolder, apart from the settings folder under the same temporary
    // directory. That way the listing shows only what the CLI wrote next to the source.
    const QString media = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(media);
    const QString clip = SmallClip(media);
    ASSERT_FALSE(clip.isEmpty());
    // With --json the CLI prints events that CliOutcome can pick out by name. A search should
    // measure candidate CRFs ("probe" events) and report its pick in one "search" event.
    const CliOutcome out = RunCli({QStringLiteral("search"), QStringLiteral("--settings-dir"),
                                   dir.filePath(QStringLiteral("settings")),
                                   QStringLiteral("--target-ssim"), QStringLiteral("0.97"),
                                   QStringLiteral("--no-audio"), QStringLiteral("--json"), clip});
    ASSERT_EQ(out.code, 0) << out.Text().toStdString();
    const QList<QJsonObject> probes = out.Events(QStringLiteral("probe"));
    const QJsonObject found = out.Events(QStringLiteral("search")).value(0);
    ASSERT_FALSE(probes.isEmpty()) << out.Text().toStdString();
    // The search is expected to settle within six measurements.
    EXPECT_LE(probes.size(), 6);
    EXPECT_EQ(found.value(QStringLiteral("Target")).toString(), QStringLiteral("0.97"));
    // The count the search event reports must equal the number of probe events printed, so none
    // are hidden or invented.
    EXPECT_EQ(found.value(QStringLiteral("Probes")).toInt(), probes.size());
    // The chosen CRF is one the search measured and found good enough.
    bool measured = false;
    // The last probe whose Crf equals the chosen one decides. If the chosen CRF was never probed,
    // measured stays false and the check fails.
    for (const QJsonObject &probe : probes)
        if (probe.value(QStringLiteral("Crf")) == found.value(QStringLiteral("Crf")))
            measured = probe.value(QStringLiteral("Reached")).toBool();
    EXPECT_TRUE(measured) << out.Text().toStdString();
    // A size prediction is expected even though no encode ran.
    EXPECT_GT(found.value(QStringLiteral("PredictedBytes")).toDouble(), 0);
    // The source must stay the only file in its folder.
    EXPECT_EQ(FilesIn(media), QStringList {QStringLiteral("small.mp4")});

    // A target of 0.8 lies below the accepted range, so the argument is refused before any work.
    const CliOutcome refused
        = RunCli({QStringLiteral("search"), QStringLiteral("--settings-dir"),
                  dir.filePath(QStringLiteral("settings")), QStringLiteral("--target-ssim"),
                  QStringLiteral("0.8"), clip});
    // Exit code 2 marks the refused argument. The error text must name the range 0.900 to 0.999.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("0.900～0.999")))
        << refused.Text().toStdString();
}

TEST(TargetQualityCli, AMinimumSavingSkipsAFileThatIsAlreadySmall)
{
    QTemporaryDir dir;
    const QString media = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(media);
    const QString clip = SmallClip(media);
    ASSERT_FALSE(clip.isEmpty());
    // The source bytes are taken before the run, so the last check can show the file is byte for
    // byte unchanged.
    const QByteArray before = [&] {
        QFile file(clip);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The source was already encoded at CRF 35. At a target SSIM of 0.98, the test expects the
    // predicted saving to fall short of --min-saving 30, so the file is skipped.
    const CliOutcome out
        = RunCli({QStringLiteral("run"), QStringLiteral("--settings-dir"),
                  dir.filePath(QStringLiteral("settings")), QStringLiteral("--target-ssim"),
                  QStringLiteral("0.98"), QStringLiteral("--min-saving"), QStringLiteral("30"),
                  QStringLiteral("--no-audio"), QStringLiteral("--json"), clip});
    // Skipping a file still counts as a successful run, so the exit code is 0.
    ASSERT_EQ(out.code, 0) << out.Text().toStdString();
    EXPECT_EQ(out.Summary().value(QStringLiteral("Skipped")).toInt(), 1)
        << out.Text().toStdString();
    EXPECT_EQ(out.Summary().value(QStringLiteral("Succeeded")).toInt(), 0);
    const QJsonObject skipped = out.Events(QStringLiteral("skipped")).value(0);
    // The Status begins with the predicted-saving message. The Reason must show which CRF the
    // target SSIM 0.98 mapped to.
    EXPECT_TRUE(skipped.value(QStringLiteral("Status"))
                    .toString()
                    .startsWith(QStringLiteral("预计仅节省 ")))
        << out.Text().toStdString();
    EXPECT_TRUE(skipped.value(QStringLiteral("Reason"))
                    .toString()
                    .contains(QStringLiteral("目标 SSIM 0.98 → CRF ")))
        << out.Text().toStdString();
    // Nothing written beside the source, and the source as it was.
    EXPECT_EQ(FilesIn(media), QStringList {QStringLiteral("small.mp4")});
    // The source is reopened after the run to compare it with the bytes read before.
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
