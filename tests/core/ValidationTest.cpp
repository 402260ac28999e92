// Option validation boundaries and the order in which its messages win.
#include "core/EncoderValidation.h"

#include "platform/TukError.h"
#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;

using tuk::testing::dec;

namespace {

// The validator's texts are compared whole, so any change of wording there must be copied here.
const QString QualityMessage
    = QStringLiteral("码率范围0.1～1000 Mbps；CRF范围0～51，最多三位小数。");
const QString FpsMessage = QStringLiteral("帧率范围1～240 fps，最多三位小数；原帧率使用0。");
const QString LutMessage = QStringLiteral("LUT强度范围为0～200%。");
const QString CopyMessage = QStringLiteral("源文件无音轨，无法直拷。请选择AAC或MP3以生成静音。");
const QString HdrMessage = QStringLiteral(
    "检测到HDR素材，当前8bit预设未启用色调映射。请开启“其他”和“HDR 转 SDR”，或使用高档10bit留档。");
const QString FrameCheckMessage
    = QStringLiteral("画面检查需要开启替换原文件，并且输入和输出均包含视频。");

// Default options pass on this source, so each case below changes only the fields it needs to
// reach one check.
MediaInfo source()
{
    MediaInfo info;
    info.Path = QStringLiteral("/clips/a.mp4");
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = 160;
    info.Height = 96;
    return info;
}

// The message Validate fails with, or empty when it passes.
QString messageOf(const MediaInfo &info, const EncodeOptions &options)
{
    try {
        EncoderService::Validate(info, options);
    } catch (const TukError &error) {
        // Every refusal is expected to be of kind InvalidOperation; the message is returned either
        // way so the caller can still compare it.
        EXPECT_EQ(error.kind(), TukError::Kind::InvalidOperation);
        return error.message();
    }
    return {};
}

} // namespace

// Quality is read by sign. Zero and above is a CRF up to 51, and below zero is a bitrate whose
// size runs from 0.1 to 1000 Mbps. So -0.05 and -1000.001 fail while -0.1 and -1000 pass. A fourth
// decimal place fails even inside the range, as 23.1234 shows.
TEST(Validate, QualityBoundaries)
{
    const struct
    {
        const char *quality;
        bool valid;
    } cases[] = {
        {"51.000", true},   {"0", true},    {"51.0001", false},   {"-0.05", false}, {"-1000", true},
        {"23.1234", false}, {"-0.1", true}, {"-1000.001", false}, {"23.123", true}, {"52", false},
    };
    for (const auto &c : cases) {
        EncodeOptions o;
        o.Quality = dec(c.quality);
        EXPECT_EQ(messageOf(source(), o), c.valid ? QString() : QualityMessage) << c.quality;
    }
}

// Zero stands for the source frame rate. Any other value must lie from 1 to 240 with at most three
// decimals, so 0.5, 240.001 and 23.9761 fail.
TEST(Validate, FrameRateBoundaries)
{
    const struct
    {
        const char *fps;
        bool valid;
    } cases[] = {
        {"0", true},   {"0.5", false},     {"1", true},        {"29.97", true},
        {"240", true}, {"240.001", false}, {"23.9761", false},
    };
    for (const auto &c : cases) {
        EncodeOptions o;
        o.FrameRate = dec(c.fps);
        EXPECT_EQ(messageOf(source(), o), c.valid ? QString() : FpsMessage) << c.fps;
    }
}

