// Probed facts of one media file: immutable value records.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tuk {

struct AudioTrackInfo
{
    QString Codec;
    // Bits per second; 0 when unknown.
    std::int64_t BitRate = 0;
    int Channels = 0;
    double Duration = 0;

    friend bool operator==(const AudioTrackInfo &a, const AudioTrackInfo &b);
};

struct DisplaySize
{
    int Width = 0;
    int Height = 0;
    friend bool operator==(const DisplaySize &, const DisplaySize &) = default;
};

struct MediaInfo
{
    QString Path;
    bool HasVideo = false;
    int AudioCount = 0;
    int Width = 0;
    int Height = 0;
    double Duration = 0;
    double Fps = 25;
    QString PixelFormat;
    int MaxChannels = 0;
    QString Primaries;
    QString Transfer;
    QString Matrix;
    QString Range;
    double SampleAspect = 1;
    int Rotation = 0;
    QList<AudioTrackInfo> AudioTracks;
    QString VideoEncoding;
    // The container's tags (creation time, location, camera make and model, …) by their key as
    // the container spells it.
    QMap<QString, QString> Tags;
    // The codec of each subtitle stream, in stream order (empty where ffprobe names none).
    QStringList SubtitleCodecs;

    // Every field compared; two not-a-number doubles compare equal.
    friend bool operator==(const MediaInfo &a, const MediaInfo &b);

    bool HasAudio() const { return AudioCount > 0; }
    // HDR10 (PQ) or HLG transfer, compared exactly.
    bool Hdr() const;
    // Width scaled by the sample aspect (halves to even), swapped for quarter-turn rotation.
    tuk::DisplaySize DisplaySize() const;
    QString TrackLabel() const;
    MediaInfo WithPath(const QString &path) const;
};

} // namespace tuk
