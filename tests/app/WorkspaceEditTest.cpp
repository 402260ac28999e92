// The edit path of a multi-selection, replacement arming and the task actions, without widgets.
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "support/AwaitTask.h"
#include "support/TestPrinters.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::FakePrompts;
using tuk::test::ProbedJob;

namespace {

// Gives each test the workspace, editor, adder, arming, actions and prompts of AppParts, plus two
// helpers: one adds a probed task, the other runs a coroutine to its end.
class WorkspaceEdit : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    // Makes a probed job under /media/ with the given video flag and audio track count, appends it
    // to the workspace list and returns it so the test can change it further.
    JobPtr Add(const QString &name, bool hasVideo = true, int audioCount = 1)
    {
        JobPtr job = ProbedJob(QStringLiteral("/media/") + name, hasVideo, audioCount);
        workspace.Tasks().Append(job);
        return job;
    }
    // Blocks until the coroutine finishes, so a test can check options and prompts right after an
    // async arming call.
    void Sync(QCoro::Task<> task) { tuk::test::Await(std::move(task)); }
};

} // namespace

// A single Edit over three tasks sets the quality and must change only what that edit implies for
// each of them.
TEST_F(WorkspaceEdit, OneChangeLeavesEveryOtherParameterOfEachTask)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr b = Add(QStringLiteral("b.mp4"));
    JobPtr replaced = Add(QStringLiteral("c.mp4"));
    // Task a carries a user preset and a finished result, so the edit is expected to drop the
    // preset id and the completion.
    MediaJobBuilder(a)
        .Options([](EncodeOptions &o) {
            o.SetQuality(25, false);
            o.UserPresetId = QStringLiteral("/p/x.json");
        })
        .SourceBytes(2048)
        .Build();
    a->Finish(tuk::test::PlacedResult(QStringLiteral("/out/a.mp4"), 1024));
    // Task b starts at quality -10; after the edit its quality is 27 and LastBitrate reads 10,
    // while its transform and skip flag are left as they were.
    MediaJobBuilder(b)
        .Options([](EncodeOptions &o) {
            o.SetQuality(-10, false);
            o.Transform = VideoTransform::Rotate180;
        })
        .Build();
    b->SetSkipped(true);
    // A replaced source is left out of the edit: its options are compared whole with this copy
    // afterwards.
    MediaJobBuilder(replaced).SourceReplaced(true).Build();
    const EncodeOptions replacedBefore = replaced->Options();

    // With a null primary the edit still records the last editable task of the selection as the
    // remembered options.
    editor.Edit({{a, b, replaced}, nullptr}, [](EncodeOptions &o) { o.SetQuality(27, false); });

    EXPECT_EQ(a->Options().Quality, 27);
    EXPECT_EQ(b->Options().Quality, 27);
    EXPECT_EQ(b->Options().Transform, VideoTransform::Rotate180);
    EXPECT_EQ(b->Options().LastBitrate, 10);
    EXPECT_TRUE(a->Options().UserPresetId.isEmpty());
    EXPECT_FALSE(a->Completed());
    EXPECT_EQ(a->Status(), QStringLiteral("待处理"));
    EXPECT_EQ(b->Status(), QStringLiteral("不处理"));
    EXPECT_EQ(replaced->Options(), replacedBefore);
    // The last editable task of the selection is the primary one.
    ASSERT_TRUE(workspace.LastEditedOptions());
    EXPECT_EQ(*workspace.LastEditedOptions(), b->Options());
}

