// What a multi-selection shows: unions of choices, indeterminate checks, "多个" fields, enabled
// states, and what the panel shows again after an edit.
#include "app/SelectionView.h"
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "support/RecordHelpers.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::testing::dec;

namespace {

// Builds a probed job at a fixed path with the given video presence and audio track count. When
// setup is given, it is applied to the options through MediaJobBuilder. All tasks share one path,
// so the tests tell them apart by object.
JobPtr Task(const std::function<void(EncodeOptions &)> &setup = {}, bool hasVideo = true,
            int audioCount = 1)
{
    JobPtr job = tuk::test::ProbedJob(QStringLiteral("/media/a.mp4"), hasVideo, audioCount);
    if (setup)
        MediaJobBuilder(job).Options(setup).Build();
    return job;
}

// Passes an empty preset list, so only the selection, the editable flag and the remembered-CRF
// flag shape the view.
SelectionView Describe(const JobList &selection, bool editable = true, bool rememberedCrf = false)
{
    return DescribeSelection(selection, editable, {}, rememberedCrf);
}

// The panel over the app layer: edits go through the editor, the view is read back as the
// window's refresh reads it.
class PanelRoundTrip : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    // Appending to the workspace list lets edits made through the editor reach the task.
    JobPtr Add(const std::function<void(EncodeOptions &)> &setup = {}, bool hasVideo = true,
               int audioCount = 1)
    {
        JobPtr job = Task(setup, hasVideo, audioCount);
        workspace.Tasks().Append(job);
        return job;
    }
    // Reads the view back from the workspace with no preset files and rememberedCrf off, the same
    // way the window's refresh reads it.
    SelectionView View(const Selection &selection)
    {
        return DescribeSelection(workspace, selection, {}, false);
    }
};

} // namespace

// A CRF task and a task with quality -10 are selected together. Both rate tabs and both qualities
// are highlighted. The remembered-CRF flag decides that only the CRF block is shown.
TEST(SelectionView, CrfAndBitrateTasksHighlightBothModes)
{
    const JobList selection {Task([](EncodeOptions &o) { o.SetQuality(25, false); }),
                             Task([](EncodeOptions &o) { o.SetQuality(-10, false); })};
    const SelectionView view = Describe(selection, true, true);
    EXPECT_EQ(view.RateTabs, (ChoiceView {{0, 1}, true}));
    EXPECT_EQ(view.Qualities, (ChoiceView {{25, -10}, true}));
    EXPECT_TRUE(view.Qualities.IsOn(25) && view.Qualities.IsOn(-10));
    EXPECT_FALSE(view.Qualities.IsOn(27));
    // Two modes keep the remembered one, so only its block is shown.
    EXPECT_TRUE(view.RememberedCrf);
    EXPECT_FALSE(view.ShowsBitrateBlock());
    EXPECT_EQ(view.Crf, (CustomView {false, true, {QStringLiteral("25"), QStringLiteral("0–51")}}));
    EXPECT_EQ(view.Bitrate,
              (CustomView {false, true, {QStringLiteral("10"), QStringLiteral("Mbps")}}));
    // Without the remembered flag passed in, the view does not claim CRF is remembered.
    EXPECT_FALSE(Describe(selection, true, false).RememberedCrf);

    // A single non-CRF task is only one mode, so the remembered flag is dropped and its bitrate
    // block is shown.
    const SelectionView single = Describe({selection[1]}, true, true);
    EXPECT_FALSE(single.RememberedCrf);
    EXPECT_TRUE(single.ShowsBitrateBlock());
    // No CRF task: the CRF block shows its default value.
    EXPECT_EQ(single.Crf.Field.Text, QStringLiteral("25"));
}

