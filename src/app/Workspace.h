// Everything the main window owns besides widgets: the task list, the current settings, the
// run and adding flags, the remembered edit, and the status, queue and progress lines. Every
// front end (window, command line, self-test) drives this; the edit rules, replacement arming,
// adding files and the task actions work on it from their own classes.
#pragma once

#include "app/InheritedOptions.h"
#include "app/Prompts.h"
#include "app/TaskListModel.h"
#include "core/EncodeOptions.h"
#include "core/EncoderForecast.h"
#include "storage/AppSettings.h"

#include <QObject>
#include <QSet>
#include <QString>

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

// The window flags of a run and of adding files, as the refresh reads them.
struct RunFlags
{
    bool Running = false;
    bool Paused = false;
    bool Adding = false;
    // The task the queue started last, or null.
    const MediaJob *RunningTask = nullptr;
    // Every task the queue holds (encoding, or verified while others encode), newest first.
    QList<const MediaJob *> Held;
    // The queue holds the task: it is neither edited, removed nor added again.
    bool IsActive(const MediaJob *job) const { return job && Held.contains(job); }
    // Tasks the adding under way has listed and not yet let go: unprobed, or waiting for the
    // checks that may take them out of the list again. A run does not pick them.
    QSet<const MediaJob *> Arriving;
    bool IsArriving(const MediaJob *job) const { return Arriving.contains(job); }
    // The task may be picked by a run: eligible and no longer arriving.
    bool IsReady(const MediaJob &job) const;
};

class Workspace : public QObject
{
    Q_OBJECT

public:
    // Statistics are recorded in `store`, and encode logs and replacement journals go to its
    // folder; `settings` are the loaded user settings.
    Workspace(Prompts &prompts, std::shared_ptr<UsageStore> store, AppSettings settings,
              QObject *parent = nullptr);
    ~Workspace() override;

    TaskListModel &Tasks() { return *m_tasks; }
    const TaskListModel &Tasks() const { return *m_tasks; }
    Prompts &Dialogs() { return m_prompts; }
    UsageStore &Store() const { return *m_store; }
    // The store for work that may outlive this object (an encode finishing after the window).
    const std::shared_ptr<UsageStore> &SharedStore() const { return m_store; }

    // The settings in force; the session replaces them (AppSession::SaveSettings).
    const AppSettings &Settings() const { return m_settings; }

    // Options of the task last edited; new files start from a copy of them.
    const std::optional<EncodeOptions> &LastEditedOptions() const { return m_lastEdited; }
    // The kinds of stream the source of that task had.
    SourceStreamKinds LastEditedSourceKinds() const { return m_lastEditedKinds; }
    void RememberEditedOptions(const EncodeOptions &options, SourceStreamKinds sourceKinds = {})
    {
        m_lastEdited = options;
        m_lastEditedKinds = sourceKinds;
    }

    // What is known of the encoders runs choose, so that previews name the one a run will use.
    const EncoderService::EncoderForecast &Forecast() const { return m_forecast; }
    void LearnEncoder(const EncodeOptions &options, const QString &encoder)
    {
        m_forecast.Learn(options, encoder);
    }

    bool IsRunning() const { return m_flags.Running; }
    bool IsPaused() const { return m_flags.Paused; }
    bool IsAdding() const { return m_flags.Adding; }
    // The task the queue started last (or processes alone), or null.
    JobPtr RunningTask() const { return m_active.value(0); }
    // Every task the queue holds, newest first: those encoding and those verified meanwhile.
    JobList ActiveTasks() const { return m_active; }
    bool IsActive(const MediaJob &job) const { return m_flags.IsActive(&job); }
    RunFlags Flags() const { return m_flags; }

    bool CanEdit(const MediaJob &job) const;
    // The tasks of the selection that are still listed and editable, in list order.
    JobList EditableSelection(const Selection &selection) const;
    bool IsEditable(const Selection &selection) const;
    // A task can be run: probed, neither completed nor replaced nor skipped.
    static bool IsEligible(const MediaJob &job);
    bool AnyEligible() const;
    // Eligible and through the checks of the adding that listed it: a run may pick it now.
    bool IsReady(const MediaJob &job) const { return m_flags.IsReady(job); }
    bool AnyReady() const;

    QString StatusText() const { return m_status; }
    QString QueueText() const { return m_queueText; }
    double Progress() const { return m_progress; }
    void SetStatus(const QString &text);
    void SetQueueText(const QString &text);
    void SetProgress(double percent);
    // Asks every front end to show the selection and run state again; clears the queue line
    // when no run is in progress.
    void RefreshSelection();

signals:
    void StatusTextChanged(const QString &text);
    void QueueTextChanged(const QString &text);
    void ProgressChanged(double percent);
    // The front end runs its RefreshSelection.
    void RefreshRequested();
    // The front end selects exactly these tasks, focuses the first and scrolls it into view.
    void SelectRequested(const tuk::JobList &tasks);
    // A run started, paused, resumed or ended (IsRunning, IsPaused).
    void RunStateChanged();
    // Adding files has begun or ended.
    void AddingChanged(bool adding);
    // The adding under way let a task go: a run may pick it now.
    void TaskLetGo();

private:
    // Each of these has one writer, named as a friend.
    friend class AppSession;
    void ReplaceSettings(AppSettings settings) { m_settings = std::move(settings); }
    friend class FileAdder;
    // The restore of the saved list holds it as well, until the saved tasks are in.
    friend class QueuePersistence;
    // Ending the adding lets every task it listed go.
    void SetAdding(bool adding);
    void SetArriving(const MediaJob &job, bool arriving);
    friend class QueueRunner;
    // Tests put a task into the running state without starting a run.
    friend struct WorkspaceTestAccess;
    void SetRunState(bool running, bool paused, JobList active);
    void SetRunState(bool running, bool paused, JobPtr current);

    Prompts &m_prompts;
    std::shared_ptr<UsageStore> m_store;
    AppSettings m_settings;
    std::optional<EncodeOptions> m_lastEdited;
    SourceStreamKinds m_lastEditedKinds;
    EncoderService::EncoderForecast m_forecast = EncoderService::EncoderForecast::ForThisMachine();
    std::unique_ptr<TaskListModel> m_tasks;
    RunFlags m_flags;
    JobList m_active;
    QString m_status;
    QString m_queueText;
    double m_progress = 0;
};

} // namespace tuk
