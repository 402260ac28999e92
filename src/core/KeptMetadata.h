// Which of the facts about a recording that its container carries (when and where it was made,
// by which camera) an output lost on the way.
#pragma once

#include "core/MediaInfo.h"

#include <QStringList>

namespace tuk::KeptMetadata {

// The facts the source's tags hold and the output's do not, in a fixed order, as words for the
// user ("创建时间", "拍摄地点", "设备制造商", "设备型号"); empty when nothing was lost. Tag keys
// compare ignoring case (Matroska writes them in capitals); creation times compare as instants.
QStringList Lost(const MediaInfo &source, const MediaInfo &output);

} // namespace tuk::KeptMetadata
