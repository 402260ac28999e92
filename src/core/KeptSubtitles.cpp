// The subtitle streams an output container can carry.
#include "core/KeptSubtitles.h"

#include <QCoreApplication>

namespace tuk::KeptSubtitles {

namespace {

// Subtitles that are text, by ffprobe's codec names: any of them converts to SubRip or
// mov_text.
bool isText(const QString &codec)
{
    // Built once on the first call and shared by every later call.
    static const QStringList names {
        QStringLiteral("subrip"),     QStringLiteral("srt"),      QStringLiteral("ass"),
        QStringLiteral("ssa"),        QStringLiteral("webvtt"),   QStringLiteral("mov_text"),
        QStringLiteral("text"),       QStringLiteral("microdvd"), QStringLiteral("subviewer"),
        QStringLiteral("subviewer1"), QStringLiteral("sami"),     QStringLiteral("realtext"),
        QStringLiteral("mpl2"),       QStringLiteral("pjs"),      QStringLiteral("vplayer"),
        QStringLiteral("jacosub"),    QStringLiteral("stl"),
    };
    // The match is exact and case-sensitive; an empty codec name matches nothing, so a stream
    // ffprobe names no codec for is dropped.
    return names.contains(codec);
}

// What Matroska stores as it is.
bool matroskaCarries(const QString &codec)
{
    static const QStringList names {
        QStringLiteral("subrip"),
        QStringLiteral("ass"),
        QStringLiteral("ssa"),
        QStringLiteral("webvtt"),
        QStringLiteral("hdmv_pgs_subtitle"),
        QStringLiteral("dvd_subtitle"),
        QStringLiteral("dvb_subtitle"),
    };
    return names.contains(codec);
}

// The extension must already be lower case; For lowers it before asking.
bool isMatroska(const QString &extension)
{
    return extension == u".mkv";
}

bool isQuickTime(const QString &extension)
{
    return extension == u".mp4" || extension == u".mov" || extension == u".m4v";
}

} // namespace

// SourceIndex is the stream's position in SubtitleCodecs. For example, into ".MKV" with keep set,
// "subrip" is copied, "microdvd" and "mov_text" become "srt", and "hdmv_pgs_subtitle" is copied.
Plan For(const MediaInfo &source, bool keep, const QString &extension)
{
    Plan plan;
    const QString container = extension.toLower();
    for (int i = 0; i < source.SubtitleCodecs.size(); ++i) {
        const QString &codec = source.SubtitleCodecs.at(i);
        QString as;
        // Matroska first tries to store the stream unchanged, then converts text to SubRip; an
        // empty `as` means the stream cannot go in.
        if (keep && isMatroska(container))
            as = matroskaCarries(codec) ? QStringLiteral("copy")
                : isText(codec)         ? QStringLiteral("srt")
                                        : QString();
        else if (keep && isQuickTime(container) && isText(codec))
            as = QStringLiteral("mov_text");
        // Each stream lands in exactly one of Kept or Dropped, so Kept.size() plus Dropped equals
        // the number of source streams.
        if (as.isEmpty())
            ++plan.Dropped;
        else
            plan.Kept.append({i, as});
    }
    return plan;
}

QString DroppedNote(const Plan &plan, bool keep, const QString &extension)
{
    // A plan that drops nothing gets no note, whatever `keep` says.
    if (plan.Dropped == 0)
        return {};
    // With keep off, the short note without counts is used.
    if (!keep)
        return QCoreApplication::translate("KeptSubtitles", "字幕未保留");
    // The container is shown as the upper-cased extension without its leading dots: ".mp4" shows
    // as "MP4".
    QString container = extension.toUpper();
    while (container.startsWith(u'.'))
        container.remove(0, 1);
    return QCoreApplication::translate("KeptSubtitles", "字幕未保留：%1 条字幕无法放入 %2 输出")
        .arg(plan.Dropped)
        .arg(container);
}

} // namespace tuk::KeptSubtitles
