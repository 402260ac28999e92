// Reading ffprobe's JSON: number readings, stream rules, and the failures of a bad reply.
#include "core/MediaProbe.h"
#include "platform/TukError.h"

#include "support/DeepJson.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using tuk::MediaInfo;
using tuk::MediaProbe;
using tuk::TukError;

namespace {

// Every parse uses one fixed path; MediaProbeParse copies it into MediaInfo::Path.
MediaInfo parse(const char *json)
{
    return MediaProbe::Parse(QStringLiteral("/media/in.mkv"), QByteArray(json));
}

// Only TukError is caught; any other exception escapes and fails the calling test. The marker text
// makes a parse that should have failed show up as a mismatch.
QString failureOf(const char *json)
{
    try {
        parse(json);
    } catch (const TukError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

} // namespace

// A real reading accepts surrounding whitespace, one sign, an exponent and a dot on either side of
// the digits. Anything else gives 0: a comma, inf, NaN, overflow (1e400), hex, a bare or dangling
// part, an inner space or a doubled sign.
TEST(MediaProbeNumbers, RealIntegerFractionAndTimeSpanReadings)
{
    const struct
    {
        const char *text;
        double value;
    } reals[] = {{" 1.5 ", 1.5}, {"+2", 2},    {"-1e3", -1000}, {"2.5E-1", 0.25}, {"5.", 5},
                 {".5", 0.5},    {"\t7\n", 7}, {"1,5", 0},      {"inf", 0},       {"NaN", 0},
                 {"1e400", 0},   {"", 0},      {".", 0},        {"0x10", 0},      {"N/A", 0},
                 {"1e", 0},      {"1 2", 0},   {"--1", 0}};
    for (const auto &c : reals)
        EXPECT_EQ(MediaProbe::ParseReal(QString::fromLatin1(c.text)), c.value) << c.text;

    // The integer readings accept the full int64 range down to INT64_MIN. A decimal point, a bare
    // sign or one past the maximum gives 0, and ParseInt32 is bounded the same way at 2^31 − 1.
    EXPECT_EQ(MediaProbe::ParseInt64(u" 42 "), 42);
    EXPECT_EQ(MediaProbe::ParseInt64(u"+7"), 7);
    EXPECT_EQ(MediaProbe::ParseInt64(u"-3"), -3);
    EXPECT_EQ(MediaProbe::ParseInt64(u"4.0"), 0);
    EXPECT_EQ(MediaProbe::ParseInt64(u"-"), 0);
    EXPECT_EQ(MediaProbe::ParseInt64(u"9223372036854775807"), 9223372036854775807LL);
    EXPECT_EQ(MediaProbe::ParseInt64(u"-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(MediaProbe::ParseInt64(u"9223372036854775808"), 0);
    EXPECT_EQ(MediaProbe::ParseInt32(u"2147483647"), 2147483647);
    EXPECT_EQ(MediaProbe::ParseInt32(u"2147483648"), 0);

    // "/" and ":" both separate a fraction. A zero denominator or a third part gives 0, and a
    // plain number is read as it stands.
    EXPECT_DOUBLE_EQ(MediaProbe::ParseFraction(u"30000/1001"), 30000.0 / 1001);
    EXPECT_DOUBLE_EQ(MediaProbe::ParseFraction(u"4:3"), 4.0 / 3);
    EXPECT_EQ(MediaProbe::ParseFraction(u"0/0"), 0);
    EXPECT_EQ(MediaProbe::ParseFraction(u"1/0"), 0);
    EXPECT_EQ(MediaProbe::ParseFraction(u"1/2/3"), 0);
    EXPECT_EQ(MediaProbe::ParseFraction(u"25"), 25);
    EXPECT_EQ(MediaProbe::ParseFraction(u""), 0);

    // The format is [-][days.]h:m:s[.fraction], with padding trimmed. " 1.02:03:04 " = 86400 +
    // 7200 + 180 + 4 = 93784 s. Minutes of 60, hours of 24, only two fields or a dot with no
    // digits after it give nullopt.
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"00:00:10.500"), 10.5);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"00:00:02.000000000"), 2.0);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u" 1.02:03:04 "), 93784.0);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"-00:00:01.25"), -1.25);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"1:2:3"), 3723.0);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"00:60:00"), std::nullopt);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"1.24:00:00"), std::nullopt);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"00:00"), std::nullopt);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"00:00:01."), std::nullopt);
    EXPECT_EQ(MediaProbe::ParseTimeSpan(u"N/A"), std::nullopt);
}

