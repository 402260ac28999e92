// What the parameter controls show for a multi-selection: check states, highlighted keys,
// field texts and placeholders, computed from the selected tasks without any widget.
#pragma once

#include "app/TaskListModel.h"
#include "core/Enums.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace tuk {

enum class CheckState { Unchecked, Checked, Indeterminate };

struct CheckView
{
    CheckState State = CheckState::Unchecked;
    bool Enabled = false;
    friend bool operator==(const CheckView &, const CheckView &) = default;
};

struct FieldView
{
    QString Text;
    QString Placeholder;
    friend bool operator==(const FieldView &, const FieldView &) = default;
};

// One block of custom values (bit rate, CRF, frame rate): the toggle and its field.
struct CustomView
{
    bool Toggle = false;
    FieldView Field;
    friend bool operator==(const CustomView &, const CustomView &) = default;
};

struct LutStrengthView
{
    QString ButtonText;
    int Slider = 100;
    FieldView Field;
    friend bool operator==(const LutStrengthView &, const LutStrengthView &) = default;
};

struct SelectionView
{
    bool Editable = false;
    bool AnyVideo = false;
    bool AnyAudio = false;
    bool AnyOther = false;

    CheckView Video, Audio, Other, Overwrite, ReplaceSource, CheckFrames, HdrToSdr, LoadLut1,
        LoadLut2;
    bool ReplacementArmed = false;

    // Index in the preset chooser: 0–3 built-in, 4 "（自定义）", 5 + n user preset n, -1 none.
    int PresetIndex = -1;

    QSet<int> Codecs; // EncodingChoice
    QSet<int> RateTabs; // 1 CRF, 0 bit rate
    bool RememberedCrf = false;
    QSet<int> Qualities; // whole-number Quality of non-custom values
    CustomView Bitrate, Crf;
    QSet<int> Sizes; // Size in height mode, else -Size
    QSet<int> FrameRates; // 0, 60, 30, 25
    CustomView FrameRate;
    QSet<AudioMode> AudioModes;
    bool CustomAudioShown = false;
    int CustomAudioCodec = -1; // AudioCodec value, -1 when none or several
    FieldView CustomAudioBitrate;
    QSet<VideoTransform> Transforms;
    LutStrengthView Lut1Strength, Lut2Strength;
};

// selection: the selected tasks in list order; editable: the editable selection is not empty
// and no files are being added; rememberedCrf: the window's remembered rate mode, which the
// result carries on (it follows a selection whose tasks all use one mode).
SelectionView DescribeSelection(const JobList &selection, bool editable,
                                const QStringList &userPresetIds, bool rememberedCrf);

} // namespace tuk
