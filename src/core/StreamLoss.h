// Whether an output would lose a kind of stream its source has, should it replace the source.
#pragma once

#include "core/MediaInfo.h"

#include <QString>

namespace tuk::EncoderService {

// Empty when the output holds every kind of stream (video, audio) the source has; otherwise the
// note that names what replacing the source would lose and says the source was kept.
QString LostStreamsNote(const MediaInfo &source, const MediaInfo &output);

} // namespace tuk::EncoderService
