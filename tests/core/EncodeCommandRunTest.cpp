// The built command lines really run: for a matrix of option sets the arguments are built for a
// software encoder, the real ffmpeg encodes tiny generated media, and the probed output must have
// the requested tracks, size, frame rate, pixel format and colour tags.
#include "core/EncoderArguments.h"
#include "core/OutputShape.h"

#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tuk;
using namespace tuk::test;

namespace {

// The generated clips, each with the facts handed to the argument builder, and the two table
// files.
struct Fixtures
{
    MediaInfo av; // video + one stereo track
    MediaInfo silent; // video only
    MediaInfo audio; // one audio track only
    MediaInfo three; // video + three audio tracks
    MediaInfo hdr; // HDR10 (PQ) 10-bit video
    MediaInfo rotated; // video carrying a quarter-turn rotation
    LutFiles luts;
};

// Builds the media facts by hand instead of probing: 160x96 at 25 fps, one second, yuv420p for
// video, zero sizes and no pixel format without video. They must match what makeFixtures
// generates, because the expected output sizes follow from them.
MediaInfo facts(const QString &path, bool video, int audioCount)
{
    MediaInfo info;
    info.Path = path;
    info.HasVideo = video;
    info.AudioCount = audioCount;
    info.Width = video ? 160 : 0;
    info.Height = video ? 96 : 0;
    info.Duration = 1;
    info.Fps = 25;
    info.PixelFormat = video ? QStringLiteral("yuv420p") : QString();
    return info;
}

// A small colour table that darkens red and green, so the blend has something to mix.
void writeCube(const QString &path)
{
    // ASSERT_TRUE in a void helper only leaves this function; the failure is caught later by the
    // HasFailure check.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "LUT_3D_SIZE 2\n";
    // A size-2 table has 8 entries with red changing fastest; red is scaled by 0.9 and green by
    // 0.8, blue is left as it is.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                text += QByteArray::number(r * 0.9) + ' ' + QByteArray::number(g * 0.8) + ' '
                    + QByteArray::number(b) + '\n';
    file.write(text);
}

Fixtures makeFixtures(const QString &dir)
{
    const QString video = QStringLiteral("testsrc2=s=160x96:r=25:d=1");
    const auto sine = [](int frequency) {
        return QStringLiteral("sine=f=%1:r=48000:d=1").arg(frequency);
    };
    const QStringList h264 {QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                            QStringLiteral("-preset"),  QStringLiteral("ultrafast"),
                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    const QStringList aac {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"),
                           QStringLiteral("2")};
    // GenerateMedia returns the paths in the order listed, which is what the indexes 0 to 4 below
    // rely on.
    const QStringList paths = GenerateMedia(
        dir,
        {
            {QStringLiteral("av.mp4"), {video, sine(440)}, h264 + aac},
            {QStringLiteral("silent.mp4"), {video}, h264},
            {QStringLiteral("audio.m4a"), {sine(330)}, aac},
            {QStringLiteral("three.mkv"),
             {video, sine(220), sine(440), sine(880)},
             QStringList {QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                          QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:a"),
                          QStringLiteral("-map"), QStringLiteral("3:a")}
                 + h264 + aac},
            {QStringLiteral("hdr.mkv"),
             {video},
             {QStringLiteral("-c:v"), QStringLiteral("libx265"), QStringLiteral("-preset"),
              QStringLiteral("ultrafast"), QStringLiteral("-x265-params"),
              QStringLiteral("log-level=error"), QStringLiteral("-pix_fmt"),
              QStringLiteral("yuv420p10le"), QStringLiteral("-color_primaries"),
              QStringLiteral("bt2020"), QStringLiteral("-color_trc"), QStringLiteral("smpte2084"),
              QStringLiteral("-colorspace"), QStringLiteral("bt2020nc"),
              QStringLiteral("-color_range"), QStringLiteral("tv")}},
        });
    Fixtures f;
    f.av = facts(paths[0], true, 1);
    f.silent = facts(paths[1], true, 0);
    f.audio = facts(paths[2], false, 1);
    f.three = facts(paths[3], true, 3);
    // The HDR clip has no audio, and its 10-bit format and PQ colour tags are copied by hand to
    // match the encode settings above.
    f.hdr = facts(paths[4], true, 0);
    f.hdr.PixelFormat = QStringLiteral("yuv420p10le");
    f.hdr.Primaries = QStringLiteral("bt2020");
    f.hdr.Transfer = QStringLiteral("smpte2084");
    f.hdr.Matrix = QStringLiteral("bt2020nc");
    f.hdr.Range = QStringLiteral("tv");

    // The container's display matrix turns the picture a quarter; only a stream copy sets it.
    const QString rotated = QDir(dir).filePath(QStringLiteral("rotated.mp4"));
    // Copies av as a stream with rotate=90 on its first video stream, and the facts give Rotation
    // 90 to match.
    const ToolRun run
        = RunTool(FfmpegPath(),
                  {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                   QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                   QStringLiteral("-i"), paths[0], QStringLiteral("-c"), QStringLiteral("copy"),
                   QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), rotated});
    // A failure is recorded, not fatal; the test stops at its HasFailure check instead.
    EXPECT_TRUE(run.Ok()) << run.Describe().toStdString();
    f.rotated = facts(rotated, true, 1);
    f.rotated.Rotation = 90;

    // Table files in a folder whose name needs every kind of filter escaping.
    const QString lutFolder = QDir(dir).filePath(QStringLiteral("luts [v2], a;b's"));
    // The folder name holds brackets, a comma, a semicolon and a quote, so the built filter must
    // escape each of them.
    QDir().mkpath(lutFolder);
    f.luts.Lut1 = lutFolder + QStringLiteral("/one.cube");
    f.luts.Lut2 = lutFolder + QStringLiteral("/two.cube");
    writeCube(f.luts.Lut1);
    writeCube(f.luts.Lut2);
    return f;
}

struct Colours
{
    const char *primaries;
    const char *transfer;
    const char *matrix;
    const char *range;
};

// One encode: source picks a fixture, change edits options that start from the ArchiveStandard
// preset, and the fields after encoder are the expected output, given by position in the table.
struct Case
{
    const char *name;
    std::function<MediaInfo(const Fixtures &)> source;
    std::function<void(EncodeOptions &)> change;
    const char *encoder;
    // Expected output; a video width of 0 means no video track.
    int width = 0;
    int height = 0;
    const char *pixelFormat = "yuv420p";
    const char *frameRate = "25/1";
    int audioTracks = 1;
    const char *audioCodec = "aac";
    int audioChannels = 2;
    std::optional<Colours> colours = std::nullopt;
    // With a trial range the expected length is its Duration() instead of one second.
    std::optional<TrialRange> trial = std::nullopt;
    bool withLuts = false;
};

EncodeOptions presetOptions(Preset preset)
{
    EncodeOptions o;
    o.ApplyPreset(preset);
    return o;
}

// seen goes up only for streams of the wanted type, because && stops early; with video, audio,
// audio, index 1 of "audio" is the third stream. Returns an empty object when there is none.
QJsonObject streamOf(const QJsonObject &probe, const QString &type, int index = 0)
{
    int seen = 0;
    for (const QJsonValue &value : probe.value(u"streams").toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream.value(u"codec_type").toString() == type && seen++ == index)
            return stream;
    }
    return {};
}