// Two tasks disagree on Video, custom CRF, LUT1 strength and custom audio codec and bitrate.
// Disagreeing checks become tristate, and disagreeing fields get empty text with a placeholder.
// Settings the tasks share, Audio and LUT2, show plainly.
TEST(SelectionView, DisagreeingValuesGiveIndeterminateChecksAndEmptyFields)
{
    const JobList selection {
        Task([](EncodeOptions &o) {
            o.Video = false;
            // Passing true as the custom flag puts the quality in the CRF field. With 12.5 and
            // 18.25 the field has no single value to show.
            o.SetQuality(dec("12.5"), true);
            o.Lut1Strength = 80;
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioBitrate = 128;
        }),
        Task([](EncodeOptions &o) {
            o.SetQuality(dec("18.25"), true);
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioCodec = AudioCodec::Mp3;
            o.CustomAudioBitrate = 160;
            o.Lut1Strength = 300;
        }),
    };
    const SelectionView view = Describe(selection);
    EXPECT_EQ(view.Video, (CheckView {CheckState::Indeterminate, true}));
    EXPECT_TRUE(view.Video.Tristate());
    EXPECT_EQ(view.Audio, (CheckView {CheckState::Checked, true}));
    EXPECT_FALSE(view.Audio.Tristate());
    EXPECT_TRUE(view.Crf.Toggle);
    EXPECT_EQ(view.Crf.Field, (FieldView {QString(), QStringLiteral("多个")}));
    // Custom qualities are not preset choices, so no quality key is highlighted.
    EXPECT_TRUE(view.Qualities.Keys.isEmpty());
    EXPECT_EQ(view.Lut1Strength.ButtonText, QStringLiteral("多个值 ▼"));
    // With disagreeing strengths, the slider shows the first task's value, 80.
    EXPECT_EQ(view.Lut1Strength.Slider, 80);
    EXPECT_EQ(view.Lut1Strength.Field, (FieldView {QString(), QStringLiteral("多个值")}));
    EXPECT_EQ(view.Lut2Strength.ButtonText, QStringLiteral("100% ▼"));
    EXPECT_EQ(view.Lut2Strength.Field, (FieldView {QStringLiteral("100"), QStringLiteral("100")}));
    EXPECT_TRUE(view.CustomAudioShown);
    // The first task keeps its default custom codec and the second uses Mp3, so the index is -1
    // for no common choice.
    EXPECT_EQ(view.CustomAudioCodec, -1);
    EXPECT_EQ(view.CustomAudioBitrate, (FieldView {QString(), QStringLiteral("多个")}));
    EXPECT_EQ(view.PresetChooser.Index, 4);
    EXPECT_TRUE(view.MultiFileLabelVisible);

    // A strength out of range is shown clamped.
    const SelectionView high = Describe({selection[1]});
    // A strength of 300 is clamped to 200 on both the button text and the slider.
    EXPECT_EQ(high.Lut1Strength.ButtonText, QStringLiteral("200% ▼"));
    EXPECT_EQ(high.Lut1Strength.Slider, 200);
    EXPECT_EQ(high.CustomAudioCodec, int(AudioCodec::Mp3));
    EXPECT_EQ(high.CustomAudioBitrate, (FieldView {QStringLiteral("160"), QStringLiteral("kbps")}));
    EXPECT_FALSE(high.MultiFileLabelVisible);
}

// With an empty, non-editable selection, every check is off and disabled and every choice group is
// empty. The fields fall back to their defaults: 25, 10, 24 fps and 256 kbps.
TEST(SelectionView, NothingSelectedDisablesEveryControl)
{
    const SelectionView view = Describe({}, false);
    EXPECT_FALSE(view.Editable || view.AnyVideo || view.AnyAudio || view.AnyOther);
    for (const CheckView &check :
         {view.Video, view.Audio, view.Other, view.Overwrite, view.ReplaceSource, view.CheckFrames,
          view.HdrToSdr, view.LoadLut1, view.LoadLut2})
        EXPECT_EQ(check, (CheckView {CheckState::Unchecked, false}));
    for (const ChoiceView &group : {view.Codecs, view.RateTabs, view.Qualities, view.Sizes,
                                    view.FrameRates, view.AudioModes, view.Transforms})
        EXPECT_EQ(group, ChoiceView {});
    EXPECT_FALSE(view.Crf.Enabled || view.Bitrate.Enabled || view.FrameRate.Enabled);
    EXPECT_FALSE(view.CustomAudioEnabled || view.SavePresetEnabled || view.LutFilesEnabled);
    // The chooser has no index, shows its prompt text and is disabled.
    EXPECT_EQ(view.PresetChooser, (PresetChooserView {-1, QStringLiteral("请选择任务"), false}));
    EXPECT_EQ(view.Lut1Strength.ButtonText, QStringLiteral("多个值 ▼"));
    EXPECT_FALSE(view.Lut1Strength.Enabled);
    EXPECT_EQ(view.Crf.Field.Text, QStringLiteral("25"));
    EXPECT_EQ(view.Bitrate.Field.Text, QStringLiteral("10"));
    EXPECT_EQ(view.FrameRate.Field, (FieldView {QStringLiteral("24"), QStringLiteral("fps")}));
    EXPECT_EQ(view.CustomAudioBitrate.Text, QStringLiteral("256"));
    EXPECT_FALSE(view.MultiFileLabelVisible || view.ReplacementArmed);
}

