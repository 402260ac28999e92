// Everything the main window owns besides widgets: the task list, the current settings, the
// run and adding flags, the remembered edit, and the status, queue and progress lines. Every
// front end (window, command line, self-test) drives this; the edit rules, replacement arming,
// adding files and the task actions work on it from their own classes.
#pragma once

#include "app/Prompts.h"
#include "app/TaskListModel.h"
#include "core/EncodeOptions.h"
#include "storage/AppSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tuk {

class UsageStore;

// The selected tasks (any order; actions put them into list order) and the list's current item.
struct Selection
{
    JobList Tasks;
    JobPtr Current;
};

class Workspace : public QObject
{
    Q_OBJECT

public:
    explicit Workspace(Prompts &prompts, QObject *parent = nullptr);
    ~Workspace() override;

    TaskListModel &Tasks() { return *m_tasks; }
    const TaskListModel &Tasks() const { return *m_tasks; }
    Prompts &Dialogs() { return m_prompts; }

    // The current settings; a front end replaces them after saving.
    AppSettings Settings;
    // Options of the task last edited; new files start from a copy of them.
    std::optional<EncodeOptions> LastEditedOptions;
    // The settings store: statistics are recorded there, and encode logs and replacement
    // journals go to its folder. Null records no statistics.
    UsageStore *Store = nullptr;
    // The folder for logs and journals when there is no store.
    QString SettingsDirectory;
    // Called with a task's options after its encode has been placed (the usage reporter).
    std::function<void(const EncodeOptions &)> CompletedFileReporter;

    bool IsRunning() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    bool IsAdding() const { return m_adding; }
    // Written by the file adder only.
    void SetAdding(bool adding) { m_adding = adding; }
    // The task the queue is processing, or null.
    JobPtr RunningTask() const { return m_current; }
    // Written by the queue runner only.
    void SetRunState(bool running, bool paused, JobPtr current);

    bool CanEdit(const MediaJob &job) const;
    // The tasks of the selection that are still listed and editable, in list order.
    JobList EditableSelection(const Selection &selection) const;
    bool IsEditable(const Selection &selection) const;
    // A task can be run: probed, neither completed nor replaced nor skipped.
    static bool IsEligible(const MediaJob &job);
    bool AnyEligible() const;

    QString StatusText() const { return m_status; }
    QString QueueText() const { return m_queueText; }
    double Progress() const { return m_progress; }
    void SetStatus(const QString &text);
    void SetQueueText(const QString &text);
    void SetProgress(double percent);
    // Asks every front end to show the selection and run state again; clears the queue line
    // when no run is in progress.
    void RefreshSelection();
    // Back to "待处理" (or "探测失败" without media facts); a skipped task keeps its state.
    static void ResetToPending(MediaJob &job);

signals:
    void StatusTextChanged(const QString &text);
    void QueueTextChanged(const QString &text);
    void ProgressChanged(double percent);
    // The front end runs its RefreshSelection.
    void RefreshRequested();
    // The front end selects exactly these tasks, focuses the first and scrolls it into view.
    void SelectRequested(const tuk::JobList &tasks);

private:
    Prompts &m_prompts;
    std::unique_ptr<TaskListModel> m_tasks;
    bool m_running = false;
    bool m_paused = false;
    JobPtr m_current;
    bool m_adding = false;
    QString m_status;
    QString m_queueText;
    double m_progress = 0;
};

} // namespace tuk
