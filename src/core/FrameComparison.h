// The per-second frame check: the output compared with its source by SSIM, one picture per
// second, through the same filter chain the encode used.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/PathSettings.h"
#include "core/RunContext.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

namespace tuk {

struct FrameCheckResult
{
    bool Passed = false;
    // Accepted per-second samples.
    int Samples = 0;
    // Lowest accepted SSIM ("All"); 1.0 when no sample was accepted, 0 for the no-video result.
    double Minimum = 0;
    QString Detail;

    friend bool operator==(const FrameCheckResult &, const FrameCheckResult &) = default;
};

// Collects the statistics lines of one check. Samples must be numbered 1, 2, 3… without gap or
// repeat and lie within -1…1; any other line spoils the check for good, while later good lines
// are still counted.
class FrameScores
{
public:
    void Add(const QString &line);

    int Count() const { return m_count; }
    double Minimum() const { return m_minimum; }

    // The verdict for a check whose tool ended with `exitCode` and should have given `expected`
    // samples.
    FrameCheckResult Result(int exitCode, int expected) const;

private:
    int m_count = 0;
    double m_minimum = 1.0;
    bool m_valid = true;
};

namespace FrameComparison {

// The lowest minimum SSIM that passes.
constexpr double PassingMinimum = 0.90;

// Frame number and overall SSIM of one statistics line.
const QRegularExpression &ScoreLine();

// One sample per second of the source: max(1, floor(max(0, duration - 1/max(1, fps)) + 0.0001) +
// 1).
int ExpectedSamples(double duration, double fps);

// The -filter_complex graph comparing input 1 (the output) with input 0 (the source put through
// the encode's own filter chain). Fails with "视频画面尺寸无效。" for an unusable frame size.
QString FilterGraph(const MediaInfo &source, const EncodeOptions &options,
                    const std::optional<LutFiles> &luts);

// Whether an encode with these options takes the check's reference pictures as it runs.
bool TakesReferenceDuringEncode(const MediaInfo &source, const EncodeOptions &options);

// The encode's second output: the source's pictures, one per second, through the encode's filter
// chain in the check's pixel format, stored losslessly in Matroska at `referencePath` (x264 at
// quantiser 0 when the run's `encoder` is libx264, else FFV1). The source is then decoded once
// for both outputs, and the check reads only these pictures instead of decoding the whole source
// again.
QStringList ReferenceOutputArguments(const MediaInfo &source, const EncodeOptions &options,
                                     const std::optional<LutFiles> &luts,
                                     const QString &referencePath, const QString &encoder);

// The graph comparing input 1 (the output) with input 0, the pictures ReferenceOutputArguments
// stored.
QString ReferenceFilterGraph(const MediaInfo &source, const EncodeOptions &options);

// Runs the check with `ffmpeg`. Lines of both streams reach `log` (statistics lines prefixed
// "SSIM "), possibly from two threads at once. With a `reference` the encode stored, the output is
// compared with it rather than with the source. Throws only when the tool cannot run, or
// OperationCanceled.
FrameCheckResult Check(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                       const EncodeOptions &options, const std::optional<LutFiles> &luts,
                       const std::function<void(const QString &)> &log, const RunContext &context,
                       const QString &reference = {});

// The check and the output's full decode in one run of `ffmpeg`: with "-xerror", the output's
// video and audio streams are also decoded in full, each picture once for both. Gives the check's
// result when that run ended cleanly, which also proves the output decodes; empty otherwise (or
// without video to compare), and the caller then decodes and checks separately, which tells a
// damaged output from a failed comparison. Throws only OperationCanceled.
std::optional<FrameCheckResult>
CheckWithFullDecode(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                    const EncodeOptions &options, const std::optional<LutFiles> &luts,
                    const std::function<void(const QString &)> &log, const RunContext &context,
                    const QString &reference = {});

} // namespace FrameComparison

} // namespace tuk
