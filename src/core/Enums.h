// The enumerations of the export options; member order is the stored integer value.
#pragma once

#include <QString>

namespace tuk {

enum class Preset { ArchiveHigh = 0, ArchiveStandard = 1, ShareLarge = 2, ShareSmall = 3 };
enum class Engine { Gpu = 0, Cpu = 1 };
enum class VideoCodec { H264 = 0, H265 = 1 };
enum class AudioMode { Copy = 0, Aac320 = 1, Aac192 = 2, Mp3256 = 3, Mp3128 = 4, Custom = 5 };
enum class AudioCodec { Aac = 0, Mp3 = 1 };
enum class VideoTransform {
    None = 0,
    Clockwise90 = 1,
    CounterClockwise90 = 2,
    Rotate180 = 3,
    MirrorHorizontal = 4
};

constexpr Preset AllPresets[]
    = {Preset::ArchiveHigh, Preset::ArchiveStandard, Preset::ShareLarge, Preset::ShareSmall};

// The name a preset is shown under, for example "原片留档（标准）".
QString PresetDisplayName(Preset preset);

} // namespace tuk