// The same change to Copy lands differently on each task, and the replacement frame check is kept
// or dropped according to the task.
TEST_F(WorkspaceEdit, AdjustmentsAfterEachChange)
{
    JobPtr silent = Add(QStringLiteral("silent.mp4"), true, 0);
    JobPtr archive = Add(QStringLiteral("archive.mov"));
    JobPtr audioOnly = Add(QStringLiteral("song.wav"), false, 1);
    MediaJobBuilder(archive)
        .Options([&](EncodeOptions &o) {
            o.ApplyPreset(Preset::ArchiveHigh);
            o.AudioMode = AudioMode::Aac192;
        })
        .Build();
    // Both get replacement with a frame check; after the edit only the video task still has the
    // check.
    for (const JobPtr &job : {silent, audioOnly}) {
        MediaJobBuilder(job)
            .Options([&](EncodeOptions &o) {
                o.ReplaceSource = true;
                o.CheckFrames = true;
            })
            .Build();
    }
    // The silent task starts at Aac192, so the change to Copy really changes it.
    MediaJobBuilder(silent)
        .Options([&](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; })
        .Build();

    editor.Edit({{silent, archive, audioOnly}, nullptr},
                [](EncodeOptions &o) { o.AudioMode = AudioMode::Copy; });
    // Copy on a file with no audio track is not refused by Edit but turns into Aac320, unlike
    // SetAudio below.
    EXPECT_EQ(silent->Options().AudioMode, AudioMode::Aac320);
    EXPECT_EQ(archive->Options().AudioMode, AudioMode::Copy);
    EXPECT_TRUE(silent->Options().CheckFrames);
    EXPECT_FALSE(audioOnly->Options().CheckFrames);
    EXPECT_FALSE(archive->Options().CheckFrames);
}

// SetAudio refuses some choices outright: it posts a status text and leaves every selected task
// unchanged.
TEST_F(WorkspaceEdit, AudioChoicesThatAreRefused)
{
    JobPtr silent = Add(QStringLiteral("silent.mp4"), true, 0);
    JobPtr archive = Add(QStringLiteral("archive.mov"));
    MediaJobBuilder(archive)
        .Options([&](EncodeOptions &o) { o.ApplyPreset(Preset::ArchiveHigh); })
        .Build();
    MediaJobBuilder(silent)
        .Options([&](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; })
        .Build();

    editor.SetAudio({{silent}, nullptr}, AudioMode::Copy);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("部分文件没有源音轨，无法直拷。"));
    EXPECT_EQ(silent->Options().AudioMode, AudioMode::Aac192);

    // One refusing task blocks the whole selection: the silent task would take MP3, yet it stays
    // at Aac192 until it is set on its own.
    editor.SetAudio({{silent, archive}, nullptr}, AudioMode::Mp3128);
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("高档留档保留音频直拷，请先修改预设。"));
    EXPECT_EQ(silent->Options().AudioMode, AudioMode::Aac192);

    editor.SetAudio({{silent}, nullptr}, AudioMode::Mp3128);
    EXPECT_EQ(silent->Options().AudioMode, AudioMode::Mp3128);
}

// A transform is switched off only when every selected task already has it.
TEST_F(WorkspaceEdit, SecondClickOnTheActiveTransformTurnsItOff)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr b = Add(QStringLiteral("b.mp4"));
    MediaJobBuilder(b)
        .Options([&](EncodeOptions &o) { o.Transform = VideoTransform::Clockwise90; })
        .Build();
    const Selection both {{a, b}, nullptr};
    // Only b has this transform, so this first click applies it to both instead of turning it off.
    editor.SetTransform(both, VideoTransform::Clockwise90);
    EXPECT_EQ(a->Options().Transform, VideoTransform::Clockwise90);
    editor.SetTransform(both, VideoTransform::Clockwise90);
    EXPECT_EQ(a->Options().Transform, VideoTransform::None);
    EXPECT_EQ(b->Options().Transform, VideoTransform::None);
}

// Options for a newly added file come from the last edit when there is one, and from the settings
// otherwise.
TEST_F(WorkspaceEdit, NewFilesStartFromTheLastEdit)
{
    ChangeSettings([](AppSettings &settings) { settings.PreferCrf = true; });
    MediaInfo silent;
    silent.HasVideo = true;
    EncodeOptions fresh = adder.OptionsForNewFile(silent);
    // Before any edit a file without audio gets audio off and, with PreferCrf set, a quality that
    // is not negative.
    EXPECT_FALSE(fresh.Audio);
    EXPECT_GE(fresh.Quality, 0);

    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr b = Add(QStringLiteral("b.mp4"));
    // The edit with primary a stores a copy of its options; the builder change right after must
    // not reach that copy.
    editor.Edit({{a, b}, a}, [](EncodeOptions &o) { o.Size = 2; });
    MediaJobBuilder(a)
        .Options([&](EncodeOptions &o) { o.Size = 3; })
        .Build(); // changed afterwards; the remembered copy stays
    const EncodeOptions copied = adder.OptionsForNewFile(silent);
    EXPECT_EQ(copied.Size, 2);
    EXPECT_FALSE(copied.Audio); // audio copy of an audio-less file is switched off
    EXPECT_TRUE(copied.Video);
}

