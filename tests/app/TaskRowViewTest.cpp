// What a task row shows: icon kinds by extension, status colours, the play and folder buttons,
// the tool tip, and the model's roles, which test the output file only when a row view is due.
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "app/MediaFileIcon.h"
#include "app/TaskListModel.h"
#include "app/TaskRowView.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tuk;
using tuk::test::PlacedResult;
using tuk::test::ProbedJob;

// Each case pairs a path with the kind number Resolve must return. Only the final extension of the
// last path component counts, and case is ignored. So a directory named like a media file, a
// trailing ".part" and a name with no extension all fall through to kind 8.
TEST(MediaFileIcon, KindsByExtensionIgnoringCase)
{
    const struct
    {
        const char *path;
        int kind;
    } cases[] = {
        {"/m/a.mp4", 0},     {"/m/A.MP4", 0},      {"/m/a.m4v", 0},       {"/m/a.MoV", 1},
        {"/m/a.mkv", 2},     {"/m/a.webm", 2},     {"/m/a.avi", 3},       {"/m/a.wav", 4},
        {"/m/a.WAVE", 4},    {"/m/a.mp3", 5},      {"/m/a.m4a", 6},       {"/m/a.aac", 6},
        {"/m/a.flac", 7},    {"/m/a.ts", 8},       {"/m/noextension", 8}, {"/m.mp4/clip", 8},
        {"C:\\v.mov\\a", 8}, {"/m/a.mp4.part", 8},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MediaFileIcon::Resolve(QString::fromUtf8(c.path)), c.kind) << c.path;

    // 7 is the kind the table above gives .flac. Describe returns that kind's label, dark and
    // light colours and drawing shape.
    const MediaFileIcon::Kind &flac = MediaFileIcon::Describe(7);
    EXPECT_EQ(flac.Label, QStringLiteral("FLAC 音频"));
    EXPECT_EQ(flac.Dark, QStringLiteral("#A86600"));
    EXPECT_EQ(flac.Light, QStringLiteral("#D9A72E"));
    EXPECT_EQ(flac.Shape, MediaFileIcon::Drawing::AudioWave);
    EXPECT_EQ(MediaFileIcon::Describe(6).Shape, MediaFileIcon::Drawing::AudioBars);
    // A kind number outside the table, such as 42, still gets a description rather than failing.
    EXPECT_EQ(MediaFileIcon::Describe(42).Label, QStringLiteral("通用媒体"));
}

TEST(TaskRowView, StatusColoursButtonsAndToolTip)
{
    // Only this one path counts as existing. The "deleted since" case, whose output is another
    // path, therefore sees its output as missing and gets visible but disabled buttons.
    const auto exists = [](const QString &path) {
        return path == QStringLiteral("/out/here.mp4");
    };
    const struct
    {
        const char *name;
        std::function<void(MediaJob &)> setup;
        const char *color;
        bool visible, enabled;
        const char16_t *toolTip;
    } cases[] = {
        {"pending", [](MediaJob &) {}, "#616161", false, false, u"/media/clip.mp4\n"},
        {"skipped", [](MediaJob &j) { j.SetSkipped(true); }, "#7A7A7A", false, false,
         u"/media/clip.mp4\n"},
        {"failed shows only the error", [](MediaJob &j) { j.MarkFailed(QStringLiteral("坏了")); },
         "#C42B1C", false, false, u"坏了"},
        {"smaller output that exists",
         [](MediaJob &j) { j.Finish(PlacedResult(QStringLiteral("/out/here.mp4"), 10)); },
         "#107C10", true, true, u"/media/clip.mp4\n/out/here.mp4"},
        {"larger output deleted since",
         [](MediaJob &j) { j.Finish(PlacedResult(QStringLiteral("/out/gone.mp4"), 5000)); },
         "#9D5900", true, false, u"/media/clip.mp4\n/out/gone.mp4"},
        {"completed without an output path",
         [](MediaJob &j) {
             j.Finish(PlacedResult(QStringLiteral("/out/here.mp4"), 10));
             // Blanking the last output to two spaces leaves the task completed but without a
             // usable path, so the buttons hide. The tool tip still prints the spaces as they are.
             MediaJobBuilder(j).LastOutput(QStringLiteral("  ")).Build();
         },
         "#107C10", false, false, u"/media/clip.mp4\n  "},
        {"output known but the task was retried",
         [](MediaJob &j) {
             j.Finish(PlacedResult(QStringLiteral("/out/here.mp4"), 10));
             // Retry brings back the pending colour and hides the buttons, yet the tool tip keeps
             // the last output path.
             j.Retry();
         },
         "#616161", false, false, u"/media/clip.mp4\n/out/here.mp4"},
    };
    for (const auto &c : cases) {
        JobPtr job = ProbedJob(QStringLiteral("/media/clip.mp4"));
        // 1536 source bytes give the expected size text 1.50 KB, since 1536 / 1024 = 1.5.
        MediaJobBuilder(job).SourceBytes(1536).Build();
        c.setup(*job);
        // Status text and output label are compared with the job's own accessors, so these checks
        // only prove the row copies them, not their wording.
        const TaskRowView row = DescribeTaskRow(*job, exists);
        EXPECT_EQ(row.StatusColor, QString::fromLatin1(c.color)) << c.name;
        EXPECT_EQ(row.StatusText, job->Status()) << c.name;
        EXPECT_EQ(row.ButtonsVisible, c.visible) << c.name;
        EXPECT_EQ(row.ButtonsEnabled, c.enabled) << c.name;
        EXPECT_EQ(row.ToolTip, QString::fromUtf16(c.toolTip)) << c.name;
        EXPECT_EQ(row.FileName, QStringLiteral("clip.mp4")) << c.name;
        EXPECT_EQ(row.IconKind, 0) << c.name;
        EXPECT_EQ(row.InputLabel, QStringLiteral("视频＋音频")) << c.name;
        EXPECT_EQ(row.SizeText, QStringLiteral("1.50 KB")) << c.name;
        EXPECT_EQ(row.OutputLabel, job->OutputLabel()) << c.name;
    }

    // An existence test that fails means the file cannot be used.
    JobPtr job = ProbedJob(QStringLiteral("/media/clip.mp4"));
    job->Finish(PlacedResult(QStringLiteral("/out/here.mp4"), 10));
    // The probe throws instead of returning. The row view absorbs the exception rather than
    // passing it up, and the buttons stay visible.
    const TaskRowView row = DescribeTaskRow(
        *job, [](const QString &) -> bool { throw std::runtime_error("permission denied"); });
    EXPECT_TRUE(row.ButtonsVisible);
    EXPECT_FALSE(row.ButtonsEnabled);
}

