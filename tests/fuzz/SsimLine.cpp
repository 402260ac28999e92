// ffmpeg's SSIM statistics lines: any lines give a count and a minimum within the SSIM range,
// and a verdict that passes only for complete, consecutive samples.
#include "FuzzSupport.h"

#include "core/FrameComparison.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FrameScores scores;
    const QStringList lines = fuzz::lines(data, size);
    for (const QString &line : lines)
        scores.Add(line);
    fuzz::require(scores.Count() >= 0 && scores.Count() <= lines.size(), "sample count");
    fuzz::require(scores.Minimum() >= -1.0 && scores.Minimum() <= 1.0, "minimum in range",
                  QString::number(scores.Minimum()));
    const FrameCheckResult result = scores.Result(0, 1);
    if (result.Passed)
        fuzz::require(scores.Count() >= 1 && scores.Minimum() >= FrameComparison::PassingMinimum,
                      "a pass needs enough good samples");
    return 0;
}
