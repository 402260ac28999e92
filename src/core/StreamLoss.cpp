// The check that keeps a replacement from deleting the only copy of a video or audio track.
#include "core/StreamLoss.h"

#include <QCoreApplication>

namespace tuk::EncoderService {

QString LostStreamsNote(const MediaInfo &source, const MediaInfo &output)
{
    const bool videoLost = source.HasVideo && !output.HasVideo;
    const bool audioLost = source.HasAudio() && !output.HasAudio();
    if (!videoLost && !audioLost)
        return {};
    const char *kinds = videoLost && audioLost ? QT_TRANSLATE_NOOP("EncoderService", "视频和音频")
        : videoLost                            ? QT_TRANSLATE_NOOP("EncoderService", "视频")
                                               : QT_TRANSLATE_NOOP("EncoderService", "音频");
    return QCoreApplication::translate(
               "EncoderService", "输出不含源文件的%1，替换会丢失%1；原文件保留，输出已另名保存。")
        .arg(QCoreApplication::translate("EncoderService", kinds));
}

} // namespace tuk::EncoderService
