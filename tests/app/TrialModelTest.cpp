// The trial dialog's rules without widgets: opening, reading the boxes against the slider,
// the error and duration lines, starting after the dialog, and the whole-file prediction.
#include "app/TrialModel.h"
#include "AppParts.h"
#include "support/MediaJobBuilder.h"

#include "support/ErrorText.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tuk {
// Lets GoogleTest print a TrialRange as [start, end] when an expectation on it fails.
inline void PrintTo(const TrialRange &range, std::ostream *os)
{
    *os << "[" << range.Start << ", " << range.End << "]";
}
} // namespace tuk

using namespace tuk;
using tuk::testing::errorOf;

namespace {

// NaN and infinity serve below as invalid durations and segment lengths.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class TrialRules : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    // Appends a probed job at the end of the workspace's task list, so each call adds one more
    // row.
    JobPtr Listed()
    {
        JobPtr job = tuk::test::ProbedJob(QStringLiteral("/videos/a.mp4"));
        workspace.Tasks().Insert(workspace.Tasks().Count(), {job});
        return job;
    }
};

} // namespace

TEST_F(TrialRules, OpensForExactlyOneProbedUnreplacedTaskWhileIdle)
{
    const JobPtr a = Listed();
    const JobPtr b = Listed();
    // A selection is a list plus a current job. Only exactly one probed, unreplaced job opens the
    // dialog; an empty selection or two jobs do not.
    EXPECT_TRUE(trial::CanOpen(workspace, {{a}, a}));
    EXPECT_FALSE(trial::CanOpen(workspace, {{}, nullptr}));
    EXPECT_FALSE(trial::CanOpen(workspace, {{a, b}, a}));

    MediaJobBuilder(a).SourceReplaced(true).Build();
    EXPECT_FALSE(trial::CanOpen(workspace, {{a}, a}));
    // Clearing the media info makes the job count as unprobed, which refuses as well.
    MediaJobBuilder(a).SourceReplaced(false).Info(std::nullopt).Build();
    EXPECT_FALSE(trial::CanOpen(workspace, {{a}, a}));

    // Adding files or running an encode blocks opening, even for a job other than the running one.
    SetAdding(true);
    EXPECT_FALSE(trial::CanOpen(workspace, {{b}, b}));
    SetAdding(false);
    SetRunState(true, false, a);
    EXPECT_FALSE(trial::CanOpen(workspace, {{b}, b}));
}

TEST_F(TrialRules, StartsAfterTheDialogOnlyIfNothingChangedUnderIt)
{
    const JobPtr a = Listed();
    // CanStart is checked again after the dialog closes. While it was open, the job may have been
    // replaced, the runner started, or the job removed.
    EXPECT_TRUE(trial::CanStart(workspace, a));

    MediaJobBuilder(a).SourceReplaced(true).Build();
    EXPECT_FALSE(trial::CanStart(workspace, a));
    MediaJobBuilder(a).SourceReplaced(false).Build();

    SetRunState(true, false, nullptr);
    EXPECT_FALSE(trial::CanStart(workspace, a));
    SetRunState(false, false, nullptr);

    actions.RemoveSelected({{a}, a});
    EXPECT_FALSE(trial::CanStart(workspace, a));
    // A null job can never start.
    EXPECT_FALSE(trial::CanStart(workspace, nullptr));
}

TEST(TrialDuration, OnlyAPositiveFiniteDurationOpensTheDialog)
{
    const QString refused = QStringLiteral("媒体时长无效，无法试压。");
    // Zero, negative, NaN and infinite durations all raise the same refusal, read back through
    // errorOf.
    for (const double duration : {0.0, -1.0, notANumber, inf}) {
        JobPtr job = tuk::test::ProbedJob(QStringLiteral("/videos/a.mp4"));
        MediaInfo info = *job->Info();
        info.Duration = duration;
        MediaJobBuilder(job).Info(info).Build();
        EXPECT_EQ(errorOf([&] { trial::RequireDuration(*job); }), refused) << duration;
    }
    JobPtr job = tuk::test::ProbedJob(QStringLiteral("/videos/a.mp4"));
    MediaInfo info = *job->Info();
    info.Duration = 0.04;
    MediaJobBuilder(job).Info(info).Build();
    // A duration under a second is still positive and finite, and it is returned unchanged.
    EXPECT_EQ(trial::RequireDuration(*job), 0.04);
}

