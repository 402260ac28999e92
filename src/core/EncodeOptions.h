// Every export parameter of one task: a value record that is copied, never shared.
#pragma once

#include "core/Decimal.h"
#include "core/Enums.h"

#include <QString>

#include <optional>

namespace tuk {

struct EncodeOptions
{
    QString UserPresetId;
    bool Video = true;
    bool Audio = true;
    tuk::Preset Preset = Preset::ArchiveStandard;
    tuk::Engine Engine = Engine::Gpu;
    VideoCodec Codec = VideoCodec::H264;
    // A value >= 0 is a CRF; a value < 0 is a bit rate of -value Mbps.
    Decimal Quality = -10;
    Decimal LastBitrate = 10;
    Decimal LastCrf = 25;
    bool CustomBitrate = false;
    bool CustomCrf = false;
    // true: Size is the output height; false: Size is a reduction factor (1, 2, 3, 4 or 75).
    bool HeightMode = false;
    int Size = 1;
    Decimal FrameRate = 0;
    Decimal LastCustomFrameRate = 24;
    bool CustomFrameRate = false;
    bool NoUpscale = true;
    bool Other = true;
    VideoTransform Transform = VideoTransform::None;
    bool LoadLut1 = false;
    bool LoadLut2 = false;
    int Lut1Strength = 100;
    int Lut2Strength = 100;
    tuk::AudioMode AudioMode = AudioMode::Copy;
    AudioCodec CustomAudioCodec = AudioCodec::Aac;
    Decimal CustomAudioBitrate = 256;
    QString OutputTemplate = QStringLiteral("{Source}/{name}*{ec}.{f}");
    bool Overwrite = false;
    bool ReplaceSource = false;
    bool CheckFrames = false;
    bool HdrToSdr = false;
    // Subtitle streams the output container can carry are kept; otherwise every one is dropped.
    bool KeepSubtitles = false;
    // Above 0: the target-quality mode. Each file gets the highest CRF whose samples still reach
    // this mean SSIM; Quality keeps the CRF used where no search runs (audio only).
    Decimal TargetSsim = 0;
    Decimal LastTargetSsim = Decimal::fromUnscaled(98, 2);
    // Percent; after a search, a file whose predicted output is not at least this much smaller
    // than its source is left alone. 0 never skips.
    int MinSaving = 0;

    // Decimals compare by value, so 23 and 23.0 make equal records.
    friend bool operator==(const EncodeOptions &, const EncodeOptions &) = default;

    bool CustomQuality() const { return Quality < 0 ? CustomBitrate : CustomCrf; }
    VideoTransform EffectiveTransform() const { return Other ? Transform : VideoTransform::None; }
    bool EffectiveHdrToSdr() const { return Other && HdrToSdr; }
    bool EffectiveLoadLut1() const { return Other && LoadLut1; }
    bool EffectiveLoadLut2() const { return Other && LoadLut2; }
    bool TargetQuality() const { return TargetSsim > 0; }
    bool IsHevc() const { return Codec == VideoCodec::H265; }
    // 0 "h265", 1 "h264", 2 "x264".
    int EncodingChoice() const;
    bool IsMp3() const;
    // Kilobits per second; 0 for Copy.
    Decimal AudioBitrate() const;
    // The output container's extension with its dot, for example ".mp4".
    QString Extension() const;

    void SetQuality(const Decimal &value, bool custom);
    // Leaves the target-quality mode.
    void SetQualityMode(bool crf);
    // The target-quality mode with this SSIM (0.9 to 0.999); the CRF mode's value stays in
    // Quality for whatever runs without a search.
    void SetTargetSsim(const Decimal &ssim);
    void SetFrameRate(const Decimal &value, bool custom);
    void SetEncoding(int choice);
    void ApplyPreset(tuk::Preset preset);
    // The first built-in preset that, applied to a fresh record, matches these options.
    std::optional<tuk::Preset> RecognizedPreset() const;
};

} // namespace tuk
