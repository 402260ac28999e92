// One task row: the source, its probed facts, its own export options and its status.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tuk {

class MediaJob : public QObject
{
    Q_OBJECT

public:
    // The path is made absolute; options get their defaults; status "待探测".
    explicit MediaJob(const QString &path, QObject *parent = nullptr);

    QString Path;
    std::optional<MediaInfo> Info;
    std::optional<MediaInfo> OutputInfo;
    EncodeOptions Options;
    QString Status = QStringLiteral("待探测");
    // "normal", "error", "skip", "up" or "down".
    QString StatusKind = QStringLiteral("normal");
    QString LastOutput;
    QString LogPath;
    QString Error;
    std::int64_t OutputBytes = 0;
    std::int64_t SourceBytes = 0;
    bool Completed = false;
    bool SourceReplaced = false;
    bool Skipped = false;

    QString InputLabel() const;
    QString OutputLabel() const;
    // Writers change fields first and then call Refresh so the row re-reads everything.
    void Refresh() { emit PropertyChanged(); }

signals:
    void PropertyChanged();
};

} // namespace tuk
