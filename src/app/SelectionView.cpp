// The refresh rules of the parameters panel as a pure function of the selection.
#include "app/SelectionView.h"

#include "app/PanelChoices.h"
#include "app/Workspace.h"
#include "core/Decimal.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace tuk {

namespace {

// The distinct values of one flag, as "seen false" and "seen true".
struct FlagValues
{
    bool False = false;
    bool True = false;

    void Add(bool value) { (value ? True : False) = true; }
    // Both values seen gives Indeterminate and only true gives Checked; only false, or an empty
    // selection, keeps the default Unchecked.
    CheckView View(bool enabled) const
    {
        CheckView view;
        view.Enabled = enabled;
        if (True && False)
            view.State = CheckState::Indeterminate;
        else if (True)
            view.State = CheckState::Checked;
        return view;
    }
};

// Distinct values in the order first seen; selections hold few distinct values.
template<typename T>
struct DistinctValues
{
    QList<T> Values;

    void Add(const T &value)
    {
        if (!Values.contains(value))
            Values.append(value);
    }
    qsizetype Count() const { return Values.size(); }
};

// A field showing the distinct values of one block: one value in "0.###" form, several left
// empty with the "多个" hint, none with the block's default.
FieldView DistinctField(const DistinctValues<Decimal> &values, const QString &none,
                        const QString &placeholder)
{
    FieldView field;
    // With two or more values Text stays empty, so Replacement clears a field that still shows an
    // earlier value.
    if (values.Count() == 1)
        field.Text = values.Values.first().toCompactString();
    else if (values.Count() == 0)
        field.Text = none;
    field.Placeholder
        = values.Count() >= 2 ? QCoreApplication::translate("SelectionView", "多个") : placeholder;
    return field;
}

struct QualityBlock
{
    bool Custom = false;
    DistinctValues<Decimal> Values;

    void Add(const EncodeOptions &o, const Decimal &magnitude)
    {
        // Custom turns on as soon as one task's value matches none of the group's toggles, so the
        // "自定" toggle is on whenever any task needs its field.
        if (!choices::HoldsToggleValue(ChoiceGroup::Quality, o))
            Custom = true;
        Values.Add(magnitude);
    }
    CustomView View(bool enabled, const QString &none, const QString &placeholder) const
    {
        return {Custom, enabled, DistinctField(Values, none, placeholder)};
    }
};

LutStrengthView Strength(const DistinctValues<int> &values, bool enabled)
{
    LutStrengthView view;
    // Only the first distinct value is used. With none the slider sits at 100; otherwise at the
    // first task's strength clamped to 0–200. Example: {150, 80} gives slider 150, button "多个值 ▼"
    // and an empty field with the "多个值" placeholder.
    const int c = values.Count() == 0 ? 100 : std::clamp(values.Values.first(), 0, 200);
    view.Slider = c;
    view.ButtonText = values.Count() == 1
        ? QString::number(c) + QStringLiteral("% ▼")
        : QCoreApplication::translate("SelectionView", "多个值 ▼");
    view.Field.Text = values.Count() == 1 ? QString::number(c) : QString();
    view.Field.Placeholder = values.Count() < 2
        ? QStringLiteral("100")
        : QCoreApplication::translate("SelectionView", "多个值");
    view.Enabled = enabled;
    return view;
}

PresetChooserView Chooser(const JobList &selection, const SelectionContext &context)
{
    PresetChooserView chooser;
    chooser.Enabled = context.Editable;
    // An empty or single selection prompts for a task; two or more show the several-presets text.
    chooser.Placeholder = selection.size() < 2
        ? QCoreApplication::translate("SelectionView", "请选择任务")
        : QCoreApplication::translate("SelectionView", "（多个预设）");
    if (selection.isEmpty())
        return chooser;

    DistinctValues<QString> presetIds;
    // Ids compare case-folded, and the loop stops at the second distinct id because only a single
    // shared id can match.
    for (const JobPtr &job : selection) {
        presetIds.Add(job->Options().UserPresetId.toCaseFolded());
        if (presetIds.Count() > 1)
            break;
    }
    // An empty id falls through to built-in recognition. Example: an id equal to the third entry
    // of UserPresetIds gives Index 5 + 2 = 7.
    if (presetIds.Count() == 1 && !presetIds.Values.first().isEmpty()) {
        for (int i = 0; i < context.UserPresetIds.size(); ++i) {
            if (context.UserPresetIds.at(i).toCaseFolded() == presetIds.Values.first()) {
                chooser.Index = 5 + i;
                return chooser;
            }
        }
    }
    DistinctValues<int> recognized;
    for (const JobPtr &job : selection) {
        const auto preset = job->Options().RecognizedPreset();
        // A task matching no built-in preset counts as 4, the custom entry; any disagreement
        // returns with Index -1, so the placeholder shows.
        recognized.Add(preset ? int(*preset) : 4);
        if (recognized.Count() > 1)
            return chooser;
    }
    chooser.Index = recognized.Values.first();
    return chooser;
}

} // namespace

