// The SSIM frame check and the reading of its statistics lines.
#include "core/FrameComparison.h"

#include "core/OutputShape.h"
#include "core/ProcessRunner.h"
#include "core/VideoFilters.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    QString detail = QStringLiteral("每秒画面检查：%1/%2 个样本，最低 SSIM %3")
                         .arg(m_count)
                         .arg(expected)
                         .arg(QString::number(m_minimum, 'f', 4));
    if (!complete)
        detail += QStringLiteral("；检查异常或样本不足");
    else if (m_minimum < FrameComparison::PassingMinimum)
        detail += QStringLiteral("；未达到 0.90");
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

QString FilterGraph(const MediaInfo &source, const EncodeOptions &options,
                    const std::optional<LutFiles> &luts)
{
    const FrameSize size = PathTemplates::Dimensions(source, options, true);
    const QString pixelFormat = options.Preset == Preset::ArchiveHigh
        ? QStringLiteral("yuv422p10le")
        : QStringLiteral("yuv420p");
    const QString sampling
        = QStringLiteral("settb=AVTB,setpts=PTS-STARTPTS,fps=fps=1:start_time=0:round=up");
    const QString reference
        = sampling + QLatin1Char(',') + VideoFilters::Build(source, options, pixelFormat, luts);
    const QString output = sampling
        + QStringLiteral(",scale=%1:%2:flags=lanczos,setsar=1,format=%3")
              .arg(size.Width)
              .arg(size.Height)
              .arg(pixelFormat);
    return QStringLiteral("[0:v:0]") + reference + QStringLiteral("[ref];[1:v:0]") + output
        + QStringLiteral("[out];[out][ref]ssim=stats_file=-:shortest=1:repeatlast=0[result]");
}

FrameCheckResult CheckAsync(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                            const EncodeOptions &options, const std::optional<LutFiles> &luts,
                            const std::function<void(const QString &)> &log,
                            const RunContext &context)
{
    if (!source.HasVideo || !options.Video)
        return {false, 0, 0, QStringLiteral("没有可对比的视频画面")};

    const QString graph = FilterGraph(source, options, luts);
    // Only the standard-output reader touches the scores, and they are read after it ended.
    FrameScores scores;
    const QStringList arguments = {
        QStringLiteral("-hide_banner"),
        QStringLiteral("-nostdin"),
        QStringLiteral("-v"),
        QStringLiteral("error"),
        QStringLiteral("-i"),
        source.Path,
        QStringLiteral("-i"),
        output,
        QStringLiteral("-filter_complex"),
        graph,
        QStringLiteral("-map"),
        QStringLiteral("[result]"),
        QStringLiteral("-an"),
        QStringLiteral("-f"),
        QStringLiteral("null"),
        QStringLiteral("-"),
    };
    const ProcessResult result = ProcessRunner::RunAsync(
        ffmpeg, arguments, context,
        [&](const QString &line) {
            if (log)
                log(QStringLiteral("SSIM ") + line);
            scores.Add(line);
        },
        [&](const QString &line) {
            if (log)
                log(line);
        });
    return scores.Result(result.ExitCode, ExpectedSamples(source.Duration, source.Fps));
}

} // namespace FrameComparison

} // namespace tuk
