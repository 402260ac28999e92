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
#include <QThread>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <vector>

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

// The source's pictures as the real encode's encoder sees them: from zero, at the output rate
// when one is fixed, through the task's filters.
QString referenceFilters(const MediaInfo &source, const EncodeOptions &options,
                         const std::optional<LutFiles> &luts)
{
    QString filters = QStringLiteral("settb=AVTB,setpts=PTS-STARTPTS");
    if (options.FrameRate > 0)
        filters += QStringLiteral(",fps=fps=") + options.FrameRate.toString();
    return filters + QLatin1Char(',')
        + VideoFilters::Build(source, options, pixelFormatOf(options), luts);
}

// Both are already the output's size and format: picture n of one meets picture n of the other.
const QString &comparisonGraph()
{
    static const QString graph = QStringLiteral(
        "[0:v:0]settb=AVTB,setpts=PTS-STARTPTS[out];[1:v:0]settb=AVTB,setpts=PTS-STARTPTS[ref];"
        "[out][ref]ssim=stats_file=-:shortest=1:repeatlast=0[result]");
    return graph;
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

// Runs `work(i)` for every sample at once: a single encode of a short stretch leaves most cores
// idle. The first failure stops the others; every one has ended when this returns or throws.
template<typename Work>
void forEachSample(qsizetype count, const RunContext &context, Work work)
{
    std::stop_source stop;
    const std::stop_callback forward(context.token, [&stop] { stop.request_stop(); });
    const RunContext inner {stop.get_token(), context.control};
    std::vector<std::future<void>> running;
    running.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        running.push_back(std::async(std::launch::async, [&work, &inner, &stop, i] {
            try {
                work(i, inner);
            } catch (...) {
                stop.request_stop();
                throw;
            }
        }));
    std::exception_ptr failure;
    bool canceled = false;
    for (std::future<void> &one : running) {
        try {
            one.get();
        } catch (const OperationCanceled &) {
            canceled = true;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A sibling's failure is the cause; the stops it made are its consequence.
    if (failure && !context.token.stop_requested())
        std::rethrow_exception(failure);
    if (canceled || failure)
        throw OperationCanceled();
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
    { }

    const QList<QualitySample> &SampleList() const { return m_samples; }

    double SampleSeconds() const
    {
        double total = 0;
        for (const QualitySample &sample : m_samples)
            total += sample.Length;
        return total;
    }

    // Every sample decoded and filtered once into a lossless file: each probe then encodes and
    // compares against it without decoding or filtering the source again.
    void PrepareReferences()
    {
        forEachSample(m_samples.size(), m_context, [this](qsizetype i, const RunContext &inner) {
            const QualitySample &sample = m_samples.at(i);
            const QString path = ReferencePath(i);
            const QStringList arguments {
                QStringLiteral("-hide_banner"),
                QStringLiteral("-nostdin"),
                QStringLiteral("-v"),
                QStringLiteral("error"),
                QStringLiteral("-y"),
                QStringLiteral("-ss"),
                EncoderService::SecondsText(sample.Start),
                QStringLiteral("-t"),
                EncoderService::SecondsText(sample.Length),
                QStringLiteral("-i"),
                m_request.Source.Path,
                QStringLiteral("-map"),
                QStringLiteral("0:v:0"),
                QStringLiteral("-an"),
                QStringLiteral("-sn"),
                QStringLiteral("-dn"),
                QStringLiteral("-vf"),
                referenceFilters(m_request.Source, m_request.Options, m_request.Luts),
                QStringLiteral("-c:v"),
                QStringLiteral("ffv1"),
                QStringLiteral("-level"),
                QStringLiteral("3"),
                QStringLiteral("-slices"),
                QStringLiteral("12"),
                QStringLiteral("-fps_mode"),
                QStringLiteral("passthrough"),
                path,
            };
            const ProcessResult result
                = ProcessRunner::Run(m_request.Ffmpeg, arguments, inner, {}, m_hooks.Log);
            if (result.ExitCode != 0 || !QFileInfo(path).isFile())
                failSample(QT_TRANSLATE_NOOP("QualityTarget", "寻找CRF时无法读取源文件的样本："),
                           result);
        });
    }

    QualityProbe Probe(const Decimal &crf, double target)
    {
        EncodeOptions options = m_request.Options;
        options.SetQuality(crf, true);
        const QStringList video = EncoderService::VideoArguments(options, m_request.Encoder);
        std::vector<std::int64_t> bytes(std::size_t(m_samples.size()), 0);
        std::vector<double> scores(std::size_t(m_samples.size()), 1.0);
        forEachSample(m_samples.size(), m_context, [&](qsizetype i, const RunContext &inner) {
            const QString path = QDir(m_folder).filePath(QStringLiteral("sample-%1.mkv").arg(i));
            Encode(video, ReferencePath(i), path, inner);
            bytes[std::size_t(i)] = QFileInfo(path).size();
            scores[std::size_t(i)] = MeanSsim(ReferencePath(i), path, inner);
            QFile::remove(path);
        });
        QualityProbe probe {crf, 1.0, 0, false};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            probe.Bytes += bytes[i];
            probe.Ssim = std::min(probe.Ssim, scores[i]);
        }
        probe.Reached = probe.Ssim >= target;
        return probe;
    }

private:
    QString ReferencePath(qsizetype i) const
    {
        return QDir(m_folder).filePath(QStringLiteral("reference-%1.mkv").arg(i));
    }

    void Encode(const QStringList &video, const QString &reference, const QString &path,
                const RunContext &context)
    {
        QStringList arguments {QStringLiteral("-hide_banner"),
                               QStringLiteral("-nostdin"),
                               QStringLiteral("-v"),
                               QStringLiteral("error"),
                               QStringLiteral("-y"),
                               QStringLiteral("-i"),
                               reference,
                               QStringLiteral("-map"),
                               QStringLiteral("0:v:0"),
                               QStringLiteral("-an")};
        arguments << video << QStringLiteral("-pix_fmt") << pixelFormatOf(m_request.Options)
                  << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << path;
        const ProcessResult result
            = ProcessRunner::Run(m_request.Ffmpeg, arguments, context, {}, m_hooks.Log);
        if (result.ExitCode != 0 || !QFileInfo(path).isFile())
            failSample(QT_TRANSLATE_NOOP("QualityTarget", "寻找CRF时样本编码失败："), result);
    }

    double MeanSsim(const QString &reference, const QString &path, const RunContext &context)
    {
        // The samples are measured side by side: each takes its share of the cores, which
        // spends less time on idle threads than every one taking them all.
        const QString threads = QString::number(std::max(
            1, QThread::idealThreadCount() / int(std::max<qsizetype>(1, m_samples.size()))));
        const QStringList arguments {QStringLiteral("-hide_banner"),
                                     QStringLiteral("-nostdin"),
                                     QStringLiteral("-v"),
                                     QStringLiteral("error"),
                                     QStringLiteral("-filter_threads"),
                                     threads,
                                     QStringLiteral("-threads"),
                                     threads,
                                     QStringLiteral("-i"),
                                     path,
                                     QStringLiteral("-threads"),
                                     threads,
                                     QStringLiteral("-i"),
                                     reference,
                                     QStringLiteral("-filter_complex"),
                                     comparisonGraph(),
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
            m_request.Ffmpeg, arguments, context,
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
};

// The first guess: a CRF that keeps most sources near the usual targets.
constexpr int FirstIndex = 20;
// How fast the loss (1 − SSIM) grows per index (half a CRF step) before anything is measured:
// it roughly doubles every 6 CRF, and its logarithm is close to a straight line in the CRF.
constexpr double PriorSlope = 0.06;

double lossOf(double ssim)
{
    return std::log(std::max(1.0 - ssim, 1e-6));
}

// Inside the bracket (pass, fail): where the line through the log-loss of the two nearest
// measurements crosses the target, floored so the probe is meant to pass and the next one up
// closes the bracket. With one measurement the usual slope stands in.
int nextIndex(int pass, int fail, const std::map<int, double> &measured, double target)
{
    if (measured.empty())
        return std::clamp(FirstIndex, pass + 1, fail - 1);
    const double goal = lossOf(target);
    double estimate = 0;
    const auto low = measured.find(pass);
    const auto high = measured.find(fail);
    if (low != measured.end() && high != measured.end()) {
        const double a = lossOf(low->second);
        const double b = lossOf(high->second);
        estimate = b > a ? pass + (goal - a) / (b - a) * double(fail - pass) : (pass + fail) / 2.0;
    } else {
        // One side only: extrapolate from the measured point next to the open side.
        const auto near = low != measured.end() ? low : high;
        double slope = PriorSlope;
        const auto other = low != measured.end()
            ? (near == measured.begin() ? measured.end() : std::prev(near))
            : std::next(near);
        if (other != measured.end() && other->first != near->first) {
            const double fitted = (lossOf(near->second) - lossOf(other->second))
                / double(near->first - other->first);
            slope = std::clamp(fitted, PriorSlope / 4, PriorSlope * 4);
        }
        estimate = near->first + (goal - lossOf(near->second)) / slope;
    }
    return std::clamp(int(std::floor(estimate + 1e-9)), pass + 1, fail - 1);
}

} // namespace

QList<QualitySample> Samples(double duration)
{
    if (!std::isfinite(duration) || duration <= 0)
        return {};
    if (duration < 12)
        return {{0, duration}};
    // Every probe encodes all samples, so their length is what the search costs: a second each
    // up to 90 s, then half a second more per 30 s up to 4 s, which keeps the search a small
    // share of the encode it steers.
    const int count = duration < 30 ? 2 : 3;
    const double length = std::clamp(std::floor(duration / 30) / 2, 1.0, 4.0);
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
    searcher.PrepareReferences();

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
