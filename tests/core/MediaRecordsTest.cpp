// Task and media records: absolute paths, display size, HDR, labels and value equality.
#include "core/EncodeResult.h"
#include "core/MediaJob.h"
#include "core/OutputShape.h"
#include "platform/TukError.h"
#include "support/MediaJobBuilder.h"

#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tuk;

namespace {

// Unit tests for the records that describe a clip and its task, with no processes involved. They
// cover MediaJob's path handling, state transitions and labels, MediaInfo's display size, HDR
// check, labels and value equality, and the frame size PathTemplates::Dimensions works out from a
// MediaInfo and EncodeOptions. video() gives a probed clip of a chosen size with one audio track
// at a fixed path, which the tests then change field by field. MediaJobBuilder edits the job it is
// given in place, so its calls within one test build on each other.
MediaInfo video(int width, int height)
{
    MediaInfo info;
    info.Path = QStringLiteral("/clips/a.mov");
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = width;
    info.Height = height;
    return info;
}

} // namespace

TEST(MediaJob, RelativePathBecomesAbsoluteAndStartsUnprobed)
{
    MediaJob job(QStringLiteral("some/dir/../clip.mp4"));
    // The ".." is folded away and the relative path is made absolute against the process's current
    // folder.
    EXPECT_EQ(job.Path(), QDir::current().absoluteFilePath(QStringLiteral("some/clip.mp4")));
    EXPECT_EQ(job.Status(), QStringLiteral("待探测"));
    EXPECT_EQ(job.Kind(), StatusKind::Normal);
    EXPECT_EQ(job.InputLabel(), QStringLiteral("待探测"));
    // A new job carries default-constructed options until it is edited.
    EXPECT_EQ(job.Options(), EncodeOptions {});
}

TEST(MediaJob, EachTransitionAnnouncesItsChangeOnce)
{
    const struct
    {
        const char *name;
        std::function<void(MediaJob &)> transition;
    } cases[] = {
        {"source size",
         [](MediaJob &j) {
             j.SetSourceBytes(10);
         }},
        {"probed",
         [](MediaJob &j) {
             j.Probed(video(160, 96), {}, QStringLiteral("说明"));
         }},
        {"probe failed",
         [](MediaJob &j) {
             j.MarkProbeFailed(QStringLiteral("坏"));
         }},
        {"edit",
         [](MediaJob &j) {
             j.Edit(EncodeOptions {});
         }},
        {"user preset",
         [](MediaJob &j) {
             j.SetUserPreset(QStringLiteral("/p/x.json"));
         }},
        {"skip",
         [](MediaJob &j) {
             j.SetSkipped(true);
         }},
        {"unskip",
         [](MediaJob &j) {
             j.SetSkipped(false);
         }},
        {"retry",
         [](MediaJob &j) {
             j.Retry();
         }},
        {"start",
         [](MediaJob &j) {
             j.Start(false);
         }},
        {"progress",
         [](MediaJob &j) {
             j.ShowProgress(0.5, false);
         }},
        {"log",
         [](MediaJob &j) {
             j.AttachLog(QStringLiteral("/logs/a.log"));
         }},
        {"stopped",
         [](MediaJob &j) {
             j.MarkStopped();
         }},
        {"failed",
         [](MediaJob &j) {
             j.MarkFailed(QStringLiteral("坏"));
         }},
        {"finished",
         [](MediaJob &j) {
             j.Finish(EncodeResult {});
         }},
        {"restored",
         [](MediaJob &j) {
             j.RestoreStatus(TaskStatus::Pending(), {});
         }},
    };
    // Each case uses a fresh job, so counts do not carry over from earlier transitions.
    for (const auto &c : cases) {
        MediaJob job(QStringLiteral("/tmp/x.mp4"));
        int notifications = 0;
        // The lambda counts every PropertyChanged the transition emits.
        QObject::connect(&job, &MediaJob::PropertyChanged, [&] { ++notifications; });
        c.transition(job);
        // Exactly one signal per transition: not zero, and not one per field changed.
        EXPECT_EQ(notifications, 1) << c.name;
    }
}

