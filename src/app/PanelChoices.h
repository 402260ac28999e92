// The parameters panel's choice toggles: one table of {label, key} per group, and what a key
// means for a task's options. The panel builds its toggles from the tables, PanelActions turns a
// clicked key into an edit and DescribeSelection turns options into the keys to highlight, all
// through the functions here, so a key's meaning is written once.
#pragma once

#include "core/EncodeOptions.h"

#include <QList>
#include <QString>

#include <optional>

namespace tuk {

// The panel's choice groups.
enum class ChoiceGroup { Codec, Size, RateMode, Quality, FrameRate, Audio, Transform, Target };

struct PanelChoice
{
    // Source text of the label, translated in the "PanelChoices" context.
    const char *Label;
    int Key;
    // The glyph drawn before the label; empty for a plain toggle.
    const char *Glyph = "";

    QString Text() const;
};

// One group's toggles, row by row as the panel lays them out.
struct ChoiceTable
{
    ChoiceGroup Group;
    QList<QList<PanelChoice>> Rows;
};

namespace choices {

// "h265", "h264", "x264": EncodeOptions::EncodingChoice.
const ChoiceTable &Codecs();
// A reduction factor as its negative (1/2 is -2, 75 % is -75), an output height as itself.
const ChoiceTable &Sizes();
// 0 the bit rate tab, 1 the CRF tab, 2 the target-quality tab.
const ChoiceTable &RateModes();
// The target SSIM in thousandths (0.98 is 980).
const ChoiceTable &Targets();
// The quality toggles carry EncodeOptions::Quality: a bit rate of n Mbps as -n, a CRF as itself.
const ChoiceTable &Bitrates();
const ChoiceTable &Crfs();
// Frames per second; 0 keeps the source's rate.
const ChoiceTable &FrameRates();
// AudioMode values.
const ChoiceTable &AudioModes();
// VideoTransform values.
const ChoiceTable &Transforms();

// The key the task's options light in the group; none when they hold a value no toggle of the
// group has (a custom quality or frame rate). Audio and Transform keys are the enum values.
std::optional<int> KeyOf(ChoiceGroup group, const EncodeOptions &options);
// Whether the options hold a value one of the group's toggles carries.
bool HoldsToggleValue(ChoiceGroup group, const EncodeOptions &options);
// Puts the value of the group's toggle with `key` into the options. A click on an audio or
// transform toggle goes through the editor's own rules (TaskEditor::SetAudio, SetTransform),
// which may refuse it or turn the transform off.
void Apply(ChoiceGroup group, int key, EncodeOptions &options);

constexpr int BitrateTab = 0;
constexpr int CrfTab = 1;
constexpr int TargetTab = 2;

} // namespace choices
} // namespace tuk
