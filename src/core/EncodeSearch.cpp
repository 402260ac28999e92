// The search phase of an encode run in the target-quality mode: the CRF for this file from
// samples, and the decision to leave a file alone that would barely shrink.
#include "core/EncodeRunState.h"
#include "core/QualityTarget.h"
#include "core/TaskStatus.h"

#include <QCoreApplication>
#include <QDir>

namespace tuk::EncoderService {

std::optional<EncodeResult> SearchQuality(EncodeRunState &run)
{
    EncodeOptions &options = run.options;
    const EncodeRequest &request = run.request;
    // The run goes on with its options unchanged (no result) unless target-quality mode is on and
    // both the options and the source carry video.
    if (!options.TargetQuality() || !options.Video || !request.Source.HasVideo)
        return std::nullopt;

    const QString folder = request.Environment.SampleFolder.isEmpty()
        ? QDir::tempPath()
        : request.Environment.SampleFolder;
    QualitySearchHooks hooks;
    hooks.Starting = [&run](int number) {
        const QString stage
            = QCoreApplication::translate("EncodeSearch", "正在寻找合适的CRF… %1/%2")
                  .arg(number)
                  .arg(QualityTarget::MaximumProbes);
        // Probe number n reports (n-1)/MaximumProbes, so the first probe shows 0 and the last
        // stays below 1; the same text serves as detail and stage.
        run.Report(double(number - 1) / QualityTarget::MaximumProbes, stage, stage);
    };
    hooks.Measured = [&run](const QualityProbe &probe) {
        // untranslated: the log's fixed texts
        run.Log(QStringLiteral("CRF ") + probe.Crf.toString() + QStringLiteral("：SSIM ")
                + QString::number(probe.Ssim, 'f', 4) + QStringLiteral("，样本 ")
                + QString::number(probe.Bytes) + QStringLiteral(" 字节"));
    };
    hooks.Log = run.LogLine();
    const QualitySearchResult found
        = QualityTarget::Search({request.Environment.Ffmpeg, request.Source, options, run.encoder,
                                 request.Environment.Luts, folder, request.Trial},
                                hooks, run.context);

    // The later phases build their arguments from run.options, so the found CRF has to be set here
    // before the encode runs.
    options.SetQuality(found.Crf, true);
    run.search = QualityTarget::Describe(found);
    run.notes.Add(run.search);
    run.Log(run.search);

    const std::optional<int> saving = QualityTarget::PredictedSaving(found, run.sourceBytes);
    // The file is encoded (no result) for a trial, when MinSaving is zero or less, when no saving
    // could be predicted, or when the prediction reaches MinSaving: with MinSaving 10, a
    // prediction of 10 encodes and 7 skips.
    if (request.Trial || options.MinSaving <= 0 || !saving || *saving >= options.MinSaving)
        return std::nullopt;
    EncodeResult skipped;
    skipped.Encoder = run.encoder;
    skipped.Search = run.search;
    // A negative prediction, meaning the output would grow, is recorded as a saving of 0.
    skipped.SkippedSaving = std::max(0, *saving);
    // The status text and the search line are joined with the same separator that Notes uses.
    skipped.Note
        = TaskStatus::SkippedForSaving(*skipped.SkippedSaving).Text + QChar(0xFF1B) + run.search;
    // untranslated: a fixed log text
    run.Log(QStringLiteral("跳过：") + skipped.Note);
    return skipped;
}

} // namespace tuk::EncoderService
