// The probe against the real ffprobe on small files made by the real ffmpeg, and against fake
// tools for what ffprobe cannot be made to do (hang, fail, print rubbish).
#include "core/MediaProbe.h"
#include "core/MediaDescription.h"
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "platform/TukError.h"

#include "FakeTool.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using tuk::MediaInfo;
using tuk::MediaProbe;
using tuk::OperationCanceled;
using tuk::ProcessRunner;
using tuk::RunContext;
using tuk::RunControl;
using tuk::TukError;
using tuk::test::writeScript;

namespace {

// Tests MediaProbe::Read two ways: against the system's ffprobe, reading small clips that make()
// renders with ffmpeg from lavfi test sources, and against shell scripts written in ffprobe's
// place for hangs, failures and bad output. Every input is built in the fixture's temporary
// folder, which goes away with the fixture. Successful reads are checked field by field on the
// returned MediaInfo. Failures are turned into their TukError message by failureOf and compared by
// prefix. The timing tests call Read on another thread so that RunControl pauses and stop requests
// can reach it while it waits.
class MediaProbeTest : public ::testing::Test
{
protected:
    // Runs the real ffmpeg with `arguments` followed by the output file `name`.
    QString make(const QString &name, QStringList arguments)
    {
        // The output goes into the fixture's temporary folder, so every test starts from an empty
        // folder.
        const QString path = dir.filePath(name);
        // The two prepends put "-v error" ahead of the inputs, so ffmpeg only reports errors, and
        // those reach result.Error for the failure message below.
        arguments.prepend(QStringLiteral("error"));
        arguments.prepend(QStringLiteral("-v"));
        // -y lets a test write the same name twice without ffmpeg stopping to ask; the output path
        // must come last.
        arguments << QStringLiteral("-y") << path;
        const auto result = ProcessRunner::Run(ffmpeg, arguments, RunContext {});
        // EXPECT rather than ASSERT, so the path is still returned and the later Read reports its
        // own failure too.
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        return path;
    }

    // Builds the four arguments that open a lavfi filter graph as an input. Several calls can be
    // chained with + to give one input each.
    static QStringList lavfi(const char *source)
    {
        return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QString::fromLatin1(source)};
    }

    // The returned text keeps a Read that wrongly succeeds visible in the comparison output,
    // instead of a bare mismatch.
    QString failureOf(const MediaProbe &probe, const QString &path)
    {
        try {
            probe.Read(path);
        } catch (const TukError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }

    // Everything make() and writeScript create lives here and is removed with the fixture.
    QTemporaryDir dir;
    // Both tools are looked up by name with an empty first argument.
    const QString ffmpeg = ProcessRunner::FindTool(QString(), QStringLiteral("ffmpeg"));
    const MediaProbe probe {ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe"))};
};

// Turns a list of C strings into a QStringList, so ffmpeg options can be written inline and joined
// with + to lavfi() inputs.
QStringList args(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromLatin1(item);
    return list;
}

} // namespace

TEST_F(MediaProbeTest, VideoWithAudioGivesEveryField)
{
    const QString path
        = make(QStringLiteral("clip.mp4"),
               lavfi("testsrc2=s=160x96:r=25:d=2") + lavfi("sine=f=440:d=2:sample_rate=48000")
                   + args({"-c:v", "libx264", "-pix_fmt", "yuv420p", "-color_primaries", "bt709",
                           "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv",
                           "-c:a", "aac", "-b:a", "96k", "-ac", "2", "-shortest"}));
    // The clip has one H.264 video stream and one stereo AAC stream, both 2 s long.
    const MediaInfo info = probe.Read(path);
    EXPECT_EQ(info.Path, path);
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.AudioCount, 1);
    EXPECT_EQ(info.Width, 160);
    EXPECT_EQ(info.Height, 96);
    EXPECT_NEAR(info.Duration, 2.0, 0.1);
    EXPECT_EQ(info.Fps, 25);
    EXPECT_EQ(info.PixelFormat, QStringLiteral("yuv420p"));
    EXPECT_EQ(info.MaxChannels, 2);
    EXPECT_EQ(info.Primaries, QStringLiteral("bt709"));
    EXPECT_EQ(info.Transfer, QStringLiteral("bt709"));
    EXPECT_EQ(info.Matrix, QStringLiteral("bt709"));
    EXPECT_EQ(info.Range, QStringLiteral("tv"));
    EXPECT_EQ(info.SampleAspect, 1);
    EXPECT_EQ(info.Rotation, 0);
    EXPECT_EQ(info.VideoEncoding, QStringLiteral("h264"));
    ASSERT_EQ(info.AudioTracks.size(), 1);
    EXPECT_EQ(info.AudioTracks[0].Codec, QStringLiteral("aac"));
    EXPECT_EQ(info.AudioTracks[0].Channels, 2);
    // The AAC encoder does not hit -b:a 96k exactly, so only a band around it is checked.
    EXPECT_GT(info.AudioTracks[0].BitRate, 50000);
    EXPECT_LT(info.AudioTracks[0].BitRate, 130000);
    EXPECT_NEAR(info.AudioTracks[0].Duration, 2.0, 0.1);
    // A bt709 transfer is not HDR.
    EXPECT_FALSE(info.Hdr());
    EXPECT_EQ(info.TrackLabel(), QStringLiteral("视频＋音频"));
}

