// Whether a source's own container can hold what a replacing encode writes into it.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QString>

namespace tuk::EncoderService {

// A replacing task keeps the source's name and extension, so ffmpeg writes the container that
// extension names. Empty when that container holds the streams the options produce (or the task
// does not replace its source); otherwise the message that names what it cannot hold.
QString ReplacementContainerRefusal(const MediaInfo &source, const EncodeOptions &options);

} // namespace tuk::EncoderService
