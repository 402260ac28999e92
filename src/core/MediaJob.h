// One task row: the source, its probed facts, its own export options and its status.
#pragma once

#include "core/EncodeOptions.h"
#include "core/EncodeProof.h"
#include "core/MediaInfo.h"
#include "core/TaskStatus.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tuk {

struct EncodeResult;

// Everything a task is, as a value: what a saved task list keeps of it. The status is its phase
// alone; its text and colour follow from the phase and the sizes.
struct MediaJobRecord
{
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
    TaskPhase Phase = TaskPhase::AwaitingProbe;

    friend bool operator==(const MediaJobRecord &, const MediaJobRecord &) = default;
};

// The task's state changes only through the named transitions below; each one announces the
// change once (PropertyChanged), so a row never shows half of an update and no writer has to
// remember to announce it.
class MediaJob : public QObject
{
    Q_OBJECT

public:
    // The path is made absolute; options get their defaults; status "待探测".
    explicit MediaJob(const QString &path, QObject *parent = nullptr);
    // A new task for the same source with the same facts and options, waiting to run (or showing
    // its probe failure again): a duplicate never carries an outcome.
    static std::shared_ptr<MediaJob> DuplicateOf(const MediaJob &original);
    // The task as a record had it. A task recorded while it was being prepared, encoded or
    // checked never finished: it comes back waiting to run, its information text saying that
    // the last run ended in it.
    static std::shared_ptr<MediaJob> Restored(const MediaJobRecord &record);
    MediaJobRecord Record() const;
    // True while the phase is one a run holds the task in.
    static bool IsRunPhase(TaskPhase phase)
    {
        return phase == TaskPhase::Preparing || phase == TaskPhase::Encoding;
    }

    const QString &Path() const { return m_path; }
    const std::optional<MediaInfo> &Info() const { return m_info; }
    const std::optional<MediaInfo> &OutputInfo() const { return m_outputInfo; }
    // What the last run checked and kept.
    const std::optional<EncodeProof> &Proof() const { return m_proof; }
    // The result as the user reads it: `base` (the note, or what stands in for one), then the
    // summary line of the last run when there is one.
    QString WithSummary(const QString &base) const;
    const EncodeOptions &Options() const { return m_options; }
    const QString &LastOutput() const { return m_lastOutput; }
    const QString &LogPath() const { return m_logPath; }
    // The information text: a failure's message, a probe's message or the result's note.
    const QString &Error() const { return m_error; }
    std::int64_t OutputBytes() const { return m_outputBytes; }
    std::int64_t SourceBytes() const { return m_sourceBytes; }
    bool Completed() const { return m_completed; }
    bool SourceReplaced() const { return m_sourceReplaced; }
    bool Skipped() const { return m_skipped; }

    // The status text shown in the row, its colour kind and the phase behind them.
    const QString &Status() const { return m_status.Text; }
    StatusKind Kind() const { return m_status.Kind; }
    TaskPhase Phase() const { return m_status.Phase; }
    const TaskStatus &CurrentStatus() const { return m_status; }

    // Adding files. The size is known when the file is listed; the probe's outcome comes later.
    void SetSourceBytes(std::int64_t bytes);
    // The probe found the media: the task waits to run with `options`; `note` (may be empty) is
    // its information text.
    void Probed(MediaInfo info, EncodeOptions options, const QString &note);
    void MarkProbeFailed(const QString &message);

    // An edit of the options: a completed task can run again and the status is reset.
    void Edit(EncodeOptions options);
    // The options were saved as the user preset `id`; nothing else about the task changes.
    void SetUserPreset(const QString &id);
    // Excludes the task from runs or takes it back; the probe's message stays with a task that
    // has no media facts, any other information text goes.
    void SetSkipped(bool skipped);
    // A task that ran (or failed) waits to run again.
    void Retry();

    // The queue's transitions.
    void Start(bool trial);
    void ShowProgress(double fraction, bool trial);
    // A step before the encode (the quality search) in place of the percentage.
    void ShowStage(const QString &text);
    void AttachLog(const QString &path);
    void MarkStopped();
    void MarkFailed(const QString &message);
    // A committed output: the output facts, the completed flag, the note as the information
    // text, and the status by size, review and replacement outcome. A file the run left alone
    // for too small a saving is completed without output.
    void Finish(const EncodeResult &result);
    // Puts back a status and information text saved before a trial.
    void RestoreStatus(const TaskStatus &status, const QString &error);

    QString InputLabel() const;
    QString OutputLabel() const;

signals:
    void PropertyChanged();

private:
    // Tests build tasks in any state through it.
    friend class MediaJobBuilder;
    // Back to "待处理"; a task without media facts shows "探测失败" again with its message, and a
    // skipped task keeps its state.
    void ResetToPending();
    void Announce() { emit PropertyChanged(); }

    QString m_path;
    std::optional<MediaInfo> m_info;
    std::optional<MediaInfo> m_outputInfo;
    std::optional<EncodeProof> m_proof;
    EncodeOptions m_options;
    QString m_lastOutput;
    QString m_logPath;
    QString m_error;
    std::int64_t m_outputBytes = 0;
    std::int64_t m_sourceBytes = 0;
    bool m_completed = false;
    bool m_sourceReplaced = false;
    bool m_skipped = false;
    TaskStatus m_status;
};

} // namespace tuk
