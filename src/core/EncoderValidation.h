// The check every encode runs before any tool starts.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

namespace tuk::EncoderService {

// A target SSIM the target-quality mode accepts: 0.900 to 0.999, at most three decimals.
bool IsTargetSsimInRange(const Decimal &ssim);

// Returns, or fails with an invalid-operation error carrying the first failed check's message.
void Validate(const MediaInfo &source, const EncodeOptions &options);

} // namespace tuk::EncoderService