// With two audio-only tasks, the Video and Other checks stay enabled so video can be turned back
// on. Every control that needs a video task is disabled, while audio controls stay enabled.
TEST(SelectionView, EnabledFlagsFollowWhatTheTasksExport)
{
    const auto audioOnly = [](EncodeOptions &o) {
        o.Video = false;
    };
    const SelectionView view = Describe({Task(audioOnly), Task(audioOnly)});
    EXPECT_TRUE(view.Editable && view.AnyAudio);
    EXPECT_FALSE(view.AnyVideo || view.AnyOther);
    EXPECT_TRUE(view.Video.Enabled && view.Other.Enabled);
    EXPECT_FALSE(view.Codecs.Enabled || view.Qualities.Enabled || view.Crf.Enabled
                 || view.FrameRate.Enabled || view.Sizes.Enabled);
    EXPECT_TRUE(view.AudioModes.Enabled && view.CustomAudioEnabled);
    // The other panel needs a video task with "其他" on.
    EXPECT_FALSE(view.Transforms.Enabled || view.HdrToSdr.Enabled || view.Lut1Strength.Enabled
                 || view.LutFilesEnabled);

    // This form of DescribeSelection, with a default task, keeps the other panel and transforms
    // enabled. It still disables LUT file choice and preset saving.
    const SelectionView running = DescribeSelection({Task()}, {true, true, {}, false});
    EXPECT_TRUE(running.AnyOther && running.Transforms.Enabled);
    EXPECT_FALSE(running.LutFilesEnabled || running.SavePresetEnabled);

    // With Other off, the other panel and LUT1 loading are disabled, while codecs stay enabled
    // because the task still exports video.
    const SelectionView noOther = Describe({Task([](EncodeOptions &o) { o.Other = false; })});
    EXPECT_FALSE(noOther.AnyOther || noOther.LoadLut1.Enabled);
    EXPECT_TRUE(noOther.Codecs.Enabled);
}

// The frame check is enabled only when the selection is editable and every task is armed and has
// video. An unarmed task, a task without video or a non-editable selection each disable it.
TEST(SelectionView, FrameCheckEnabledOnlyWhenEveryTaskCanBeChecked)
{
    const auto armed = [](EncodeOptions &o) {
        o.ReplaceSource = true;
        o.CheckFrames = true;
    };
    EXPECT_TRUE(Describe({Task(armed), Task(armed)}).CheckFrames.Enabled);
    EXPECT_FALSE(Describe({Task(armed), Task()}).CheckFrames.Enabled);
    EXPECT_FALSE(Describe({Task(armed), Task(armed, false)}).CheckFrames.Enabled);
    EXPECT_FALSE(Describe({Task(armed)}, false).CheckFrames.Enabled);
    // A mixed selection shows the armed state when some task is armed, while the replace check
    // itself is indeterminate.
    const SelectionView view = Describe({Task(armed), Task()});
    EXPECT_TRUE(view.ReplacementArmed);
    EXPECT_EQ(view.ReplaceSource.State, CheckState::Indeterminate);
}