CheckState NextCheckState(CheckState state)
{
    return state == CheckState::Unchecked ? CheckState::Checked : CheckState::Unchecked;
}

std::optional<QString> FieldView::Replacement(const QString &current, bool hasFocus) const
{
    if (hasFocus || current == Text)
        return std::nullopt;
    return Text;
}

// An empty or whitespace-only path shows the prompt with n in its tooltip. Otherwise the file name
// shows, with the full path as tooltip and a note when the file is missing at the time of the
// call.
LutLinkView DescribeLutLink(int n, const QString &path)
{
    const QString number = QString::number(n);
    LutLinkView view;
    if (path.trimmed().isEmpty()) {
        view.Text = QCoreApplication::translate("SelectionView", "选择 LUT 文件");
        view.ToolTip = QCoreApplication::translate("SelectionView", "选择 LUT") + number
            + QCoreApplication::translate("SelectionView", " 文件");
        return view;
    }
    view.Text = QFileInfo(path).fileName();
    view.ToolTip = path;
    if (!QFileInfo::exists(path))
        view.ToolTip += QCoreApplication::translate("SelectionView", "\n文件不存在，编码时将忽略");
    return view;
}

// One pass over the tasks gathers flags, keys and distinct values; the views are built only
// afterwards, so every enabled state reflects the whole selection.
SelectionView DescribeSelection(const JobList &selection, const SelectionContext &context)
{
    SelectionView view;
    const bool e = context.Editable;

    FlagValues video, audio, other, overwrite, replace, checkFrames, hdr, lut1, lut2;
    // Stays true only while every task replaces its source, encodes video and has probed info with
    // a video stream; CheckFrames is enabled only then.
    bool framesPossible = !selection.isEmpty();
    QualityBlock bitrate, crf;
    bool customTarget = false;
    bool anyTarget = false;
    DistinctValues<Decimal> targets, minSavings;
    FlagValues minSaving;
    bool customFrameRate = false;
    DistinctValues<Decimal> frameRates, customAudioRates;
    DistinctValues<int> customAudioCodecs, lut1Strengths, lut2Strengths;
    bool customAudio = false;

    for (const JobPtr &job : selection) {
        const EncodeOptions &o = job->Options();
        video.Add(o.Video);
        audio.Add(o.Audio);
        other.Add(o.Other);
        overwrite.Add(o.Overwrite);
        replace.Add(o.ReplaceSource);
        checkFrames.Add(o.CheckFrames);
        hdr.Add(o.HdrToSdr);
        lut1.Add(o.LoadLut1);
        lut2.Add(o.LoadLut2);
        if (!(o.ReplaceSource && o.Video && job->Info() && job->Info()->HasVideo))
            framesPossible = false;

        // Adds the task's key for a group to that view's key set; options that have no key in the
        // group light nothing.
        const auto light = [&o](ChoiceView &choice, ChoiceGroup group) {
            if (const std::optional<int> key = choices::KeyOf(group, o))
                choice.Keys.insert(*key);
        };
        light(view.Codecs, ChoiceGroup::Codec);
        light(view.Sizes, ChoiceGroup::Size);
        light(view.AudioModes, ChoiceGroup::Audio);
        light(view.Transforms, ChoiceGroup::Transform);
        light(view.RateTabs, ChoiceGroup::RateMode);
        light(view.Qualities, ChoiceGroup::Quality);
        // Each task feeds exactly one rate block: target quality first, else a negative Quality as
        // a bit rate stored negated (-10 becomes 10), else a CRF.
        if (o.TargetQuality()) {
            light(view.Targets, ChoiceGroup::Target);
            if (!choices::HoldsToggleValue(ChoiceGroup::Target, o))
                customTarget = true;
            targets.Add(o.TargetSsim);
            anyTarget = true;
            // The minimum-saving state is gathered only from target-quality tasks, and a percent
            // joins the field only when it is above 0.
            minSaving.Add(o.MinSaving > 0);
            if (o.MinSaving > 0)
                minSavings.Add(Decimal(o.MinSaving));
        } else if (o.Quality < 0) {
            bitrate.Add(o, -o.Quality);
        } else {
            crf.Add(o, o.Quality);
        }

        // A frame rate that no toggle holds turns the custom block on and adds its value to the
        // field.
        if (choices::HoldsToggleValue(ChoiceGroup::FrameRate, o)) {
            light(view.FrameRates, ChoiceGroup::FrameRate);
        } else {
            customFrameRate = true;
            frameRates.Add(o.FrameRate);
        }

        // Custom audio codecs and rates are collected only from tasks in the custom audio mode.
        if (o.AudioMode == AudioMode::Custom) {
            customAudio = true;
            customAudioCodecs.Add(int(o.CustomAudioCodec));
            customAudioRates.Add(o.CustomAudioBitrate);
        }
        lut1Strengths.Add(o.Lut1Strength);
        lut2Strengths.Add(o.Lut2Strength);
    }

    view.Editable = e;
    // With editing off every section is disabled. AnyOther also requires AnyVideo, so the other
    // panel is off when no task encodes video.
    view.AnyVideo = e && video.True;
    view.AnyAudio = e && audio.True;
    view.AnyOther = view.AnyVideo && other.True;
    view.MultiFileLabelVisible = selection.size() > 1;
    view.SavePresetEnabled = e && !context.Running;
    view.LutFilesEnabled = view.AnyOther && !context.Running;

    view.Video = video.View(e);
    view.Audio = audio.View(e);
    view.Other = other.View(e);
    view.Overwrite = overwrite.View(e);
    view.ReplaceSource = replace.View(e);
    view.CheckFrames = checkFrames.View(e && framesPossible);
    view.HdrToSdr = hdr.View(view.AnyOther);
    view.LoadLut1 = lut1.View(view.AnyOther);
    view.LoadLut2 = lut2.View(view.AnyOther);
    // Follows any task that replaces its source, even when the selection is not editable.
    view.ReplacementArmed = replace.True;

    view.PresetChooser = Chooser(selection, context);

    view.Codecs.Enabled = view.AnyVideo;
    view.Sizes.Enabled = view.AnyVideo;
    view.AudioModes.Enabled = view.AnyAudio;
    view.Transforms.Enabled = view.AnyOther;

    view.RememberedCrf = context.RememberedCrf;
    view.RememberedTarget = context.RememberedTarget;
    // A selection entirely in one rate tab decides the remembered mode; mixed or absent tabs keep
    // the window's. Example: all tasks in CRF set RememberedCrf true and RememberedTarget false.
    if (view.RateTabs.Keys.size() == 1) {
        view.RememberedCrf = view.RateTabs.Keys.contains(choices::CrfTab);
        view.RememberedTarget = view.RateTabs.Keys.contains(choices::TargetTab);
    }
    view.RateTabs.Enabled = view.AnyVideo;
    view.Qualities.Enabled = view.AnyVideo;
    // The "10" and "25" texts appear only when no task uses that block.
    view.Bitrate = bitrate.View(view.AnyVideo, QStringLiteral("10"), QStringLiteral("Mbps"));
    view.Crf = crf.View(view.AnyVideo, QStringLiteral("25"), QStringLiteral("0–51"));
    view.Targets.Enabled = view.AnyVideo;
    view.Target = {customTarget, view.AnyVideo,
                   DistinctField(targets, QStringLiteral("0.98"), QStringLiteral("0.900–0.999"))};
    // Only the target-quality mode predicts the saving it would compare.
    view.MinSaving = minSaving.View(view.AnyVideo && anyTarget);
    // Enabled while the box is checked or mixed, since Indeterminate also counts as not Unchecked.
    view.MinSavingPercentEnabled
        = view.MinSaving.Enabled && view.MinSaving.State != CheckState::Unchecked;
    view.MinSavingPercent = DistinctField(minSavings, QString(), QStringLiteral("1–99"));

    view.FrameRates.Enabled = view.AnyVideo;
    view.FrameRate = {customFrameRate, view.AnyVideo,
                      DistinctField(frameRates, QStringLiteral("24"), QStringLiteral("fps"))};

    view.CustomAudioShown = customAudio;
    view.CustomAudioEnabled = view.AnyAudio;
    // -1 when no task or several distinct codecs use custom audio, leaving the codec chooser to
    // show its placeholder.
    view.CustomAudioCodec = customAudioCodecs.Count() == 1 ? customAudioCodecs.Values.first() : -1;
    view.CustomAudioBitrate
        = DistinctField(customAudioRates, QStringLiteral("256"), QStringLiteral("kbps"));

    view.Lut1Strength = Strength(lut1Strengths, view.AnyOther);
    view.Lut2Strength = Strength(lut2Strengths, view.AnyOther);
    return view;
}

SelectionView DescribeSelection(const JobList &selection, bool editable,
                                const QStringList &userPresetIds, bool rememberedCrf)
{
    // Running is false and RememberedTarget keeps its default false, so the save-preset and
    // LUT-file buttons follow only the editable state.
    return DescribeSelection(selection, {editable, false, userPresetIds, rememberedCrf});
}

SelectionView DescribeSelection(const Workspace &workspace, const Selection &selection,
                                const QStringList &userPresetIds, bool rememberedCrf,
                                bool rememberedTarget)
{
    // Tasks are put in list order first, so "first seen" values such as the LUT strength follow
    // the list rather than the order of selection.
    return DescribeSelection(workspace.Tasks().InListOrder(selection.Tasks),
                             {workspace.IsEditable(selection), workspace.IsRunning(), userPresetIds,
                              rememberedCrf, rememberedTarget});
}

} // namespace tuk