TEST_F(MediaProbeTest, MatroskaAudioTakesBitRateAndDurationFromTags)
{
    // The Matroska muxer stores stream durations only as DURATION tags; BPS is set as a tag.
    const QString path
        = make(QStringLiteral("tags.mkv"),
               lavfi("sine=d=1.5") + args({"-c:a", "flac", "-metadata:s:a:0", "BPS=123456"}));
    const MediaInfo info = probe.Read(path);
    EXPECT_FALSE(info.HasVideo);
    ASSERT_EQ(info.AudioTracks.size(), 1);
    EXPECT_EQ(info.AudioTracks[0].BitRate, 123456);
    // Exact equality holds here because the duration comes from the tag's text, not from counting
    // samples.
    EXPECT_EQ(info.AudioTracks[0].Duration, 1.5);
    EXPECT_EQ(info.AudioTracks[0].Codec, QStringLiteral("flac"));
}

TEST_F(MediaProbeTest, TagLongerThanAMegabyteIsReadWithTheRest)
{
    // ffprobe writes the tag's value on one line of its JSON. A value this long cannot travel
    // as a command-line argument, so it comes from a metadata file.
    const QString metadata = dir.filePath(QStringLiteral("metadata.txt"));
    QFile file(metadata);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1100 × 1000 bytes is 1.1 MB on the tag's single line, just over a megabyte.
    file.write(";FFMETADATA1\ncomment=" + QByteArray(1100 * 1000, 'c') + "\n");
    file.close();
    const QString path = make(QStringLiteral("comment.mkv"),
                              lavfi("testsrc2=s=160x96:r=25:d=1") + args({"-f", "ffmetadata", "-i"})
                                  + QStringList {metadata}
                                  + args({"-map", "0", "-map_metadata", "1", "-c:v", "libx264"}));
    // The read must still succeed and give the video fields, so the oversized line must not break
    // the parse.
    const MediaInfo info = probe.Read(path);
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.Width, 160);
    EXPECT_NEAR(info.Duration, 1.0, 0.1);
}

TEST_F(MediaProbeTest, Mp3WithCoverIsAudioOnly)
{
    // A single PNG frame, used as the cover picture.
    const QString cover
        = make(QStringLiteral("cover.png"), lavfi("testsrc2=s=160x96") + args({"-frames:v", "1"}));
    const QString path
        = make(QStringLiteral("song.mp3"),
               lavfi("sine=d=1") + args({"-i"}) + QStringList {cover}
                   + args({"-map", "0", "-map", "1", "-c:a", "libmp3lame", "-b:a", "128k", "-c:v",
                           "png", "-disposition:v", "attached_pic"}));
    const MediaInfo info = probe.Read(path);
    // The cover art is not counted as video.
    EXPECT_FALSE(info.HasVideo);
    // Fps still reads 25 while Width stays 0.
    EXPECT_EQ(info.Fps, 25);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(info.AudioCount, 1);
    EXPECT_EQ(info.AudioTracks[0].Codec, QStringLiteral("mp3"));
    EXPECT_EQ(info.AudioTracks[0].BitRate, 128000);
    EXPECT_EQ(info.TrackLabel(), QStringLiteral("音频"));
}

