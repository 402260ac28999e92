// Task record labels.
#include "core/MediaJob.h"

#include "core/OutputShape.h"

#include <QDir>

namespace tuk {

MediaJob::MediaJob(const QString &path, QObject *parent)
    : QObject(parent)
    , Path(QDir::cleanPath(QDir::current().absoluteFilePath(path)))
{ }

QString MediaJob::InputLabel() const
{
    return Info ? Info->TrackLabel() : QStringLiteral("待探测");
}

QString MediaJob::OutputLabel() const
{
    if (!Options.Video && !Options.Audio)
        return QStringLiteral("未选输出");
    QString extension = Info ? PathTemplates::OutputExtension(*Info, Options) : Options.Extension();
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    while (extension.endsWith(u'.'))
        extension.chop(1);
    extension = extension.toUpper();
    if (Options.Video && Options.Audio)
        return extension + QStringLiteral(" · 视＋音");
    return extension + (Options.Video ? QStringLiteral(" · 视频") : QStringLiteral(" · 音频"));
}

} // namespace tuk
