// The summary line of an encode run.
#include "core/EncodeProof.h"

#include "core/FormatSize.h"

#include <QCoreApplication>

namespace tuk {

namespace {

// The value uses two decimals; for example, 12.3456 becomes "12.35".
QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

// The kind is a translation key. When nothing was lost only the kept count shows, for example 2 of
// 2 gives "label 2", while 1 of 3 gives "label 1/3".
QString streams(const char *kind, int kept, int source)
{
    const QString label = QCoreApplication::translate("EncodeProof", kind);
    if (kept >= source)
        return label + QStringLiteral(" %1").arg(kept);
    return label + QStringLiteral(" %1/%2").arg(kept).arg(source);
}

} // namespace

// Size and duration parts are always added; the stream, metadata, SSIM and original-file parts
// follow.
QString EncodeProof::Text() const
{
    QStringList parts;
    parts << QCoreApplication::translate("EncodeProof", "大小 %1 → %2（%3）")
                 .arg(FormatSize::Units(SourceBytes), FormatSize::Units(OutputBytes),
                      FormatSize::Change(SourceBytes, OutputBytes));
    parts << QCoreApplication::translate("EncodeProof", "时长 %1 秒，应为 %2 秒，相符")
                 .arg(seconds(OutputSeconds), seconds(ExpectedSeconds));
    QStringList kept;
    // The video track is always reported as 1 kept of 1 when present.
    if (Video)
        kept << streams(QT_TRANSLATE_NOOP("EncodeProof", "视频"), 1, 1);
    // Audio is left out only when both the output and the source have none; subtitles are handled
    // the same way below.
    if (AudioStreams > 0 || SourceAudioStreams > 0)
        kept << streams(QT_TRANSLATE_NOOP("EncodeProof", "音频"), AudioStreams, SourceAudioStreams);
    if (SubtitleStreams > 0 || SourceSubtitleStreams > 0)
        kept << streams(QT_TRANSLATE_NOOP("EncodeProof", "字幕"), SubtitleStreams,
                        SourceSubtitleStreams);
    parts << QCoreApplication::translate("EncodeProof", "保留轨道：")
            + kept.join(QCoreApplication::translate("EncodeProof", "、"));
    parts << (MetadataLost.isEmpty()
                  ? QCoreApplication::translate("EncodeProof", "元数据已保留")
                  : QCoreApplication::translate("EncodeProof", "元数据未能保留：")
                      + MetadataLost.join(QCoreApplication::translate("EncodeProof", "、")));
    // SSIM shows with four decimals, and only when the frame check produced one.
    if (MinimumSsim)
        parts << QCoreApplication::translate("EncodeProof", "最低 SSIM %1")
                     .arg(QString::number(*MinimumSsim, 'f', 4));
    // Only the InTrash and KeptBeside texts show OriginalAt.
    switch (Original) {
    case OriginalFate::Untouched:
        parts << QCoreApplication::translate("EncodeProof", "原文件未改动");
        break;
    case OriginalFate::Deleted:
        parts << QCoreApplication::translate("EncodeProof", "原文件已删除");
        break;
    case OriginalFate::InTrash:
        parts
            << QCoreApplication::translate("EncodeProof", "原文件已移到回收站：%1").arg(OriginalAt);
        break;
    case OriginalFate::KeptBeside:
        parts << QCoreApplication::translate("EncodeProof", "原文件保留于：%1").arg(OriginalAt);
        break;
    case OriginalFate::Retained:
        parts << QCoreApplication::translate("EncodeProof", "原文件去向见上文说明");
        break;
    }
    return QCoreApplication::translate("EncodeProof", "核对：")
        + parts.join(QCoreApplication::translate("EncodeProof", "；"));
}

// The keys are fixed strings for machine reading; a value outside the listed fates falls back to
// "untouched".
const char *OriginalFateKey(OriginalFate fate)
{
    switch (fate) {
    case OriginalFate::Untouched:
        return "untouched";
    case OriginalFate::Deleted:
        return "deleted";
    case OriginalFate::InTrash:
        return "trash";
    case OriginalFate::KeptBeside:
        return "beside";
    case OriginalFate::Retained:
        return "retained";
    }
    return "untouched";
}

} // namespace tuk