// Each case pairs a selection with its expected chooser against two saved preset files. Two
// spellings of Two that differ only in letter case give index 6. One plus Two gives index 1, the
// same index as a preset file missing from the list. A built-in preset with a default task gives
// no index.
TEST(SelectionView, PresetChooser)
{
    const auto user = [](const QString &id) {
        return [id](EncodeOptions &o) {
            o.ApplyPreset(Preset::ArchiveStandard);
            o.UserPresetId = id;
        };
    };
    const auto shareSmall = [](EncodeOptions &o) {
        o.ApplyPreset(Preset::ShareSmall);
    };
    const QStringList presets {QStringLiteral("/p/One.json"), QStringLiteral("/p/Two.json")};
    const struct
    {
        JobList selection;
        PresetChooserView chooser;
    } cases[] = {
        {{Task(user(QStringLiteral("/P/two.JSON"))), Task(user(QStringLiteral("/p/Two.json")))},
         {6, QStringLiteral("（多个预设）"), true}},
        {{Task(user(QStringLiteral("/p/gone.json")))}, {1, QStringLiteral("请选择任务"), true}},
        {{Task(user(QStringLiteral("/p/One.json"))), Task(user(QStringLiteral("/p/Two.json")))},
         {1, QStringLiteral("（多个预设）"), true}},
        {{Task(shareSmall)}, {3, QStringLiteral("请选择任务"), true}},
        {{Task(shareSmall), Task()}, {-1, QStringLiteral("（多个预设）"), true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DescribeSelection(c.selection, true, presets, false).PresetChooser, c.chooser);
}

// The frame rate choice holds only 30, since 23.976 is custom and fills the toggle and field
// instead. The size union holds the first task's -1 and the second task's 720.
TEST(SelectionView, FrameRatesAndSizesAreUnions)
{
    const JobList selection {Task([](EncodeOptions &o) { o.SetFrameRate(30, false); }),
                             Task([](EncodeOptions &o) {
                                 o.SetFrameRate(dec("23.976"), true);
                                 o.HeightMode = true;
                                 o.Size = 720;
                             })};
    const SelectionView view = Describe(selection);
    EXPECT_EQ(view.FrameRates.Keys, QSet<int> {30});
    EXPECT_TRUE(view.FrameRate.Toggle);
    EXPECT_EQ(view.FrameRate.Field.Text, QStringLiteral("23.976"));
    EXPECT_EQ(view.Sizes.Keys, (QSet<int> {-1, 720}));
    // A whole rate that is no choice counts as custom even without the custom flag.
    const SelectionView fifty
        = Describe({Task([](EncodeOptions &o) { o.SetFrameRate(50, false); })});
    EXPECT_TRUE(fifty.FrameRates.Keys.isEmpty());
    EXPECT_TRUE(fifty.FrameRate.Toggle);
    EXPECT_EQ(fifty.FrameRate.Field.Text, QStringLiteral("50"));
}

// Replacement yields new text only when the field has no focus and its text differs, and nothing
// otherwise. With "2" typed and no focus, the field is reset to "25".
TEST(SelectionView, FieldTextIsReplacedOnlyWithoutFocusAndWhenItDiffers)
{
    const FieldView field {QStringLiteral("25"), QStringLiteral("0–51")};
    EXPECT_EQ(field.Replacement(QStringLiteral("2"), false), QStringLiteral("25"));
    EXPECT_FALSE(field.Replacement(QStringLiteral("2"), true));
    EXPECT_FALSE(field.Replacement(QStringLiteral("25"), false));
}

// An empty or blank path gives a generic label with a tooltip naming the LUT slot. An existing
// file shows its name with the full path as tooltip. A missing file adds a warning line saying it
// will be ignored.
TEST(SelectionView, LutFileButtons)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("film.cube"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = dir.filePath(QStringLiteral("gone.3dl"));
    EXPECT_EQ(DescribeLutLink(1, QString()),
              (LutLinkView {QStringLiteral("选择 LUT 文件"), QStringLiteral("选择 LUT1 文件")}));
    EXPECT_EQ(DescribeLutLink(2, QStringLiteral("  ")).ToolTip, QStringLiteral("选择 LUT2 文件"));
    EXPECT_EQ(DescribeLutLink(1, existing), (LutLinkView {QStringLiteral("film.cube"), existing}));
    EXPECT_EQ(DescribeLutLink(2, missing),
              (LutLinkView {QStringLiteral("gone.3dl"),
                            missing + QStringLiteral("\n文件不存在，编码时将忽略")}));
}

// Indeterminate is never returned, so a click always leaves a tristate box either unchecked or
// checked.
TEST(SelectionView, ClicksFromIndeterminateToUncheckedToChecked)
{
    EXPECT_EQ(NextCheckState(CheckState::Indeterminate), CheckState::Unchecked);
    EXPECT_EQ(NextCheckState(CheckState::Unchecked), CheckState::Checked);
    EXPECT_EQ(NextCheckState(CheckState::Checked), CheckState::Unchecked);
}

// Starting from the mixed Video state, the first click writes off to both tasks and the second
// writes on. The view is read back after each click.
TEST_F(PanelRoundTrip, CheckBoxClicksWriteTheirNewState)
{
    JobPtr a = Add();
    JobPtr b = Add([](EncodeOptions &o) { o.Video = false; });
    const Selection both {{a, b}, a};
    CheckState state = View(both).Video.State;
    ASSERT_EQ(state, CheckState::Indeterminate);
    for (CheckState expected : {CheckState::Unchecked, CheckState::Checked}) {
        state = NextCheckState(state);
        // Only Unchecked counts as off.
        const bool on = state != CheckState::Unchecked;
        editor.Edit(both, [on](EncodeOptions &o) { o.Video = on; });
        EXPECT_EQ(View(both).Video.State, expected);
        EXPECT_EQ(a->Options().Video, on);
        EXPECT_EQ(b->Options().Video, on);
    }
}

// Choosing CRF 27 unifies the qualities to {27} and the rate tab to {1}, and sets the
// remembered-CRF flag. The two tasks keep their different codec settings, {1, 2}.
TEST_F(PanelRoundTrip, ChoosingCrf27UnifiesOnlyTheQuality)
{
    JobPtr a = Add([](EncodeOptions &o) { o.SetQuality(25, false); });
    JobPtr b = Add([](EncodeOptions &o) {
        o.SetQuality(-10, false);
        o.SetEncoding(2);
    });
    const Selection both {{a, b}, b};
    editor.Edit(both, [](EncodeOptions &o) { o.SetQuality(27, false); });
    const SelectionView view = View(both);
    EXPECT_EQ(view.Qualities.Keys, QSet<int> {27});
    EXPECT_EQ(view.RateTabs.Keys, QSet<int> {1});
    EXPECT_TRUE(view.RememberedCrf);
    EXPECT_EQ(view.Codecs.Keys, (QSet<int> {1, 2}));
}

// Copy is refused for the whole selection because one task has no audio track, so both tasks keep
// their earlier modes. Choosing the same transform a second time switches the tasks back to None.
TEST_F(PanelRoundTrip, RefusedAndToggledChoicesShowWhatTheTasksHold)
{
    JobPtr silent = Add([](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; }, true, 0);
    JobPtr other = Add([](EncodeOptions &o) { o.AudioMode = AudioMode::Mp3128; });
    const Selection both {{silent, other}, other};
    editor.SetAudio(both, AudioMode::Copy);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("部分文件没有源音轨，无法直拷。"));
    EXPECT_EQ(View(both).AudioModes.Keys,
              (QSet<int> {int(AudioMode::Aac192), int(AudioMode::Mp3128)}));

    editor.SetTransform(both, VideoTransform::Clockwise90);
    EXPECT_EQ(View(both).Transforms.Keys, QSet<int> {int(VideoTransform::Clockwise90)});
    editor.SetTransform(both, VideoTransform::Clockwise90);
    EXPECT_EQ(View(both).Transforms.Keys, QSet<int> {int(VideoTransform::None)});
}

// A selection holding only the running task is read-only: the controls show its values, but edits
// leave its options equal to before. Adding a waiting task makes the selection editable again,
// though preset saving stays disabled.
TEST_F(PanelRoundTrip, OnlyTheRunningTaskSelectedCannotBeEdited)
{
    JobPtr running = Add();
    JobPtr waiting = Add();
    SetRunState(true, false, running);
    const Selection onlyRunning {{running}, running};
    const SelectionView view = View(onlyRunning);
    EXPECT_FALSE(view.Editable || view.AnyVideo || view.Video.Enabled || view.Codecs.Enabled
                 || view.PresetChooser.Enabled || view.SavePresetEnabled);
    // The controls still show what the running task holds.
    EXPECT_EQ(view.Video.State, CheckState::Checked);
    const EncodeOptions before = running->Options();
    editor.Edit(onlyRunning, [](EncodeOptions &o) { o.Video = false; });
    EXPECT_EQ(running->Options(), before);

    const SelectionView withWaiting = View({{running, waiting}, waiting});
    EXPECT_TRUE(withWaiting.Editable && withWaiting.Codecs.Enabled);
    EXPECT_FALSE(withWaiting.SavePresetEnabled);
}
