// The trial dialog's rules and texts, and the whole-file size a trial segment predicts.
#include "app/TrialModel.h"

#include "core/FormatSize.h"
#include "platform/TukError.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace tuk::trial {

bool CanOpen(const Workspace &workspace, const Selection &selection)
{
    if (workspace.IsRunning() || workspace.IsAdding() || selection.Tasks.size() != 1)
        return false;
    const JobPtr &task = selection.Tasks.first();
    // A null first entry, an unprobed task or one whose source was already replaced keeps the
    // dialog closed.
    return task && task->Info() && !task->SourceReplaced();
}

double RequireDuration(const MediaJob &task)
{
    // A task without media info counts as duration 0 and so fails below, as do NaN, infinities and
    // negatives.
    const double duration = task.Info() ? task.Info()->Duration : 0;
    if (!std::isfinite(duration) || duration <= 0)
        throw TukError::invalidOperation(
            QCoreApplication::translate("TrialModel", "媒体时长无效，无法试压。"));
    return duration;
}

bool CanStart(const Workspace &workspace, const JobPtr &task)
{
    // Contains compares object identity, so an equal but different task object does not count as
    // listed.
    return task && !workspace.IsRunning() && workspace.Tasks().Contains(task.get())
        && !task->SourceReplaced();
}

namespace {

std::optional<double> ReadField(QStringView text, double sliderValue)
{
    // When the box still shows exactly the formatted slider value, the unrounded slider value is
    // used instead of re-parsing the rounded text.
    if (text == TrialRange::Format(sliderValue))
        return sliderValue;
    return TrialRange::TryParse(text);
}

} // namespace

std::optional<TrialRange> ReadFields(QStringView startText, QStringView endText,
                                     const TrialRange &slider, double mediaDuration)
{
    const std::optional<double> start = ReadField(startText, slider.Start);
    const std::optional<double> end = ReadField(endText, slider.End);
    if (!start || !end)
        return std::nullopt;
    const TrialRange range {*start, *end};
    try {
        // A TukError from validation turns into no value; any other exception is not caught here.
        range.Validate(mediaDuration);
    } catch (const TukError &) {
        return std::nullopt;
    }
    return range;
}

QString ErrorText(const std::optional<TrialRange> &range)
{
    return range
        ? QString()
        : QCoreApplication::translate("TrialModel", "请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。");
}

QString DurationText(const std::optional<TrialRange> &range)
{
    const QString prefix = QCoreApplication::translate("TrialModel", "试压片段时长：");
    if (!range)
        return prefix + QStringLiteral("—");
    // Whole microseconds: 13.345 − 12.345 is one second to the user, not 0.9999999999999982.
    const long long micros = std::llround(range->Duration() * 1e6);
    // Example: a 90.4 s segment is 90,400,000 µs, 90 whole seconds, shown as 1分30秒; 0.6 s falls
    // below 1,000,000 µs.
    if (micros < 1'000'000)
        return prefix + QCoreApplication::translate("TrialModel", "不足1秒");
    const long long seconds = micros / 1'000'000;
    return prefix + QString::number(seconds / 60) + QCoreApplication::translate("TrialModel", "分")
        + QString::number(seconds % 60) + QCoreApplication::translate("TrialModel", "秒");
}

std::optional<std::int64_t> PredictWholeFileBytes(std::int64_t segmentBytes, double segmentDuration,
                                                  double sourceDuration)
{
    // Zero or negative bytes, and non-positive or non-finite durations, give no prediction rather
    // than a zero or negative size.
    if (segmentBytes <= 0 || !std::isfinite(segmentDuration) || segmentDuration <= 0
        || !std::isfinite(sourceDuration) || sourceDuration <= 0)
        return std::nullopt;
    // Example: a 10,000,000-byte segment of 30 s from a 600 s source scales by 20 to 200,000,000
    // bytes.
    const double predicted = std::round(double(segmentBytes) * (sourceDuration / segmentDuration));
    // Far beyond any real file; a size text of it would mean nothing.
    if (!(predicted < 0x1p62))
        return std::nullopt;
    return static_cast<std::int64_t>(predicted);
}

QString PredictionText(std::int64_t segmentBytes, double segmentDuration, double sourceDuration,
                       std::int64_t sourceBytes)
{
    const std::optional<std::int64_t> predicted
        = PredictWholeFileBytes(segmentBytes, segmentDuration, sourceDuration);
    if (!predicted)
        return {};
    QString text = QCoreApplication::translate("TrialModel", "按此片段估算全片约 ")
        + FormatSize::Units(*predicted, 0);
    // Zero or negative source sizes count as unknown, so the parenthesis is omitted.
    if (sourceBytes > 0)
        text += QCoreApplication::translate("TrialModel", "（源文件 ")
            + FormatSize::Units(sourceBytes, 0) + QCoreApplication::translate("TrialModel", "）");
    return text;
}

} // namespace tuk::trial