// Five tasks, four videos and one audio file, are armed for replacing their sources.
TEST_F(WorkspaceEdit, ArmingAsksOnceAndArmsVideoWithFrameCheck)
{
    JobList tasks;
    for (int i = 0; i < 4; ++i)
        tasks.append(Add(QStringLiteral("clip%1.mp4").arg(i)));
    tasks.append(Add(QStringLiteral("song.m4a"), false, 1));
    // Declined first, so the options must stay as they were.
    prompts.Answer = false;
    Sync(arming.ChangeReplacementAsync({tasks, nullptr}, true));
    ASSERT_EQ(prompts.Confirmations.size(), 1);
    EXPECT_EQ(prompts.Confirmations[0].Count, 5);
    // The prompt counts all five tasks but lists only the first three paths and then an ellipsis.
    EXPECT_EQ(prompts.Confirmations[0].PathList(),
              QStringLiteral("/media/clip0.mp4\n/media/clip1.mp4\n/media/clip2.mp4\n…"));
    EXPECT_FALSE(tasks[0]->Options().ReplaceSource);

    prompts.Answer = true;
    MediaJobBuilder(tasks[0])
        .Options([&](EncodeOptions &o) { o.UserPresetId = QStringLiteral("/p/keep.json"); })
        .Build();
    // Accepted now: the video tasks also get the frame check, the audio file does not, and a user
    // preset chosen earlier survives the arming.
    Sync(arming.ChangeReplacementAsync({tasks, nullptr}, true));
    EXPECT_TRUE(tasks[0]->Options().ReplaceSource);
    EXPECT_TRUE(tasks[0]->Options().CheckFrames);
    EXPECT_EQ(tasks[0]->Options().UserPresetId, QStringLiteral("/p/keep.json"));
    EXPECT_TRUE(tasks[4]->Options().ReplaceSource);
    EXPECT_FALSE(tasks[4]->Options().CheckFrames);
    // Only the audio file's container is unusual for a replacement.
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].second.contains(QStringLiteral("：.m4a\n")));

    JobPtr other = Add(QStringLiteral("other.mp4"));
    // Arming a task that was not in the earlier selections leaves two confirmations recorded and
    // turns replacement on for it.
    Sync(arming.ChangeReplacementAsync({{other}, nullptr}, true));
    EXPECT_EQ(prompts.Confirmations.size(), 2);
    EXPECT_TRUE(other->Options().ReplaceSource);

    // Disarming clears both the replacement and the frame check.
    Sync(arming.ChangeReplacementAsync({tasks, nullptr}, false));
    EXPECT_FALSE(tasks[0]->Options().ReplaceSource);
    EXPECT_FALSE(tasks[0]->Options().CheckFrames);
}

// Extensions are compared without case, a file with no extension is not warned about, and a second
// call in the same run adds no message.
TEST_F(WorkspaceEdit, SpecialExtensionsAreWarnedOncePerRunIgnoringCase)
{
    JobPtr upper = Add(QStringLiteral("a.MXF"));
    JobPtr lower = Add(QStringLiteral("b.mxf"));
    JobPtr common = Add(QStringLiteral("c.MoV"));
    JobPtr bare = Add(QStringLiteral("noext"));
    // The message lists only the first spelling it met, .MXF, and .MoV is not in the list.
    Sync(arming.WarnSpecialReplacementExtensionsAsync({upper, lower, common, bare}));
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_EQ(prompts.Messages[0].first, QStringLiteral("特殊封装格式提醒"));
    EXPECT_TRUE(prompts.Messages[0].second.startsWith(
        QStringLiteral("以下扩展名不是常用的视频输出封装：.MXF\n\n")));
    // .mxf was already warned about, in another case, so no new message appears.
    Sync(arming.WarnSpecialReplacementExtensionsAsync({lower}));
    EXPECT_EQ(prompts.Messages.size(), 1);
}

