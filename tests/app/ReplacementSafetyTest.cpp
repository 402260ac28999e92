// Replacing sources after an edit of another kind of file, through the app layer with the real
// ffmpeg and ffprobe: options taken over from an audio task never drop a video track, files
// added while replacement is armed say so, and a replacement whose output lacks a stream the
// source has keeps the source and asks for review.
#include "ClipQueueTest.h"
#include "support/MediaJobBuilder.h"

#include "app/TaskRowView.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tuk;

namespace {

// Reads the whole file into memory and hashes it with SHA-256, or returns an empty array when the
// file cannot be opened. The tests compare a hash taken before a run with one taken after it to
// show that a source's bytes did not change.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The base SetUp runs first, and UseRealTools follows it. That way the jobs in this suite are
// probed and encoded with the real ffmpeg and ffprobe.
class ReplacementAfterAudioEdit : public tuk::test::ClipQueueTest
{
protected:
    void SetUp() override
    {
        ClipQueueTest::SetUp();
        UseRealTools();
    }
};

} // namespace

// An audio-only task is edited and armed for replacement, and two videos are added afterwards.
// Both videos take over the armed replacement but keep their video and audio tracks. The second
// video is then edited to drop its video track. Its run must keep the source, write a separately
// named output and wait for review, while the first video is replaced normally.
TEST_F(ReplacementAfterAudioEdit, VideoAddedLaterKeepsItsTrackAndAStreamLossIsNeverCommitted)
{
    const QString song
        = tuk::test::GenerateMedia(dir.path(),
                                   {QStringLiteral("song.m4a"),
                                    {QStringLiteral("sine=f=330:d=1")},
                                    {QStringLiteral("-c:a"), QStringLiteral("aac")}});
    // GenerateMedia returns an empty path when generation fails, so the test stops here instead of
    // adding a missing file.
    ASSERT_FALSE(song.isEmpty());
    const JobList audio = tuk::test::Await(adder.AddFilesAsync({song}));
    ASSERT_EQ(audio.size(), 1);
    // The generated m4a has no video stream, so the task starts with Video off. This is the
    // setting the videos added later must not inherit.
    ASSERT_FALSE(audio[0]->Options().Video);
    // The user edits the audio task and arms its replacement.
    editor.Edit({audio, nullptr}, [](EncodeOptions &o) { o.AudioMode = AudioMode::Aac192; });
    // Await blocks until arming has finished, so the next assertion sees the updated
    // ReplaceSource.
    tuk::test::Await(arming.ChangeReplacementAsync({audio, nullptr}, true));
    ASSERT_TRUE(audio[0]->Options().ReplaceSource);

    // These files are added only after the audio task was armed, which is the situation where
    // options are carried over from it.
    const JobList videos = tuk::test::Await(
        adder.AddFilesAsync({Copy(QStringLiteral("kept.mp4")), Copy(QStringLiteral("lost.mp4"))}));
    ASSERT_EQ(videos.size(), 2);
    // Every added video must keep Video on even though the armed audio task has it off. Each video
    // also gets CheckFrames together with the inherited ReplaceSource.
    for (const JobPtr &video : videos) {
        EXPECT_TRUE(video->Options().Video);
        EXPECT_TRUE(video->Options().Audio);
        EXPECT_TRUE(video->Options().ReplaceSource);
        EXPECT_TRUE(video->Options().CheckFrames);
        EXPECT_TRUE(DescribeTaskRow(*video).ReplacementArmed);
    }
    // The status line counts both added items as carrying the armed replacement and says that
    // sources are deleted once verification passes.
    EXPECT_EQ(workspace.StatusText(),
              QStringLiteral(
                  "已添加 2 项；其中 2 项沿用了已开启的“替换原文件”，验证通过后会删除原文件。"));

    // Whatever the options say, the second video's track is never deleted with its source.
    editor.Edit({{videos[1]}, nullptr}, [](EncodeOptions &o) {
        o.Video = false;
        o.AudioMode = AudioMode::Custom;
        o.CustomAudioBitrate = Decimal(32); // smaller than the source, so size keeps nothing
    });
    // The first video keeps its video track and only gets different encoding and quality settings.
    // It is the case whose replacement is expected to succeed.
    editor.Edit({{videos[0]}, nullptr}, [](EncodeOptions &o) {
        o.SetEncoding(2);
        o.SetQuality(35, false);
    });
    // Marking the audio task skipped leaves only the two videos for the run.
    MediaJobBuilder(audio[0]).Skipped(true).Build();
    const QString lostSource = videos[1]->Path();
    // The hash is taken before the run so that the source can be checked after the run.
    const QByteArray lostHash = hashOf(lostSource);
    tuk::test::Await(runner.RunJobsAsync());

    // If replacement fails, the job's error text is printed with the failure.
    EXPECT_TRUE(videos[0]->SourceReplaced()) << videos[0]->Error().toStdString();
    ASSERT_TRUE(videos[0]->OutputInfo());
    EXPECT_TRUE(videos[0]->OutputInfo()->HasVideo);

    // This output has no video stream while its source has one. Replacement is therefore refused,
    // and the status ends with the waiting-for-review marker.
    EXPECT_FALSE(videos[1]->SourceReplaced());
    EXPECT_TRUE(videos[1]->Status().endsWith(QStringLiteral("待检查")))
        << videos[1]->Status().toStdString() << " " << videos[1]->Error().toStdString();
    EXPECT_EQ(hashOf(lostSource), lostHash);
    // The kept output sits in the source's folder under a suffixed name, so it exists beside the
    // untouched source for the user to inspect.
    EXPECT_EQ(videos[1]->LastOutput(), dir.filePath(QStringLiteral("lost (缺少轨道不替换).mp4")));
    EXPECT_TRUE(QFileInfo::exists(videos[1]->LastOutput()));
    EXPECT_TRUE(videos[1]->Error().contains(QStringLiteral("输出不含源文件的视频，替换会丢失视频")))
        << videos[1]->Error().toStdString();
}

