// A task's status transitions: the exact texts, the kinds that colour them and the phases the
// program decides by, and what the edit and retry reset keeps.
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "core/EncodeResult.h"
#include "core/MediaJob.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tuk;

TEST(TaskStatus, TransitionsGiveTheirTextKindAndPhase)
{
    const struct
    {
        const char *name;
        // Each transition runs on a fresh job. The expected texts show progress 0.454 printed as
        // 45%, and a trial fraction of 1.7 capped at 100% behind the trial prefix. Both preparing
        // cases share one phase and differ only in text.
        std::function<void(MediaJob &)> transition;
        const char16_t *text;
        StatusKind kind;
        TaskPhase phase;
    } cases[] = {
        {"created", [](MediaJob &) {}, u"待探测", StatusKind::Normal, TaskPhase::AwaitingProbe},
        {"pending", [](MediaJob &j) { j.Probed(MediaInfo {}, {}, {}); }, u"待处理",
         StatusKind::Normal, TaskPhase::Pending},
        {"skipped", [](MediaJob &j) { j.SetSkipped(true); }, u"不处理", StatusKind::Skip,
         TaskPhase::Skipped},
        {"probe failed", [](MediaJob &j) { j.MarkProbeFailed(QStringLiteral("坏")); }, u"探测失败",
         StatusKind::Error, TaskPhase::ProbeFailed},
        {"preparing", [](MediaJob &j) { j.Start(false); }, u"准备编码", StatusKind::Normal,
         TaskPhase::Preparing},
        {"preparing trial", [](MediaJob &j) { j.Start(true); }, u"准备试压", StatusKind::Normal,
         TaskPhase::Preparing},
        {"progress", [](MediaJob &j) { j.ShowProgress(0.454, false); }, u"45%", StatusKind::Normal,
         TaskPhase::Encoding},
        {"trial progress beyond the end", [](MediaJob &j) { j.ShowProgress(1.7, true); },
         u"试压 100%", StatusKind::Normal, TaskPhase::Encoding},
        {"stopped", [](MediaJob &j) { j.MarkStopped(); }, u"已停止", StatusKind::Normal,
         TaskPhase::Stopped},
        {"failed", [](MediaJob &j) { j.MarkFailed(QStringLiteral("坏")); }, u"× 编码失败",
         StatusKind::Error, TaskPhase::Failed},
    };
    for (const auto &c : cases) {
        // A new job per case means every transition starts from the created state rather than
        // following the previous case.
        MediaJob job(QStringLiteral("/media/a.mp4"));
        c.transition(job);
        EXPECT_EQ(job.Status(), QString::fromUtf16(c.text)) << c.name;
        EXPECT_EQ(job.Kind(), c.kind) << c.name;
        EXPECT_EQ(job.Phase(), c.phase) << c.name;
    }
}

