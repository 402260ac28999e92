// Output frame size and extension rules.
#include "core/OutputShape.h"

#include "platform/TukError.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace tuk::PathTemplates {

namespace {

// Scales a side and rounds it to an even number of at least 2. For example, 1080 × 0.75 / 2 = 405
// gives 810, and 1000 / 3 / 2 = 166.67 gives 334.
int evenSide(int side, double factor)
{
    const double half = std::nearbyint(double(side) * factor / 2.0); // halves to even
    const double value = 2.0 * half;
    // A NaN gives the minimum side 2. An infinite value clamps to the int maximum, which a Size of
    // 0 outside height mode causes.
    if (std::isnan(value))
        return 2;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return std::max(2, int(value));
}

} // namespace

FrameSize Dimensions(const MediaInfo &source, const EncodeOptions &options, bool applyRotation)
{
    int width = 1920;
    int height = 1080;
    // Without video, the 1920×1080 default frame is the one that gets scaled.
    if (source.HasVideo) {
        const auto display = source.DisplaySize();
        width = display.Width;
        height = display.Height;
    }
    const auto transform = options.EffectiveTransform();
    if (applyRotation
        && (transform == VideoTransform::Clockwise90
            || transform == VideoTransform::CounterClockwise90))
        std::swap(width, height);
    if (width <= 0 || height <= 0)
        throw TukError::invalidOperation(
            QCoreApplication::translate("OutputShape", "视频画面尺寸无效。"));
    // In height mode, Size is the target height: 720 from 1080 gives 0.6667, so 1920 becomes 1280.
    // Otherwise 75 means three quarters and any other Size divides, so 2 halves each side.
    double factor = 1.0;
    if (options.HeightMode)
        factor = double(options.Size) / double(height);
    else if (options.Size == 75)
        factor = 0.75;
    else
        factor = 1.0 / double(options.Size);
    // NoUpscale applies only to real video, so the default frame of an audio-only source may still
    // grow.
    if (options.NoUpscale && source.HasVideo && factor > 1.0)
        factor = 1.0;
    return {evenSide(width, factor), evenSide(height, factor)};
}

QString ExtensionOf(const QString &path)
{
    // Either separator kind counts, so "C:\a.b\c" has no extension, while "/x/.hidden" gives
    // ".hidden".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash)
        return {};
    return path.mid(dot);
}

QString OutputExtension(const MediaInfo &source, const EncodeOptions &options)
{
    if (options.ReplaceSource)
        return ExtensionOf(source.Path);
    return options.Extension();
}

} // namespace tuk::PathTemplates
