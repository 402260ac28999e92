// Derived values, presets and the setters that keep the remembered values in step.
#include "core/EncodeOptions.h"

#include <QCoreApplication>

namespace tuk {

// Each built-in preset maps to its translated label; a value outside the four listed cases falls
// through to an empty string.
QString PresetDisplayName(Preset preset)
{
    switch (preset) {
    case Preset::ArchiveHigh:
        return QCoreApplication::translate("EncodeOptions", "原片留档（高）");
    case Preset::ArchiveStandard:
        return QCoreApplication::translate("EncodeOptions", "原片留档（标准）");
    case Preset::ShareLarge:
        return QCoreApplication::translate("EncodeOptions", "互联网分享（大）");
    case Preset::ShareSmall:
        return QCoreApplication::translate("EncodeOptions", "互联网分享（小）");
    }
    return {};
}

// H265 gives 0 whatever the engine, so only an H264 record tells the engines apart: Cpu gives 2
// and Gpu gives 1. A record with H265 on Cpu reads back as 0, and SetEncoding(0) then sets Gpu.
int EncodeOptions::EncodingChoice() const
{
    if (Codec == VideoCodec::H265)
        return 0;
    return Engine == Engine::Cpu ? 2 : 1;
}

// Custom mode counts as MP3 only when its custom codec is MP3; the two fixed MP3 modes count
// regardless of CustomAudioCodec.
bool EncodeOptions::IsMp3() const
{
    return AudioMode == AudioMode::Mp3256 || AudioMode == AudioMode::Mp3128
        || (AudioMode == AudioMode::Custom && CustomAudioCodec == AudioCodec::Mp3);
}

// Only Custom reads CustomAudioBitrate. For example, Custom with 160 returns 160. Copy breaks out
// and returns 0.
Decimal EncodeOptions::AudioBitrate() const
{
    switch (AudioMode) {
    case AudioMode::Aac320:
        return 320;
    case AudioMode::Aac192:
        return 192;
    case AudioMode::Mp3256:
        return 256;
    case AudioMode::Mp3128:
        return 128;
    case AudioMode::Custom:
        return CustomAudioBitrate;
    case AudioMode::Copy:
        break;
    }
    return 0;
}

// With video, only ArchiveHigh gets ".mkv" and every other preset ".mp4". Audio-only output gets
// ".mka" for Copy, ".mp3" when IsMp3 holds, and ".m4a" otherwise.
QString EncodeOptions::Extension() const
{
    if (Video)
        return Preset == Preset::ArchiveHigh ? QStringLiteral(".mkv") : QStringLiteral(".mp4");
    if (AudioMode == AudioMode::Copy)
        return QStringLiteral(".mka");
    return IsMp3() ? QStringLiteral(".mp3") : QStringLiteral(".m4a");
}

// The sign picks which mode's memory and custom flag change, and the other mode's memory stays
// intact. For example, -8 stores LastBitrate 8 and sets CustomBitrate. TargetSsim is left as it
// is.
void EncodeOptions::SetQuality(const Decimal &value, bool custom)
{
    Quality = value;
    if (value < 0) {
        LastBitrate = -value;
        CustomBitrate = custom;
    } else {
        LastCrf = value;
        CustomCrf = custom;
    }
}

// The current Quality is saved into its own slot before switching, so toggling back restores it.
// For example, Quality -10 with crf true sets LastBitrate to 10 and Quality to LastCrf, 25 by
// default. Zeroing TargetSsim ends the target-quality mode.
void EncodeOptions::SetQualityMode(bool crf)
{
    TargetSsim = 0;
    if (Quality < 0)
        LastBitrate = -Quality;
    else
        LastCrf = Quality;
    Quality = crf ? LastCrf : -LastBitrate;
}

// Target-quality mode keeps a CRF in Quality, so a bit-rate value is saved to LastBitrate and
// replaced by LastCrf. A CRF already in Quality stays.
void EncodeOptions::SetTargetSsim(const Decimal &ssim)
{
    if (Quality < 0) {
        LastBitrate = -Quality;
        Quality = LastCrf;
    }
    TargetSsim = ssim;
    LastTargetSsim = ssim;
}

void EncodeOptions::SetFrameRate(const Decimal &value, bool custom)
{
    FrameRate = value;
    CustomFrameRate = custom;
    // Only a positive custom rate is remembered, so choosing 0 or a non-custom rate keeps the last
    // custom value for later.
    if (custom && value > 0)
        LastCustomFrameRate = value;
}

void EncodeOptions::SetEncoding(int choice)
{
    // Any choice other than 0 selects H264, and only choice 2 selects Cpu. Out-of-range values
    // such as 5 therefore mean H264 on Gpu.
    Codec = choice == 0 ? VideoCodec::H265 : VideoCodec::H264;
    Engine = choice == 2 ? Engine::Cpu : Engine::Gpu;
}

void EncodeOptions::ApplyPreset(tuk::Preset preset)
{
    struct Row
    {
        tuk::Engine engine;
        VideoCodec codec;
        int crf;
        bool heightMode;
        int size;
        tuk::AudioMode audio;
    };
    // The rows are indexed by the preset's integer value, so their order must follow the enum's
    // declaration. In a row, heightMode false with size 1 means no reduction, while true with 1080
    // means an output height of 1080.
    static constexpr Row rows[] = {
        {Engine::Cpu, VideoCodec::H265, 18, false, 1, AudioMode::Copy},
        {Engine::Gpu, VideoCodec::H265, 23, false, 1, AudioMode::Copy},
        {Engine::Gpu, VideoCodec::H264, 23, true, 1080, AudioMode::Aac320},
        {Engine::Gpu, VideoCodec::H264, 27, true, 720, AudioMode::Custom},
    };
    const Row &row = rows[static_cast<int>(preset)];
    // A built-in preset replaces any user preset the record came from.
    UserPresetId.clear();
    Preset = preset;
    Engine = row.engine;
    Codec = row.codec;
    // A row's CRF is non-negative, so this stores it as LastCrf and marks it as not custom.
    SetQuality(row.crf, false);
    TargetSsim = 0;
    HeightMode = row.heightMode;
    Size = row.size;
    FrameRate = 0;
    CustomFrameRate = false;
    NoUpscale = true;
    Other = true;
    Transform = VideoTransform::None;
    LoadLut1 = false;
    LoadLut2 = false;
    Lut1Strength = 100;
    Lut2Strength = 100;
    AudioMode = row.audio;
    // Only ShareSmall sets the custom audio fields. The other presets leave them as they were,
    // which RecognizedPreset ignores because their AudioMode is not Custom.
    if (preset == Preset::ShareSmall) {
        CustomAudioCodec = AudioCodec::Aac;
        CustomAudioBitrate = 128;
    }
}

// Each candidate is applied to a default record and compared field by field. Preset itself counts
// only as ArchiveHigh or not, since that alone changes the container. Custom audio fields are
// compared only in Custom mode, transforms and LUTs only with Other, and a strength only when its
// LUT loads. Fields such as the output template, Overwrite and UserPresetId are never compared.
std::optional<tuk::Preset> EncodeOptions::RecognizedPreset() const
{
    for (tuk::Preset candidate : AllPresets) {
        EncodeOptions p;
        p.ApplyPreset(candidate);
        const bool matches = (Preset == Preset::ArchiveHigh) == (candidate == Preset::ArchiveHigh)
            && Engine == p.Engine && Codec == p.Codec && Quality == p.Quality
            && TargetSsim == p.TargetSsim && HeightMode == p.HeightMode && Size == p.Size
            && FrameRate == p.FrameRate && NoUpscale == p.NoUpscale && AudioMode == p.AudioMode
            && (AudioMode != AudioMode::Custom
                || (CustomAudioCodec == p.CustomAudioCodec
                    && CustomAudioBitrate == p.CustomAudioBitrate))
            && Other == p.Other
            && (!Other
                || (Transform == p.Transform && LoadLut1 == p.LoadLut1 && LoadLut2 == p.LoadLut2
                    && (!LoadLut1 || Lut1Strength == p.Lut1Strength)
                    && (!LoadLut2 || Lut2Strength == p.Lut2Strength)));
        if (matches)
            return candidate;
    }
    return std::nullopt;
}

} // namespace tuk