TEST(TrialFields, BoxesShowingTheSlidersValueKeepItsExactTime)
{
    const struct
    {
        const char *label;
        TrialRange slider;
        const char *start;
        const char *end;
        double media;
        std::optional<TrialRange> read;
    } cases[] = {
        {"slider values", {12.345, 30.5}, "00:00:12", "00:00:30", 45, TrialRange {12.345, 30.5}},
        {"typed start", {12.345, 30.5}, "00:00:13", "00:00:30", 45, TrialRange {13, 30.5}},
        {"typed 12 is not the slider's text",
         {12.345, 30},
         "0:12",
         "00:00:30",
         45,
         TrialRange {12, 30}},
        {"minutes and seconds", {0, 120}, "1:30", "00:02:00", 200, TrialRange {90, 120}},
        {"fraction", {0, 45}, "0:00:12.5", "00:00:45", 45, TrialRange {12.5, 45}},
        {"bare seconds", {0, 45}, "90", "00:00:45", 45, std::nullopt},
        {"start equals end", {0, 30}, "00:00:30", "00:00:30", 45, std::nullopt},
        {"end beyond the media", {0, 45}, "00:00:00", "00:00:46", 45, std::nullopt},
        {"end before start", {0, 45}, "00:00:20", "00:00:10", 45, std::nullopt},
        {"empty box", {0, 45}, "", "00:00:45", 45, std::nullopt},
        {"sub-second clip", {0, 0.5}, "00:00:00", "00:00:00", 0.5, TrialRange {0, 0.5}},
    };
    // A box whose text equals the slider's formatted value keeps the slider's exact time: 12.345
    // shows as 00:00:12 and reads back as 12.345, while a typed 0:12 reads as 12. For the
    // sub-second clip, both boxes match the slider, so 0 and 0.5 survive. Bare seconds, start not
    // below end, and end past the media length are refused.
    for (const auto &c : cases) {
        EXPECT_EQ(trial::ReadFields(QString::fromUtf8(c.start), QString::fromUtf8(c.end), c.slider,
                                    c.media),
                  c.read)
            << c.label;
    }
}

TEST(TrialFields, ErrorAndDurationLines)
{
    const QString invalid = QStringLiteral("请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。");
    // A missing range gives the validity message. A valid range gives an empty string.
    EXPECT_EQ(trial::ErrorText(std::nullopt), invalid);
    EXPECT_EQ(trial::ErrorText(TrialRange {0, 1}), QString());

    const struct
    {
        std::optional<TrialRange> range;
        const char *text;
    } cases[] = {
        {std::nullopt, "试压片段时长：—"},
        {TrialRange {0, 0.5}, "试压片段时长：不足1秒"},
        {TrialRange {0, 0.999}, "试压片段时长：不足1秒"},
        {TrialRange {12.345, 13.345}, "试压片段时长：0分1秒"},
        {TrialRange {0, 45}, "试压片段时长：0分45秒"},
        {TrialRange {10, 100.7}, "试压片段时长：1分30秒"},
        {TrialRange {0.1, 60.1}, "试压片段时长：1分0秒"},
        {TrialRange {0, 3725}, "试压片段时长：62分5秒"},
    };
    // Lengths under one second get their own text. Otherwise whole minutes and seconds are shown:
    // 90.7 seconds becomes 1 minute 30 seconds, and 3725 seconds is 62 minutes 5 seconds, with no
    // hours. The pairs 12.345 to 13.345 and 0.1 to 60.1, whose double differences need not be
    // exact, still give exactly 1 and 60 seconds.
    for (const auto &c : cases)
        EXPECT_EQ(trial::DurationText(c.range), QString::fromUtf8(c.text)) << c.text;
}

TEST(TrialPrediction, ScalesTheSegmentToTheWholeSource)
{
    const struct
    {
        std::int64_t bytes;
        double segment;
        double source;
        std::optional<std::int64_t> predicted;
    } cases[] = {
        {1000, 5, 50, 10000},
        {1000, 3, 10, 3333},
        {1000, 30, 30, 1000},
        {0, 5, 50, std::nullopt},
        {1000, 0, 50, std::nullopt},
        {1000, 5, 0, std::nullopt},
        {1000, notANumber, 50, std::nullopt},
        {1000, 5, inf, std::nullopt},
        {std::int64_t(1) << 50, 0.001, 1e9, std::nullopt},
    };
    // The prediction is bytes × source / segment: 1000 × 50 / 5 = 10000, and 1000 × 10 / 3 ≈
    // 3333.3 gives 3333. Zero bytes, a zero or NaN segment, and a zero or infinite source give
    // none. So does 2^50 × 1e9 / 0.001, which is far beyond the int64 range.
    for (const auto &c : cases)
        EXPECT_EQ(trial::PredictWholeFileBytes(c.bytes, c.segment, c.source), c.predicted)
            << c.bytes << " " << c.segment << " " << c.source;

    const std::int64_t mb = 1024 * 1024;
    // 1 MB over 10 of 100 seconds predicts 10 MB. A source size of 0 drops the bracketed part, and
    // a zero segment gives an empty text.
    EXPECT_EQ(trial::PredictionText(mb, 10, 100, 50 * mb),
              QStringLiteral("按此片段估算全片约 10.00 MB（源文件 50.00 MB）"));
    EXPECT_EQ(trial::PredictionText(mb, 10, 100, 0), QStringLiteral("按此片段估算全片约 10.00 MB"));
    EXPECT_EQ(trial::PredictionText(mb, 0, 100, 50 * mb), QString());
}
