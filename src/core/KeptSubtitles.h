// Which of a source's subtitle streams an output keeps, and how: the output container decides
// what it can carry.
#pragma once

#include "core/MediaInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tuk::KeptSubtitles {

struct KeptStream
{
    // The stream's index among the source's subtitle streams.
    int SourceIndex = 0;
    // The subtitle encoder for the output: "copy" or a conversion such as "mov_text".
    QString Codec;

    friend bool operator==(const KeptStream &, const KeptStream &) = default;
};

struct Plan
{
    QList<KeptStream> Kept;
    // Source subtitle streams the output goes without.
    int Dropped = 0;

    friend bool operator==(const Plan &, const Plan &) = default;
};

// Nothing is kept unless `keep` is set. Then Matroska keeps text subtitles as they are (those it
// has no code for become SubRip) and the picture subtitles it knows; MP4 and QuickTime keep text
// subtitles as mov_text; any other container keeps none. `extension` is the output's, with its
// dot, in any letter case.
Plan For(const MediaInfo &source, bool keep, const QString &extension);

// The note for a task that drops subtitles ("字幕未保留…"); empty when it drops none.
QString DroppedNote(const Plan &plan, bool keep, const QString &extension);

} // namespace tuk::KeptSubtitles
