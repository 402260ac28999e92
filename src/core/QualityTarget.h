// The target-quality search: the highest CRF whose encodes of a few samples of one file still
// reach a target SSIM against the same pictures of the source, and the size it predicts.
#pragma once

#include "core/Decimal.h"
#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/PathSettings.h"
#include "core/RunContext.h"
#include "core/TrialRange.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tuk {

// A stretch of the source, in seconds.
struct QualitySample
{
    double Start = 0;
    double Length = 0;

    friend bool operator==(const QualitySample &, const QualitySample &) = default;
};

// One candidate CRF, measured.
struct QualityProbe
{
    Decimal Crf;
    // The lowest of the samples' mean SSIM values.
    double Ssim = 0;
    // All sample encodes together.
    std::int64_t Bytes = 0;
    bool Reached = false;

    friend bool operator==(const QualityProbe &, const QualityProbe &) = default;
};

struct QualitySearchResult
{
    Decimal Target;
    // The highest CRF that reached the target; the lowest CRF when none did.
    Decimal Crf;
    // The measured SSIM at that CRF (lowest sample mean).
    double Ssim = 0;
    // False when even the lowest CRF stayed below the target.
    bool Reached = false;
    // The whole file at that CRF, from the samples' bytes per second; 0 when unknown.
    std::int64_t PredictedBytes = 0;
    // Wall time of the search.
    double Seconds = 0;
    QList<QualitySample> Samples;
    // In the order they ran.
    QList<QualityProbe> Probes;
};

struct QualitySearchRequest
{
    QString Ffmpeg;
    MediaInfo Source;
    // The task's options: everything but the CRF is encoded as the real encode does.
    EncodeOptions Options;
    // A software encoder: "libx264" or "libx265".
    QString Encoder;
    std::optional<LutFiles> Luts;
    // Where the samples' private folder is made; it is removed however the search ends.
    QString WorkFolder;
    // Samples only from this stretch (a trial's segment); the prediction is still for the file.
    std::optional<TrialRange> Range {};
};

struct QualitySearchHooks
{
    // Before probe `number` (from 1) of at most MaximumProbes starts. Any thread.
    std::function<void(int number)> Starting {};
    // After a probe was measured. Any thread.
    std::function<void(const QualityProbe &probe)> Measured {};
    // The tools' error lines. Any thread.
    std::function<void(const QString &line)> Log {};
};

namespace QualityTarget {

inline const Decimal MinimumCrf = 14;
inline const Decimal MaximumCrf = 40;
constexpr int MaximumProbes = 6;

// Where the samples lie: the whole file under 12 s, else two or three short stretches spread
// over it (of 1 s up to 90 s, up to 4 s from eight minutes on).
QList<QualitySample> Samples(double duration);

// The search. Blocks; run it on a worker. Throws TukError when a sample cannot be encoded or
// measured, OperationCanceled on a stop; the samples are gone in every case.
QualitySearchResult Search(const QualitySearchRequest &request, const QualitySearchHooks &hooks,
                           const RunContext &context);

// "目标 SSIM 0.98 → CRF 27.5（样本 0.981），预计 12.3 MB": the result as the task's note.
QString Describe(const QualitySearchResult &result);

// Whole percent the predicted output saves against `sourceBytes` (negative when larger); none
// without a prediction or a source size.
std::optional<int> PredictedSaving(const QualitySearchResult &result, std::int64_t sourceBytes);

} // namespace QualityTarget

} // namespace tuk