int countOf(const QJsonObject &probe, const QString &type)
{
    int count = 0;
    for (const QJsonValue &value : probe.value(u"streams").toArray())
        count += value.toObject().value(u"codec_type").toString() == type;
    return count;
}

// The rotation of the first side data entry that has one, or 0 when none has; every output is
// expected to be 0.
int rotationOf(const QJsonObject &stream)
{
    for (const QJsonValue &data : stream.value(u"side_data_list").toArray()) {
        if (data.toObject().contains(u"rotation"))
            return data.toObject().value(u"rotation").toInt();
    }
    return 0;
}

} // namespace

TEST(EncodeCommandRun, EveryOptionSetEncodesWithTheRealTool)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Fixtures go in an "in" subfolder, outputs in "out", and the test stops here if any fixture
    // step failed.
    const Fixtures fixtures = makeFixtures(dir.filePath(QStringLiteral("in")));
    ASSERT_FALSE(HasFailure());

    const auto av = [](const Fixtures &f) {
        return f.av;
    };
    const Colours sdr {"bt709", "bt709", "bt709", "tv"};
    const Colours pq {"bt2020", "smpte2084", "bt2020nc", "tv"};
    // Positional expectations: width, height, pixel format, frame rate, audio tracks, audio codec,
    // channels, colours, trial, tables.
    const std::vector<Case> cases = {
        {"archive high, h265", av, [](EncodeOptions &o) { o = presetOptions(Preset::ArchiveHigh); },
         "libx265", 160, 96, "yuv422p10le"},
        {"archive high, h264", av,
         [](EncodeOptions &o) {
             o = presetOptions(Preset::ArchiveHigh);
             o.Codec = VideoCodec::H264;
         },
         "libx264", 160, 96, "yuv422p10le"},
        {"archive standard, CRF", av, [](EncodeOptions &) {}, "libx265", 160, 96},
        {"share large, no upscale", av,
         [](EncodeOptions &o) { o = presetOptions(Preset::ShareLarge); }, "libx264", 160, 96},
        {"share small, bit rate, upscaled height, custom MP3", av,
         [](EncodeOptions &o) {
             // With NoUpscale off and Size 192 the 160x96 source is expected to grow to 320x192.
             o = presetOptions(Preset::ShareSmall);
             o.SetQuality(Decimal::mustParse(u"-0.25"), true);
             o.NoUpscale = false;
             o.Size = 192;
             o.AudioMode = AudioMode::Custom;
             o.CustomAudioCodec = AudioCodec::Mp3;
             o.CustomAudioBitrate = Decimal::mustParse(u"96.5");
         },
         "libx264", 320, 192, "yuv420p", "25/1", 1, "mp3"},
        {"quarter turn at half size", av,
         [](EncodeOptions &o) {
             // Half of 160x96 is 80x48, which after a quarter turn is expected as 48x80.
             o.Size = 2;
             o.Transform = VideoTransform::Clockwise90;
         },
         "libx264", 48, 80},
        {"rotated source is encoded upright", [](const Fixtures &f) { return f.rotated; },
         [](EncodeOptions &) {}, "libx264", 96, 160},
        {"rotated source turned back", [](const Fixtures &f) { return f.rotated; },
         [](EncodeOptions &o) { o.Transform = VideoTransform::CounterClockwise90; }, "libx264", 160,
         96},
        {"half turn, mirror off, frame rate 12.5", av,
         [](EncodeOptions &o) {
             o.Transform = VideoTransform::Rotate180;
             // A frame rate of 12.5 is expected to show up in the probe as 25/2.
             o.SetFrameRate(Decimal::mustParse(u"12.5"), true);
             o.AudioMode = AudioMode::Aac192;
         },
         "libx265", 160, 96, "yuv420p", "25/2"},
        {"mirror, size 75", av,
         [](EncodeOptions &o) {
             o.Transform = VideoTransform::MirrorHorizontal;
             // 75 percent of 160x96 is the expected 120x72.
             o.Size = 75;
             o.AudioMode = AudioMode::Mp3256;
         },
         "libx264", 120, 72, "yuv420p", "25/1", 1, "mp3"},
        {"three tracks mixed to MP3", [](const Fixtures &f) { return f.three; },
         [](EncodeOptions &o) { o.AudioMode = AudioMode::Mp3128; }, "libx264", 160, 96, "yuv420p",
         "25/1", 1, "mp3"},
        {"three tracks kept with AAC", [](const Fixtures &f) { return f.three; },
         [](EncodeOptions &o) { o.AudioMode = AudioMode::Aac320; }, "libx264", 160, 96, "yuv420p",
         "25/1", 3},
        {"silent audio for a video without audio", [](const Fixtures &f) { return f.silent; },
         [](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; }, "libx264", 160, 96},
        {"video without audio, audio off", [](const Fixtures &f) { return f.silent; },
         [](EncodeOptions &o) { o.Audio = false; }, "libx264", 160, 96, "yuv420p", "25/1", 0},
        {"black video for an audio-only source", [](const Fixtures &f) { return f.audio; },
         [](EncodeOptions &o) {
             // The audio-only source has no picture size; asked for height 96, the made-up black
             // picture is expected at 170x96.
             o.HeightMode = true;
             o.Size = 96;
         },
         "libx265", 170, 96},
        {"look-up tables at 100 and 50", av,
         [](EncodeOptions &o) {
             o.LoadLut1 = true;
             o.LoadLut2 = true;
             // Both tables are loaded, the second at half strength; the loop checks that lut3d
             // shows up in the arguments.
             o.Lut2Strength = 50;
         },
         "libx264", 160, 96, "yuv420p", "25/1", 1, "aac", 2, std::nullopt, std::nullopt, true},
        {"look-up table at 150 after a quarter turn", av,
         [](EncodeOptions &o) {
             o.LoadLut2 = true;
             // A strength of 150 together with a quarter turn, so the expected size is 96x160.
             o.Lut2Strength = 150;
             o.Transform = VideoTransform::CounterClockwise90;
         },
         "libx264", 96, 160, "yuv420p", "25/1", 1, "aac", 2, std::nullopt, std::nullopt, true},
        {"HDR10 to SDR", [](const Fixtures &f) { return f.hdr; },
         [](EncodeOptions &o) {
             o = presetOptions(Preset::ShareLarge);
             o.HdrToSdr = true;
         },
         "libx264", 160, 96, "yuv420p", "25/1", 1, "aac", 2, sdr},
        {"HDR10 kept in the 10-bit archive", [](const Fixtures &f) { return f.hdr; },
         [](EncodeOptions &o) {
             // The archive preset keeps the 10-bit 4:2:2 format and the PQ tags; with audio off it
             // expects no audio track, so the codec and channel values are not checked.
             o = presetOptions(Preset::ArchiveHigh);
             o.Audio = false;
         },
         "libx265", 160, 96, "yuv422p10le", "25/1", 0, "", 0, pq},
        {"trial segment", av, [](EncodeOptions &) {}, "libx264", 160, 96, "yuv420p", "25/1", 1,
         "aac", 2, std::nullopt, TrialRange {0.4, 0.9}},
        {"audio only, copied", av, [](EncodeOptions &o) { o.Video = false; }, "libx264", 0, 0, "",
         "", 1, "aac"},
        {"audio only, three tracks to AAC", [](const Fixtures &f) { return f.three; },
         [](EncodeOptions &o) {
             o.Video = false;
             o.AudioMode = AudioMode::Custom;
             // Three tracks stay three with the custom AAC bit rate, while the MP3 case after it
             // mixes them into one.
             o.CustomAudioBitrate = 64;
         },
         "libx264", 0, 0, "", "", 3, "aac"},
        {"audio only, MP3 mix", [](const Fixtures &f) { return f.three; },
         [](EncodeOptions &o) {
             o.Video = false;
             o.AudioMode = AudioMode::Mp3256;
         },
         "libx264", 0, 0, "", "", 1, "mp3"},
    };

    QList<ToolCall> calls;
    QStringList outputs;
    // All command lines are built first and then run together, four at a time, and probed in one
    // batch; runs and probes share the index of their case.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const MediaInfo source = c.source(fixtures);
        EncodeOptions options = presetOptions(Preset::ArchiveStandard);
        c.change(options);
        const QString output = dir.filePath(
            QStringLiteral("out/%1%2").arg(i).arg(PathTemplates::OutputExtension(source, options)));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        QStringList args = EncoderService::BuildArguments(
            source, options, QLatin1String(c.encoder), output,
            c.withLuts ? std::optional<LutFiles>(fixtures.luts) : std::nullopt, c.trial);
        if (c.withLuts) {
            EXPECT_TRUE(args.join(u' ').contains(u"lut3d")) << c.name;
        }
        // Progress goes to standard output; the test only needs the result.
        args.replace(args.indexOf(QStringLiteral("pipe:1")), QStringLiteral("pipe:2"));
        // Prepended in reverse order, so the arguments start with -loglevel error.
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-loglevel"));
        calls << ToolCall {FfmpegPath(), args};
        outputs << output;
    }
    const QList<ToolRun> runs = RunTools(calls, 4);
    const QList<QJsonObject> probes = ProbeJson(outputs);

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // ASSERT inside the loop ends the whole test at the first encode that failed.
        ASSERT_TRUE(runs[i].Ok()) << runs[i].Describe().toStdString();
        const QJsonObject &probe = probes[i];
        ASSERT_FALSE(probe.isEmpty()) << "output cannot be probed";

        const int videoTracks = countOf(probe, QStringLiteral("video"));
        EXPECT_EQ(videoTracks, c.width > 0 ? 1 : 0);
        if (c.width > 0 && videoTracks == 1) {
            const QJsonObject video = streamOf(probe, QStringLiteral("video"));
            EXPECT_EQ(video.value(u"width").toInt(), c.width);
            EXPECT_EQ(video.value(u"height").toInt(), c.height);
            EXPECT_EQ(video.value(u"pix_fmt").toString(), QLatin1String(c.pixelFormat));
            EXPECT_EQ(video.value(u"r_frame_rate").toString(), QLatin1String(c.frameRate));
            // Even the rotated source must come out with no rotation tag: the turn is applied to
            // the picture instead.
            EXPECT_EQ(rotationOf(video), 0);
            if (c.colours) {
                EXPECT_EQ(video.value(u"color_primaries").toString(),
                          QLatin1String(c.colours->primaries));
                EXPECT_EQ(video.value(u"color_transfer").toString(),
                          QLatin1String(c.colours->transfer));
                EXPECT_EQ(video.value(u"color_space").toString(), QLatin1String(c.colours->matrix));
                EXPECT_EQ(video.value(u"color_range").toString(), QLatin1String(c.colours->range));
            }
        }
        EXPECT_EQ(countOf(probe, QStringLiteral("audio")), c.audioTracks);
        // Each expected audio track is checked for codec and channel count.
        for (int a = 0; a < c.audioTracks; ++a) {
            const QJsonObject audio = streamOf(probe, QStringLiteral("audio"), a);
            EXPECT_EQ(audio.value(u"codec_name").toString(), QLatin1String(c.audioCodec));
            EXPECT_EQ(audio.value(u"channels").toInt(), c.audioChannels);
        }
        const double expected = c.trial ? c.trial->Duration() : 1.0;
        const double duration
            = probe.value(u"format").toObject().value(u"duration").toString().toDouble();
        // Allows 0.12 s either way around the expected length.
        EXPECT_NEAR(duration, expected, 0.12);
    }
}

