// What a multi-selection shows: unions of choices, indeterminate checks, "多个" fields.
#include "app/SelectionView.h"
#include "AppParts.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;

namespace {

JobPtr Task(const std::function<void(EncodeOptions &)> &setup = {}, bool hasVideo = true,
            int audioCount = 1)
{
    JobPtr job = tuk::test::ProbedJob(QStringLiteral("/media/a.mp4"), hasVideo, audioCount);
    if (setup)
        setup(job->Options);
    return job;
}

} // namespace

TEST(SelectionView, CrfAndBitrateTasksHighlightBothModes)
{
    const JobList selection {Task([](EncodeOptions &o) { o.SetQuality(25, false); }),
                             Task([](EncodeOptions &o) { o.SetQuality(-10, false); })};
    const SelectionView view = DescribeSelection(selection, true, {}, true);
    EXPECT_EQ(view.RateTabs, (QSet<int> {0, 1}));
    EXPECT_EQ(view.Qualities, (QSet<int> {25, -10}));
    // Two modes keep the remembered one, so only its block is shown.
    EXPECT_TRUE(view.RememberedCrf);
    EXPECT_FALSE(view.Crf.Toggle);
    EXPECT_EQ(view.Crf.Field, (FieldView {QStringLiteral("25"), QStringLiteral("0–51")}));
    EXPECT_EQ(view.Bitrate.Field, (FieldView {QStringLiteral("10"), QStringLiteral("Mbps")}));

    const SelectionView single = DescribeSelection({selection[1]}, true, {}, true);
    EXPECT_FALSE(single.RememberedCrf);
}

TEST(SelectionView, DisagreeingValuesGiveIndeterminateChecksAndEmptyFields)
{
    const JobList selection {
        Task([](EncodeOptions &o) {
            o.Video = false;
            o.SetQuality(Decimal::mustParse(u"12.5"), true);
            o.Lut1Strength = 80;
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioBitrate = 128;
        }),
        Task([](EncodeOptions &o) {
            o.SetQuality(Decimal::mustParse(u"18.25"), true);
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioCodec = AudioCodec::Mp3;
            o.CustomAudioBitrate = 160;
        }),
    };
    const SelectionView view = DescribeSelection(selection, true, {}, false);
    EXPECT_EQ(view.Video, (CheckView {CheckState::Indeterminate, true}));
    EXPECT_EQ(view.Audio, (CheckView {CheckState::Checked, true}));
    EXPECT_TRUE(view.Crf.Toggle);
    EXPECT_EQ(view.Crf.Field, (FieldView {QString(), QStringLiteral("多个")}));
    EXPECT_TRUE(view.Qualities.isEmpty());
    EXPECT_EQ(view.Lut1Strength.ButtonText, QStringLiteral("多个值 ▼"));
    EXPECT_EQ(view.Lut1Strength.Slider, 80);
    EXPECT_EQ(view.Lut1Strength.Field, (FieldView {QString(), QStringLiteral("多个值")}));
    EXPECT_EQ(view.Lut2Strength.ButtonText, QStringLiteral("100% ▼"));
    EXPECT_TRUE(view.CustomAudioShown);
    EXPECT_EQ(view.CustomAudioCodec, -1);
    EXPECT_EQ(view.CustomAudioBitrate, (FieldView {QString(), QStringLiteral("多个")}));
    EXPECT_EQ(view.PresetIndex, 4);
}

TEST(SelectionView, EmptySelectionDisablesEverything)
{
    const SelectionView view = DescribeSelection({}, false, {}, false);
    EXPECT_FALSE(view.AnyVideo || view.AnyAudio || view.AnyOther);
    EXPECT_EQ(view.Video, (CheckView {CheckState::Unchecked, false}));
    EXPECT_EQ(view.PresetIndex, -1);
    EXPECT_EQ(view.Lut1Strength.ButtonText, QStringLiteral("多个值 ▼"));
    EXPECT_EQ(view.Crf.Field.Text, QStringLiteral("25"));
    EXPECT_EQ(view.FrameRate.Field, (FieldView {QStringLiteral("24"), QStringLiteral("fps")}));
    EXPECT_EQ(view.CustomAudioBitrate.Text, QStringLiteral("256"));
}

TEST(SelectionView, FrameCheckEnabledOnlyWhenEveryTaskCanBeChecked)
{
    const auto armed = [](EncodeOptions &o) {
        o.ReplaceSource = true;
        o.CheckFrames = true;
    };
    EXPECT_TRUE(DescribeSelection({Task(armed), Task(armed)}, true, {}, false).CheckFrames.Enabled);
    EXPECT_FALSE(DescribeSelection({Task(armed), Task()}, true, {}, false).CheckFrames.Enabled);
    EXPECT_FALSE(
        DescribeSelection({Task(armed), Task(armed, false)}, true, {}, false).CheckFrames.Enabled);
    const SelectionView view = DescribeSelection({Task(armed), Task()}, true, {}, false);
    EXPECT_TRUE(view.ReplacementArmed);
    EXPECT_EQ(view.ReplaceSource.State, CheckState::Indeterminate);
}

TEST(SelectionView, PresetChooserIndex)
{
    const auto user = [](const QString &id) {
        return [id](EncodeOptions &o) {
            o.ApplyPreset(Preset::ArchiveStandard);
            o.UserPresetId = id;
        };
    };
    const QStringList presets {QStringLiteral("/p/One.json"), QStringLiteral("/p/Two.json")};
    const struct
    {
        JobList selection;
        int index;
    } cases[] = {
        {{Task(user(QStringLiteral("/P/two.JSON"))), Task(user(QStringLiteral("/p/Two.json")))}, 6},
        {{Task(user(QStringLiteral("/p/gone.json")))}, 1},
        {{Task([](EncodeOptions &o) { o.ApplyPreset(Preset::ShareSmall); })}, 3},
        {{Task([](EncodeOptions &o) { o.ApplyPreset(Preset::ShareSmall); }), Task()}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DescribeSelection(c.selection, true, presets, false).PresetIndex, c.index);
}

TEST(SelectionView, FrameRatesAndSizesAreUnions)
{
    const JobList selection {Task([](EncodeOptions &o) { o.SetFrameRate(30, false); }),
                             Task([](EncodeOptions &o) {
                                 o.SetFrameRate(Decimal::mustParse(u"23.976"), true);
                                 o.HeightMode = true;
                                 o.Size = 720;
                             })};
    const SelectionView view = DescribeSelection(selection, true, {}, false);
    EXPECT_EQ(view.FrameRates, QSet<int> {30});
    EXPECT_TRUE(view.FrameRate.Toggle);
    EXPECT_EQ(view.FrameRate.Field.Text, QStringLiteral("23.976"));
    EXPECT_EQ(view.Sizes, (QSet<int> {-1, 720}));
}
