// Texts about media, planned outputs, selections and sizes.
#include "core/MediaDescription.h"
#include "core/FormatSize.h"
#include "core/MediaJob.h"
#include "support/MediaJobBuilder.h"

#include "support/TestPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace tuk;

namespace {

// The audio track is 128000 bit/s over 60 s: 128000 × 60 / 8 = 960000 bytes, which is 960000 /
// 1024 = 937.50 KB in the descriptions. The duration 3725 s prints as 1:02:05.
MediaInfo videoSource()
{
    MediaInfo info;
    info.Path = QStringLiteral("/m/a.mp4");
    info.HasVideo = true;
    info.Width = 1920;
    info.Height = 1080;
    info.Duration = 3725;
    info.Fps = 25;
    info.PixelFormat = QStringLiteral("yuv420p");
    info.VideoEncoding = QStringLiteral("hevc");
    info.AudioCount = 1;
    info.MaxChannels = 2;
    info.AudioTracks = {{QStringLiteral("aac"), 128000, 2, 60}};
    return info;
}

// Pins a number format for one test and restores the previous one.
class LocaleScope
{
public:
    // m_previous is default-constructed before this body runs, so it holds the default in force
    // before setDefault replaces it.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

// Hours appear only from 3600 s on, and they keep counting past a day (90000 → 25:00:00).
// Fractions are cut, not rounded (59.999 → 00:59, 3599.9 → 59:59), and negatives show as 00:00.
TEST(MediaDescription, DurationPixelsAndCodecNames)
{
    const struct
    {
        double seconds;
        const char *text;
    } durations[]
        = {{3725, "1:02:05"},   {65.9, "01:05"},   {0, "00:00"},        {-5, "00:00"},
           {86400, "24:00:00"}, {59.999, "00:59"}, {90000, "25:00:00"}, {3599.9, "59:59"}};
    for (const auto &c : durations)
        EXPECT_EQ(MediaDescription::Duration(c.seconds), QString::fromUtf8(c.text)) << c.seconds;

    // Depth and chroma come from the format name: yuvj, nv12/nv21 and p010 in either byte order
    // map to 8bit-420 or 10bit-420. Names not matched, such as rgb24 or yuv420p10 without a
    // byte-order suffix, pass through unchanged. Is8Bit420 is true only for the names reported as
    // 8bit-420.
    const struct
    {
        const char *format;
        const char *text;
        bool is8Bit420;
    } pixels[] = {
        {"yuv422p10le", "10bit-422", false}, {"yuvj420p", "8bit-420", true},
        {"yuv420p", "8bit-420", true},       {"yuva444p12be", "12bit-444", false},
        {"nv12", "8bit-420", true},          {"nv21", "8bit-420", true},
        {"p010le", "10bit-420", false},      {"p010be", "10bit-420", false},
        {"", "像素格式未知", false},         {"rgb24", "rgb24", false},
        {"yuv420p10", "yuv420p10", false},   {"yuvj422p", "8bit-422", false},
    };
    for (const auto &c : pixels) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(MediaDescription::Pixels(format), QString::fromUtf8(c.text)) << c.format;
        EXPECT_EQ(MediaDescription::Is8Bit420(format), c.is8Bit420) << c.format;
    }