// An HDR-tagged H.264 file is paired with the 8-bit default, and an armed mp3 is switched to AAC.
// Both combinations are refused from their options alone. The row shows the error as soon as the
// files are added, and the run fails them with the same message. No log or output file is created
// and the mp3 source is unchanged. Fixing the options returns both rows to waiting.
TEST_F(ReplacementAfterAudioEdit, PredictableRefusalsShowOnTheRowAndStopTheStartBeforeEncoding)
{
    const QStringList made = tuk::test::GenerateMedia(
        dir.path(),
        QList<tuk::test::MediaRecipe> {
            {QStringLiteral("hdr.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=1:r=25")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
              QStringLiteral("yuv420p"), QStringLiteral("-color_primaries"),
              QStringLiteral("bt2020"), QStringLiteral("-color_trc"), QStringLiteral("smpte2084"),
              QStringLiteral("-colorspace"), QStringLiteral("bt2020nc")}},
            {QStringLiteral("song.mp3"),
             {QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}},
        });
    ASSERT_EQ(made.size(), 2);
    const JobList jobs = tuk::test::Await(adder.AddFilesAsync(made));
    ASSERT_EQ(jobs.size(), 2);
    // This relies on AddFilesAsync returning the jobs in the order the paths were given.
    const JobPtr hdr = jobs[0];
    const JobPtr song = jobs[1];
    // Replacement is armed before AAC is chosen. Replacement keeps the .mp3 extension, and it is
    // this pairing with an AAC codec that the check refuses.
    tuk::test::Await(arming.ChangeReplacementAsync({{song}, nullptr}, true));
    editor.SetAudio({{song}, nullptr}, AudioMode::Aac192);
    ASSERT_TRUE(song->Options().ReplaceSource);

    const QString hdrMessage
        = QStringLiteral("检测到HDR素材，当前8bit预设未启用色调映射。请开启“其他”和“HDR 转 "
                         "SDR”，或使用高档10bit留档。");
    const QString mp3Message
        = QStringLiteral("替换原文件会保留扩展名.mp3，但该封装无法容纳AAC音频。"
                         "请选择该封装支持的编码，或关闭替换原文件。");
    // Shown as soon as the files are in the list.
    const TaskRowView hdrRow = DescribeTaskRow(*hdr);
    EXPECT_EQ(hdrRow.StatusText, QStringLiteral("⚠ 需调整参数"));
    EXPECT_EQ(hdrRow.Kind, StatusKind::Error);
    EXPECT_EQ(hdrRow.ToolTip, hdrMessage);
    EXPECT_EQ(DescribeTaskRow(*song).ToolTip, mp3Message);

    const QByteArray songHash = hashOf(song->Path());
    tuk::test::Await(runner.RunJobsAsync());
    // Each pair holds a job and the message its refusal must report as the error.
    for (const auto &[job, message] : {std::pair {hdr, hdrMessage}, std::pair {song, mp3Message}}) {
        EXPECT_EQ(job->Status(), QStringLiteral("× 编码失败"));
        EXPECT_EQ(job->Error(), message);
        EXPECT_TRUE(job->LogPath().isEmpty()); // refused before any log or tool
    }
    EXPECT_EQ(hashOf(song->Path()), songHash);
    // The listing includes hidden files, so any temporary or partial output would show up here.
    // Only the two sources may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("hdr.mp4"), QStringLiteral("song.mp3")}));

    // Once the options fit, the rows are plain waiting tasks again.
    editor.Edit({{hdr}, nullptr}, [](EncodeOptions &o) { o.HdrToSdr = true; });
    // An MP3 mode fits the .mp3 container that replacement keeps, so the song's refusal clears.
    editor.SetAudio({{song}, nullptr}, AudioMode::Mp3128);
    EXPECT_EQ(DescribeTaskRow(*hdr).StatusText, QStringLiteral("待处理"));
    EXPECT_EQ(DescribeTaskRow(*song).StatusText, QStringLiteral("待处理"));
}