TEST(MediaJob, RetryAndSkipPutATaskBackToWaitingAsOneRule)
{
    MediaJob job(QStringLiteral("/tmp/x.mp4"));
    job.Probed(video(160, 96), {}, {});
    // A finished task that then fails still goes back to Pending on Retry, and its error text is
    // cleared.
    job.Finish(EncodeResult {});
    job.MarkFailed(QStringLiteral("坏"));
    job.Retry();
    EXPECT_FALSE(job.Completed());
    EXPECT_EQ(job.Phase(), TaskPhase::Pending);
    EXPECT_TRUE(job.Error().isEmpty());

    job.SetSkipped(true);
    EXPECT_EQ(job.Phase(), TaskPhase::Skipped);
    // An edit followed by Retry does not take a task out of Skipped; only SetSkipped(false) does.
    job.Edit(EncodeOptions {});
    job.Retry();
    EXPECT_EQ(job.Phase(), TaskPhase::Skipped) << "a skipped task stays skipped";
    job.SetSkipped(false);
    EXPECT_EQ(job.Phase(), TaskPhase::Pending);

    // A task the probe could not read keeps showing why.
    MediaJob unread(QStringLiteral("/tmp/y.mp4"));
    unread.MarkProbeFailed(QStringLiteral("无法读取媒体：y"));
    unread.SetSkipped(true);
    // Skipping and unskipping does not turn a probe failure into Pending, so the reason stays
    // visible.
    unread.SetSkipped(false);
    EXPECT_EQ(unread.Phase(), TaskPhase::ProbeFailed);
    EXPECT_EQ(unread.Error(), QStringLiteral("无法读取媒体：y"));
}

TEST(MediaInfo, DisplaySizeAppliesAspectRoundingAndRotation)
{
    const struct
    {
        int width, height;
        double aspect;
        int rotation;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {1440, 1080, 4.0 / 3.0, -90, 1080, 1920},
        {1440, 1080, 4.0 / 3.0, 0, 1920, 1080},
        {1001, 100, 0.5, 0, 500, 100}, // 500.5 rounds to even
        {1003, 100, 0.5, 0, 502, 100}, // 501.5 rounds to even
        {1920, 1080, 1, 270, 1080, 1920},
        {1920, 1080, 1, 180, 1920, 1080},
        {1920, 1080, std::nan(""), 0, 0, 1080},
        {2000000000, 10, 4, 0, 2147483647, 10},
    };
    for (const auto &c : cases) {
        MediaInfo info = video(c.width, c.height);
        info.SampleAspect = c.aspect;
        info.Rotation = c.rotation;
        EXPECT_EQ(info.DisplaySize(), (DisplaySize {c.expectedWidth, c.expectedHeight}))
            << c.width << "x" << c.height << " aspect " << c.aspect << " rotation " << c.rotation;
    }
}

TEST(MediaInfo, HdrAndTrackLabels)
{
    MediaInfo info = video(160, 96);
    for (const char *transfer : {"smpte2084", "arib-std-b67"}) {
        info.Transfer = QString::fromLatin1(transfer);
        EXPECT_TRUE(info.Hdr()) << transfer;
    }
    // Matching is case-sensitive: upper-case "SMPTE2084" is not HDR, and neither is an empty
    // transfer.
    for (const char *transfer : {"SMPTE2084", "bt709", ""}) {
        info.Transfer = QString::fromLatin1(transfer);
        EXPECT_FALSE(info.Hdr()) << transfer;
    }
    EXPECT_EQ(info.TrackLabel(), QStringLiteral("视频＋音频"));
    info.AudioCount = 0;
    EXPECT_EQ(info.TrackLabel(), QStringLiteral("无声视频"));
    info.HasVideo = false;
    // The audio-only label does not depend on how many audio tracks there are.
    info.AudioCount = 3;
    EXPECT_EQ(info.TrackLabel(), QStringLiteral("音频"));
}

TEST(MediaInfo, EqualityTreatsNaNAsEqualAndCopiesEveryField)
{
    MediaInfo a = video(160, 96);
    // NaN in both copies, in Duration and in the track duration, still compares equal.
    a.Duration = std::nan("");
    a.AudioTracks = {AudioTrackInfo {QStringLiteral("aac"), 128000, 2, std::nan("")}};
    a.VideoEncoding = QStringLiteral("h264");
    MediaInfo b = a;
    EXPECT_EQ(a, b);
    // A change inside a nested track is enough to make the records unequal.
    b.AudioTracks[0].Channels = 6;
    EXPECT_NE(a, b);

    const MediaInfo moved = a.WithPath(QStringLiteral("/out/b.mp4"));
    EXPECT_EQ(moved.Path, QStringLiteral("/out/b.mp4"));
    EXPECT_EQ(moved.AudioTracks, a.AudioTracks);
    EXPECT_EQ(moved.VideoEncoding, QStringLiteral("h264"));
    // Setting the path back gives a record equal to the original, so WithPath changed nothing
    // else.
    EXPECT_EQ(moved.WithPath(a.Path), a);
}

