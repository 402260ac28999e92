// The two facts of an output that several parts share: its frame size and its extension.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QString>

namespace tuk {

struct FrameSize
{
    int Width = 0;
    int Height = 0;
    friend bool operator==(const FrameSize &, const FrameSize &) = default;
};

namespace PathTemplates {

// Output frame width and height (positive, even). Fails with an invalid-operation error
// "视频画面尺寸无效。" when the starting size has a side of zero or less.
FrameSize Dimensions(const MediaInfo &source, const EncodeOptions &options, bool applyRotation);

// The source's own extension when replacing it, else the options' container extension.
QString OutputExtension(const MediaInfo &source, const EncodeOptions &options);

// The extension of a path's last component from its last dot, dot included; empty when none.
QString ExtensionOf(const QString &path);

} // namespace PathTemplates

} // namespace tuk