TEST_F(MediaProbeTest, PcmWavAndSeveralAudioStreams)
{
    const QString wav
        = make(QStringLiteral("pcm.wav"),
               lavfi("sine=d=1:sample_rate=48000") + args({"-ac", "2", "-c:a", "pcm_s24le"}));
    const MediaInfo pcm = probe.Read(wav);
    ASSERT_EQ(pcm.AudioTracks.size(), 1);
    // Uncompressed PCM: 48000 samples/s × 24 bits × 2 channels = 2 304 000 bit/s.
    EXPECT_EQ(pcm.AudioTracks[0].BitRate, 2304000);
    EXPECT_EQ(pcm.AudioTracks[0].Channels, 2);

    const QString multi
        = make(QStringLiteral("multi.mkv"),
               lavfi("testsrc2=s=160x96:d=1") + lavfi("sine=d=1") + lavfi("sine=d=1")
                   + args({"-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-c:a:0",
                           "aac", "-c:a:1", "ac3", "-ac:a:1", "6", "-ac:a:0", "1"}));
    const MediaInfo info = probe.Read(multi);
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(info.AudioCount, 2);
    // MaxChannels is the larger of the tracks' 1 and 6.
    EXPECT_EQ(info.MaxChannels, 6);
    ASSERT_EQ(info.AudioTracks.size(), 2);
    EXPECT_EQ(info.AudioTracks[0].Codec, QStringLiteral("aac"));
    EXPECT_EQ(info.AudioTracks[1].Codec, QStringLiteral("ac3"));
    EXPECT_EQ(info.AudioTracks[1].Channels, 6);
    for (const auto &track : info.AudioTracks)
        EXPECT_GT(track.Duration, 0.9);
}

TEST_F(MediaProbeTest, RotationComesFromTheDisplayMatrix)
{
    const QString plain = make(QStringLiteral("plain.mp4"),
                               lavfi("testsrc2=s=160x96:d=1") + args({"-c:v", "libx264"}));
    // -c copy keeps the encoded stream unchanged and only adds the rotate tag to the first video
    // stream.
    const QString rotated = make(QStringLiteral("rotated.mp4"),
                                 args({"-i"}) + QStringList {plain}
                                     + args({"-c", "copy", "-metadata:s:v:0", "rotate=90"}));
    const MediaInfo info = probe.Read(rotated);
    // Only the size of the turn is checked, since its sign depends on the direction convention.
    EXPECT_EQ(std::abs(info.Rotation), 90);
    // A quarter turn swaps 160×96 into a 96-wide, 160-high display.
    EXPECT_EQ(info.DisplaySize(), (tuk::DisplaySize {96, 160}));
}

TEST_F(MediaProbeTest, StillImageCorruptFileAndMissingFileFail)
{
    const QString still
        = make(QStringLiteral("still.png"), lavfi("testsrc2=s=160x96") + args({"-frames:v", "1"}));
    // A one-frame PNG has no duration, so the probe refuses it with the duration message.
    EXPECT_EQ(failureOf(probe, still),
              QStringLiteral("无法确定素材时长，不支持直播流或无时长输入。"));

    // writeScript is used here only to put these bytes into a file with a movie's extension.
    const QString corrupt = writeScript(dir, QStringLiteral("corrupt.mp4"), "\x01\x02 not a movie");
    const QString message = failureOf(probe, corrupt);
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法读取媒体：")));
    // ffprobe's own error text is carried after the message prefix.
    EXPECT_TRUE(message.contains(QStringLiteral("Invalid data"))) << message.toStdString();

    EXPECT_TRUE(failureOf(probe, dir.filePath(QStringLiteral("missing.mp4")))
                    .startsWith(QStringLiteral("无法读取媒体：")));
}