    // Known codecs get their display names, an unknown one is upper-cased (vp9 → VP9), and an
    // empty name gets the unknown text.
    EXPECT_EQ(MediaDescription::VideoCodecName(QStringLiteral("h264")), QStringLiteral("H.264"));
    EXPECT_EQ(MediaDescription::VideoCodecName(QStringLiteral("hevc")), QStringLiteral("H.265"));
    EXPECT_EQ(MediaDescription::VideoCodecName(QString()), QStringLiteral("编码未知"));
    EXPECT_EQ(MediaDescription::VideoCodecName(QStringLiteral("vp9")), QStringLiteral("VP9"));
}

// The display size applies sample aspect and rotation. 1440 × 4/3 = 1920 wide by 1080, and a
// rotation of -90 swaps it to 1080x1920. The second argument only drops the codec name from the
// video line; the audio line keeps its codec.
TEST(MediaDescription, DescribesVideoAndEachAudioTrack)
{
    MediaInfo info = videoSource();
    info.SampleAspect = 4.0 / 3;
    info.Width = 1440;
    info.Rotation = -90;
    EXPECT_EQ(MediaDescription::Describe(info, true),
              QStringLiteral("视频：H.265  时长 1:02:05  1080x1920  8bit-420\n"
                             "音频：AAC 128kbps 2声道 （约 937.50 KB）"));
    EXPECT_EQ(MediaDescription::Describe(info, false),
              QStringLiteral("视频：时长 1:02:05  1080x1920  8bit-420\n"
                             "音频：AAC 128kbps 2声道 （约 937.50 KB）"));

    // Several tracks are numbered. 192345 bit/s prints as 192.35kbps, and over 10 s it is
    // 240431.25 bytes, or 234.80 KB. A zero bit rate prints the unknown-rate text, and a zero
    // duration leaves out the size estimate.
    MediaInfo audio;
    audio.Duration = 10;
    audio.AudioCount = 3;
    audio.MaxChannels = 6;
    audio.AudioTracks = {{QStringLiteral("aac"), 192345, 6, 10},
                         {QStringLiteral("pcm_s16le"), 0, 2, 10},
                         {QString(), 96000, 1, 0}};
    EXPECT_EQ(MediaDescription::Describe(audio, true),
              QStringLiteral("纯音频 1：AAC 192.35kbps 6声道 （约 234.80 KB）\n"
                             "纯音频 2：PCM 码率未知 2声道\n"
                             "纯音频 3：编码未知 96kbps 1声道"));

    // With no track details, the line falls back to the unknown codec/rate text and MaxChannels;
    // an AudioCount of 0 gives the no-track text instead.
    audio.AudioTracks.clear();
    EXPECT_EQ(MediaDescription::Describe(audio, true),
              QStringLiteral("纯音频：编码 / 码率未知  6声道"));
    info.AudioTracks.clear();
    EXPECT_EQ(MediaDescription::Describe(info, false).section(u'\n', 1),
              QStringLiteral("音频：编码 / 码率未知  2声道"));
    info.AudioCount = 0;
    EXPECT_EQ(MediaDescription::Describe(info, false).section(u'\n', 1),
              QStringLiteral("音频：无音轨"));
}

// The int64 maximum in bit/s is 9223372036854775.807 kbps, printed as .81. Its size over 1e6 s
// exceeds int64 bytes, and the estimate is capped at 8.00 EB, which is 2^63 bytes.
TEST(MediaDescription, HugeEstimatesAreCapped)
{
    MediaInfo audio;
    audio.AudioCount = 1;
    audio.AudioTracks
        = {{QStringLiteral("flac"), std::numeric_limits<std::int64_t>::max(), 2, 1e6}};
    EXPECT_EQ(MediaDescription::Describe(audio, false),
              QStringLiteral("纯音频：FLAC 9223372036854775.81kbps 2声道 （约 8.00 EB）"));
}

TEST(MediaDescription, PlannedOutput)
{
    const MediaInfo source = videoSource();
    EncodeOptions options;
    // Default options keep the source size and 8-bit 4:2:0 with H.264, and copy the audio with the
    // source's channel count.
    EXPECT_EQ(MediaDescription::Planned(source, options),
              QStringLiteral("视频：H.264  1920x1080  8bit-420\n音频：直拷  2声道"));

    options.Codec = VideoCodec::H265;
    options.Preset = Preset::ArchiveHigh;
    options.Transform = VideoTransform::Clockwise90;
    options.Size = 2;
    options.AudioMode = AudioMode::Custom;
    options.CustomAudioBitrate = Decimal::mustParse(u"96.1255");
    // The 1080x1920 turned picture halved by Size 2 gives 540x960. The custom bit rate 96.1255 is
    // rounded to three decimals, 96.126.
    EXPECT_EQ(MediaDescription::Planned(source, options),
              QStringLiteral("视频：H.265  540x960  10bit-422\n音频：AAC 96.126kbps  2声道"));

    MediaInfo surround = source;
    surround.AudioCount = 2;
    surround.MaxChannels = 6;
    options = EncodeOptions();
    options.AudioMode = AudioMode::Aac320;
    // AAC 320 keeps all six channels and adds the track count because the source has two tracks;
    // MP3 256 is shown with two channels.
    EXPECT_EQ(MediaDescription::Planned(surround, options).section(u'\n', 1),
              QStringLiteral("音频：AAC 320kbps  6声道 · 2音轨"));
    options.AudioMode = AudioMode::Mp3256;
    options.Video = false;
    EXPECT_EQ(MediaDescription::Planned(surround, options),
              QStringLiteral("纯音频：MP3 256kbps  2声道"));

    MediaInfo silent = source;
    silent.AudioCount = 0;
    silent.MaxChannels = 0;
    options = EncodeOptions();
    // A source without audio still plans an audio copy unless Audio is switched off; with video
    // off as well, nothing is selected.
    EXPECT_EQ(MediaDescription::Planned(silent, options).section(u'\n', 1),
              QStringLiteral("音频：直拷  2声道"));
    options.Audio = false;
    EXPECT_EQ(MediaDescription::Planned(silent, options).section(u'\n', 1),
              QStringLiteral("音频：无音轨"));
    options.Video = false;
    EXPECT_EQ(MediaDescription::Planned(silent, options), QStringLiteral("未选择输出"));
}

// Negative sizes are skipped: 1536 + 1024 = 2560 bytes = 2.50 KB, where adding -100 would give
// 2.40 KB. Until a job has probed info, the total duration shows the pending text.
TEST(MediaDescription, SelectionSummary)
{
    auto a = std::make_shared<MediaJob>(QStringLiteral("/m/a.mp4"));
    auto b = std::make_shared<MediaJob>(QStringLiteral("/m/b.mp4"));
    auto c = std::make_shared<MediaJob>(QStringLiteral("/m/c.mp4"));
    MediaJobBuilder(a).SourceBytes(1536).Build();
    MediaJobBuilder(b).SourceBytes(-100).Build();
    MediaJobBuilder(c).SourceBytes(1024).Build();
    EXPECT_EQ(MediaDescription::DescribeSelection({a, b, c}),
              QStringLiteral("已选中 3 个任务\n总时长：待探测\n总大小：2.50 KB"));
    MediaInfo info;
    info.Duration = 3000;
    MediaJobBuilder(a).Info(info).Build();
    info.Duration = -7;
    MediaJobBuilder(b).Info(info).Build();
    info.Duration = 725.5;
    MediaJobBuilder(c).Info(info).Build();
    // The negative duration is skipped as well: 3000 + 725.5 = 3725.5 s prints as 1:02:05, where
    // adding -7 would give 1:01:58.
    EXPECT_EQ(MediaDescription::DescribeSelection({a, b, c}),
              QStringLiteral("已选中 3 个任务\n总时长：1:02:05\n总大小：2.50 KB"));
    MediaJobBuilder(a).SourceBytes(std::numeric_limits<std::int64_t>::max()).Build();
    MediaJobBuilder(c).SourceBytes(std::numeric_limits<std::int64_t>::max()).Build();
    // Two int64 maxima would overflow a 64-bit sum; the total is shown capped at 8.00 EB.
    EXPECT_EQ(MediaDescription::DescribeSelection({a, c}).section(u'\n', 2),
              QStringLiteral("总大小：8.00 EB"));
}

// `start` picks the first unit (1 → MB, 6 → EB). The value is divided by 1024 while it is at least
// 1024 and a larger unit exists, before rounding: 1048575 / 1024 = 1023.999 rounds to 1024.00 KB
// without moving up, and 2048 EB has no larger unit. Halves round up on the exact decimal (1.005 →
// 1.01, 0.125 → 0.13). -0.001 gives 0.00 with no minus sign. 1181116006 / 1024³ ≈ 1.1000 gives
// 1.10 GB.
TEST(FormatSize, UnitsWithTwoDecimals)
{
    const struct
    {
        const char *value;
        int start;
        const char *text;
    } cases[] = {
        {"0", 0, "0.00 B"},
        {"1536", 0, "1.50 KB"},
        {"1048575", 0, "1024.00 KB"},
        {"1023", 0, "1023.00 B"},
        {"1024", 0, "1.00 KB"},
        {"1.005", 0, "1.01 B"},
        {"-1536", 0, "-1.50 KB"},
        {"-0.001", 0, "0.00 B"},
        {"1536", 1, "1.50 MB"},
        {"2048", 6, "2048.00 EB"},
        {"9223372036854775807", 0, "8.00 EB"},
        {"1181116006", 0, "1.10 GB"},
        {"0.125", 0, "0.13 B"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatSize::Units(Decimal::mustParse(QString::fromLatin1(c.value)), c.start),
                  QString::fromUtf8(c.text))
            << c.value;
    }
}

TEST(FormatSize, UsesTheUsersDecimalSeparator)
{
    // The locale is restored when `german` leaves scope, so later tests keep their own separator.
    // 5000000000 / 1024³ ≈ 4.657 gives 4,66.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatSize::Units(std::int64_t(1536)), QStringLiteral("1,50 KB"));
    EXPECT_EQ(FormatSize::Units(std::int64_t(5'000'000'000)), QStringLiteral("4,66 GB"));
}

// The change is (after − before) / before in percent. Changes under one percent show "<1%" (1000 →
// 1004 is 0.4%). Halves go to the even whole number: -1.5% gives 2 and -2.5% also gives 2. A
// non-positive `before` gives the dash. 1 → int64 max is computed without overflow as
// 922337203685477580600%.
TEST(FormatSize, ChangeInWholePercent)
{
    const struct
    {
        std::int64_t before;
        std::int64_t after;
        const char *text;
    } cases[] = {
        {100, 60, "↓40%"},
        {1000, 1004, "↑<1%"},
        {100, 250, "↑150%"},
        {200, 199, "↓<1%"},
        {200, 197, "↓2%"},
        {200, 195, "↓2%"},
        {0, 50, "—"},
        {-5, -5, "—"},
        {100, 100, "0%"},
        {100, 0, "↓100%"},
        {1, std::numeric_limits<std::int64_t>::max(), "↑922337203685477580600%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatSize::Change(c.before, c.after), QString::fromUtf8(c.text))
            << c.before << " -> " << c.after;
}
