// Encoder selection: test order, the per-run cache, notes, time-out without paused time,
// cancellation and a missing tool. A small script stands in for ffmpeg where a working or
// hanging hardware encoder has to be forced; the real ffmpeg shows the fallback end to end.
#include "core/EncoderChoice.h"
#include "core/EncoderForecast.h"

#include "core/RunControl.h"
#include "platform/TukError.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include "FakeTool.h"
#include "ManualClock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

using namespace tuk;
using namespace tuk::EncoderService;
using namespace std::chrono_literals;

namespace {

class EncoderChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A stand-in ffmpeg that logs its arguments, exits 0 for the `works` encoder, sleeps for the
    // `hangs` encoder and fails for every other.
    QString fakeFfmpeg(const char *works, const char *hangs = "none")
    {
        m_log = m_dir.filePath(QStringLiteral("calls.log"));
        return test::writeScript(m_dir, QStringLiteral("ffmpeg"),
                                 QByteArray("echo \"$*\" >> '") + QFile::encodeName(m_log) + "'\n"
                                     + "for a in \"$@\"; do\n  case \"$a\" in\n    " + works
                                     + ") exit 0;;\n    " + hangs + ") touch '"
                                     + QFile::encodeName(m_dir.filePath(QStringLiteral("hanging")))
                                     + "'; sleep 60; exit 0;;\n  esac\ndone\nexit 1");
    }

    QStringList calls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The encoder each logged call tested.
    QStringList testedEncoders() const
    {
        QStringList names;
        for (const QString &call : calls()) {
            const QStringList args = call.split(u' ');
            names << args.value(args.indexOf(QStringLiteral("-c:v")) + 1);
        }
        return names;
    }

    static EncodeOptions gpu(VideoCodec codec, int crf = 23)
    {
        EncodeOptions o;
        o.ApplyPreset(Preset::ArchiveStandard);
        o.Codec = codec;
        o.Engine = Engine::Gpu;
        o.Quality = crf;
        return o;
    }

    QTemporaryDir m_dir;
    QString m_log;
};

const QString NoGpu = QStringLiteral("硬件不可用，已回退CPU");

// Tests that force a hardware outcome through the stand-in tool must not depend on the devices
// of the machine they run on.
bool EveryDevice(QStringView)
{
    return true;
}

} // namespace

TEST_F(EncoderChoiceTest, NoWorkingGpuTestsEachVendorOnceForEachQuality)
{
    const QString ffmpeg = fakeFfmpeg("none");
    EncoderTestCache cache(EveryDevice);
    const EncodeOptions h265 = gpu(VideoCodec::H265);
    EXPECT_EQ(ChooseEncoder(ffmpeg, h265, cache, {}),
              (EncoderChoice {QStringLiteral("libx265"), NoGpu}));
    EXPECT_EQ(testedEncoders(),
              (QStringList {QStringLiteral("hevc_nvenc"), QStringLiteral("hevc_qsv"),
                            QStringLiteral("hevc_amf")}));
    // The next job with the same quality starts without a test.
    EXPECT_EQ(ChooseEncoder(ffmpeg, h265, cache, {}).Encoder, QStringLiteral("libx265"));
    EXPECT_EQ(calls().size(), 3);
    // 23.0 is stored as "23.0": another key, so the tests run again; so does CRF 24.
    EncodeOptions scaled = h265;
    scaled.Quality = Decimal::mustParse(u"23.0");
    ChooseEncoder(ffmpeg, scaled, cache, {});
    EXPECT_EQ(calls().size(), 6);
    ChooseEncoder(ffmpeg, gpu(VideoCodec::H265, 24), cache, {});
    EXPECT_EQ(calls().size(), 9);
    // A fresh cache (a new queue run) tests again.
    EncoderTestCache next(EveryDevice);
    ChooseEncoder(ffmpeg, h265, next, {});
    EXPECT_EQ(calls().size(), 12);
}

TEST_F(EncoderChoiceTest, FamilyWithoutADeviceFailsWithoutStartingTheTool)
{
    // Only Quick Sync's render node exists: the other two fail as if tested, with the same note.
    const QString ffmpeg = fakeFfmpeg("none");
    QStringList asked;
    EncoderTestCache cache([&asked](QStringView family) {
        asked << family.toString();
        return family == u"qsv";
    });
    const EncodeOptions h264 = gpu(VideoCodec::H264);
    EXPECT_EQ(ChooseEncoder(ffmpeg, h264, cache, {}),
              (EncoderChoice {QStringLiteral("libx264"), NoGpu}));
    EXPECT_EQ(testedEncoders(), QStringList {QStringLiteral("h264_qsv")});
    EXPECT_EQ(
        asked,
        (QStringList {QStringLiteral("nvenc"), QStringLiteral("qsv"), QStringLiteral("amf")}));
    // The failures are remembered like tested ones.
    EXPECT_EQ(ChooseEncoder(ffmpeg, h264, cache, {}).Note, NoGpu);
    EXPECT_EQ(asked.size(), 3);

    // No device at all: no ffmpeg start, even one that could not be started.
    EncoderTestCache none([](QStringView) { return false; });
    EXPECT_EQ(ChooseEncoder(m_dir.filePath(QStringLiteral("missing")), h264, none, {}),
              (EncoderChoice {QStringLiteral("libx264"), NoGpu}));
}