TEST(MediaJob, OutputLabelFollowsExportsAndReplacement)
{
    MediaJob job(QStringLiteral("/clips/a.mov"));
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("MP4 · 视＋音"));
    // Each Build changes the same job, so the options below add up: first audio is turned off.
    MediaJobBuilder(job).Options([&](EncodeOptions &o) { o.Audio = false; }).Build();
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("MP4 · 视频"));
    // With video also off, no output is chosen.
    MediaJobBuilder(job).Options([&](EncodeOptions &o) { o.Video = false; }).Build();
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("未选输出"));
    // Audio alone, with video still off, gives an audio container.
    MediaJobBuilder(job).Options([&](EncodeOptions &o) { o.Audio = true; }).Build();
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("MKA · 音频"));

    // Options are reset to defaults before the replacement cases.
    MediaJobBuilder(job).Options(EncodeOptions {}).Build();
    MediaJobBuilder(job).Options([&](EncodeOptions &o) { o.ReplaceSource = true; }).Build();
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("MP4 · 视＋音")) << "unprobed: options' extension";
    MediaJobBuilder(job).Info(video(160, 96)).Build();
    // Once probed, a replacing task takes the .mov source's container instead of the options' one.
    EXPECT_EQ(job.OutputLabel(), QStringLiteral("MOV · 视＋音")) << "replacing keeps the source's";
    EXPECT_EQ(job.InputLabel(), QStringLiteral("视频＋音频"));
}

TEST(OutputShape, DimensionsScaleRotateAndStayEven)
{
    // Builds options for one case; the other fields keep their defaults.
    const auto options = [](bool heightMode, int size, VideoTransform transform, bool noUpscale) {
        EncodeOptions o;
        o.HeightMode = heightMode;
        o.Size = size;
        o.Transform = transform;
        o.NoUpscale = noUpscale;
        return o;
    };
    using T = VideoTransform;
    const struct
    {
        int width, height;
        EncodeOptions options;
        bool rotate;
        FrameSize expected;
    } cases[] = {
        {1920, 1080, options(false, 1, T::None, true), false, {1920, 1080}},
        {1920, 1080, options(false, 2, T::None, true), false, {960, 540}},
        {1920, 1080, options(false, 75, T::None, true), false, {1440, 810}},
        {1920, 1080, options(false, 3, T::None, true), false, {640, 360}},
        {1920, 1080, options(true, 720, T::None, true), false, {1280, 720}},
        {1280, 720, options(true, 1080, T::None, true), false, {1280, 720}},
        {1280, 720, options(true, 1080, T::None, false), false, {1920, 1080}},
        {1920, 1080, options(true, 720, T::Clockwise90, true), true, {404, 720}}, // 202.5 to even
        {1920, 1080, options(true, 720, T::Clockwise90, true), false, {1280, 720}},
        {1920, 1080, options(false, 1, T::Rotate180, true), true, {1920, 1080}},
        {161, 97, options(false, 1, T::None, true), false, {160, 96}},
        {3, 3, options(false, 4, T::None, true), false, {2, 2}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PathTemplates::Dimensions(video(c.width, c.height), c.options, c.rotate),
                  c.expected)
            << c.width << "x" << c.height << " size " << c.options.Size;
    }
}

TEST(OutputShape, DimensionsWithoutVideoStartFromFullHdAndMayUpscale)
{
    MediaInfo audio;
    audio.AudioCount = 1;
    EncodeOptions o;
    o.HeightMode = true;
    o.Size = 1440;
    // With no video the base is 1920 × 1080; 1440 rows give 1920 × 1440 / 1080 = 2560 wide.
    EXPECT_EQ(PathTemplates::Dimensions(audio, o, true), (FrameSize {2560, 1440}));

    MediaInfo broken = video(0, 1080);
    // A video of width 0 cannot be scaled and throws.
    EXPECT_THROW(PathTemplates::Dimensions(broken, EncodeOptions {}, true), TukError);
}
