// The check every encode runs before any tool starts.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

namespace tuk::EncoderService {

// Returns, or fails with an invalid-operation error carrying the first failed check's message.
void Validate(const MediaInfo &source, const EncodeOptions &options);

} // namespace tuk::EncoderService