TEST(MediaProbeParse, AudioTagsGiveDurationAndBitRate)
{
    // Tag keys match regardless of case and with a language suffix. In the second stream, BPS -5
    // is passed over for BPS-eng 96000, and the unreadable duration-ENG for Duration 00:00:04.
    // Channels given as the text "6" are read too. With no duration in the format, the file's
    // duration here comes out as the track's 10.5.
    const MediaInfo info = parse(R"({"format": {"format_name": "matroska"}, "streams": [
        {"codec_type": "audio", "codec_name": "opus", "channels": 2,
         "tags": {"bps": "256000", "DURATION": "00:00:10.500"}},
        {"codec_type": "audio", "codec_name": "aac", "channels": "6",
         "tags": {"BPS": "-5", "BPS-eng": "96000", "duration-ENG": "bad", "Duration": "00:00:04"}}
    ]})");
    EXPECT_FALSE(info.HasVideo);
    EXPECT_EQ(info.AudioCount, 2);
    EXPECT_EQ(info.MaxChannels, 6);
    EXPECT_EQ(info.Duration, 10.5);
    ASSERT_EQ(info.AudioTracks.size(), 2);
    EXPECT_EQ(info.AudioTracks[0], (tuk::AudioTrackInfo {"opus", 256000, 2, 10.5}));
    EXPECT_EQ(info.AudioTracks[1], (tuk::AudioTrackInfo {"aac", 96000, 6, 4.0}));
}

TEST(MediaProbeParse, PcmBitRateAndFileDurationForTracksWithoutTheirOwn)
{
    // The first PCM track's rate is computed as 48000 × 24 × 2 = 2304000. The format duration
    // 12.25 sets the file duration even though a track lists 3.5.
    const MediaInfo info = parse(R"({"format": {"duration": "12.25"}, "streams": [
        {"codec_type": "audio", "codec_name": "pcm_s24le", "channels": 2, "sample_rate": "48000",
         "bits_per_sample": 24, "duration": "3.5"},
        {"codec_type": "audio", "codec_name": "PCM_S16LE", "channels": 1, "sample_rate": "8000",
         "bits_per_sample": 16, "bit_rate": "0"}
    ]})");
    ASSERT_EQ(info.AudioTracks.size(), 2);
    EXPECT_EQ(info.AudioTracks[0].BitRate, 2304000);
    EXPECT_EQ(info.AudioTracks[0].Duration, 3.5);
    // The prefix test is case-sensitive; the second track has no own duration.
    EXPECT_EQ(info.AudioTracks[1].BitRate, 0);
    EXPECT_EQ(info.AudioTracks[1].Duration, 12.25);
    EXPECT_EQ(info.Duration, 12.25);
}

TEST(MediaProbeParse, CoverPicturesAreSkippedAndTheFirstRealVideoWins)
{
    // An attached picture is skipped, so the defaults remain: no video, Fps 25, width 0, sample
    // aspect 1. The format duration is accepted as a JSON number as well as text.
    const MediaInfo audioOnly = parse(R"({"format": {"duration": 1.5}, "streams": [
        {"codec_type": "audio", "codec_name": "mp3", "channels": 2, "bit_rate": "128000"},
        {"codec_type": "video", "codec_name": "mjpeg", "width": 500, "height": 500,
         "disposition": {"attached_pic": 1}}
    ]})");
    EXPECT_FALSE(audioOnly.HasVideo);
    EXPECT_EQ(audioOnly.Fps, 25);
    EXPECT_EQ(audioOnly.Width, 0);
    EXPECT_EQ(audioOnly.SampleAspect, 1);
    EXPECT_EQ(audioOnly.VideoEncoding, QString());
    EXPECT_EQ(audioOnly.Duration, 1.5);

    // The png cover (attached_pic "1") is skipped. The h264 stream is kept although its
    // attached_pic is 1.0, and the later vp9 stream is ignored. A 0/0 frame rate gives Fps 0, not
    // the default 25, and the later rotation entry "-90" is the one kept.
    const MediaInfo video = parse(R"({"streams": [
        {"codec_type": "video", "codec_name": "png", "disposition": {"attached_pic": "1"}},
        {"codec_type": "video", "codec_name": "h264", "width": 1440, "height": "1080",
         "duration": "8", "avg_frame_rate": "0/0", "sample_aspect_ratio": "4:3",
         "pix_fmt": "yuv420p10le", "color_primaries": "bt2020", "color_transfer": "smpte2084",
         "color_space": "bt2020nc", "color_range": "tv", "disposition": {"attached_pic": 1.0},
         "side_data_list": [{"rotation": 90}, {"side_data_type": "x"}, {"rotation": "-90"}]},
        {"codec_type": "video", "codec_name": "vp9", "width": 10, "height": 10}
    ]})");
    EXPECT_TRUE(video.HasVideo);
    EXPECT_EQ(video.AudioCount, 0);
    EXPECT_EQ(video.VideoEncoding, QStringLiteral("h264"));
    EXPECT_EQ(video.Width, 1440);
    EXPECT_EQ(video.Height, 1080);
    EXPECT_EQ(video.Fps, 0);
    EXPECT_DOUBLE_EQ(video.SampleAspect, 4.0 / 3);
    EXPECT_EQ(video.Rotation, -90);
    EXPECT_EQ(video.PixelFormat, QStringLiteral("yuv420p10le"));
    EXPECT_EQ(video.Primaries, QStringLiteral("bt2020"));
    EXPECT_EQ(video.Transfer, QStringLiteral("smpte2084"));
    EXPECT_EQ(video.Matrix, QStringLiteral("bt2020nc"));
    EXPECT_EQ(video.Range, QStringLiteral("tv"));
    EXPECT_EQ(video.Duration, 8);
    EXPECT_EQ(video.Path, QStringLiteral("/media/in.mkv"));
}