TEST_F(WorkspaceEdit, SkipDuplicateRemoveAndRetry)
{
    JobList tasks;
    for (int i = 1; i <= 6; ++i)
        tasks.append(Add(QStringLiteral("clip%1.mp4").arg(i)));
    MediaJobBuilder(tasks[1]).Options([&](EncodeOptions &o) { o.Size = 4; }).Build();

    // Copies are appended after the six rows in list order rather than selection order: the copy
    // of tasks[1] is at row 5 although tasks[4] was named first.
    const JobList copies = actions.DuplicateSelected({{tasks[4], tasks[1]}, nullptr});
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(workspace.Tasks().RowOf(copies[0].get()), 5);
    EXPECT_EQ(workspace.Tasks().RowOf(copies[1].get()), 6);
    EXPECT_EQ(copies[0]->Path(), tasks[1]->Path());
    EXPECT_EQ(copies[0]->Options().Size, 4);
    // The copy keeps the source task's options and starts pending.
    EXPECT_EQ(copies[0]->Status(), QStringLiteral("待处理"));

    // With neither task skipped, both become skipped.
    EXPECT_EQ(actions.ToggleSkipped({{tasks[0], tasks[2]}, nullptr}),
              QStringLiteral("需处理此任务"));
    EXPECT_EQ(tasks[0]->Kind(), StatusKind::Skip);
    // A mixed selection, tasks[0] skipped and tasks[3] not, skips both and returns the same text
    // as before.
    EXPECT_EQ(actions.ToggleSkipped({{tasks[0], tasks[3]}, nullptr}),
              QStringLiteral("需处理此任务"));
    EXPECT_TRUE(tasks[3]->Skipped());
    // Only when every selected task is skipped does a toggle un-skip them, returning the other
    // text.
    EXPECT_EQ(actions.ToggleSkipped({{tasks[0], tasks[3]}, nullptr}),
              QStringLiteral("不处理此任务"));
    EXPECT_EQ(tasks[0]->Status(), QStringLiteral("待处理"));

    MediaJobBuilder(tasks[5]).Completed(true).Error(QStringLiteral("旧说明")).Build();
    // Retry clears both the completion and the old error, which makes the task eligible again.
    actions.RetrySelected({{tasks[5]}, nullptr});
    EXPECT_FALSE(tasks[5]->Completed());
    EXPECT_TRUE(tasks[5]->Error().isEmpty());
    EXPECT_TRUE(Workspace::IsEligible(*tasks[5]));

    // A completed task is neither skipped nor un-skipped.
    MediaJobBuilder(tasks[5]).Completed(true).Build();
    // The toggle returns an empty string for this selection and does not change the task.
    EXPECT_TRUE(actions.ToggleSkipped({{tasks[5]}, nullptr}).isEmpty());
    EXPECT_FALSE(tasks[5]->Skipped());
    MediaJobBuilder(tasks[5]).Completed(false).Build();

    // The copy of a task that could not be probed keeps saying why.
    MediaJobBuilder(tasks[4]).Info(std::nullopt).Error(QStringLiteral("无法读取媒体：x")).Build();
    // Duplicating keeps the failed probe: the copy reports the probe-failure status, Error kind
    // and the same error text.
    const JobList unprobed = actions.DuplicateSelected({{tasks[4]}, nullptr});
    ASSERT_EQ(unprobed.size(), 1);
    EXPECT_EQ(unprobed[0]->Status(), QStringLiteral("探测失败"));
    EXPECT_EQ(unprobed[0]->Kind(), StatusKind::Error);
    EXPECT_EQ(unprobed[0]->Error(), QStringLiteral("无法读取媒体：x"));
    actions.RemoveSelected({unprobed, nullptr});

    // Eight rows were left after the unprobed copy went away; removing two more leaves six.
    actions.RemoveSelected({{tasks[0], copies[1]}, nullptr});
    EXPECT_EQ(workspace.Tasks().Count(), 6);
    actions.ClearList();
    EXPECT_TRUE(workspace.Tasks().IsEmpty());
}
