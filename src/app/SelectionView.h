// What the parameter controls show for a multi-selection: check states, highlighted keys,
// field texts and placeholders, computed from the selected tasks without any widget.
//
// A widget pushes these values during its refresh (with its refreshing guard set) and never
// decides one itself: every toggle of a group gets `IsOn(key)` and `Enabled`; a field's text is
// written only through FieldView::Replacement, so text being typed stays.
#pragma once

#include "app/TaskListModel.h"
#include "core/Enums.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tuk {

class Workspace;
struct Selection;

enum class CheckState { Unchecked, Checked, Indeterminate };

// A click moves unchecked to checked and both checked and indeterminate to unchecked; the edit
// then writes `state != Unchecked`.
CheckState NextCheckState(CheckState state);

struct CheckView
{
    CheckState State = CheckState::Unchecked;
    bool Enabled = false;
    friend bool operator==(const CheckView &, const CheckView &) = default;

    // Three-state display is allowed only while the tasks disagree.
    bool Tristate() const { return State == CheckState::Indeterminate; }
};

// One group of choice toggles: a toggle is on exactly when its key is among Keys.
struct ChoiceView
{
    QSet<int> Keys;
    bool Enabled = false;
    friend bool operator==(const ChoiceView &, const ChoiceView &) = default;

    bool IsOn(int key) const { return Keys.contains(key); }
};

struct FieldView
{
    QString Text;
    QString Placeholder;
    friend bool operator==(const FieldView &, const FieldView &) = default;

    // The text to write into a field that shows `current`: none while it has the focus or
    // when it already shows Text. Without the focus the field's error colour is cleared too.
    std::optional<QString> Replacement(const QString &current, bool hasFocus) const;
};

// One block of custom values (bit rate, CRF, frame rate): the "自定" toggle, its field, and its
// custom row, which is visible exactly while the toggle is on.
struct CustomView
{
    bool Toggle = false;
    bool Enabled = false;
    FieldView Field;
    friend bool operator==(const CustomView &, const CustomView &) = default;
};

struct LutStrengthView
{
    QString ButtonText;
    int Slider = 100;
    FieldView Field;
    // Button, slider and field.
    bool Enabled = false;
    friend bool operator==(const LutStrengthView &, const LutStrengthView &) = default;
};

// The LUT file button of one row (the path is a setting, not a task option).
struct LutLinkView
{
    QString Text;
    QString ToolTip;
    friend bool operator==(const LutLinkView &, const LutLinkView &) = default;
};
// n is 1 or 2; checks whether the file exists.
LutLinkView DescribeLutLink(int n, const QString &path);

struct PresetChooserView
{
    // 0–3 built-in, 4 "（自定义）", 5 + n user preset n, -1 nothing (placeholder shown).
    int Index = -1;
    QString Placeholder;
    bool Enabled = false;
    friend bool operator==(const PresetChooserView &, const PresetChooserView &) = default;
};

struct SelectionView
{
    // The parameter stack.
    bool Editable = false;
    bool AnyVideo = false;
    bool AnyAudio = false;
    // Also the "other-panel" enabled state.
    bool AnyOther = false;
    bool MultiFileLabelVisible = false;
    bool SavePresetEnabled = false;
    // The LUT file buttons.
    bool LutFilesEnabled = false;

    CheckView Video, Audio, Other, HdrToSdr, LoadLut1, LoadLut2;
    // The output bar's safety switches.
    CheckView Overwrite, ReplaceSource, CheckFrames;
    // "替换原文件" carries the class "replacement-armed".
    bool ReplacementArmed = false;

    PresetChooserView PresetChooser;

    // Keys as the choice tables carry them (app/PanelChoices.h, choices::KeyOf).
    ChoiceView Codecs;
    ChoiceView RateTabs;
    // The remembered rate mode after this refresh (it follows a selection of one mode); the
    // bit-rate block shows when it is false, the CRF block when it is true.
    bool RememberedCrf = false;
    // The target-quality block shows instead of both when this is true.
    bool RememberedTarget = false;
    ChoiceView Qualities;
    CustomView Bitrate, Crf;
    // The target-quality block: its toggles (thousandths) and its custom SSIM.
    ChoiceView Targets;
    CustomView Target;
    // "节省不足时跳过" and its percent, which is enabled only while the box is on.
    CheckView MinSaving;
    bool MinSavingPercentEnabled = false;
    FieldView MinSavingPercent;
    ChoiceView Sizes;
    ChoiceView FrameRates;
    CustomView FrameRate;
    ChoiceView AudioModes;
    // The custom audio row: "custom-audio-codec" and "custom-audio-bitrate".
    bool CustomAudioShown = false;
    bool CustomAudioEnabled = false;
    int CustomAudioCodec = -1; // AudioCodec value, -1 when none or several
    QString CustomAudioCodecPlaceholder = QCoreApplication::translate("SelectionView", "多个编码");
    FieldView CustomAudioBitrate;
    ChoiceView Transforms;
    LutStrengthView Lut1Strength, Lut2Strength;

    bool ShowsTargetBlock() const { return RememberedTarget; }
    bool ShowsBitrateBlock() const { return !RememberedTarget && !RememberedCrf; }
    bool ShowsCrfBlock() const { return !RememberedTarget && RememberedCrf; }
};

struct SelectionContext
{
    // The editable selection is not empty and no files are being added.
    bool Editable = false;
    bool Running = false;
    // Paths of the loaded user presets, in chooser order.
    QStringList UserPresetIds;
    // The window's remembered rate mode before this refresh.
    bool RememberedCrf = false;
    bool RememberedTarget = false;
};

// selection: the selected tasks in list order.
SelectionView DescribeSelection(const JobList &selection, const SelectionContext &context);
SelectionView DescribeSelection(const JobList &selection, bool editable,
                                const QStringList &userPresetIds, bool rememberedCrf);
// The same for a workspace's selection, with its editable and running state.
SelectionView DescribeSelection(const Workspace &workspace, const Selection &selection,
                                const QStringList &userPresetIds, bool rememberedCrf,
                                bool rememberedTarget = false);

} // namespace tuk
