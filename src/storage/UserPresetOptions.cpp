// Capturing options into user presets and applying presets back, value by value.
#include "storage/UserPresetOptions.h"

#include "core/EncoderValidation.h"
#include "storage/OptionNames.h"

namespace tuk {

namespace {

// Inclusive on both ends: between(51, 0, 51) is true.
bool between(const Decimal &value, const Decimal &low, const Decimal &high)
{
    return low <= value && value <= high;
}

// At most three significant decimal places: 29.9700 qualifies, 29.9705 does not.
bool atMostThreeDecimals(const Decimal &value)
{
    return value.rounded(3) == value;
}

template<typename Enum>
void applyEnum(const std::optional<QString> &text, Enum &target)
{
    if (!text)
        return;
    // An absent name, or one OptionNames cannot parse, leaves the current value; an unknown name
    // is ignored, not an error.
    if (const auto value = OptionNames::parse<Enum>(*text))
        target = *value;
}

void applyFlag(const std::optional<bool> &value, bool &target)
{
    if (value)
        target = *value;
}

// A value the accepted check rejects is dropped silently and the current option stays, so a preset
// never pushes an option out of range.
template<typename Check>
void applyDecimal(const std::optional<Decimal> &value, Decimal &target, Check accepted)
{
    if (value && accepted(*value))
        target = *value;
}

// Same rule for integers with an inclusive range: with 1 to 10000, a Size of 0 is ignored.
void applyInt(const std::optional<std::int32_t> &value, int &target, int low, int high)
{
    if (value && low <= *value && *value <= high)
        target = *value;
}

} // namespace

// Only the chosen groups get a section; the others stay empty, and applying the preset later
// leaves those options untouched.
UserPresetFile UserPresetOptions::CapturePreset(const QString &name, const EncodeOptions &o,
                                                bool video, bool audio, bool other,
                                                const std::optional<QString> &pathTemplate,
                                                bool overwrite, bool replaceSource,
                                                bool checkFrames)
{
    UserPresetSections sections;
    if (video) {
        // Enumerations are stored by name through OptionNames, so ApplyCompatible can skip names
        // it does not know.
        sections.Video = UserVideoPreset {o.Video,
                                          OptionNames::nameOf(o.Preset),
                                          OptionNames::nameOf(o.Engine),
                                          OptionNames::nameOf(o.Codec),
                                          o.Quality,
                                          o.LastBitrate,
                                          o.LastCrf,
                                          o.CustomBitrate,
                                          o.CustomCrf,
                                          o.HeightMode,
                                          o.Size,
                                          o.FrameRate,
                                          o.LastCustomFrameRate,
                                          o.CustomFrameRate,
                                          o.NoUpscale,
                                          o.TargetSsim,
                                          o.LastTargetSsim,
                                          o.MinSaving};
    }
    if (audio) {
        sections.Audio
            = UserAudioPreset {o.Audio, OptionNames::nameOf(o.AudioMode),
                               OptionNames::nameOf(o.CustomAudioCodec), o.CustomAudioBitrate};
    }
    if (other) {
        sections.Other = UserOtherPreset {o.Other,        OptionNames::nameOf(o.Transform),
                                          o.LoadLut1,     o.LoadLut2,
                                          o.Lut1Strength, o.Lut2Strength,
                                          o.HdrToSdr,     o.KeepSubtitles};
    }
    // Without a template no Path section is stored.
    if (pathTemplate)
        sections.Path = UserPathPreset {*pathTemplate};
    // The three flags are always recorded, whatever groups were chosen.
    sections.Overwrite = overwrite;
    sections.ReplaceSource = replaceSource;
    // Frame checking is stored as set only together with replacing the source.
    sections.CheckFrames = replaceSource && checkFrames;
    return UserPresetFile {1, name, sections};
}

// Applies each present, acceptable value onto o and leaves everything else as it was.
void UserPresetOptions::ApplyCompatible(const UserPresetSections &sections, EncodeOptions &o)
{
    if (const auto &v = sections.Video) {
        applyFlag(v->Enabled, o.Video);
        applyEnum(v->Profile, o.Preset);
        applyEnum(v->Engine, o.Engine);
        applyEnum(v->Codec, o.Codec);
        // Quality accepts 0 to 51 or a negative value from -1000 to -0.1; for example -0.05 and 52
        // are both ignored.
        applyDecimal(v->Quality, o.Quality, [](const Decimal &q) {
            return between(q, 0, 51) || between(q, -1000, Decimal::mustParse(u"-0.1"));
        });
        applyDecimal(v->LastBitrate, o.LastBitrate,
                     [](const Decimal &b) { return Decimal(0) < b && b <= Decimal(1000); });
        applyDecimal(v->LastCrf, o.LastCrf, [](const Decimal &c) { return between(c, 0, 51); });
        applyFlag(v->CustomBitrate, o.CustomBitrate);
        applyFlag(v->CustomCrf, o.CustomCrf);
        applyFlag(v->HeightMode, o.HeightMode);
        applyInt(v->Size, o.Size, 1, 10000);
        // Zero is allowed here but not for LastCustomFrameRate; a rate such as 29.97 passes, while
        // 29.9705 fails the three-decimal check.
        applyDecimal(v->FrameRate, o.FrameRate, [](const Decimal &f) {
            return (f.isZero() || between(f, 1, 240)) && atMostThreeDecimals(f);
        });
        applyDecimal(v->LastCustomFrameRate, o.LastCustomFrameRate,
                     [](const Decimal &f) { return between(f, 1, 240) && atMostThreeDecimals(f); });
        applyFlag(v->CustomFrameRate, o.CustomFrameRate);
        applyFlag(v->NoUpscale, o.NoUpscale);
        // A preset from before the target-quality mode carries its rate as the whole choice.
        if (v->Quality && !v->TargetSsim)
            o.TargetSsim = 0;
        // Runs after Quality was applied and checks the resulting o.Quality: when that is
        // negative, the preset's TargetSsim is ignored, even zero.
        applyDecimal(v->TargetSsim, o.TargetSsim, [&o](const Decimal &t) {
            return (t.isZero() || EncoderService::IsTargetSsimInRange(t)) && o.Quality >= 0;
        });
        applyDecimal(v->LastTargetSsim, o.LastTargetSsim,
                     [](const Decimal &t) { return EncoderService::IsTargetSsimInRange(t); });
        applyInt(v->MinSaving, o.MinSaving, 0, 99);
    }
    if (const auto &a = sections.Audio) {
        applyFlag(a->Enabled, o.Audio);
        applyEnum(a->Mode, o.AudioMode);
        applyEnum(a->CustomCodec, o.CustomAudioCodec);
        // Audio bitrate accepts 8 to 1000 with at most three decimals, so 7.9 and 128.0005 are
        // ignored.
        applyDecimal(a->CustomBitrate, o.CustomAudioBitrate, [](const Decimal &b) {
            return between(b, 8, 1000) && atMostThreeDecimals(b);
        });
    }
    if (const auto &x = sections.Other) {
        applyFlag(x->Enabled, o.Other);
        applyEnum(x->Transform, o.Transform);
        applyFlag(x->LoadLut1, o.LoadLut1);
        applyFlag(x->LoadLut2, o.LoadLut2);
        applyInt(x->Lut1Strength, o.Lut1Strength, 0, 200);
        applyInt(x->Lut2Strength, o.Lut2Strength, 0, 200);
        applyFlag(x->HdrToSdr, o.HdrToSdr);
        applyFlag(x->KeepSubtitles, o.KeepSubtitles);
    }
    // An empty template is ignored as well, so a preset cannot clear the output template.
    if (const auto &p = sections.Path) {
        // untranslated: the window's marker for several templates, never a template
        if (p->Template && !p->Template->isEmpty() && *p->Template != QStringLiteral("{多个路径}"))
            o.OutputTemplate = *p->Template;
    }
    // These flags sit outside the sections and apply even when the preset carries no group.
    applyFlag(sections.Overwrite, o.Overwrite);
    applyFlag(sections.ReplaceSource, o.ReplaceSource);
    applyFlag(sections.CheckFrames, o.CheckFrames);
}

} // namespace tuk