TEST(MediaProbeParse, SampleAspectFallsBackToOne)
{
    // A zero, unreadable, null or negative sample aspect all fall back to 1.
    for (const char *aspect : {R"("0:1")", R"("N/A")", "null", R"("-4:3")"}) {
        const QByteArray json = QByteArray(R"({"streams": [{"codec_type": "video", "duration": 1,
            "sample_aspect_ratio": )")
            + aspect + "}]}";
        EXPECT_EQ(MediaProbe::Parse(QString(), json).SampleAspect, 1) << aspect;
    }
}

TEST(MediaProbeParse, BadRepliesFailWithTheirMessage)
{
    const QString reader = QStringLiteral("无法解析 ffprobe 的输出：");
    // The deeply nested arrays from nestedArrays are expected to be refused with the reader
    // prefix, whether they sit at the root, under "streams" or under "tags".
    const QByteArray deepRoot = tuk::testing::nestedArrays();
    const QByteArray deepStreams = R"({"streams": )" + tuk::testing::nestedArrays() + "}";
    const QByteArray deepTags = R"({"streams": [{"codec_type": "audio", "duration": 1, "tags": )"
        + tuk::testing::nestedArrays() + "}]}";
    // Malformed JSON or a wrong shape anywhere gives the reader prefix plus a detail. A file whose
    // only streams are a subtitle and a cover gives the no-stream text, and a duration of N/A or a
    // negative one gives the duration text.
    const struct
    {
        const char *json;
        QString message;
    } cases[] = {
        {"", reader},
        {"not json", reader},
        {R"({"streams": [)", reader},
        {R"([1, 2])", reader},
        {R"({"format": {"duration": 1}})", reader},
        {R"({"streams": {}})", reader},
        {R"({"streams": [1]})", reader},
        {R"({"format": [], "streams": []})", reader},
        {R"({"streams": [{"codec_type": "audio", "duration": 1, "tags": []}]})", reader},
        {R"({"streams": [{"codec_type": "video", "duration": 1, "side_data_list": {}}]})", reader},
        {R"({"streams": [{"codec_type": "video", "duration": 1, "side_data_list": [3]}]})", reader},
        {R"({"format": {"duration": 5}, "streams": [{"codec_type": "subtitle"},
            {"codec_type": "video", "disposition": {"attached_pic": 1}}]})",
         QStringLiteral("没有可用的视频或音频轨道。")},
        {R"({"format": {"duration": "N/A"}, "streams": [{"codec_type": "video"}]})",
         QStringLiteral("无法确定素材时长，不支持直播流或无时长输入。")},
        {R"({"format": {"duration": "-3"}, "streams": [{"codec_type": "audio"}]})",
         QStringLiteral("无法确定素材时长，不支持直播流或无时长输入。")},
        {deepStreams.constData(), reader},
        {deepTags.constData(), reader},
        {deepRoot.constData(), reader},
    };
    for (const auto &c : cases) {
        const QString message = failureOf(c.json);
        // For reader failures only the prefix is fixed, so the check asks for the prefix followed
        // by some detail rather than an exact text.
        if (c.message == reader)
            EXPECT_TRUE(message.startsWith(reader) && message.size() > reader.size())
                << c.json << " gave " << message.toStdString();
        else
            EXPECT_EQ(message, c.message) << c.json;
    }
}
