// Exact ffmpeg argument lists, one row per case, and the number forms they use.
#include "core/EncoderArguments.h"
#include "core/KeptSubtitles.h"

#include "platform/TukError.h"
#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tuk;
using namespace tuk::EncoderService;

using tuk::testing::dec;
using tuk::testing::presetOptions;

namespace {

// Arguments written blank-separated, as the examples show them.
QStringList args(const char *text)
{
    // Splits on single spaces and drops empty parts, so the blank at the end of each joined
    // literal piece does no harm, but no expected argument can itself contain a space; none of the
    // paths used here do.
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Every case starts from this 1920x1080 source with one audio track, 12.5 s long and tagged
// bt709/tv; these values appear in the expected lists as scale=1920:1080, -t 12.5 and the four
// colour flags.
MediaInfo hd()
{
    MediaInfo info;
    info.Path = QStringLiteral("D:\\clips\\a.mov");
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = 1920;
    info.Height = 1080;
    info.Duration = 12.5;
    info.Primaries = QStringLiteral("bt709");
    info.Transfer = QStringLiteral("bt709");
    info.Matrix = QStringLiteral("bt709");
    info.Range = QStringLiteral("tv");
    return info;
}

// One row of ExactLists: `change` edits copies of hd() and the ArchiveStandard options, then the
// encoder name, output path and optional trial go straight into BuildArguments.
struct Case
{
    const char *what;
    std::function<void(MediaInfo &, EncodeOptions &)> change;
    const char *encoder;
    const char *output;
    std::optional<TrialRange> trial;
    const char *expected;
};

} // namespace

TEST(BuildArguments, ExactLists)
{
    const Case cases[] = {
        {"archive standard on nvenc", [](MediaInfo &, EncodeOptions &) {}, "hevc_nvenc",
         "D:\\out\\.tuk-0123.mp4", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\clips\\a.mov -map 0:v:0 -map 0:a -map_metadata 0 "
         "-map_chapters 0 -sn -dn -vf scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p "
         "-c:v hevc_nvenc -preset p5 -rc vbr -cq 23 -b:v 0 -pix_fmt yuv420p -fps_mode "
         "passthrough -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv "
         "-metadata:s:v:0 rotate=0 -c:a copy -movflags +faststart+use_metadata_tags -t 12.5 "
         "-max_muxing_queue_size 2048 -progress pipe:1 -nostats D:\\out\\.tuk-0123.mp4"},
        {"archive high in software",
         [](MediaInfo &, EncodeOptions &o) { o = presetOptions(Preset::ArchiveHigh); }, "libx265",
         "D:\\out\\.tuk-0123.mkv", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\clips\\a.mov -map 0:v:0 -map 0:a -map_metadata 0 "
         "-map_chapters 0 -sn -dn -vf scale=1920:1080:flags=lanczos,setsar=1,format=yuv422p10le "
         "-c:v libx265 -preset slow -crf 18 -x265-params log-level=error:pools=4 -profile:v "
         "main422-10 -pix_fmt yuv422p10le -fps_mode passthrough -color_primaries bt709 "
         "-color_trc bt709 -colorspace bt709 -color_range tv -metadata:s:v:0 rotate=0 -c:a copy "
         "-t 12.5 -max_muxing_queue_size 2048 -progress pipe:1 -nostats D:\\out\\.tuk-0123.mkv"},
        {"no video in the source",
         [](MediaInfo &s, EncodeOptions &o) {
             // With the source reset there is no video, so the list adds a lavfi black colour
             // input sized like the ShareLarge scale, maps it as 1:v:0 and ends the output with
             // -shortest so it stops with the audio.
             s = MediaInfo {};
             s.Path = QStringLiteral("D:\\m\\song.flac");
             s.AudioCount = 1;
             s.Duration = 3;
             o = presetOptions(Preset::ShareLarge);
         },
         "h264_qsv", "D:\\out\\.tuk-1.mp4", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\m\\song.flac -f lavfi -i "
         "color=c=black:s=1920x1080:r=25 -map 1:v:0 -map 0:a -map_metadata 0 -map_chapters 0 "
         "-sn -dn -vf scale=1920:1080:flags=lanczos,setsar=1,format=nv12 -c:v h264_qsv -preset "
         "medium -global_quality 23 -pix_fmt nv12 -fps_mode passthrough -metadata:s:v:0 "
         "rotate=0 -c:a aac -b:a 320k -movflags +faststart+use_metadata_tags -shortest -t 3 "
         "-max_muxing_queue_size 2048 -progress pipe:1 -nostats D:\\out\\.tuk-1.mp4"},
        {"no audio in the source, no video either",
         [](MediaInfo &s, EncodeOptions &o) {
             // With neither stream present, two lavfi inputs are added: colour as input 1 at the
             // ShareSmall size 1280x720 and anullsrc as input 2. This list has no -shortest, so
             // only -t 3 bounds the length.
             s = MediaInfo {};
             s.Path = QStringLiteral("D:\\m\\empty.mkv");
             s.Duration = 3;
             o = presetOptions(Preset::ShareSmall);
             o.AudioMode = AudioMode::Mp3128;
         },
         "libx264", "D:\\out\\.tuk-1.mp4", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\m\\empty.mkv -f lavfi -i "
         "color=c=black:s=1280x720:r=25 -f lavfi -i anullsrc=r=48000:cl=stereo -map 1:v:0 "
         "-map 2:a:0 -map_metadata 0 -map_chapters 0 -sn -dn -vf "
         "scale=1280:720:flags=lanczos,setsar=1,format=yuv420p -c:v libx264 -preset medium "
         "-crf 27 -pix_fmt yuv420p -fps_mode passthrough -metadata:s:v:0 rotate=0 -c:a "
         "libmp3lame -b:a 128k -ac 2 -movflags +faststart+use_metadata_tags -t 3 "
         "-max_muxing_queue_size 2048 "
         "-progress pipe:1 -nostats D:\\out\\.tuk-1.mp4"},
        {"silent audio for a video without audio",
         [](MediaInfo &s, EncodeOptions &o) {
             // A silent anullsrc input becomes input 1 for audio. The .mkv output shows that
             // -movflags appears only for the MP4-family outputs in these rows.
             s.AudioCount = 0;
             o.AudioMode = AudioMode::Aac192;
         },
         "hevc_nvenc", "D:\\out\\x.mkv", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\clips\\a.mov -f lavfi -i anullsrc=r=48000:cl=stereo "
         "-map 0:v:0 -map 1:a -map_metadata 0 -map_chapters 0 -sn -dn -vf "
         "scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p -c:v hevc_nvenc -preset p5 -rc "
         "vbr -cq 23 -b:v 0 -pix_fmt yuv420p -fps_mode passthrough -color_primaries bt709 "
         "-color_trc bt709 -colorspace bt709 -color_range tv -metadata:s:v:0 rotate=0 -c:a aac "
         "-b:a 192k -shortest -t 12.5 -max_muxing_queue_size 2048 -progress pipe:1 -nostats "
         "D:\\out\\x.mkv"},
        {"three tracks mixed to MP3, bit rate on AMF, trial, frame rate, unset tags",
         [](MediaInfo &s, EncodeOptions &o) {
             // Mp3128 with three tracks mixes them through amix into one labelled stream. A
             // negative quality is a bit rate in Mbps: -2.5 gives -b:v 2.5M, and AMF doubles it
             // for -maxrate 5.0M. The trial {12.5, 42.5} puts -ss 12.5 before -i and gives -t 30.
             // A frame rate turns passthrough into -r 29.97 -fps_mode cfr. Unknown, unspecified or
             // empty tags are left out, leaving only -colorspace. The upper-case .MOV still gets
             // -movflags.
             s.AudioCount = 3;
             s.Duration = 60;
             s.Primaries = QStringLiteral("unknown");
             s.Transfer = QStringLiteral("unspecified");
             s.Range = QString();
             o.AudioMode = AudioMode::Mp3128;
             o.SetQuality(dec("-2.5"), true);
             o.SetFrameRate(dec("29.97"), true);
         },
         "hevc_amf", "D:\\out\\t.MOV", TrialRange {12.5, 42.5},
         "-hide_banner -nostdin -y -ss 12.5 -i D:\\clips\\a.mov -map 0:v:0 -filter_complex "
         "[0:a:0][0:a:1][0:a:2]amix=inputs=3:duration=longest:normalize=1[mp3mix] -map "
         "[mp3mix] -map_metadata 0 -map_chapters 0 -sn -dn -vf "
         "scale=1920:1080:flags=lanczos,setsar=1,format=yuv420p -c:v hevc_amf -quality "
         "balanced -rc vbr_peak -b:v 2.5M -maxrate 5.0M -pix_fmt yuv420p -r 29.97 -fps_mode cfr "
         "-colorspace bt709 -metadata:s:v:0 rotate=0 -c:a libmp3lame -b:a 128k -ac 2 -movflags "
         "+faststart+use_metadata_tags -t 30 -max_muxing_queue_size 2048 -progress pipe:1 -nostats "
         "D:\\out\\t.MOV"},
        {"audio only, custom bit rate, several tracks kept",
         [](MediaInfo &s, EncodeOptions &o) {
             // Without video the list has -vn and no -vf or -c:v, and -map 0:a keeps both tracks.
             // The custom rate 96.50 is written as 96.5k with its trailing zero dropped, unlike
             // the CRF text below.
             s.AudioCount = 2;
             o.Video = false;
             o.AudioMode = AudioMode::Custom;
             o.CustomAudioBitrate = dec("96.50");
         },
         "libx264", "D:\\out\\a.m4a", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\clips\\a.mov -vn -map 0:a -map_metadata 0 "
         "-map_chapters 0 -sn -dn -c:a aac -b:a 96.5k -movflags +faststart+use_metadata_tags -t "
         "12.5 "
         "-max_muxing_queue_size 2048 -progress pipe:1 -nostats D:\\out\\a.m4a"},
        {"video only, HDR to SDR tags",
         [](MediaInfo &s, EncodeOptions &o) {
             // A PQ source with HdrToSdr gets a zscale/tonemap chain and deletes the HDR side
             // data. The output is then tagged bt709 even though the source says bt2020. The
             // duration 1/3 is written as 0.333333, and CRF 23.50 keeps its two decimals.
             s.Transfer = QStringLiteral("smpte2084");
             s.Primaries = QStringLiteral("bt2020");
             s.Matrix = QStringLiteral("bt2020nc");
             s.Duration = 1.0 / 3.0;
             o.Audio = false;
             o.HdrToSdr = true;
             o.SetQuality(dec("23.50"), true);
         },
         "libx264", "/out/v.mkv", std::nullopt,
         "-hide_banner -nostdin -y -i D:\\clips\\a.mov -map 0:v:0 -an -map_metadata 0 "
         "-map_chapters 0 -sn -dn -vf scale=1920:1080:flags=lanczos,zscale=pin=bt2020:tin="
         "smpte2084:min=bt2020nc:rin=limited:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
         "tonemap=tonemap=mobius:desat=2,zscale=t=bt709:m=bt709:r=limited:dither=error_"
         "diffusion,sidedata=mode=delete:type=MASTERING_DISPLAY_METADATA,sidedata=mode=delete:"
         "type=CONTENT_LIGHT_LEVEL,setsar=1,format=yuv420p -c:v libx264 -preset medium -crf "
         "23.50 -pix_fmt yuv420p -fps_mode passthrough -color_primaries bt709 -color_trc bt709 "
         "-colorspace bt709 -color_range tv -metadata:s:v:0 rotate=0 -t 0.333333 "
         "-max_muxing_queue_size 2048 -progress pipe:1 -nostats /out/v.mkv"},
    };
    // Each case works on fresh copies, so no change leaks into the next row; `what` names the
    // failing row.
    for (const Case &c : cases) {
        MediaInfo source = hd();
        EncodeOptions o = presetOptions(Preset::ArchiveStandard);
        c.change(source, o);
        EXPECT_EQ(BuildArguments(source, o, QLatin1String(c.encoder), QString::fromUtf8(c.output),
                                 std::nullopt, c.trial),
                  args(c.expected))
            << c.what;
    }
}

TEST(BuildArguments, EncoderPart)
{
    const struct
    {
        const char *quality;
        Preset preset;
        const char *encoder;
        const char *expected;
    } cases[] = {
        {"23", Preset::ArchiveStandard, "libx264", "-c:v libx264 -preset medium -crf 23"},
        {"-8", Preset::ArchiveStandard, "libx265",
         "-c:v libx265 -preset medium -b:v 8M -x265-params log-level=error:pools=4"},
        {"18", Preset::ArchiveHigh, "libx264",
         "-c:v libx264 -preset slow -crf 18 -profile:v high422"},
        {"23.50", Preset::ArchiveStandard, "h264_nvenc",
         "-c:v h264_nvenc -preset p5 -rc vbr -cq 23.50 -b:v 0"},
        {"-0.125", Preset::ArchiveStandard, "hevc_nvenc",
         "-c:v hevc_nvenc -preset p5 -rc vbr -b:v 0.125M"},
        {"24", Preset::ArchiveStandard, "hevc_qsv",
         "-c:v hevc_qsv -preset medium -global_quality 24"},
        {"-10", Preset::ArchiveStandard, "h264_qsv", "-c:v h264_qsv -preset medium -b:v 10M"},
        {"21.0", Preset::ArchiveStandard, "h264_amf",
         "-c:v h264_amf -quality balanced -rc cqp -qp_i 21.0 -qp_p 21.0"},
        {"-2.5", Preset::ArchiveStandard, "hevc_amf",
         "-c:v hevc_amf -quality balanced -rc vbr_peak -b:v 2.5M -maxrate 5.0M"},
        {"-600", Preset::ArchiveStandard, "h264_amf",
         "-c:v h264_amf -quality balanced -rc vbr_peak -b:v 600M -maxrate 1200M"},
        {"23", Preset::ArchiveStandard, "mpeg4", "-c:v mpeg4"},
    };
    for (const auto &c : cases) {
        EncodeOptions o = presetOptions(c.preset);
        // Assigned directly rather than through SetQuality, so the rest of the preset stays as it
        // is.
        o.Quality = dec(c.quality);
        EXPECT_EQ(VideoArguments(o, QLatin1String(c.encoder)), args(c.expected)) << c.encoder;
    }
}

// Checks that bad input throws InvalidOperation before any argument is built, with one message per
// rule.
TEST(BuildArguments, ValidationRunsFirst)
{
    const auto message
        = [](const MediaInfo &s, const EncodeOptions &o, const std::optional<TrialRange> &trial) {
              // If BuildArguments does not throw, the lambda returns an empty string, which fails
              // the comparison.
              try {
                  BuildArguments(s, o, QStringLiteral("libx264"), QStringLiteral("/o/a.mp4"),
                                 std::nullopt, trial);
              } catch (const TukError &error) {
                  EXPECT_EQ(error.kind(), TukError::Kind::InvalidOperation);
                  return error.message();
              }
              return QString();
          };
    EncodeOptions o = presetOptions(Preset::ArchiveStandard);
    // 52 is just past the CRF upper bound of 51.
    o.Quality = 52;
    EXPECT_EQ(message(hd(), o, std::nullopt),
              QStringLiteral("码率范围0.1～1000 Mbps；CRF范围0～51，最多三位小数。"));
    o.Quality = 23;
    // Ends at 13 s, past the 12.5 s source, although the start comes before the end.
    EXPECT_EQ(message(hd(), o, TrialRange {10, 13}),
              QStringLiteral("开始时间必须早于结束时间，且选段不能超出媒体时长。"));
    MediaInfo broken = hd();
    // A zero width is enough for the size message, even with the quality and trial now valid.
    broken.Width = 0;
    EXPECT_EQ(message(broken, o, std::nullopt), QStringLiteral("视频画面尺寸无效。"));
}

TEST(BuildArguments, SecondsText)
{
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {{12.5, "12.5"},        {0, "0"},         {30, "30"},
                 {42.3 - 12.1, "30.2"}, {0.0000004, "0"}, {1.0000005, "1.000001"},
                 {3600.25, "3600.25"}};
    for (const auto &c : cases)
        EXPECT_EQ(SecondsText(c.seconds), QLatin1String(c.text)) << c.seconds;
}

// Kept subtitles depend on the container. Matroska copies text and pictures but converts mov_text
// to srt. MP4 takes text as mov_text and drops pictures. Audio outputs and unnamed codecs keep
// none, and when nothing is kept a single -sn is written.
TEST(BuildArguments, SubtitlesTheOutputCanCarry)
{
    // Between the chapters and "-dn": what becomes of the source's subtitle streams.
    const struct
    {
        const char *what;
        QStringList codecs;
        bool keep;
        const char *output;
        const char *expected;
        int dropped;
    } cases[] = {
        {"off", {QStringLiteral("subrip")}, false, "/o/a.mkv", "-sn", 1},
        {"none in the source", {}, true, "/o/a.mkv", "-sn", 0},
        {"text and pictures into Matroska as they are, mov_text as SubRip",
         {QStringLiteral("subrip"), QStringLiteral("hdmv_pgs_subtitle"),
          QStringLiteral("mov_text")},
         true,
         "/o/a.mkv",
         "-map 0:s:0 -map 0:s:1 -map 0:s:2 -c:s:0 copy -c:s:1 copy -c:s:2 srt",
         0},
        {"text into MP4 as mov_text, pictures left out",
         {QStringLiteral("dvd_subtitle"), QStringLiteral("ass")},
         true,
         "/o/a.MP4",
         "-map 0:s:1 -c:s:0 mov_text",
         1},
        {"only pictures into MP4",
         {QStringLiteral("hdmv_pgs_subtitle")},
         true,
         "/o/a.mp4",
         "-sn",
         1},
        {"an audio file carries none", {QStringLiteral("subrip")}, true, "/o/a.m4a", "-sn", 1},
        {"a codec ffprobe could not name", {QString()}, true, "/o/a.mkv", "-sn", 1},
    };
    for (const auto &c : cases) {
        MediaInfo source = hd();
        source.SubtitleCodecs = c.codecs;
        EncodeOptions o = presetOptions(Preset::ArchiveStandard);
        o.KeepSubtitles = c.keep;
        const QStringList all = BuildArguments(source, o, QStringLiteral("libx264"),
                                               QString::fromUtf8(c.output), std::nullopt, {});
        // The +2 skips "-map_chapters" and its value "0". If either name is missing, indexOf gives
        // -1, and the assertion below stops the row.
        const qsizetype from = all.indexOf(QStringLiteral("-map_chapters")) + 2;
        const qsizetype to = all.indexOf(QStringLiteral("-dn"));
        // The section always holds at least one argument, so `to` must lie past `from`.
        ASSERT_GT(to, from) << c.what;
        EXPECT_EQ(all.mid(from, to - from), args(c.expected)) << c.what;

        // Every output here starts with the four characters "/o/a", so this leaves the extension
        // with its dot and case, for example ".MP4".
        const QString extension = QString::fromUtf8(c.output).mid(4);
        const KeptSubtitles::Plan plan = KeptSubtitles::For(source, c.keep, extension);
        // Dropped also counts streams left out because keeping was switched off, as the "off" row
        // shows with 1.
        EXPECT_EQ(plan.Dropped, c.dropped) << c.what;
        const QString note = KeptSubtitles::DroppedNote(plan, c.keep, extension);
        // The note is empty exactly when nothing was dropped, and otherwise begins with the fixed
        // not-kept prefix.
        EXPECT_EQ(note.startsWith(QStringLiteral("字幕未保留")), c.dropped > 0) << c.what;
        EXPECT_EQ(note.isEmpty(), c.dropped == 0) << c.what;
    }
}
