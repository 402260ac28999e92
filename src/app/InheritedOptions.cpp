// Adapting the last edit's options to a newly added file.
#include "app/InheritedOptions.h"

namespace tuk {

SourceStreamKinds SourceStreamKinds::Of(const std::optional<MediaInfo> &info)
{
    if (!info)
        return {};
    return {info->HasVideo, info->AudioCount > 0};
}

EncodeOptions AdaptInheritedOptions(EncodeOptions inherited, SourceStreamKinds editedSource,
                                    const MediaInfo &facts)
{
    // "Off" meant "there is nothing to export" for the edited file, not "drop this stream".
    if (!inherited.Video && !editedSource.Video && facts.HasVideo) {
        inherited.Video = true;
        // An armed replacement checks the frames of a video task, as arming one does.
        inherited.CheckFrames = inherited.ReplaceSource;
    }
    if (!inherited.Audio && !editedSource.Audio && facts.AudioCount > 0)
        inherited.Audio = true;
    if (facts.AudioCount <= 0 && inherited.Audio && inherited.AudioMode == AudioMode::Copy)
        inherited.Audio = false;
    return inherited;
}

} // namespace tuk
