// The target-quality search with the real ffmpeg: easy pictures get a higher CRF than noisy
// ones, a short file is measured whole, and a stop leaves no sample behind.
#include "core/QualityTarget.h"

#include "core/MediaProbe.h"
#include "platform/TukError.h"
#include "support/MediaFixtures.h"
#include "support/Polling.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace tuk;

namespace {

// Generates two clips once for the whole suite: an easy 5-second test pattern, and a noisy
// 3-second fractal. Both are encoded with libx264 at CRF 10 so the search starts from
// near-lossless input.
class QualityTargetSearch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held by a raw static pointer so the folder outlives every test in the suite;
        // TearDownTestSuite deletes it.
        folder = new QTemporaryDir;
        const QStringList x264 {QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                                QStringLiteral("-crf"),     QStringLiteral("10"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        // Temporal, uniform noise makes every frame hard to compress. "-t 3" bounds the mandelbrot
        // source, which has no duration of its own.
        const QStringList made = test::GenerateMedia(
            folder->path(),
            QList<test::MediaRecipe> {
                {QStringLiteral("easy.mp4"), {QStringLiteral("testsrc2=s=320x240:r=12:d=5")}, x264},
                {QStringLiteral("noisy.mp4"),
                 {QStringLiteral(
                     "mandelbrot=s=320x240:r=12,format=yuv420p,noise=alls=30:allf=t+u")},
                 QStringList {QStringLiteral("-t"), QStringLiteral("3")} + x264},
            });
        // value() gives an empty string if fewer files were made, so a generation failure surfaces
        // in the tests rather than as an out-of-range access.
        easyPath = made.value(0);
        noisyPath = made.value(1);
    }
    static void TearDownTestSuite() { delete folder; }

    // Builds a search for `path` with the archive preset, no audio, H.264 through libx264 and a
    // target SSIM of 0.98. It probes the file for its duration and writes samples under `work`.
    static QualitySearchRequest request(const QString &path, const QString &work)
    {
        EncodeOptions options;
        options.ApplyPreset(Preset::ArchiveStandard);
        options.Audio = false;
        options.Codec = VideoCodec::H264;
        options.SetTargetSsim(Decimal::mustParse(u"0.98"));
        return {test::FfmpegPath(),
                MediaProbe(test::FfprobePath()).Read(path),
                options,
                QStringLiteral("libx264"),
                std::nullopt,
                work};
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline QString easyPath, noisyPath;
};

} // namespace

TEST(QualityTargetSamples, SpreadOverTheFileOrTheWholeOfAShortOne)
{
    const struct
    {
        double duration;
        QList<QualitySample> samples;
    } cases[] = {
        {5, {{0, 5}}},
        {11.9, {{0, 11.9}}},
        {20, {{6.167, 1}, {12.833, 1}}},
        {40, {{9.5, 1}, {19.5, 1}, {29.5, 1}}},
        {180, {{43.5, 3}, {88.5, 3}, {133.5, 3}}},
        {1000, {{248, 4}, {498, 4}, {748, 4}}},
        {0, {}},
    };
    // Files up to 11.9 s are measured whole as one sample. Longer files get evenly spaced samples
    // whose length grows with duration: two 1-second samples at 20 s, three at 40 s, then 3 s each
    // at 180 s and 4 s each at 1000 s. Zero duration gives no samples. At 40 s, for example, the
    // three starts are ten seconds apart: 9.5, 19.5, 29.5.
    for (const auto &c : cases)
        EXPECT_EQ(QualityTarget::Samples(c.duration), c.samples) << c.duration;
}

TEST_F(QualityTargetSearch, EasyPicturesGetAHigherCrfThanNoisyOnes)
{
    QTemporaryDir work;
    QList<int> started;
    QualitySearchHooks hooks;
    // Records each probe number as it starts, so the count and order can be matched to the probes
    // in the result.
    hooks.Starting = [&](int number) {
        started << number;
    };
    const QualitySearchResult easy
        = QualityTarget::Search(request(easyPath, work.path()), hooks, {});
    const QualitySearchResult noisy
        = QualityTarget::Search(request(noisyPath, work.path()), {}, {});

    // A 5-s file is one sample: the whole of it.
    EXPECT_EQ(easy.Samples, (QList<QualitySample> {{0, 5}}));
    EXPECT_TRUE(easy.Reached);
    EXPECT_TRUE(noisy.Reached);
    // The easy pattern can take more compression while still reaching 0.98, so its chosen CRF must
    // be higher.
    EXPECT_GT(easy.Crf, noisy.Crf);
    for (const QualitySearchResult *result : {&easy, &noisy}) {
        EXPECT_GE(result->Ssim, 0.98);
        EXPECT_LE(result->Probes.size(), QualityTarget::MaximumProbes);
        EXPECT_GE(result->Crf, QualityTarget::MinimumCrf);
        EXPECT_LE(result->Crf, QualityTarget::MaximumCrf);
        EXPECT_GT(result->PredictedBytes, 0);
        // The chosen CRF is the highest measured that reached the target, and every higher
        // one measured fell short.
        for (const QualityProbe &probe : result->Probes) {
            EXPECT_EQ(probe.Reached, probe.Ssim >= 0.98);
            if (probe.Crf > result->Crf) {
                EXPECT_FALSE(probe.Reached) << probe.Crf.toString().toStdString();
            }
        }
    }
    // Only the easy search had hooks. Each probe triggers one Starting call, numbered from 1.
    EXPECT_EQ(started.size(), easy.Probes.size());
    EXPECT_EQ(started.value(0), 1);
    // Every sample and trial encode must be removed, leaving the work folder empty after a
    // finished search.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(QualityTargetSearch, AStopWhileASampleExistsLeavesNothing)
{
    QTemporaryDir work;
    std::stop_source stop;
    auto search = std::async(std::launch::async, [&] {
        return QualityTarget::Search(request(noisyPath, work.path()), {},
                                     {stop.get_token(), nullptr});
    });
    // True once any subfolder of the work folder holds a file, meaning the search has started
    // writing a sample.
    const auto sampleExists = [&] {
        for (const QString &inner :
             QDir(work.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (!QDir(work.filePath(inner)).entryList(QDir::Files).isEmpty())
                return true;
        return false;
    };
    ASSERT_TRUE(test::eventually(sampleExists, std::chrono::seconds(60)));
    // Stopping only after a sample file exists makes the test cover cleanup of a half-written
    // sample, not a stop before any work.
    stop.request_stop();
    EXPECT_THROW(search.get(), OperationCanceled);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
}