TEST_F(EncoderChoiceTest, FirstWorkingVendorWinsAndIsRemembered)
{
    const QString ffmpeg = fakeFfmpeg("h264_qsv");
    EncoderTestCache cache(EveryDevice);
    EncodeOptions h264 = gpu(VideoCodec::H264);
    h264.SetQuality(Decimal::mustParse(u"-2.5"), true);
    EXPECT_EQ(ChooseEncoder(ffmpeg, h264, cache, {}),
              (EncoderChoice {QStringLiteral("h264_qsv"), {}}));
    EXPECT_EQ(calls(),
              (QStringList {
                  QStringLiteral("-hide_banner -loglevel error -nostdin -f lavfi -i "
                                 "color=black:s=640x360:r=25 -frames:v 2 -an -c:v h264_nvenc "
                                 "-preset p5 -rc vbr -b:v 2.5M -pix_fmt yuv420p -f null -"),
                  QStringLiteral("-hide_banner -loglevel error -nostdin -f lavfi -i "
                                 "color=black:s=640x360:r=25 -frames:v 2 -an -c:v h264_qsv -preset "
                                 "medium -b:v 2.5M -pix_fmt nv12 -f null -")}));
    EXPECT_EQ(ChooseEncoder(ffmpeg, h264, cache, {}).Encoder, QStringLiteral("h264_qsv"));
    EXPECT_EQ(calls().size(), 2);
}

