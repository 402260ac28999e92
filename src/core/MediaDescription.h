// Short Chinese texts about a probed file, a planned output and a multi-selection, for the
// information panes and the task list.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QList>
#include <QString>

#include <memory>

namespace tuk {

class MediaJob;

namespace MediaDescription {

// A probed file: a video line (with the codec name when `withCodec`) and one line per audio
// track, joined with "\n".
QString Describe(const MediaInfo &source, bool withCodec);
// What an export with `options` will produce from `source`. Throws TukError when the output
// frame size is invalid.
QString Planned(const MediaInfo &source, const EncodeOptions &options);
// Count, total duration and total size of the selected jobs.
QString DescribeSelection(const QList<const MediaJob *> &jobs);
QString DescribeSelection(const QList<std::shared_ptr<MediaJob>> &jobs);

// Clock text: "1:02:05" with hours, "01:05" without; fractions dropped.
QString Duration(double seconds);
// Bit depth and chroma of a pixel format: "10bit-422"; "像素格式未知" for an empty name.
QString Pixels(const QString &pixelFormat);
// "H.264", "H.265", "编码未知", or the name in upper case.
QString VideoCodecName(const QString &codec);
bool Is8Bit420(const QString &pixelFormat);

} // namespace MediaDescription

} // namespace tuk
