// The target-quality search: samples encoded at candidate CRFs, each measured by SSIM against
// the same stretch of the source put through the same filters, bracketed over 14–40.
#include "core/QualityTarget.h"

#include "core/EncodeLog.h"
#include "core/EncoderArguments.h"
#include "core/FormatSize.h"
#include "core/FrameComparison.h"
#include "core/OutputShape.h"
#include "core/ProcessRunner.h"
#include "core/VideoFilters.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>

namespace tuk::QualityTarget {

namespace {

// CRF candidates are 14, 14.5, … 40: index i is 14 + i / 2.
constexpr int LastIndex = 52;

Decimal crfAt(int index)
{
    return index % 2 == 0 ? Decimal(14 + index / 2) : Decimal::fromUnscaled(140 + index * 5, 1);
}

QString pixelFormatOf(const EncodeOptions &options)
{
    return options.Preset == Preset::ArchiveHigh ? QStringLiteral("yuv422p10le")
                                                 : QStringLiteral("yuv420p");
}

// Both inputs start at zero; with a fixed output rate the source is brought to it as the encoder
// does, so picture n of one meets picture n of the other.
QString comparisonGraph(const MediaInfo &source, const EncodeOptions &options,
                        const std::optional<LutFiles> &luts)
{
    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    const QString pixelFormat = pixelFormatOf(options);
    QString timing = QStringLiteral("settb=AVTB,setpts=PTS-STARTPTS");
    if (options.FrameRate > 0)
        timing += QStringLiteral(",fps=fps=") + options.FrameRate.toString();
    const QString reference
        = timing + QLatin1Char(',') + VideoFilters::Build(source, options, pixelFormat, luts);
    const QString output = timing
        + QStringLiteral(",scale=%1:%2:flags=lanczos,setsar=1,format=%3")
              .arg(size.Width)
              .arg(size.Height)
              .arg(pixelFormat);
    return QStringLiteral("[0:v:0]") + reference + QStringLiteral("[ref];[1:v:0]") + output
        + QStringLiteral("[out];[out][ref]ssim=stats_file=-:shortest=1:repeatlast=0[result]");
}

QList<QualitySample> SamplesOf(const QualitySearchRequest &request)
{
    if (!request.Range)
        return Samples(request.Source.Duration);
    QList<QualitySample> samples = Samples(request.Range->Duration());
    for (QualitySample &sample : samples)
        sample.Start += request.Range->Start;
    return samples;
}

[[noreturn]] void failSample(const char *message, const ProcessResult &result)
{
    throw TukError::data(QCoreApplication::translate("QualityTarget", message)
                         + EncoderService::Tail(result.Error));
}

class Searcher
{
public:
    Searcher(const QualitySearchRequest &request, const QualitySearchHooks &hooks,
             const RunContext &context, const QString &folder)
        : m_request(request)
        , m_hooks(hooks)
        , m_context(context)
        , m_folder(folder)
        , m_samples(SamplesOf(request))
        , m_graph(comparisonGraph(request.Source, request.Options, request.Luts))
    { }

    const QList<QualitySample> &SampleList() const { return m_samples; }

    double SampleSeconds() const
    {
        double total = 0;
        for (const QualitySample &sample : m_samples)
            total += sample.Length;
        return total;
    }