TEST_F(MediaProbeTest, FakeToolFailuresGiveClearMessages)
{
    const struct
    {
        const char *body;
        QString message;
    } cases[] = {
        {"echo 'first reason' >&2; echo 'second' >&2; exit 1",
         QStringLiteral("无法读取媒体：first reason\nsecond\n")},
        {"echo 'this is not json'", QStringLiteral("无法解析 ffprobe 的输出：")},
        {"echo '{\"streams\": \"none\"}'", QStringLiteral("无法解析 ffprobe 的输出：")},
        // Floods standard output: the reply is cut at the collection limit and is no JSON.
        {"printf '{\"streams\": ['; yes '{}, ' | head -n 1000000; echo '{}]}'",
         QStringLiteral("无法解析 ffprobe 的输出：")},
    };
    for (const auto &c : cases) {
        // Each case rewrites the same script name in the folder, so every probe runs the body of
        // its own case.
        const MediaProbe fake(writeScript(dir, QStringLiteral("ffprobe"), c.body));
        // Compared by prefix, since messages may go on with details after the part given in the
        // case.
        EXPECT_TRUE(failureOf(fake, QStringLiteral("x.mp4")).startsWith(c.message)) << c.body;
    }
    // No file exists at this path, so the probe cannot start the tool at all.
    const MediaProbe missing(dir.filePath(QStringLiteral("no-such-ffprobe")));
    EXPECT_TRUE(failureOf(missing, QStringLiteral("x.mp4")).startsWith(QStringLiteral("无法启动")));
}

TEST_F(MediaProbeTest, HangingProbeIsCancelledByItsActiveTimeout)
{
    // The second argument is the active-time limit; the script would otherwise sleep for a minute.
    const MediaProbe hanging(writeScript(dir, QStringLiteral("ffprobe"), "sleep 60"), 300ms);
    const auto start = std::chrono::steady_clock::now();
    // Running out of time is reported as a cancellation, not as a TukError failure.
    EXPECT_THROW(hanging.Read(QStringLiteral("x.mp4")), OperationCanceled);
    // Ten seconds is far below the script's sixty, so the limit must have ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(MediaProbeTest, PausedTimeDoesNotCountTowardsTheTimeout)
{
    // The fake ffprobe answers once it is let go; the limit is 3 s of active time; it is paused
    // for 4 s right after it starts. Paused time counted, the limit would end it while paused.
    const QString reply = writeScript(dir, QStringLiteral("reply.json"),
                                      R"({"format": {"duration": "3"}, "streams": [
                                          {"codec_type": "audio", "codec_name": "aac"}]})");
    // The script creates this file as soon as it runs, so the test knows when to pause it.
    const QString started = dir.filePath(QStringLiteral("started"));
    // The script polls for this file every 20 ms and replies only once it exists.
    const QString release = dir.filePath(QStringLiteral("release"));
    const QString tool = writeScript(
        dir, QStringLiteral("ffprobe"),
        "touch '" + QFile::encodeName(started) + "'\nuntil [ -e '" + QFile::encodeName(release)
            + "' ]; do sleep 0.02; done\ntail -n +2 '" + reply.toUtf8() + "'");
    const MediaProbe slow(tool, 3s);
    RunControl control;
    std::stop_source stop;
    // Read runs on another thread so this thread can pause and resume it while it waits.
    auto probing = std::async(std::launch::async, [&] {
        return slow.Read(QStringLiteral("x.mp4"), RunContext {stop.get_token(), &control});
    });
    // eventually polls until the script has created the started file.
    const bool running = tuk::test::eventually([&] { return QFile::exists(started); });
    if (running)
        control.Toggle();
    // Let go at once: only the pause holds it back now.
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(running);
    // Four seconds paused is more than the 3 s limit, and the probe must still be running.
    EXPECT_EQ(probing.wait_for(4s), std::future_status::timeout);
    control.Toggle();
    ASSERT_EQ(probing.wait_for(10s), std::future_status::ready);
    // The duration comes from the reply file the script prints.
    EXPECT_EQ(probing.get().Duration, 3);

    // Cancelling a paused probe ends it with the cancellation, not a failure.
    control.Toggle();
    // This read starts while the control is already paused. The release file still exists, so only
    // the pause holds it back.
    auto cancelled = std::async(std::launch::async, [&] {
        return slow.Read(QStringLiteral("x.mp4"), RunContext {stop.get_token(), &control});
    });
    // Gives the second read time to start its process before the stop is asked for.
    std::this_thread::sleep_for(100ms);
    // The same stop_source serves both reads; the first had already finished before this point.
    stop.request_stop();
    ASSERT_EQ(cancelled.wait_for(5s), std::future_status::ready);
    EXPECT_THROW(cancelled.get(), OperationCanceled);
}
