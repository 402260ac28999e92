// The video filter chain of an encode: orientation, scaling, optional HDR-to-SDR tone mapping,
// up to two colour look-up tables with strength, square pixels and the pixel format.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/PathSettings.h"
#include "core/PathTemplates.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tuk::VideoFilters {

// The "-vf" value for this source, options and output pixel format. Without look-up-table
// settings no table is applied. Fails with "视频画面尺寸无效。" for an unusable frame size.
QString Build(const MediaInfo &source, const EncodeOptions &options, const QString &pixelFormat,
              const std::optional<LutFiles> &luts);

// "LUT1文件不存在，已忽略" / "LUT2文件不存在，已忽略" for each table that is switched on but
// has no file at its path, in table order.
QStringList MissingLuts(const EncodeOptions &options, const std::optional<LutFiles> &luts);

// The path made absolute, in the form a filter option value written in single quotes needs.
QString Escape(const QString &path, PathStyle style = PathTemplates::NativeStyle());

// The blend weight s / 100 with at most two decimals and no trailing zeros ("0.5", "-0.5", "1").
QString Weight(int hundredths);

} // namespace tuk::VideoFilters
