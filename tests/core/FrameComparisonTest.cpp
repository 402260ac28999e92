// The frame check: reading SSIM statistics lines into a verdict, the expected sample count, the
// filter graph, and real checks with ffmpeg on tiny generated clips.
#include "core/FrameComparison.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tuk;

namespace {

// Feeds the lines to FrameScores in their order, then asks for the verdict given the tool's exit
// code and the expected sample count.
FrameCheckResult verdict(const QStringList &lines, int exitCode, int expected)
{
    FrameScores scores;
    for (const QString &line : lines)
        scores.Add(line);
    return scores.Result(exitCode, expected);
}

// Y, U and V are fixed; only the sample number and the All value vary. All is inserted as text so
// cases can try spellings such as "9.9e-1", "+0.97" or "-".
QString ssimLine(int n, const QString &all)
{
    return QStringLiteral("n:%1 Y:0.990000 U:0.990000 V:0.990000 All:%2 (20.000000)")
        .arg(n)
        .arg(all);
}

} // namespace

// The cases trace the rules. More samples than expected still pass. A non-zero exit code, a stray
// line or a shortfall fails with the anomaly suffix even when every value is good. Numbering must
// run 1, 2, 3: a gap stops the count and a repeated n:1 is ignored, so 0.5 never lowers the
// minimum. Values above 1, infinite or unreadable are dropped and mark the run as anomalous, which
// leaves n:1 free for 0.97. With no sample the minimum stays at 1.0. A negative value counts and
// fails only the floor.
TEST(FrameScores, Verdicts)
{
    const QString base = QStringLiteral("每秒画面检查：");
    const struct
    {
        const char *name;
        QStringList lines;
        int exitCode;
        int expected;
        FrameCheckResult result;
    } cases[] = {
        {"good samples",
         {ssimLine(1, "0.95"), ssimLine(2, "0.91"), ssimLine(3, "0.93")},
         0,
         3,
         {true, 3, 0.91, base + "3/3 个样本，最低 SSIM 0.9100"}},
        {"more samples than expected",
         {ssimLine(1, "0.95"), ssimLine(2, "9.9e-1"), ssimLine(3, "+0.97")},
         0,
         2,
         {true, 3, 0.95, base + "3/2 个样本，最低 SSIM 0.9500"}},
        {"below the floor",
         {ssimLine(1, "0.8999"), ssimLine(2, "0.99")},
         0,
         2,
         {false, 2, 0.8999, base + "2/2 个样本，最低 SSIM 0.8999；未达到 0.90"}},
        {"tool failed",
         {ssimLine(1, "0.99"), ssimLine(2, "0.99")},
         1,
         2,
         {false, 2, 0.99, base + "2/2 个样本，最低 SSIM 0.9900；检查异常或样本不足"}},
        {"stray line still counts the rest",
         {ssimLine(1, "0.99"), "warning: something", ssimLine(2, "0.98")},
         0,
         2,
         {false, 2, 0.98, base + "2/2 个样本，最低 SSIM 0.9800；检查异常或样本不足"}},
        {"no sample",
         {},
         0,
         1,
         {false, 0, 1.0, base + "0/1 个样本，最低 SSIM 1.0000；检查异常或样本不足"}},
        {"gap in numbering",
         {ssimLine(1, "0.99"), ssimLine(3, "0.99")},
         0,
         1,
         {false, 1, 0.99, base + "1/1 个样本，最低 SSIM 0.9900；检查异常或样本不足"}},
        {"repeated number",
         {ssimLine(1, "0.99"), ssimLine(1, "0.5")},
         0,
         1,
         {false, 1, 0.99, base + "1/1 个样本，最低 SSIM 0.9900；检查异常或样本不足"}},
        {"out of range and not finite",
         {ssimLine(1, "1.5"), ssimLine(1, "1e999"), ssimLine(1, "-"), ssimLine(1, "0.97")},
         0,
         1,
         {false, 1, 0.97, base + "1/1 个样本，最低 SSIM 0.9700；检查异常或样本不足"}},
        {"too few",
         {ssimLine(1, "0.99")},
         0,
         2,
         {false, 1, 0.99, base + "1/2 个样本，最低 SSIM 0.9900；检查异常或样本不足"}},
        {"negative values are samples",
         {ssimLine(1, "-0.5")},
         0,
         1,
         {false, 1, -0.5, base + "1/1 个样本，最低 SSIM -0.5000；未达到 0.90"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verdict(c.lines, c.exitCode, c.expected), c.result) << c.name;
}

// In every case shown the count is the duration rounded up with a floor of one: 10.0 gives 10,
// 10.04 gives 11, and 0, 0.5 and NaN give 1. The frame rate, even 0 or 0.2, does not change it
// here.
TEST(FrameComparison, ExpectedSamples)
{
    const struct
    {
        double duration, fps;
        int expected;
    } cases[] = {
        {0.5, 25, 1}, {0.5, 0.2, 1}, {10.0, 25, 10}, {10.04, 25, 11},       {0, 25, 1},
        {3.0, 0, 3},  {2.0, 1, 2},   {1.0, 30, 1},   {std::nan(""), 25, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FrameComparison::ExpectedSamples(c.duration, c.fps), c.expected)
            << c.duration << " s at " << c.fps;
}

// Both inputs get the same prefix: time base, timestamps reset to zero, and one frame per second
// starting at 0. Only the source is transposed, since the output already carries the rotation.
// 1920x1080 turned clockwise is 1080x1920, and Size 2 with HeightMode off halves it to 540x960 on
// both sides. The statistics go to standard output ("-"), and shortest=1 ends at the shorter
// input.
TEST(FrameComparison, FilterGraph)
{
    MediaInfo source;
    source.Path = QStringLiteral("/media/a.mov");
    source.HasVideo = true;
    source.Width = 1920;
    source.Height = 1080;
    EncodeOptions options;
    options.ApplyPreset(Preset::ShareLarge);
    options.HeightMode = false;
    options.Size = 2;
    options.Other = true;
    options.Transform = VideoTransform::Clockwise90;
    const QString prefix
        = QStringLiteral("settb=AVTB,setpts=PTS-STARTPTS,fps=fps=1:start_time=0:round=up");
    EXPECT_EQ(
        FrameComparison::FilterGraph(source, options, std::nullopt),
        "[0:v:0]" + prefix
            + ",transpose=clock,scale=540:960:flags=lanczos,setsar=1,format=yuv420p[ref];[1:v:0]"
            + prefix
            + ",scale=540:960:flags=lanczos,setsar=1,format=yuv420p[out];[out][ref]ssim=stats_"
              "file=-:shortest=1:repeatlast=0[result]");
    // ArchiveHigh changes the compared pixel format to yuv422p10le, the same 10-bit 4:2:2 that
    // Planned reports for that preset.
    options.ApplyPreset(Preset::ArchiveHigh);
    EXPECT_TRUE(FrameComparison::FilterGraph(source, options, std::nullopt)
                    .contains(QStringLiteral("format=yuv422p10le[out]")));
}