TEST(EncodeCommandRun, LookUpTableWhoseNameEndsInASpaceIsNeverTakenForAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = GenerateMedia(
        dir.path(),
        {QStringLiteral("grey.mp4"),
         {QStringLiteral("color=c=gray:s=64x64:r=25:d=0.2")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
          QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}});
    ASSERT_FALSE(clip.isEmpty());
    // Two tables: one under the plain name, the one chosen under the same name with a space at
    // the end.
    const QString plain = dir.filePath(QStringLiteral("solid.cube"));
    // Two tables that differ only in the trailing space of the chosen one.
    for (const QString &path : {plain, plain + u' '}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Eight identical entries, one for each corner of a size-2 table.
        file.write("LUT_3D_SIZE 2\n" + QByteArray("1 0 0\n").repeated(8));
    }

    MediaInfo source = facts(clip, true, 0);
    source.Width = 64;
    source.Height = 64;
    source.Duration = 0.2;
    EncodeOptions options = presetOptions(Preset::ArchiveStandard);
    options.Audio = false;
    options.LoadLut1 = true;
    const QString output = dir.filePath(QStringLiteral("out.mkv"));
    QStringList args = EncoderService::BuildArguments(source, options, QStringLiteral("libx264"),
                                                      output, LutFiles {plain + u' ', {}}, {});
    args.replace(args.indexOf(QStringLiteral("pipe:1")), QStringLiteral("pipe:2"));
    const ToolRun encode = RunTool(
        FfmpegPath(), QStringList {QStringLiteral("-loglevel"), QStringLiteral("error")} + args);
    // ffmpeg tells a table's kind by its extension, and ".cube " is none: the table the path
    // names is looked for and cannot be read, so the encode fails instead of painting the
    // picture with the table of the trimmed name.
    EXPECT_FALSE(encode.Ok()) << encode.Describe().toStdString();
    // The error message quotes the extension together with its trailing space.
    EXPECT_TRUE(encode.Error.contains("'.cube '")) << encode.Describe().toStdString();
}
