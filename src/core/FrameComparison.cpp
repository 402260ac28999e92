// The SSIM frame check and the reading of its statistics lines.
#include "core/FrameComparison.h"

#include "core/OutputShape.h"
#include "core/ProcessRunner.h"
#include "core/VideoFilters.h"
#include "platform/TukError.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace tuk {

void FrameScores::Add(const QString &line)
{
    const auto match = FrameComparison::ScoreLine().match(line);
    if (match.hasMatch()) {
        bool numberOk = false;
        bool valueOk = false;
        const qlonglong number = match.capturedView(1).toLongLong(&numberOk);
        // QString's number parsing ignores the locale: "." and an exponent, as the tool writes.
        const double value = match.capturedView(2).toDouble(&valueOk);
        if (numberOk && valueOk && number == qlonglong(m_count) + 1 && std::isfinite(value)
            && value >= -1.0 && value <= 1.0) {
            ++m_count;
            m_minimum = std::min(m_minimum, value);
            return;
        }
    }
    m_valid = false;
}

FrameCheckResult FrameScores::Result(int exitCode, int expected) const
{
    const bool complete = m_valid && exitCode == 0 && m_count >= expected;
    QString detail
        = QCoreApplication::translate("FrameComparison", "每秒画面检查：%1/%2 个样本，最低 SSIM %3")
              .arg(m_count)
              .arg(expected)
              .arg(QString::number(m_minimum, 'f', 4));
    if (!complete)
        detail += QCoreApplication::translate("FrameComparison", "；检查异常或样本不足");
    else if (m_minimum < FrameComparison::PassingMinimum)
        detail += QCoreApplication::translate("FrameComparison", "；未达到 0.90");
    return {complete && m_minimum >= FrameComparison::PassingMinimum, m_count, m_minimum, detail};
}

namespace FrameComparison {

const QRegularExpression &ScoreLine()
{
    static const QRegularExpression pattern(QStringLiteral("\\bn:(\\d+).*\\bAll:([-+0-9.eE]+)"));
    return pattern;
}

int ExpectedSamples(double duration, double fps)
{
    const double span = std::max(0.0, duration - 1.0 / std::max(1.0, fps));
    const double whole = std::floor(span + 0.0001);
    if (!std::isfinite(whole) || whole >= double(std::numeric_limits<int>::max() - 1))
        return std::numeric_limits<int>::max();
    return std::max(1, int(whole) + 1);
}

namespace {

QString CheckPixelFormat(const EncodeOptions &options)
{
    return options.Preset == Preset::ArchiveHigh ? QStringLiteral("yuv422p10le")
                                                 : QStringLiteral("yuv420p");
}

QString Sampling()
{
    return QStringLiteral("settb=AVTB,setpts=PTS-STARTPTS,fps=fps=1:start_time=0:round=up");
}

// The source put through the encode's own filter chain, one picture per second.
QString ReferenceChain(const MediaInfo &source, const EncodeOptions &options,
                       const std::optional<LutFiles> &luts)
{
    return Sampling() + QLatin1Char(',')
        + VideoFilters::Build(source, options, CheckPixelFormat(options), luts);
}

// The graph with `reference` as input 0's chain.
QString GraphWith(const MediaInfo &source, const EncodeOptions &options, const QString &reference)
{
    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    const QString output = Sampling()
        + QStringLiteral(",scale=%1:%2:flags=lanczos,setsar=1,format=%3")
              .arg(size.Width)
              .arg(size.Height)
              .arg(CheckPixelFormat(options));
    return QStringLiteral("[0:v:0]") + reference + QStringLiteral("[ref];[1:v:0]") + output
        + QStringLiteral("[out];[out][ref]ssim=stats_file=-:shortest=1:repeatlast=0[result]");
}

} // namespace

QString FilterGraph(const MediaInfo &source, const EncodeOptions &options,
                    const std::optional<LutFiles> &luts)
{
    return GraphWith(source, options, ReferenceChain(source, options, luts));
}

bool TakesReferenceDuringEncode(const MediaInfo &source, const EncodeOptions &options)
{
    return options.CheckFrames && options.Video && source.HasVideo;
}

QStringList ReferenceOutputArguments(const MediaInfo &source, const EncodeOptions &options,
                                     const std::optional<LutFiles> &luts,
                                     const QString &referencePath, const QString &encoder)
{
    // Frames pass as the chain gives them: the muxer neither drops nor repeats one.
    QStringList arguments = {QStringLiteral("-map"),        QStringLiteral("0:v:0"),
                             QStringLiteral("-vf"),         ReferenceChain(source, options, luts),
                             QStringLiteral("-an"),         QStringLiteral("-sn"),
                             QStringLiteral("-dn"),         QStringLiteral("-map_metadata"),
                             QStringLiteral("-1"),          QStringLiteral("-fps_mode"),
                             QStringLiteral("passthrough"), QStringLiteral("-c:v")};
    // FFV1 spends about three times x264's CPU per stored picture, on the thread that also feeds
    // the encoder; x264 at quantiser 0 is as lossless and little larger. It is taken only when
    // the run itself encodes with it, so the tool is known to have it; FFV1 every ffmpeg has.
    if (encoder == QStringLiteral("libx264"))
        arguments << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast") << QStringLiteral("-qp") << QStringLiteral("0");
    else
        arguments << QStringLiteral("ffv1");
    arguments << QStringLiteral("-f") << QStringLiteral("matroska") << referencePath;
    return arguments;
}

QString ReferenceFilterGraph(const MediaInfo &source, const EncodeOptions &options)
{
    // The stored pictures are already sampled; sampling them again keeps each one as it is and
    // gives them the timestamps the output's samples get.
    return GraphWith(source, options, Sampling());
}

namespace {

struct ScoredRun
{
    FrameScores Scores;
    int ExitCode = -1;
};

// Runs the comparison graph; `strict` adds "-xerror" and a second output that decodes every
// video and audio stream of the output in full.
ScoredRun runComparison(const QString &ffmpeg, const QString &reference, const QString &output,
                        const QString &graph, bool strict,
                        const std::function<void(const QString &)> &log, const RunContext &context)
{
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                             QStringLiteral("-v"), QStringLiteral("error")};
    if (strict)
        arguments << QStringLiteral("-xerror");
    arguments << QStringLiteral("-i") << reference << QStringLiteral("-i") << output
              << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
              << QStringLiteral("[result]") << QStringLiteral("-an") << QStringLiteral("-f")
              << QStringLiteral("null") << QStringLiteral("-");
    if (strict)
        arguments << QStringLiteral("-map") << QStringLiteral("1:v?") << QStringLiteral("-map")
                  << QStringLiteral("1:a?") << QStringLiteral("-f") << QStringLiteral("null")
                  << QStringLiteral("-");
    // Only the standard-output reader touches the scores, and they are read after it ended.
    ScoredRun run;
    const ProcessResult result = ProcessRunner::Run(
        ffmpeg, arguments, context,
        [&](const QString &line) {
            if (log)
                log(QStringLiteral("SSIM ") + line);
            run.Scores.Add(line);
        },
        [&](const QString &line) {
            if (log)
                log(line);
        });
    run.ExitCode = result.ExitCode;
    return run;
}

} // namespace