// Declined confirmations are inspected for their destination note. Arming only the task that
// writes beside its source gives no note. Arming all three names the other folder exactly once,
// even though two tasks write there.
TEST_F(ReplacementAfterAudioEdit, ConfirmationNamesTheFoldersOutputsGoToInsteadOfTheSources)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const JobPtr inPlace = tuk::test::ProbedJob(dir.filePath(QStringLiteral("a.mp4")));
    const JobPtr moved = tuk::test::ProbedJob(dir.filePath(QStringLiteral("b.mp4")));
    const JobPtr movedToo = tuk::test::ProbedJob(dir.filePath(QStringLiteral("c.mp4")));
    for (const JobPtr &job : {moved, movedToo})
        MediaJobBuilder(job)
            .Options([&](EncodeOptions &o) {
                // The template sends outputs into a separate folder, so replacing would delete the
                // source from one place and write the result to another.
                o.OutputTemplate = elsewhere + QStringLiteral("/{name}*{ec}.{f}");
            })
            .Build();
    workspace.Tasks().Append(inPlace);
    workspace.Tasks().Append(moved);
    workspace.Tasks().Append(movedToo);

    // Declining leaves replacement off, so the second arming call asks again and records a second
    // confirmation.
    prompts.Answer = false;
    tuk::test::Await(arming.ChangeReplacementAsync({{inPlace}, nullptr}, true));
    ASSERT_EQ(prompts.Confirmations.size(), 1);
    EXPECT_TRUE(prompts.Confirmations.last().DestinationNote().isEmpty());

    tuk::test::Await(arming.ChangeReplacementAsync({{inPlace, moved, movedToo}, nullptr}, true));
    ASSERT_EQ(prompts.Confirmations.size(), 2);
    EXPECT_EQ(prompts.Confirmations.last().DestinationNote(),
              QStringLiteral("输出路径不在原文件所在文件夹：原文件会从原位置删除，压缩结果写入：\n")
                  + elsewhere);
}