TEST(TaskRowView, RealOutputFileDecidesTheButtons)
{
    // Without a probe argument, DescribeTaskRow looks at the real file system. So the test
    // creates, deletes and replaces a real file in a temporary directory that removes itself at
    // the end.
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.mp4"));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    JobPtr job = ProbedJob(QStringLiteral("/media/clip.mp4"));
    job->Finish(PlacedResult(output, 10));
    EXPECT_TRUE(DescribeTaskRow(*job).ButtonsEnabled);
    ASSERT_TRUE(QFile::remove(output));
    EXPECT_FALSE(DescribeTaskRow(*job).ButtonsEnabled);
    // A folder where the output was is no output.
    ASSERT_TRUE(QDir().mkpath(output));
    EXPECT_FALSE(DescribeTaskRow(*job).ButtonsEnabled);
}

TEST(TaskListModel, RolesAndTheOutputTestedOncePerChange)
{
    TaskListModel model;
    int probes = 0;
    // The probe counts its calls and always answers yes, so probes measures how often the model
    // touched the disk.
    model.SetFileExistsProbe([&probes](const QString &) {
        ++probes;
        return true;
    });
    // With an hour's lifetime, a cached row view stays valid for the whole test unless the task
    // itself changes.
    model.SetRowViewLifetime(std::chrono::hours(1));
    JobPtr done = ProbedJob(QStringLiteral("/media/done.mkv"));
    done->Finish(PlacedResult(QStringLiteral("/out/done.mkv"), 10));
    JobPtr waiting = ProbedJob(QStringLiteral("/media/wait.mp3"));
    model.Insert(0, {done, waiting});
    const QModelIndex first = model.index(0);

    EXPECT_EQ(model.data(first, Qt::DisplayRole).toString(), QStringLiteral("done.mkv"));
    EXPECT_EQ(model.data(first, Qt::ToolTipRole).toString(),
              QStringLiteral("/media/done.mkv\n/out/done.mkv"));
    EXPECT_EQ(probes, 0); // painting texts and tool tips never touches the disk

    // Three paints request the same row's view three times, but the count below shows only one
    // probe among them.
    for (int paint = 0; paint < 3; ++paint) {
        const TaskRowView row = model.data(first, TaskListModel::RowViewRole).value<TaskRowView>();
        EXPECT_EQ(row.IconKind, 2);
        EXPECT_TRUE(row.ButtonsEnabled);
    }
    // The second task (an mp3, kind 5) is unfinished. Its view is built without probing, so the
    // count stays at 1.
    EXPECT_EQ(model.data(model.index(1), TaskListModel::RowViewRole).value<TaskRowView>().IconKind,
              5);
    EXPECT_EQ(probes, 1); // the unfinished task has no output to test

    // A change of the task renews its view: the new state and a new test.
    done->MarkFailed(QStringLiteral("坏了"));
    // The output had already been tested once, yet the failed view probes again, bringing the
    // count to 2.
    const TaskRowView failed = model.data(first, TaskListModel::RowViewRole).value<TaskRowView>();
    EXPECT_EQ(failed.StatusText, QStringLiteral("× 编码失败"));
    EXPECT_EQ(failed.ToolTip, QStringLiteral("坏了"));
    EXPECT_EQ(probes, 2);

    // With no lifetime every request tests again, so a deleted output shows at once.
    model.SetRowViewLifetime(std::chrono::milliseconds(0));
    // Two more requests add two probes, so the count goes from 2 to 4.
    model.data(first, TaskListModel::RowViewRole);
    model.data(first, TaskListModel::RowViewRole);
    EXPECT_EQ(probes, 4);
}
