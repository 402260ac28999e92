// The options a newly added file takes over from the last edit, adapted where a copy would
// drop a kind of stream the new file has only because the edited file lacked it.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <optional>

namespace tuk {

// The kinds of stream a task's source has; a task without media facts counts as having both,
// so nothing is adapted on a guess.
struct SourceStreamKinds
{
    bool Video = true;
    bool Audio = true;

    static SourceStreamKinds Of(const std::optional<MediaInfo> &info);
    friend bool operator==(const SourceStreamKinds &, const SourceStreamKinds &) = default;
};

// A copy of `inherited` for a file with `facts`: "export video off" taken from a task whose
// source had no video is switched back on when the new file has video (the same for audio);
// an audio copy without a source audio stream is switched off. Everything else is kept.
EncodeOptions AdaptInheritedOptions(EncodeOptions inherited, SourceStreamKinds editedSource,
                                    const MediaInfo &facts);

} // namespace tuk