TEST_F(EncoderChoiceTest, NoTestWhenTheCpuIsChosen)
{
    const QString ffmpeg = fakeFfmpeg("none");
    EncoderTestCache cache(EveryDevice);
    EncodeOptions x264 = gpu(VideoCodec::H264);
    x264.Engine = Engine::Cpu;
    EXPECT_EQ(ChooseEncoder(ffmpeg, x264, cache, {}),
              (EncoderChoice {QStringLiteral("libx264"), {}}));
    EncodeOptions high;
    high.ApplyPreset(Preset::ArchiveHigh);
    high.Engine = Engine::Gpu;
    EXPECT_EQ(
        ChooseEncoder(ffmpeg, high, cache, {}),
        (EncoderChoice {QStringLiteral("libx265"), QStringLiteral("10bit422留档自动使用CPU")}));
    for (VideoCodec codec : {VideoCodec::H264, VideoCodec::H265}) {
        EncodeOptions audioOnly = gpu(codec);
        audioOnly.Video = false;
        EXPECT_EQ(ChooseEncoder(ffmpeg, audioOnly, cache, {}),
                  (EncoderChoice {SoftwareEncoder(audioOnly), {}}));
    }
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(EncoderChoiceTest, RealToolWithoutHardwareFallsBack)
{
    EncoderTestCache cache;
    const EncoderChoice choice
        = ChooseEncoder(test::FfmpegPath(), gpu(VideoCodec::H264), cache, {});
    // This machine has no usable GPU encoder; if one ever appears it must be a hardware name.
    if (choice.Encoder.startsWith(u"lib"))
        EXPECT_EQ(choice, (EncoderChoice {QStringLiteral("libx264"), NoGpu}));
    else
        EXPECT_TRUE(choice.Encoder.startsWith(u"h264_")) << choice.Encoder.toStdString();
}

TEST_F(EncoderChoiceTest, MissingFfmpegFailsTheChoice)
{
    EncoderTestCache cache(EveryDevice);
    EXPECT_THROW(ChooseEncoder(m_dir.filePath(QStringLiteral("no-ffmpeg")), gpu(VideoCodec::H265),
                               cache, {}),
                 TukError);
}

TEST_F(EncoderChoiceTest, CancellationEndsTheChoice)
{
    const QString ffmpeg = fakeFfmpeg("none", "hevc_nvenc");
    EncoderTestCache cache(EveryDevice);
    std::stop_source stop;
    // Cancelled once the hanging test runs, not before it starts.
    std::jthread canceller([this, &stop] {
        test::eventually([this] { return !calls().isEmpty(); });
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(ChooseEncoder(ffmpeg, gpu(VideoCodec::H265), cache, {stop.get_token(), nullptr}),
                 OperationCanceled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    // Nothing was learned about the cancelled encoder.
    EXPECT_FALSE(cache.Lookup(QStringLiteral("hevc_nvenc:23")).has_value());
}

TEST_F(EncoderChoiceTest, HangingTestIsStoppedAtItsActiveLimit)
{
    // The stand-in would report success after its 60 s sleep: only the limit makes it fail. The
    // limit's clock moves only once the hanging test runs, so the quick ones never meet it.
    const QString ffmpeg = fakeFfmpeg("hevc_amf", "hevc_nvenc");
    EncoderTestCache cache(EveryDevice);
    test::ManualClock clock;
    auto choosing = std::async(std::launch::async, [&] {
        return ChooseEncoder(ffmpeg, gpu(VideoCodec::H265), cache, {}, 500ms, clock);
    });
    ASSERT_TRUE(
        test::eventually([&] { return QFile::exists(m_dir.filePath(QStringLiteral("hanging"))); }));
    ASSERT_TRUE(clock.AwaitWaiters(1));
    clock.Advance(500ms);
    ASSERT_EQ(choosing.wait_for(60s), std::future_status::ready);
    const EncoderChoice choice = choosing.get();
    EXPECT_EQ(choice, (EncoderChoice {QStringLiteral("hevc_amf"), {}}));
    EXPECT_EQ(cache.Lookup(QStringLiteral("hevc_nvenc:23")), std::optional<bool>(false));
    EXPECT_EQ(testedEncoders(),
              (QStringList {QStringLiteral("hevc_nvenc"), QStringLiteral("hevc_qsv"),
                            QStringLiteral("hevc_amf")}));
}

TEST_F(EncoderChoiceTest, PausedTimeDoesNotCountAgainstTheLimit)
{
    // A test that ends only when it is let go, under a 2 s limit: 1 s of it active, then paused
    // for far longer than the limit. The paused time would end it on its limit; with it not
    // counted the test is still running when it is resumed and let go, and succeeds.
    const QString started = m_dir.filePath(QStringLiteral("started"));
    const QString release = m_dir.filePath(QStringLiteral("release"));
    const QString ffmpeg = test::writeScript(
        m_dir, QStringLiteral("ffmpeg"),
        "case \"$*\" in *hevc_nvenc*)\n  touch '" + QFile::encodeName(started) + "'\n  until [ -e '"
            + QFile::encodeName(release) + "' ]; do sleep 0.02; done\n  exit 0;;\nesac\nexit 1");
    EncoderTestCache cache(EveryDevice);
    RunControl control;
    test::ManualClock clock;
    auto choosing = std::async(std::launch::async, [&] {
        return ChooseEncoder(ffmpeg, gpu(VideoCodec::H265), cache, {{}, &control}, 2s, clock);
    });
    // Whatever fails below, the stand-in runs on and ends, so the choice can be waited for.
    const auto letGo = [&] {
        if (control.IsPaused())
            control.Toggle();
        QFile(release).open(QIODevice::WriteOnly);
    };
    struct AtEnd
    {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } letGoAtEnd {letGo};
    ASSERT_TRUE(test::eventually([&] { return QFile::exists(started); }));
    ASSERT_TRUE(clock.AwaitWaiters(1));
    clock.Advance(1s);
    control.Toggle();
    clock.Advance(10s);
    letGo();
    ASSERT_EQ(choosing.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(choosing.get(), (EncoderChoice {QStringLiteral("hevc_nvenc"), {}}));
}

TEST(EncoderForecast, PreviewsNameTheEncoderARunIsKnownToChoose)
{
    using EncoderService::EncoderForecast;
    EncodeOptions gpuH264;
    gpuH264.SetEncoding(1);
    EncodeOptions gpuH265 = gpuH264;
    gpuH265.SetEncoding(0);
    EncodeOptions cpu = gpuH264;
    cpu.SetEncoding(2);
    EncodeOptions archive = gpuH264;
    archive.Preset = Preset::ArchiveHigh;
    EncodeOptions audioOnly = gpuH264;
    audioOnly.Video = false;

    const EncoderForecast unknown;
    const EncoderForecast noDevice
        = EncoderForecast::FromDevices([](QStringView) { return false; });
    const EncoderForecast oneDevice
        = EncoderForecast::FromDevices([](QStringView family) { return family == u"qsv"; });
    EncoderForecast failedTest = oneDevice;
    failedTest.Learn(gpuH264, QStringLiteral("libx264"));
    EncoderForecast passedTest = noDevice;
    passedTest.Learn(gpuH264, QStringLiteral("h264_qsv"));

    const struct
    {
        const char *name;
        const EncoderForecast &forecast;
        const EncodeOptions &options;
        QString expected;
    } cases[] = {
        {"unknown gpu h264", unknown, gpuH264, {}},
        {"unknown cpu", unknown, cpu, QStringLiteral("libx264")},
        {"unknown archive", unknown, archive, QStringLiteral("libx264")},
        {"audio only", noDevice, audioOnly, {}},
        {"no device h264", noDevice, gpuH264, QStringLiteral("libx264")},
        {"no device h265", noDevice, gpuH265, QStringLiteral("libx265")},
        {"a device, not yet tested", oneDevice, gpuH264, {}},
        {"hardware test failed", failedTest, gpuH264, QStringLiteral("libx264")},
        {"other codec still untested", failedTest, gpuH265, {}},
        {"hardware served", passedTest, gpuH264, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.forecast.ExpectedEncoder(c.options), c.expected) << c.name;
}