TEST(TaskStatus, FinishedOutputsAreJudgedBySizeReviewAndReplacement)
{
    const struct
    {
        const char *name;
        std::int64_t bytes;
        bool needsReview;
        bool keptLarger;
        const char16_t *text;
        StatusKind kind;
        TaskPhase phase;
    } cases[] = {
        {"smaller", 600, false, false, u"√ 600.00 B (↓40%)", StatusKind::Down, TaskPhase::Finished},
        {"larger", 1500, false, false, u"√ 1.46 KB (↑50%)", StatusKind::Up, TaskPhase::Finished},
        {"equal", 1000, false, false, u"√ 1000.00 B (0%)", StatusKind::Normal, TaskPhase::Finished},
        {"needs review though smaller", 600, true, false, u"⚠ 600.00 B · 待检查", StatusKind::Up,
         TaskPhase::NeedsReview},
        {"kept larger", 1536, false, true, u"⚠ 1.50 KB · 文件变大不替换", StatusKind::Up,
         TaskPhase::KeptLarger},
    };
    for (const auto &c : cases) {
        MediaJob job(QStringLiteral("/media/a.mp4"));
        // A source of 1000 bytes keeps the percentages simple: 600 is 40% down, 1500 is 50% up,
        // and 1000 gives 0% with the Normal kind. 1000 bytes still prints in B, while 1500
        // switches to KB (1500 / 1024 ≈ 1.46).
        MediaJobBuilder(job).SourceBytes(1000).Build();
        EncodeResult result = tuk::test::PlacedResult(QStringLiteral("/out/a.mp4"), c.bytes);
        // The review and kept-larger flags outrank the size comparison. A 600-byte output that
        // needs review still gets the Up kind and its own phase instead of Finished.
        result.NeedsReview = c.needsReview;
        result.KeptLarger = c.keptLarger;
        // The result's note becomes the job's Error() text in every case, successful finishes
        // included.
        result.Note = QStringLiteral("说明");
        job.Finish(result);
        EXPECT_EQ(job.Status(), QString::fromUtf16(c.text)) << c.name;
        EXPECT_EQ(job.Kind(), c.kind) << c.name;
        EXPECT_EQ(job.Phase(), c.phase) << c.name;
        // All five outcomes count as completed and keep the output path, the size and the media
        // info.
        EXPECT_TRUE(job.Completed()) << c.name;
        EXPECT_EQ(job.LastOutput(), QStringLiteral("/out/a.mp4")) << c.name;
        EXPECT_EQ(job.OutputBytes(), c.bytes) << c.name;
        ASSERT_TRUE(job.OutputInfo()) << c.name;
        EXPECT_EQ(job.Error(), QStringLiteral("说明")) << c.name;
    }
}

TEST(TaskStatus, ProgressKeepsTheKindAndResetKeepsWhatItMust)
{
    MediaJob job(QStringLiteral("/media/a.mp4"));
    job.MarkFailed(QStringLiteral("上次失败"));
    // Progress after a failure changes the text but leaves the Error kind in place.
    job.ShowProgress(0.5, false);
    EXPECT_EQ(job.Kind(), StatusKind::Error);

    // Without media facts the reset shows the probe failure again, with its message.
    job.MarkProbeFailed(QStringLiteral("无法读取媒体：x"));
    job.Retry();
    EXPECT_EQ(job.Phase(), TaskPhase::ProbeFailed);
    EXPECT_EQ(job.Error(), QStringLiteral("无法读取媒体：x"));

    JobPtr probed = tuk::test::ProbedJob(QStringLiteral("/media/b.mp4"));
    // A skipped task stays skipped through Retry. Only after unskipping does the stopped task's
    // Retry give Pending.
    probed->SetSkipped(true);
    probed->Retry();
    EXPECT_EQ(probed->Phase(), TaskPhase::Skipped);
    probed->SetSkipped(false);
    probed->MarkStopped();
    probed->Retry();
    EXPECT_EQ(probed->Phase(), TaskPhase::Pending);

    // A trial puts back exactly what it saved.
    const TaskStatus saved = job.CurrentStatus();
    // Start(true) moves the job to Preparing. The restore must undo that and also set the error
    // text passed to it.
    job.Start(true);
    job.RestoreStatus(saved, QStringLiteral("旧"));
    EXPECT_EQ(job.CurrentStatus(), saved);
    EXPECT_EQ(job.Error(), QStringLiteral("旧"));
}

TEST(TaskStatus, KindKeysForMachineReadableOutput)
{
    // Each kind maps to a fixed lower-case key, so changing a key changes machine-readable output.
    EXPECT_EQ(StatusKindKey(StatusKind::Normal), QStringLiteral("normal"));
    EXPECT_EQ(StatusKindKey(StatusKind::Down), QStringLiteral("down"));
    EXPECT_EQ(StatusKindKey(StatusKind::Up), QStringLiteral("up"));
    EXPECT_EQ(StatusKindKey(StatusKind::Error), QStringLiteral("error"));
    EXPECT_EQ(StatusKindKey(StatusKind::Skip), QStringLiteral("skip"));
}
