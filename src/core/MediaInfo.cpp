// Derived values of the probed media facts.
#include "core/MediaInfo.h"

#include <cmath>
#include <limits>

#include <QCoreApplication>

namespace tuk {

namespace {

// Plain == treats NaN as unequal to itself; this makes a record with a NaN field equal to its own
// copy.
bool sameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

// Duration is compared with NaN counting as equal, like MediaInfo's doubles.
bool operator==(const AudioTrackInfo &a, const AudioTrackInfo &b)
{
    return a.Codec == b.Codec && a.BitRate == b.BitRate && a.Channels == b.Channels
        && sameDouble(a.Duration, b.Duration);
}

bool operator==(const MediaInfo &a, const MediaInfo &b)
{
    return a.Path == b.Path && a.HasVideo == b.HasVideo && a.AudioCount == b.AudioCount
        && a.Width == b.Width && a.Height == b.Height && sameDouble(a.Duration, b.Duration)
        && sameDouble(a.Fps, b.Fps) && a.PixelFormat == b.PixelFormat
        && a.MaxChannels == b.MaxChannels && a.Primaries == b.Primaries && a.Transfer == b.Transfer
        && a.Matrix == b.Matrix && a.Range == b.Range && sameDouble(a.SampleAspect, b.SampleAspect)
        && a.Rotation == b.Rotation && a.AudioTracks == b.AudioTracks
        && a.VideoEncoding == b.VideoEncoding && a.Tags == b.Tags
        && a.SubtitleCodecs == b.SubtitleCodecs;
}

bool MediaInfo::Hdr() const
{
    return Transfer == QLatin1String("smpte2084") || Transfer == QLatin1String("arib-std-b67");
}

tuk::DisplaySize MediaInfo::DisplaySize() const
{
    // For example, width 5 at aspect 0.5 gives 2.5, which rounds to 2.
    const double scaled = std::nearbyint(double(Width) * SampleAspect); // default mode: to even
    int displayWidth = 0;
    // A NaN aspect gives width 0, and results outside int's range clamp to its limits rather than
    // going through an out-of-range cast.
    if (std::isnan(scaled))
        displayWidth = 0;
    else if (scaled >= 2147483648.0)
        displayWidth = std::numeric_limits<int>::max();
    else if (scaled <= -2147483648.0)
        displayWidth = std::numeric_limits<int>::min();
    else
        displayWidth = int(scaled);
    // `%` keeps the sign, so abs makes 90, -90, 270 and -270 all quarter turns: 1920x1080 rotated
    // 90 displays as 1080x1920.
    if (std::abs(Rotation % 180) == 90)
        return {Height, displayWidth};
    return {displayWidth, Height};
}

QString MediaInfo::TrackLabel() const
{
    // Without a video stream the label is audio, whatever AudioCount says.
    if (!HasVideo)
        return QCoreApplication::translate("MediaInfo", "音频");
    return AudioCount <= 0 ? QCoreApplication::translate("MediaInfo", "无声视频")
                           : QCoreApplication::translate("MediaInfo", "视频＋音频");
}

MediaInfo MediaInfo::WithPath(const QString &path) const
{
    // The copy gets the new path; this record stays unchanged.
    MediaInfo copy = *this;
    copy.Path = path;
    return copy;
}

} // namespace tuk
