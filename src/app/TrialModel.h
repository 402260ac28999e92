// What the trial dialog decides without widgets: when it may open, how its two time boxes are
// read against the slider, its error and duration lines, when a confirmed segment may still run,
// and the whole-file size a finished segment predicts.
#pragma once

#include "app/Workspace.h"
#include "core/TrialRange.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace tuk::trial {

// The menu item "试压一段…" and the dialog itself: no run, not adding, exactly one task selected,
// probed, its source not replaced.
bool CanOpen(const Workspace &workspace, const Selection &selection);

// The media duration the dialog works with; fails with "媒体时长无效，无法试压。" unless it is a
// positive finite number.
double RequireDuration(const MediaJob &task);

// After the dialog: the task is still listed, no run started meanwhile and its source was not
// replaced. Otherwise a confirmed segment is dropped.
bool CanStart(const Workspace &workspace, const JobPtr &task);

// The segment the two boxes give. A box whose text is still the slider's formatted value stands
// for the slider's exact value (sub-second slider positions survive); otherwise the typed time.
// No value when a box does not parse or the segment is not valid for the media.
std::optional<TrialRange> ReadFields(QStringView startText, QStringView endText,
                                     const TrialRange &slider, double mediaDuration);

// "请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。" without a segment, else empty.
QString ErrorText(const std::optional<TrialRange> &range);
// "试压片段时长：—", "试压片段时长：不足1秒" or "试压片段时长：1分30秒".
QString DurationText(const std::optional<TrialRange> &range);

// The size of the whole file if it compressed like the segment: the segment's bytes scaled by
// source duration ÷ segment duration. No value unless all three are positive and finite.
std::optional<std::int64_t> PredictWholeFileBytes(std::int64_t segmentBytes, double segmentDuration,
                                                  double sourceDuration);
// "按此片段估算全片约 1.20 GB（源文件 3.40 GB）"; the parenthesis is left out when the source size
// is unknown, and the whole line is empty when there is no prediction.
QString PredictionText(std::int64_t segmentBytes, double segmentDuration, double sourceDuration,
                       std::int64_t sourceBytes);

} // namespace tuk::trial
