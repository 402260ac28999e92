// The file-type kinds of a task's icon: which kind an extension gets, and each kind's label,
// colours and drawing. Drawing the shapes is the window's job.
#pragma once

#include <QString>

namespace tuk::MediaFileIcon {

// The shape family a kind is drawn with.
enum class Drawing { VideoA, VideoB, AudioBars, AudioNote, AudioWave, Generic };

struct Kind
{
    int Id = 8;
    QString Label;
    // "#RRGGBB"
    QString Dark;
    QString Light;
    Drawing Shape = Drawing::Generic;
};

// The kind (0–8) for a path's extension, compared in lower case; 8 for anything else.
int Resolve(const QString &path);
// The kind's label and colours; ids outside 0–8 give kind 8.
const Kind &Describe(int kind);

} // namespace tuk::MediaFileIcon