namespace {

// The reference input and the graph for it: the stored pictures, else the source itself.
ScoredRun compare(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                  const EncodeOptions &options, const std::optional<LutFiles> &luts,
                  const QString &reference, bool strict,
                  const std::function<void(const QString &)> &log, const RunContext &context)
{
    if (!reference.isEmpty())
        return runComparison(ffmpeg, reference, output, ReferenceFilterGraph(source, options),
                             strict, log, context);
    return runComparison(ffmpeg, source.Path, output, FilterGraph(source, options, luts), strict,
                         log, context);
}

} // namespace

FrameCheckResult Check(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                       const EncodeOptions &options, const std::optional<LutFiles> &luts,
                       const std::function<void(const QString &)> &log, const RunContext &context,
                       const QString &reference)
{
    if (!source.HasVideo || !options.Video)
        return {false, 0, 0,
                QCoreApplication::translate("FrameComparison", "没有可对比的视频画面")};
    const ScoredRun run
        = compare(ffmpeg, source, output, options, luts, reference, false, log, context);
    return run.Scores.Result(run.ExitCode, ExpectedSamples(source.Duration, source.Fps));
}

std::optional<FrameCheckResult>
CheckWithFullDecode(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                    const EncodeOptions &options, const std::optional<LutFiles> &luts,
                    const std::function<void(const QString &)> &log, const RunContext &context,
                    const QString &reference)
{
    if (!source.HasVideo || !options.Video)
        return std::nullopt;
    try {
        const ScoredRun run
            = compare(ffmpeg, source, output, options, luts, reference, true, log, context);
        if (run.ExitCode != 0)
            return std::nullopt;
        return run.Scores.Result(run.ExitCode, ExpectedSamples(source.Duration, source.Fps));
    } catch (const OperationCanceled &) {
        throw;
    } catch (...) {
        // Whatever kept the joint run from finishing, the separate checks name it.
        return std::nullopt;
    }
}

} // namespace FrameComparison

} // namespace tuk
