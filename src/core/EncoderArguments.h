// The complete ffmpeg argument list of one encode, and the encoder part the encoder test reuses.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/PathSettings.h"
#include "core/TrialRange.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tuk::EncoderService {

// Validates the options (and the trial segment against the source duration) first; fails with
// that message, or with "视频画面尺寸无效。". Every element is one argument; none is quoted.
QStringList BuildArguments(const MediaInfo &source, const EncodeOptions &options,
                           const QString &encoder, const QString &outputPath,
                           const std::optional<LutFiles> &luts,
                           const std::optional<TrialRange> &trial);

// "-c:v" name and the encoder's rate-control arguments.
QStringList VideoArguments(const EncodeOptions &options, const QString &encoder);

// Seconds with at most six decimals and no trailing zeros: 12.5 gives "12.5", 0 gives "0".
QString SecondsText(double seconds);

} // namespace tuk::EncoderService
