// The frame check with the real ffmpeg: a faithful encode passes, other pictures fail, and the
// cases that start no tool or cannot run one.
#include "core/FrameComparison.h"

#include "core/EncoderArguments.h"
#include "core/MediaProbe.h"
#include "platform/TukError.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace tuk;

namespace {

// A 160×96, 2 s, 25 fps source; an honest re-encode of it; and a clip of other pictures.
class FrameCheckWithFfmpeg : public ::testing::Test
{
protected:
    // Runs once before any test of the suite. It generates a near-lossless 2 s testsrc2 clip (crf
    // 12) and a 2 s mandelbrot clip with audio dropped, then re-encodes the source at crf 23 to
    // get the encode every faithful-encode test checks. All three files sit in one temporary
    // folder that lives for the whole suite.
    static void SetUpTestSuite()
    {
        // Allocated here and deleted in TearDownTestSuite, so the generated clips outlast each
        // single test and vanish with the folder at the end.
        folder = new QTemporaryDir;
        const QStringList made = test::GenerateMedia(
            folder->path(),
            QList<test::MediaRecipe> {
                {QStringLiteral("source.mp4"),
                 {QStringLiteral("testsrc2=s=160x96:r=25:d=2")},
                 {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                  QStringLiteral("12"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}},
                {QStringLiteral("other.mp4"),
                 {QStringLiteral("mandelbrot=s=160x96:r=25"), QStringLiteral("anullsrc")},
                 {QStringLiteral("-t"), QStringLiteral("2"), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-an")}},
            });
        // QList::value yields an empty string when generation made fewer files than asked, instead
        // of reading out of range; the tests then fail on the bad path.
        sourcePath = made.value(0);
        otherPath = made.value(1);
        encodedPath = folder->filePath(QStringLiteral("encoded.mp4"));
        // Source and re-encode share size, rate and length, so any drop in SSIM comes from the
        // second compression alone.
        const auto encoded
            = test::RunTool(test::FfmpegPath(),
                            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                             sourcePath, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                             QStringLiteral("-crf"), QStringLiteral("23"), encodedPath});
        // A failed encode stops the set-up here; the tests then run against a missing encoded.mp4
        // and fail there.
        ASSERT_TRUE(encoded.Ok()) << encoded.Describe().toStdString();
    }
    static void TearDownTestSuite() { delete folder; }

    // Built by hand to match the generated clip, so these checks do not rely on MediaProbe.
    // Duration 2.0 gives two expected samples at one sample per second.
    static MediaInfo source()
    {
        MediaInfo info;
        info.Path = sourcePath;
        info.HasVideo = true;
        info.Width = 160;
        info.Height = 96;
        info.Duration = 2.0;
        info.Fps = 25;
        return info;
    }

    // Every test starts from the same ArchiveStandard options; a test changes only its own copy.
    static EncodeOptions options()
    {
        EncodeOptions options;
        options.ApplyPreset(Preset::ArchiveStandard);
        return options;
    }

    // Static inline members are shared by all tests of the suite and filled once by
    // SetUpTestSuite.
    static inline QTemporaryDir *folder = nullptr;
    static inline QString sourcePath, otherPath, encodedPath;
};

} // namespace

// Passing no stop token ({}) lets the check run to the end; the callback records every line the
// check reports.
TEST_F(FrameCheckWithFfmpeg, FaithfulEncodePasses)
{
    QStringList logged;
    // The callback takes this lock before appending, so calls coming from any thread never touch
    // the list at the same time.
    std::mutex lock;
    const auto result
        = FrameComparison::Check(test::FfmpegPath(), source(), encodedPath, options(), std::nullopt,
                                 [&](const QString &line) {
                                     std::lock_guard guard(lock);
                                     logged << line;
                                 },
                                 {});
    EXPECT_TRUE(result.Passed) << result.Detail.toStdString();
    // One sample per second of the 2 s clip, matching ExpectedSamples(2.0, 25).
    EXPECT_EQ(result.Samples, 2);
    EXPECT_GT(result.Minimum, 0.9);
    EXPECT_LE(result.Minimum, 1.0);
    // The minimum is printed with four decimals ('f', 4), so the text must be rebuilt from the
    // same double rather than from a literal.
    EXPECT_EQ(result.Detail,
              QStringLiteral("每秒画面检查：2/2 个样本，最低 SSIM ")
                  + QString::number(result.Minimum, 'f', 4));
    // Each sample produces one statistics line beginning "SSIM n:<number> ", so exactly two such
    // lines must have been logged.
    EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^SSIM n:\\d+ "))).size(), 2);
}

// The reference pictures the encode takes as its second output give the very samples the check
// computed from the source, stored by x264 (a libx264 run) or FFV1 (any other); the check then
// reads only them and the output.
TEST_F(FrameCheckWithFfmpeg, ReferenceTakenDuringTheEncodeGivesTheSameSamples)
{
    // Probed rather than hand-built, so the argument builders see the same stream facts a real run
    // would.
    const MediaInfo probed = MediaProbe(test::FfprobePath()).Read(sourcePath);
    EncodeOptions whole = options();
    whole.Audio = false; // the source has none
    EncodeOptions halved = whole;
    // Audio is cleared again after ApplyPreset, so the preset cannot turn audio back on for a
    // source that has none.
    halved.ApplyPreset(Preset::ShareSmall);
    halved.Audio = false;
    // Two sizes crossed with two run encoders: the size tests that scaling is applied equally to
    // the reference, and the encoder picks how the reference is stored.
    const struct
    {
        const char *name;
        EncodeOptions encode;
        // The run's encoder, which decides how the reference pictures are stored.
        const char16_t *encoder;
        const char16_t *storedAs;
    } cases[] = {
        {"whole size, libx264 run", whole, u"libx264", u"h264"},
        {"halved, libx264 run", halved, u"libx264", u"h264"},
        {"whole size, other run", whole, u"libx265", u"ffv1"},
        {"halved, other run", halved, u"libx265", u"ffv1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EncodeOptions &encode = c.encode;
        // Both paths are reused by every case; removing them at the end of the loop keeps one case
        // from reading the files of the one before.
        const QString output = folder->filePath(QStringLiteral("output.mp4"));
        const QString reference = folder->filePath(QStringLiteral("reference.mkv"));
        // The output itself is always x264's: only the reference's storage follows the encoder.
        const QStringList arguments
            = EncoderService::BuildArguments(probed, encode, QStringLiteral("libx264"), output,
                                             std::nullopt, std::nullopt)
            + FrameComparison::ReferenceOutputArguments(probed, encode, std::nullopt, reference,
                                                        QString::fromUtf16(c.encoder));
        const auto encoded = test::RunTool(test::FfmpegPath(), arguments);
        ASSERT_TRUE(encoded.Ok()) << encoded.Describe().toStdString();

        // An empty `from` makes the check compute its samples from the source; a path makes it
        // read the stored reference instead. Only "SSIM " lines are kept, so the two runs' sample
        // lists can be compared line by line.
        const auto check = [&](const QString &from, QStringList &samples) {
            std::mutex lock;
            return FrameComparison::Check(
                test::FfmpegPath(), probed, output, encode, std::nullopt,
                [&](const QString &line) {
                    std::lock_guard guard(lock);
                    if (line.startsWith(QStringLiteral("SSIM ")))
                        samples << line;
                },
                {}, from);
        };
        QStringList fromSource;
        QStringList fromReference;
        const FrameCheckResult old = check({}, fromSource);
        const FrameCheckResult now = check(reference, fromReference);
        // Equal results and equal lines show that reading the reference loses nothing against
        // decoding the source again.
        EXPECT_EQ(now, old);
        EXPECT_EQ(fromReference, fromSource);
        EXPECT_EQ(fromSource.size(), 2);
        EXPECT_TRUE(now.Passed) << now.Detail.toStdString();
        // Probing the reference shows how it was stored: h264 after a libx264 run, ffv1 after any
        // other.
        const MediaInfo stored = MediaProbe(test::FfprobePath()).Read(reference);
        EXPECT_EQ(stored.VideoEncoding, QString::fromUtf16(c.storedAs));
        QFile::remove(output);
        QFile::remove(reference);
    }
}

// The mandelbrot pictures share size and length with the source but not content, so both samples
// are taken yet the minimum SSIM falls under the floor. The detail then ends with the floor suffix
// and not the anomaly one.
TEST_F(FrameCheckWithFfmpeg, OtherPicturesFail)
{
    const auto result = FrameComparison::Check(test::FfmpegPath(), source(), otherPath, options(),
                                               std::nullopt, {}, {});
    EXPECT_FALSE(result.Passed);
    EXPECT_EQ(result.Samples, 2);
    EXPECT_TRUE(result.Detail.endsWith(QStringLiteral("；未达到 0.90")))
        << result.Detail.toStdString();
}

TEST_F(FrameCheckWithFfmpeg, NoVideoOrNoToolOrCancelled)
{
    // A path inside the temporary folder that is never created, so any attempt to start it fails.
    const QString missingTool = folder->filePath(QStringLiteral("no-ffmpeg"));
    auto audioOnly = options();
    audioOnly.Video = false;
    // With video output turned off, the check returns its fixed no-video result before it needs
    // the tool, so the missing path does not throw.
    EXPECT_EQ(
        FrameComparison::Check(missingTool, source(), encodedPath, audioOnly, std::nullopt, {}, {}),
        (FrameCheckResult {false, 0, 0, QStringLiteral("没有可对比的视频画面")}));
    auto noVideo = source();
    noVideo.HasVideo = false;
    // A source without video takes the same early exit, even with video output on.
    EXPECT_EQ(
        FrameComparison::Check(missingTool, noVideo, encodedPath, options(), std::nullopt, {}, {})
            .Detail,
        QStringLiteral("没有可对比的视频画面"));

    // Only with video on both sides does the check start the tool; the exception type is left open
    // here.
    EXPECT_ANY_THROW(FrameComparison::Check(missingTool, source(), encodedPath, options(),
                                            std::nullopt, {}, {}));

    // The stop is requested before the call, so the real ffmpeg is never given the chance to
    // finish and OperationCanceled is thrown.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(FrameComparison::Check(test::FfmpegPath(), source(), encodedPath, options(),
                                        std::nullopt, {}, {stop.get_token(), nullptr}),
                 OperationCanceled);
}
