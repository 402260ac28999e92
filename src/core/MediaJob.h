// One task row: the source, its probed facts, its own export options and its status.
#pragma once

#include "core/EncodeOptions.h"
#include "core/MediaInfo.h"
#include "core/TaskStatus.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tuk {

struct EncodeResult;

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
    QString LastOutput;
    QString LogPath;
    QString Error;
    std::int64_t OutputBytes = 0;
    std::int64_t SourceBytes = 0;
    bool Completed = false;
    bool SourceReplaced = false;
    bool Skipped = false;

    // The status text shown in the row, its colour kind and the phase behind them.
    const QString &Status() const { return m_status.Text; }
    StatusKind Kind() const { return m_status.Kind; }
    TaskPhase Phase() const { return m_status.Phase; }
    const TaskStatus &CurrentStatus() const { return m_status; }

    // The status transitions. Like every field write they do not notify: the writer calls
    // Refresh once it has changed everything it meant to.
    void MarkPending() { m_status = TaskStatus::Pending(); }
    void MarkSkipped() { m_status = TaskStatus::Skipped(); }
    void MarkProbeFailed(const QString &message);
    // Back to "待处理" after an edit or a retry; a task without media facts shows "探测失败"
    // again with its message, and a skipped task keeps its state.
    void ResetToPending();
    void MarkPreparing(bool trial) { m_status = TaskStatus::Preparing(trial); }
    void ShowProgress(double fraction, bool trial);
    void MarkStopped() { m_status = TaskStatus::Stopped(); }
    void MarkFailed(const QString &message);
    // A committed output: the output facts, the completed flag, the note as the information
    // text, and the status by size, review and replacement outcome.
    void MarkFinished(const EncodeResult &result);
    // Puts back a status and information text saved before a trial.
    void RestoreStatus(const TaskStatus &status, const QString &error);

    QString InputLabel() const;
    QString OutputLabel() const;
    // Writers change fields first and then call Refresh so the row re-reads everything.
    void Refresh() { emit PropertyChanged(); }

signals:
    void PropertyChanged();

private:
    TaskStatus m_status;
};

} // namespace tuk
