// Control events of the parameters panel: what each changes, and the remembered rate mode.
#include "app/PanelActions.h"
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "storage/UsageStore.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;

namespace {

// Panel builds PanelActions over the workspace, editor and session that AppParts supplies. Base
// classes are built before members, so those objects exist when panel is initialized.
class Panel : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    // Saved settings go to session.SaveSettings. The second test reads them back from
    // session.Store() after a rate-tab click.
    PanelActions panel {workspace, editor, [this](const AppSettings &s) {
                            session.SaveSettings(s);
                        }};

    // Gives a job for a fixed path and lets the optional setup edit its options through
    // MediaJobBuilder. It then appends the job to the workspace list, so tasks from successive
    // calls share a source path but carry their own options.
    JobPtr Add(const std::function<void(EncodeOptions &)> &setup = {})
    {
        JobPtr job = ProbedJob(QStringLiteral("/media/a.mp4"));
        if (setup)
            MediaJobBuilder(job).Options(setup).Build();
        workspace.Tasks().Append(job);
        return job;
    }
};

} // namespace

TEST_F(Panel, EachToggleChangesItsOneParameter)
{
    // a keeps the default Transform (None) and b gets Rotate180, so the loop can see whether a
    // click on another group overwrote the transform. a's CRF of 25 is read back after the loop.
    JobPtr a = Add([](EncodeOptions &o) { o.SetQuality(25, false); });
    JobPtr b = Add([](EncodeOptions &o) { o.Transform = VideoTransform::Rotate180; });
    const Selection both {{a, b}, a};
    // Each row gives the group clicked, the key passed and a check both tasks must then pass. Size
    // 720 stays a height, while -75 turns height mode off and keeps 75. A Quality key of -5 is
    // stored as is, with CustomBitrate cleared.
    const struct
    {
        ChoiceGroup group;
        int key;
        std::function<bool(const EncodeOptions &)> holds;
    } cases[] = {
        {ChoiceGroup::Codec, 2,
         [](const EncodeOptions &o) {
             return o.EncodingChoice() == 2;
         }},
        {ChoiceGroup::Size, 720,
         [](const EncodeOptions &o) {
             return o.HeightMode && o.Size == 720;
         }},
        {ChoiceGroup::Size, -75,
         [](const EncodeOptions &o) {
             return !o.HeightMode && o.Size == 75;
         }},
        {ChoiceGroup::Quality, -5,
         [](const EncodeOptions &o) {
             return o.Quality == -5 && !o.CustomBitrate;
         }},
        {ChoiceGroup::FrameRate, 60,
         [](const EncodeOptions &o) {
             return o.FrameRate == 60 && !o.CustomFrameRate;
         }},
        {ChoiceGroup::Audio, int(AudioMode::Mp3256),
         [](const EncodeOptions &o) {
             return o.AudioMode == AudioMode::Mp3256;
         }},
        {ChoiceGroup::Transform, int(VideoTransform::MirrorHorizontal),
         [](const EncodeOptions &o) {
             return o.Transform == VideoTransform::MirrorHorizontal;
         }},
    };
    // Rows run in order on the same two tasks, so each click starts from the state the earlier
    // ones left.
    for (const auto &c : cases) {
        panel.Choose(both, c.group, c.key);
        EXPECT_TRUE(c.holds(a->Options()) && c.holds(b->Options())) << int(c.group) << " " << c.key;
        // Each task keeps its own value of what was not clicked.
        if (c.group != ChoiceGroup::Transform) {
            EXPECT_EQ(a->Options().Transform, VideoTransform::None);
            EXPECT_EQ(b->Options().Transform, VideoTransform::Rotate180);
        }
    }
    // The -5 click replaced a's Quality but kept 25 in LastCrf, so moving to a bitrate leaves the
    // last CRF value in place.
    EXPECT_EQ(a->Options().Quality, -5);
    EXPECT_EQ(a->Options().LastCrf, 25);

    panel.Check(both, PanelCheck::Other, CheckState::Unchecked);
    EXPECT_FALSE(a->Options().Other || b->Options().Other);
    panel.Check(both, PanelCheck::HdrToSdr, CheckState::Checked);
    EXPECT_TRUE(a->Options().HdrToSdr && b->Options().HdrToSdr);
    // The frame check needs replacement: the edit path keeps it off.
    panel.Check(both, PanelCheck::CheckFrames, CheckState::Checked);
    EXPECT_FALSE(a->Options().CheckFrames);

    // One call sets both the Custom audio mode and the chosen codec.
    panel.ChooseCustomAudioCodec(both, AudioCodec::Mp3);
    EXPECT_EQ(b->Options().AudioMode, AudioMode::Custom);
    EXPECT_EQ(b->Options().CustomAudioCodec, AudioCodec::Mp3);
}

TEST_F(Panel, RateTabIsRememberedAndSavedOnlyWhenClicked)
{
    UsageStore &store = session.Store();
    JobPtr a = Add([](EncodeOptions &o) { o.SetQuality(-10, false); });
    JobPtr b = Add([](EncodeOptions &o) { o.SetQuality(27, false); });
    EXPECT_FALSE(panel.RememberedCrf());

    // Following a selection changes the window's mode, not the settings.
    panel.Follow(DescribeSelection(workspace, {{b}, b}, {}, panel.RememberedCrf()));
    // b's Quality of 27 is a CRF value, so following a selection of b turns the remembered mode
    // on, while the store still holds PreferCrf false.
    EXPECT_TRUE(panel.RememberedCrf());
    EXPECT_FALSE(store.LoadSettings().PreferCrf);

    // Key 1 is a click on the rate tab. It saves PreferCrf to the store and to the workspace
    // settings, moves a from -10 to 25, and leaves b's 27 as it was.
    panel.Choose({{a, b}, a}, ChoiceGroup::RateMode, 1);
    EXPECT_TRUE(store.LoadSettings().PreferCrf);
    EXPECT_TRUE(workspace.Settings().PreferCrf);
    EXPECT_EQ(a->Options().Quality, 25);
    EXPECT_EQ(b->Options().Quality, 27);

    // A failed save is reported; the tasks still change.
    ASSERT_TRUE(QDir(store.Directory()).removeRecursively());
    QFile blocker(store.Directory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Key 0 turns the remembered mode off and takes a back to its bitrate of -10, even though the
    // save fails.
    panel.Choose({{a, b}, a}, ChoiceGroup::RateMode, 0);
    EXPECT_TRUE(workspace.StatusText().startsWith(QStringLiteral("质量模式偏好保存失败：")))
        << workspace.StatusText().toStdString();
    EXPECT_FALSE(panel.RememberedCrf());
    // The workspace settings still hold PreferCrf true, so they do not follow a failed save.
    EXPECT_TRUE(workspace.Settings().PreferCrf);
    EXPECT_EQ(a->Options().Quality, -10);
}
