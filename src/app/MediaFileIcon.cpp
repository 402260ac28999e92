// The icon kinds as data.
#include "app/MediaFileIcon.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>

namespace tuk::MediaFileIcon {

namespace {

// Built on first call, so labels are translated with whatever translator is installed then. Each
// entry's position equals its Id, which Describe relies on to index by id.
const std::array<Kind, 9> &Kinds()
{
    static const std::array<Kind, 9> kinds {{
        {0, QCoreApplication::translate("MediaFileIcon", "MP4 视频"), QStringLiteral("#1267B1"),
         QStringLiteral("#45A3E5"), Drawing::VideoA},
        {1, QCoreApplication::translate("MediaFileIcon", "MOV 视频"), QStringLiteral("#744DA9"),
         QStringLiteral("#AC7DD1"), Drawing::VideoA},
        {2, QCoreApplication::translate("MediaFileIcon", "MKV 视频"), QStringLiteral("#00858D"),
         QStringLiteral("#31B7AD"), Drawing::VideoB},
        {3, QCoreApplication::translate("MediaFileIcon", "AVI 视频"), QStringLiteral("#2468A9"),
         QStringLiteral("#5A9DDA"), Drawing::VideoB},
        {4, QCoreApplication::translate("MediaFileIcon", "WAV 音频"), QStringLiteral("#107C41"),
         QStringLiteral("#45A866"), Drawing::AudioBars},
        {5, QCoreApplication::translate("MediaFileIcon", "MP3 音频"), QStringLiteral("#318A4A"),
         QStringLiteral("#72BC77"), Drawing::AudioNote},
        {6, QCoreApplication::translate("MediaFileIcon", "AAC 音频"), QStringLiteral("#087EBB"),
         QStringLiteral("#55B9E4"), Drawing::AudioBars},
        {7, QCoreApplication::translate("MediaFileIcon", "FLAC 音频"), QStringLiteral("#A86600"),
         QStringLiteral("#D9A72E"), Drawing::AudioWave},
        {8, QCoreApplication::translate("MediaFileIcon", "通用媒体"), QStringLiteral("#536D7A"),
         QStringLiteral("#78909C"), Drawing::Generic},
    }};
    return kinds;
}

} // namespace

int Resolve(const QString &path)
{
    // The extension is what follows the last dot of the file name (not of a folder name).
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash)
        return 8;
    // Keys include the leading dot, and the lookup lower-cases, so "CLIP.MP4" gives 0; an
    // extension not in the table gives 8.
    static const QHash<QString, int> byExtension {
        {QStringLiteral(".mp4"), 0}, {QStringLiteral(".m4v"), 0},  {QStringLiteral(".mov"), 1},
        {QStringLiteral(".mkv"), 2}, {QStringLiteral(".webm"), 2}, {QStringLiteral(".avi"), 3},
        {QStringLiteral(".wav"), 4}, {QStringLiteral(".wave"), 4}, {QStringLiteral(".mp3"), 5},
        {QStringLiteral(".m4a"), 6}, {QStringLiteral(".aac"), 6},  {QStringLiteral(".flac"), 7},
    };
    return byExtension.value(path.mid(dot).toLower(), 8);
}

const Kind &Describe(int kind)
{
    // Ids outside 0–8 are mapped to 8 before at(), so at() never goes out of range.
    return Kinds().at(kind >= 0 && kind <= 8 ? kind : 8);
}

} // namespace tuk::MediaFileIcon
