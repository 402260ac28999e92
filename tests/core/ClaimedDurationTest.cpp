// Lengths a file only claims: a variable bit rate MP3 without a length header, whose length
// ffprobe estimates from the bit rate, and a container header claiming far more than the media
// holds. The encode follows the real media, never the claim.
#include "core/EncodeRun.h"

#include "core/EncoderArguments.h"
#include "core/MediaProbe.h"
#include "support/ErrorText.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace tuk;

namespace {

class ClaimedDuration : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        media = new QTemporaryDir;
        // Five seconds of silence then five of loud noise, without the header that records the
        // length: ffprobe takes the quiet start's bit rate for the whole file.
        vbrMp3 = test::GenerateMedia(
            media->path(),
            {QStringLiteral("vbr.mp3"),
             {QStringLiteral("anoisesrc=d=10:a=1:c=white")},
             {QStringLiteral("-af"), QStringLiteral("volume='if(lt(t,5),0,1)':eval=frame"),
              QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"),
              QStringLiteral("0"), QStringLiteral("-write_xing"), QStringLiteral("0")}});
        // One second of sound in a Matroska file whose header says a minute.
        claimingMinute = test::GenerateMedia(media->path(),
                                             {QStringLiteral("claim.mka"),
                                              {QStringLiteral("sine=d=1")},
                                              {QStringLiteral("-c:a"), QStringLiteral("aac")}});
        QFile file(claimingMinute);
        if (file.open(QIODevice::ReadWrite)) {
            QByteArray bytes = file.readAll();
            // The segment's Duration element: its id, an 8-byte float size, then the value in
            // milliseconds, big-endian.
            const qsizetype at = bytes.indexOf(QByteArray("\x44\x89\x88", 3));
            if (at >= 0) {
                const double claimed = 60000.0;
                quint64 bits = 0;
                std::memcpy(&bits, &claimed, sizeof bits);
                qToBigEndian(bits, bytes.data() + at + 3);
                file.seek(0);
                file.write(bytes);
            } else {
                claimingMinute.clear();
            }
        }
    }
    static void TearDownTestSuite() { delete media; }

    void SetUp() override
    {
        ASSERT_FALSE(vbrMp3.isEmpty());
        ASSERT_FALSE(claimingMinute.isEmpty());
        ASSERT_TRUE(dir.isValid());
        environment.Ffmpeg = test::FfmpegPath();
        environment.Ffprobe = test::FfprobePath();
        environment.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
        options.ApplyPreset(Preset::ArchiveStandard);
        options.SetEncoding(2); // x264 on the CPU
        options.HeightMode = true;
        options.Size = 96;
        options.AudioMode = AudioMode::Aac192;
    }

    // A copy of the fixture in the task folder, probed as the program probes added files.
    MediaInfo Source(const QString &fixture)
    {
        const QString path = dir.filePath(QFileInfo(fixture).fileName());
        EXPECT_TRUE(QFile::copy(fixture, path));
        return MediaProbe(environment.Ffprobe, MediaProbe::DefaultActiveLimit, environment.Ffmpeg)
            .Read(path);
    }

    EncodeResult Encode(const MediaInfo &info)
    {
        return EncoderService::Encode({.Environment = environment,
                                       .Source = info,
                                       .Options = options,
                                       .QueuedSources = {info.Path},
                                       .Claimed = &claimed});
    }

    static double ProbedSeconds(const QString &path)
    {
        return test::ProbeJson(path)
            .value(QStringLiteral("format"))
            .toObject()
            .value(QStringLiteral("duration"))
            .toString()
            .toDouble();
    }

    static inline QTemporaryDir *media = nullptr;
    static inline QString vbrMp3;
    static inline QString claimingMinute;
    QTemporaryDir dir;
    EncodeEnvironment environment;
    ClaimedOutputs claimed;
    EncodeOptions options;
};

} // namespace

TEST_F(ClaimedDuration, VbrMp3WithoutLengthHeaderCompressesToItsRealLength)
{
    // The fixture shows the fault: ffprobe's estimate is far from the ten real seconds.
    ASSERT_GT(ProbedSeconds(vbrMp3), 15.0);

    const MediaInfo info = Source(vbrMp3);
    EXPECT_NEAR(info.Duration, 10.0, 0.2);
    ASSERT_EQ(info.AudioTracks.size(), 1);
    EXPECT_NEAR(info.AudioTracks[0].Duration, 10.0, 0.2);

    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "with a black picture" : "as audio");
        options.Video = video;
        EncodeResult result;
        const QString failure = tuk::testing::errorOf([&] { result = Encode(info); });
        ASSERT_EQ(failure, QStringLiteral("(no error)"));
        EXPECT_EQ(result.Info.HasVideo, video);
        EXPECT_NEAR(ProbedSeconds(result.Output), 10.0, 0.3);
        QFile::remove(result.Output);
    }
}

TEST_F(ClaimedDuration, ALengthTheMediaDoesNotHoldIsNeverPaddedWithPicture)
{
    const MediaInfo info = Source(claimingMinute);
    ASSERT_NEAR(info.Duration, 60.0, 0.5) << "the claim is what the container reports";

    // The made-up picture ends with the real sound, so the output cannot pass as the claimed
    // minute: the run fails its check instead of delivering a black tail.
    options.Video = true;
    const QStringList arguments = EncoderService::BuildArguments(
        info, options, QStringLiteral("libx264"), dir.filePath(QStringLiteral("x.mp4")), {}, {});
    EXPECT_TRUE(arguments.contains(QStringLiteral("-shortest")))
        << arguments.join(u' ').toStdString();
    EXPECT_EQ(tuk::testing::errorOf([&] { Encode(info); }), QStringLiteral("输出时长校验失败。"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList {QStringLiteral("claim.mka")});
}