    QualityProbe Probe(const Decimal &crf, double target)
    {
        EncodeOptions options = m_request.Options;
        options.SetQuality(crf, true);
        options.ReplaceSource = false;
        options.CheckFrames = false;
        options.Overwrite = true;
        QualityProbe probe {crf, 1.0, 0, false};
        for (qsizetype i = 0; i < m_samples.size(); ++i) {
            const QualitySample &sample = m_samples.at(i);
            const QString path = QDir(m_folder).filePath(
                QStringLiteral("sample-%1%2").arg(i).arg(options.Extension()));
            Encode(options, sample, path);
            probe.Bytes += QFileInfo(path).size();
            probe.Ssim = std::min(probe.Ssim, MeanSsim(sample, path));
            QFile::remove(path);
        }
        probe.Reached = probe.Ssim >= target;
        return probe;
    }

private:
    void Encode(const EncodeOptions &options, const QualitySample &sample, const QString &path)
    {
        const TrialRange range {sample.Start, sample.Start + sample.Length};
        const QStringList arguments = EncoderService::BuildArguments(
            m_request.Source, options, m_request.Encoder, path, m_request.Luts, range);
        const ProcessResult result
            = ProcessRunner::Run(m_request.Ffmpeg, arguments, m_context, {}, m_hooks.Log);
        if (result.ExitCode != 0 || !QFileInfo(path).isFile())
            failSample(QT_TRANSLATE_NOOP("QualityTarget", "寻找CRF时样本编码失败："), result);
    }

    double MeanSsim(const QualitySample &sample, const QString &path)
    {
        const QStringList arguments {QStringLiteral("-hide_banner"),
                                     QStringLiteral("-nostdin"),
                                     QStringLiteral("-v"),
                                     QStringLiteral("error"),
                                     QStringLiteral("-ss"),
                                     EncoderService::SecondsText(sample.Start),
                                     QStringLiteral("-t"),
                                     EncoderService::SecondsText(sample.Length),
                                     QStringLiteral("-i"),
                                     m_request.Source.Path,
                                     QStringLiteral("-i"),
                                     path,
                                     QStringLiteral("-filter_complex"),
                                     m_graph,
                                     QStringLiteral("-map"),
                                     QStringLiteral("[result]"),
                                     QStringLiteral("-an"),
                                     QStringLiteral("-f"),
                                     QStringLiteral("null"),
                                     QStringLiteral("-")};
        // Only the standard-output reader adds, and the sums are read after it ended.
        double sum = 0;
        int count = 0;
        const ProcessResult result = ProcessRunner::Run(
            m_request.Ffmpeg, arguments, m_context,
            [&](const QString &line) {
                const auto match = FrameComparison::ScoreLine().match(line);
                bool ok = false;
                const double value = match.hasMatch() ? match.capturedView(2).toDouble(&ok) : 0;
                if (ok && std::isfinite(value) && value >= -1 && value <= 1) {
                    sum += value;
                    ++count;
                }
            },
            m_hooks.Log);
        if (result.ExitCode != 0 || count == 0)
            failSample(QT_TRANSLATE_NOOP("QualityTarget", "无法测量样本画质："), result);
        return sum / count;
    }

