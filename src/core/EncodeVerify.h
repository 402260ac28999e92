// The full decode of an encode's output, one of the checks of the verify phase.
#pragma once

#include "core/EncodeOptions.h"
#include "core/EncodeRun.h"
#include "core/MediaInfo.h"
#include "core/RunContext.h"

#include <QString>

namespace tuk::EncoderService {

// Decodes the output completely. Blocks. Returns a warning (empty when clean) or throws
// TukError (Data) "输出视频完整解码校验失败：…" / "输出音频完整解码校验失败：…".
QString ValidateDecodedOutput(const QString &ffmpeg, const MediaInfo &source, const QString &output,
                              const EncodeOptions &options, const TextListener &onLogLine,
                              const RunContext &context);

} // namespace tuk::EncoderService