TEST(Validate, OtherChecks)
{
    MediaInfo silent = source();
    silent.AudioCount = 0;
    MediaInfo hdr = source();
    hdr.Transfer = QStringLiteral("smpte2084");
    MediaInfo audioOnly = source();
    audioOnly.HasVideo = false;

    // Starts from default options and applies one change, so each case differs from the defaults
    // only as written.
    const auto with = [](auto change) {
        EncodeOptions o;
        change(o);
        return o;
    };
    const struct
    {
        const char *name;
        MediaInfo info;
        EncodeOptions options;
        QString expected;
    } cases[] = {
        {"nothing exported", source(), with([](EncodeOptions &o) { o.Video = o.Audio = false; }),
         QStringLiteral("至少勾选导出视频或导出音频。")},
        {"audio only skips quality",
         source(),
         with([](EncodeOptions &o) {
             // With Video off, quality and frame rate are left unchecked, so values far out of
             // range still pass.
             o.Video = false;
             o.Quality = 99;
             o.FrameRate = 999;
         }),
         {}},
        {"lut strength 500", source(), with([](EncodeOptions &o) { o.Lut2Strength = 500; }),
         LutMessage},
        {"negative lut strength", source(), with([](EncodeOptions &o) { o.Lut1Strength = -1; }),
         LutMessage},
        {"lut ignored without other",
         source(),
         with([](EncodeOptions &o) {
             // LUT strengths are checked only while Other is on.
             o.Other = false;
             o.Lut1Strength = 500;
         }),
         {}},
        {"copy without audio", silent, EncodeOptions {}, CopyMessage},
        {"silent with aac",
         silent,
         with([](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; }),
         {}},
        {"custom audio 7", source(), with([](EncodeOptions &o) {
             // The custom audio bitrate must lie from 8 to 1000 kbps: 7 fails and 1000, the upper
             // edge, passes.
             o.AudioMode = AudioMode::Custom;
             o.CustomAudioBitrate = 7;
         }),
         QStringLiteral("自定音频码率范围8～1000 kbps，最多三位小数。")},
        {"custom audio 1000",
         source(),
         with([](EncodeOptions &o) {
             o.AudioMode = AudioMode::Custom;
             o.CustomAudioBitrate = 1000;
         }),
         {}},
        {"hdr without mapping", hdr, EncodeOptions {}, HdrMessage},
        {"hdr mapped", hdr, with([](EncodeOptions &o) { o.HdrToSdr = true; }), {}},
        {"hdr mapping needs other", hdr, with([](EncodeOptions &o) {
             // HdrToSdr alone is not enough: tone mapping also needs Other on, otherwise the HDR
             // refusal stays. The ArchiveHigh preset passes without mapping.
             o.HdrToSdr = true;
             o.Other = false;
         }),
         HdrMessage},
        {"hdr archive high",
         hdr,
         with([](EncodeOptions &o) { o.Preset = Preset::ArchiveHigh; }),
         {}},
        {"frame check without replace", source(),
         with([](EncodeOptions &o) { o.CheckFrames = true; }), FrameCheckMessage},
        {"frame check on audio-only source", audioOnly,
         with([](EncodeOptions &o) { o.CheckFrames = o.ReplaceSource = true; }), FrameCheckMessage},
        {"frame check ok",
         source(),
         with([](EncodeOptions &o) { o.CheckFrames = o.ReplaceSource = true; }),
         {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf(c.info, c.options), c.expected) << c.name;
}

// Each step clears one fault so the next message surfaces. This fixes the order of checks as
// quality, frame rate, LUT strength, audio copy, HDR and frame check. The arib-std-b67 transfer
// counts as HDR just as smpte2084 does above.
TEST(Validate, FirstFailedCheckWins)
{
    MediaInfo silentHdr = source();
    silentHdr.AudioCount = 0;
    silentHdr.Transfer = QStringLiteral("arib-std-b67");
    EncodeOptions o;
    o.Quality = 60;
    o.FrameRate = 500;
    o.Lut1Strength = 300;
    o.CheckFrames = true;
    EXPECT_EQ(messageOf(silentHdr, o), QualityMessage);
    o.Quality = 23;
    EXPECT_EQ(messageOf(silentHdr, o), FpsMessage);
    o.FrameRate = 0;
    EXPECT_EQ(messageOf(silentHdr, o), LutMessage);
    o.Lut1Strength = 0;
    EXPECT_EQ(messageOf(silentHdr, o), CopyMessage);
    o.AudioMode = AudioMode::Aac320;
    EXPECT_EQ(messageOf(silentHdr, o), HdrMessage);
    o.Preset = Preset::ArchiveHigh;
    EXPECT_EQ(messageOf(silentHdr, o), FrameCheckMessage);
}

// Replacing keeps the source's extension, so the chosen codecs must fit that container. The
// extension is matched regardless of case: a.MP3 with MP3 passes. Audio copy passes in each
// container tried, and a path with no extension passes. The video codec is checked only when Video
// is on: a.wav passes with it off and fails with it on.
TEST(Validate, ReplacingRefusesWhatTheSourcesContainerCannotHold)
{
    // Builds the refusal text for an extension and a codec name, in the validator's exact wording.
    const auto refusal = [](const char *extension, const char *what) {
        return QStringLiteral("替换原文件会保留扩展名%1，但该封装无法容纳%2。"
                              "请选择该封装支持的编码，或关闭替换原文件。")
            .arg(QString::fromUtf8(extension), QString::fromUtf8(what));
    };
    const struct
    {
        const char *path;
        bool video;
        AudioMode audio;
        VideoCodec codec;
        QString expected;
    } cases[] = {
        {"/m/a.mp3", false, AudioMode::Aac192, VideoCodec::H264, refusal(".mp3", "AAC音频")},
        {"/m/a.MP3", false, AudioMode::Mp3128, VideoCodec::H264, {}},
        {"/m/a.mp3", false, AudioMode::Copy, VideoCodec::H264, {}},
        {"/m/a.flac", false, AudioMode::Mp3256, VideoCodec::H264, refusal(".flac", "MP3音频")},
        {"/m/a.flac", false, AudioMode::Copy, VideoCodec::H264, {}},
        {"/m/a.wav", false, AudioMode::Aac320, VideoCodec::H264, {}},
        {"/m/a.wav", true, AudioMode::Aac320, VideoCodec::H264, refusal(".wav", "H.264视频")},
        {"/m/a.m4a", false, AudioMode::Mp3128, VideoCodec::H264, refusal(".m4a", "MP3音频")},
        {"/m/a.webm", true, AudioMode::Copy, VideoCodec::H265, refusal(".webm", "H.265视频")},
        {"/m/a.flv", true, AudioMode::Aac192, VideoCodec::H265, refusal(".flv", "H.265视频")},
        {"/m/a.mpg", true, AudioMode::Aac192, VideoCodec::H264, refusal(".mpg", "AAC音频")},
        {"/m/a.mov", true, AudioMode::Mp3128, VideoCodec::H265, {}},
        {"/m/a", true, AudioMode::Aac192, VideoCodec::H265, {}},
    };
    for (const auto &c : cases) {
        // Only the path varies; the rest keeps the video and audio track that pass every other
        // check.
        MediaInfo info = source();
        info.Path = QString::fromUtf8(c.path);
        EncodeOptions o;
        o.Video = c.video;
        o.AudioMode = c.audio;
        o.Codec = c.codec;
        o.ReplaceSource = true;
        EXPECT_EQ(messageOf(info, o), c.expected) << c.path << " " << int(c.audio);
        o.ReplaceSource = false; // a new file gets the options' own container
        EXPECT_EQ(messageOf(info, o), QString()) << c.path;
    }
}