    const QualitySearchRequest &m_request;
    const QualitySearchHooks &m_hooks;
    const RunContext &m_context;
    QString m_folder;
    QList<QualitySample> m_samples;
    QString m_graph;
};

// Inside the bracket (pass, fail): where the measured line through its ends crosses the target
// once both ends are measured, else the middle. An estimate far into a wide bracket is pulled
// back so a bent curve still halves it in a few steps.
int nextIndex(int pass, int fail, const std::map<int, double> &measured, double target)
{
    int next = (pass + fail) / 2;
    const auto low = measured.find(pass);
    const auto high = measured.find(fail);
    if (low != measured.end() && high != measured.end() && low->second > high->second) {
        const double at
            = pass + (low->second - target) / (low->second - high->second) * double(fail - pass);
        next = int(std::floor(at));
        const int margin = (fail - pass) / 6;
        next = std::clamp(next, pass + 1 + margin, fail - 1 - margin);
    }
    return std::clamp(next, pass + 1, fail - 1);
}

} // namespace

QList<QualitySample> Samples(double duration)
{
    if (!std::isfinite(duration) || duration <= 0)
        return {};
    if (duration < 12)
        return {{0, duration}};
    const int count = duration < 30 ? 2 : 3;
    const double length = duration >= 60 ? 4 : duration >= 30 ? 3 : 2;
    QList<QualitySample> samples;
    for (int i = 0; i < count; ++i) {
        const double middle = duration * (i + 1) / (count + 1);
        const double start = std::clamp(middle - length / 2, 0.0, duration - length);
        // Whole milliseconds, as the trial segment's times.
        samples.append({std::round(start * 1000) / 1000, length});
    }
    return samples;
}

QualitySearchResult Search(const QualitySearchRequest &request, const QualitySearchHooks &hooks,
                           const RunContext &context)
{
    QElapsedTimer clock;
    clock.start();
    const EncodeOptions &options = request.Options;
    const Decimal target = options.TargetQuality() ? options.TargetSsim : options.LastTargetSsim;
    const double targetValue = target.toDouble();
    if (!request.Source.HasVideo || SamplesOf(request).isEmpty())
        throw TukError::invalidOperation(
            QCoreApplication::translate("QualityTarget", "目标画质需要有时长的视频画面。"));

    QDir().mkpath(request.WorkFolder);
    QTemporaryDir folder(QDir(request.WorkFolder).filePath(QStringLiteral("tuk-search-XXXXXX")));
    if (!folder.isValid())
        throw TukError::io(QCoreApplication::translate("QualityTarget", "无法创建样本文件夹：%1")
                               .arg(request.WorkFolder));
    Searcher searcher(request, hooks, context, folder.path());

    QualitySearchResult result;
    result.Target = target;
    result.Samples = searcher.SampleList();
    std::map<int, QualityProbe> probes;
    std::map<int, double> scores;
    // Virtual ends: below index 0 everything passes, above the last nothing does.
    int pass = -1;
    int fail = LastIndex + 1;
    for (int number = 1; number <= MaximumProbes && fail - pass > 1; ++number) {
        const int index = nextIndex(pass, fail, scores, targetValue);
        if (hooks.Starting)
            hooks.Starting(number);
        const QualityProbe probe = searcher.Probe(crfAt(index), targetValue);
        result.Probes.append(probe);
        probes[index] = probe;
        scores[index] = probe.Ssim;
        if (hooks.Measured)
            hooks.Measured(probe);
        (probe.Reached ? pass : fail) = index;
    }

    // Out of probes, or even CRF 14 falls short: the best measured stands.
    const int chosen = pass >= 0 ? pass : probes.begin()->first;
    const QualityProbe &best = probes.at(chosen);
    result.Reached = pass >= 0;
    result.Crf = result.Reached ? best.Crf : MinimumCrf;
    result.Ssim = best.Ssim;
    const double seconds = searcher.SampleSeconds();
    if (best.Bytes > 0 && seconds > 0) {
        const double predicted = std::round(double(best.Bytes) * request.Source.Duration / seconds);
        if (predicted > 0 && predicted < 0x1p62)
            result.PredictedBytes = std::int64_t(predicted);
    }
    result.Seconds = clock.elapsed() / 1000.0;
    return result;
}

QString Describe(const QualitySearchResult &result)
{
    QString text = QCoreApplication::translate("QualityTarget", "目标 SSIM %1 → CRF %2（样本 %3）")
                       .arg(result.Target.toCompactString(), result.Crf.toString(),
                            QString::number(result.Ssim, 'f', 3));
    if (result.PredictedBytes > 0)
        text += QCoreApplication::translate("QualityTarget", "，预计 %1")
                    .arg(FormatSize::Units(result.PredictedBytes));
    if (!result.Reached)
        text += QCoreApplication::translate("QualityTarget", "；最低CRF仍未达到目标");
    return text;
}

std::optional<int> PredictedSaving(const QualitySearchResult &result, std::int64_t sourceBytes)
{
    if (result.PredictedBytes <= 0 || sourceBytes <= 0)
        return std::nullopt;
    const double saved = 100.0 * (1.0 - double(result.PredictedBytes) / double(sourceBytes));
    return int(std::floor(saved));
}

} // namespace tuk::QualityTarget
