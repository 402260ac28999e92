// Export options: presets, recognition, derived values and the quality/frame-rate setters.
#include "core/EncodeOptions.h"

#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;

using tuk::testing::dec;
using tuk::testing::presetOptions;

namespace { } // namespace

TEST(EncodeOptions, NewRecordIsTenMbpsH264AndMatchesNoPreset)
{
    // A fresh record has quality -10. A negative quality stands for a bitrate in Mbps, just as
    // SetQuality(-8) below turns into LastBitrate 8. Its settings match no preset even though its
    // Preset field says ArchiveStandard.
    const EncodeOptions o;
    EXPECT_EQ(o.Preset, Preset::ArchiveStandard);
    EXPECT_EQ(o.Codec, VideoCodec::H264);
    EXPECT_EQ(o.Engine, Engine::Gpu);
    EXPECT_EQ(o.Quality, -10);
    // Choice 1 is H.264 on the graphics processor, the same mapping that
    // FrameRateAndEncodingSetters checks.
    EXPECT_EQ(o.EncodingChoice(), 1);
    EXPECT_FALSE(o.RecognizedPreset().has_value());
}

TEST(EncodeOptions, EveryPresetRecognisesItself)
{
    for (Preset p : AllPresets) {
        EncodeOptions o = presetOptions(p);
        // Video, the output template, ReplaceSource, CheckFrames and HdrToSdr are all changed
        // here, yet every preset is still recognised, so recognition ignores these fields.
        o.Video = false;
        o.OutputTemplate = QStringLiteral("{Source}/x.{f}");
        o.ReplaceSource = o.CheckFrames = o.HdrToSdr = true;
        EXPECT_EQ(o.RecognizedPreset(), p) << PresetDisplayName(p).toStdString();
    }
}

TEST(EncodeOptions, ApplyPresetKeepsWhatItDoesNotOwn)
{
    EncodeOptions o;
    o.Video = false;
    // The true flag marks the -8 bitrate as the user's own. ApplyPreset then keeps it as
    // LastBitrate 8 with CustomBitrate set, while it installs the preset's CRF of 23 and clears
    // CustomCrf.
    o.SetQuality(dec("-8"), true);
    o.OutputTemplate = QStringLiteral("{custom1}/{name}.{f}");
    o.LoadLut2 = true;
    o.CustomAudioCodec = AudioCodec::Mp3;
    o.CustomAudioBitrate = 96;
    o.UserPresetId = QStringLiteral("abc");

    // ArchiveStandard resets LoadLut2 and the user preset id, but leaves Video, the output
    // template and the custom audio codec as they were.
    o.ApplyPreset(Preset::ArchiveStandard);
    EXPECT_FALSE(o.LoadLut2);
    EXPECT_FALSE(o.Video);
    EXPECT_EQ(o.LastBitrate, 8);
    EXPECT_TRUE(o.CustomBitrate);
    EXPECT_EQ(o.Quality, 23);
    EXPECT_EQ(o.LastCrf, 23);
    EXPECT_FALSE(o.CustomCrf);
    EXPECT_TRUE(o.UserPresetId.isEmpty());
    EXPECT_EQ(o.OutputTemplate, QStringLiteral("{custom1}/{name}.{f}"));
    EXPECT_EQ(o.CustomAudioCodec, AudioCodec::Mp3);
    EXPECT_EQ(o.RecognizedPreset(), Preset::ArchiveStandard);

    // ShareSmall does own the custom audio settings: it restores AAC at 128 kbps and the Custom
    // audio mode.
    o.ApplyPreset(Preset::ShareSmall);
    EXPECT_EQ(o.CustomAudioCodec, AudioCodec::Aac);
    EXPECT_EQ(o.CustomAudioBitrate, 128);
    EXPECT_EQ(o.AudioMode, AudioMode::Custom);
}

TEST(EncodeOptions, RecognitionComparesArchiveHighOnlyAsAFlag)
{
    EncodeOptions o = presetOptions(Preset::ShareLarge);
    // From the Preset field only the ArchiveHigh flag counts. ShareLarge settings labelled
    // ShareSmall are still ShareLarge, but ArchiveHigh settings labelled ArchiveStandard match
    // nothing.
    o.Preset = Preset::ShareSmall;
    EXPECT_EQ(o.RecognizedPreset(), Preset::ShareLarge);

    EncodeOptions high = presetOptions(Preset::ArchiveHigh);
    high.Preset = Preset::ArchiveStandard;
    EXPECT_FALSE(high.RecognizedPreset().has_value());

    EncodeOptions decimalScale = presetOptions(Preset::ShareSmall);
    // Decimals compare by value, so 27.00 and 128.0 equal ShareSmall's quality of 27 and audio
    // bitrate of 128.
    decimalScale.Quality = dec("27.00");
    decimalScale.CustomAudioBitrate = dec("128.0");
    EXPECT_EQ(decimalScale.RecognizedPreset(), Preset::ShareSmall);

    EncodeOptions otherOff = presetOptions(Preset::ArchiveStandard);
    // Other is compared, so turning it off breaks the match.
    otherOff.Other = false;
    EXPECT_FALSE(otherOff.RecognizedPreset().has_value());

    EncodeOptions lutStrength = presetOptions(Preset::ArchiveStandard);
    lutStrength.Lut1Strength = 50; // ignored while the table is off
    EXPECT_EQ(lutStrength.RecognizedPreset(), Preset::ArchiveStandard);
    lutStrength.LoadLut1 = true;
    EXPECT_FALSE(lutStrength.RecognizedPreset().has_value());
}

