// The mapping between user presets and export options: capturing a task's options into a
// preset, and applying a preset's carried, valid values to options.
#pragma once

#include "core/EncodeOptions.h"
#include "storage/UserPresetFile.h"

#include <optional>

namespace tuk {

class UserPresetOptions
{
public:
    // A new preset named `name` carrying the chosen sections of `options`; the frame check is
    // recorded only together with source replacement.
    static UserPresetFile CapturePreset(const QString &name, const EncodeOptions &options,
                                        bool video, bool audio, bool other,
                                        const std::optional<QString> &pathTemplate, bool overwrite,
                                        bool replaceSource, bool checkFrames);
    // Copies every value the sections carry and that passes its range check into `options`;
    // everything else stays. Setting the preset member changes only that member.
    static void ApplyCompatible(const UserPresetSections &sections, EncodeOptions &options);
};

} // namespace tuk