TEST(EncodeOptions, QualityModeRemembersBothValues)
{
    EncodeOptions o;
    // Bitrate mode at 8 Mbps, not marked custom. Switching to CRF mode stores 8 in LastBitrate and
    // takes the quality from LastCrf, which is 25 in a fresh record.
    o.SetQuality(dec("-8"), false);
    o.SetQualityMode(true);
    EXPECT_EQ(o.LastBitrate, 8);
    EXPECT_EQ(o.Quality, o.LastCrf);
    EXPECT_EQ(o.Quality, 25);
    o.SetQuality(dec("20.5"), true);
    EXPECT_TRUE(o.CustomQuality());
    // Back in bitrate mode the quality is -8 again and the 20.5 CRF waits in LastCrf.
    // CustomQuality now reflects the bitrate value, which was set without the custom flag.
    o.SetQualityMode(false);
    EXPECT_EQ(o.Quality, -8);
    EXPECT_EQ(o.LastCrf, dec("20.5"));
    EXPECT_FALSE(o.CustomQuality());
}

TEST(EncodeOptions, FrameRateAndEncodingSetters)
{
    EncodeOptions o;
    o.SetFrameRate(dec("29.97"), true);
    EXPECT_EQ(o.LastCustomFrameRate.toString(), QStringLiteral("29.97"));
    // Neither a zero rate nor a rate not marked custom overwrites the remembered custom rate of
    // 29.97.
    o.SetFrameRate(0, true);
    EXPECT_EQ(o.LastCustomFrameRate.toString(), QStringLiteral("29.97"));
    o.SetFrameRate(30, false);
    EXPECT_EQ(o.LastCustomFrameRate.toString(), QStringLiteral("29.97"));

    const struct
    {
        int choice;
        VideoCodec codec;
        Engine engine;
    } cases[] = {{0, VideoCodec::H265, Engine::Gpu},
                 {1, VideoCodec::H264, Engine::Gpu},
                 {2, VideoCodec::H264, Engine::Cpu}};
    // SetEncoding and EncodingChoice must undo each other for choices 0 to 2.
    for (const auto &c : cases) {
        o.SetEncoding(c.choice);
        EXPECT_EQ(o.Codec, c.codec);
        EXPECT_EQ(o.Engine, c.engine);
        EXPECT_EQ(o.EncodingChoice(), c.choice);
    }
}

TEST(EncodeOptions, ExtensionAndAudioBitrate)
{
    const struct
    {
        bool video;
        Preset preset;
        AudioMode mode;
        AudioCodec customCodec;
        const char *extension;
        int kbps;
    } cases[] = {
        {true, Preset::ArchiveHigh, AudioMode::Copy, AudioCodec::Aac, ".mkv", 0},
        {true, Preset::ShareLarge, AudioMode::Aac320, AudioCodec::Aac, ".mp4", 320},
        {false, Preset::ArchiveHigh, AudioMode::Copy, AudioCodec::Aac, ".mka", 0},
        {false, Preset::ShareLarge, AudioMode::Aac192, AudioCodec::Aac, ".m4a", 192},
        {false, Preset::ShareLarge, AudioMode::Mp3128, AudioCodec::Aac, ".mp3", 128},
        {false, Preset::ShareLarge, AudioMode::Custom, AudioCodec::Mp3, ".mp3", 256},
        {false, Preset::ShareLarge, AudioMode::Custom, AudioCodec::Aac, ".m4a", 256},
    };
    // The extension follows Video and the preset's container: .mkv for ArchiveHigh and .mp4 for
    // ShareLarge. Audio-only outputs take .mka for copied audio, .m4a for AAC and .mp3 for MP3,
    // and in Custom mode the custom codec decides. Copied audio reports 0 kbps, and Custom reports
    // 256, the fresh record's custom bitrate.
    for (const auto &c : cases) {
        EncodeOptions o;
        o.Video = c.video;
        o.Preset = c.preset;
        o.AudioMode = c.mode;
        o.CustomAudioCodec = c.customCodec;
        EXPECT_EQ(o.Extension(), QString::fromLatin1(c.extension));
        EXPECT_EQ(o.AudioBitrate(), c.kbps);
    }
}

TEST(EncodeOptions, EqualityComparesDecimalsByValue)
{
    EncodeOptions a;
    EncodeOptions b;
    // -10.00 equals the default -10 as a decimal, so the records stay equal until a real field
    // differs.
    b.Quality = dec("-10.00");
    EXPECT_EQ(a, b);
    b.CheckFrames = true;
    EXPECT_NE(a, b);
}
