// The queue's main loop: picks each eligible task in list order, encodes it on a worker, writes
// the outcome into the task and the status, queue and progress lines; pause, resume and stop.
// Several tasks encode at once where the encoder leaves cores idle (the setting, else decided from
// the encoder), and each output is verified while later tasks encode: at most that many encodes,
// with at most one verification beside each, each task's outcome written when it ends.
#pragma once

#include "app/PausableStopwatch.h"
#include "app/TaskListModel.h"
#include "core/EncodeOptions.h"
#include "core/TrialRange.h"

#include <QCoroTask>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <stop_token>

namespace tuk {

class Workspace;
struct AppSettings;
class ReplacementArming;
class RunControl;
struct EncodeResult;
struct EncodeProgress;

// The counters of the last run that ended.
struct RunSummary
{
    int Processed = 0;
    int Failed = 0;
    int NeedsReview = 0;
    int Replaced = 0;
    bool Stopped = false;
    // Left alone for too small a predicted saving.
    int Skipped = 0;
    int Successes() const { return Processed - Failed - NeedsReview - Skipped; }
};

class QueueRunner : public QObject
{
    Q_OBJECT

public:
    // Replacing runs warn about uncommon containers through `arming`, once per extension.
    QueueRunner(Workspace &workspace, ReplacementArming &arming);
    ~QueueRunner() override;

    bool IsRunning() const { return m_running; }
    bool IsPaused() const;
    bool IsTrial() const { return m_trial; }
    // The task started last (or processed alone), or null.
    JobPtr CurrentTask() const;
    // The window closes itself when a run that was stopped for closing has ended.
    bool CloseAfterStop() const { return m_closeAfterStop; }
    const RunSummary &LastSummary() const { return m_summary; }
    // Running time of the current task's processing, paused time excluded; 0 without one.
    double TaskElapsedSeconds() const;

    // The start button: starts a run when idle, else pauses or resumes it.
    QCoro::Task<> StartOrPauseAsync();
    // Runs the queue, or only `onlyTask` (with a trial range for a trial encode).
    QCoro::Task<> RunJobsAsync(JobPtr onlyTask = nullptr, std::optional<TrialRange> trial = {});
    // Pauses or resumes the running queue. Throws TukError when the encoder cannot be
    // suspended or resumed; the state then stays as it was.
    void TogglePause();
    // The stop button.
    void Stop();
    // The close flow: stop, and close the window when the run has ended.
    void StopForClose();

    // Holds the run before its next task while `reason` is not empty (the task under way
    // goes on); the status line shows the reason while the run waits. An empty reason lets it go
    // on. A stop still ends a held run at once.
    void Hold(const QString &reason);
    bool IsHeld() const { return !m_holdReason.isEmpty(); }
    // The run waits on its hold with no task under way: nothing of it needs the machine awake.
    bool IsIdleOnHold() const;

    // Debug mode: every line of the encode logs starts with the time it was written.
    void SetStampLogLines(bool on) { m_stampLogLines = on; }

    static QString FormatRemainingEstimate(double elapsedSeconds, double fraction);

signals:
    void TaskStarted(const tuk::JobPtr &job);
    // The task's result, failure or stop has been written into it.
    void TaskEnded(const tuk::JobPtr &job);
    // A progress report that was shown: fraction 0…1 and the queue line's text.
    void ProgressShown(const tuk::JobPtr &job, double fraction, const QString &detail);
    // The run is over; stopped when it ended by cancellation.
    void RunEnded(bool stopped);
    // The run that was stopped for closing has ended.
    void CloseRequested();
    // A task's output was placed and needs no review: the usage reporter counts it.
    void FileCompleted(const tuk::EncodeOptions &options);
    // Files are no longer being added, the hold was let go, or a stop was asked for: a run
    // waiting for one of them goes on.
    void WaitOver();
    // An active task's encode has ended, or the task itself: another one may be able to start.
    void ActiveTasksChanged();
    // Adding let a task go or ended, or a stop was asked for: a run waiting for more tasks
    // looks again.
    void ArrivalsChanged();
    // The hold was taken or let go: IsIdleOnHold may have changed.
    void HoldChanged();

private:
    struct Run;
    struct ActiveTask;

    // The steps of a run, in the order the loop takes them.
    std::shared_ptr<Run> BeginRun(const AppSettings &settings, const QString &ffmpeg,
                                  const QString &ffprobe, JobPtr onlyTask,
                                  std::optional<TrialRange> trial);
    // Until the run may start a task: not paused and not held. Throws OperationCanceled once
    // the run is stopped.
    QCoro::Task<> AwaitReadyAsync(std::shared_ptr<Run> run);
    // The first task the run may pick (eligible, through adding's checks) that it has not
    // attempted, or the run's only task; or null.
    JobPtr NextTask(const Run &run) const;
    // Files are still being added and the run has taken every task ready so far: it waits for
    // the next one instead of ending.
    bool MoreMayArrive(const Run &run) const;
    // Until adding lets a task go or ends. Throws OperationCanceled once the run is stopped.
    QCoro::Task<> AwaitArrivalAsync(std::shared_ptr<Run> run);
    // The active task whose files could include `source`, or null.
    static std::shared_ptr<ActiveTask> HolderOf(const Run &run, const QString &source);
    // How many encodes may run at once beside one with these options.
    static int SlotsFor(const Run &run, const EncodeOptions &options);
    // A task with these options may start now: fewer encodes than every active task allows, and
    // no more than one verification beside each encode.
    static bool HasSlotFor(const Run &run, const EncodeOptions &options);
    // Until an active task's encode or the task itself ends.
    QCoro::Task<> AwaitActiveChangeAsync();
    // Starts the task; it runs on by itself.
    void StartTask(std::shared_ptr<Run> run, JobPtr job);
    // A stop or an error that escaped a task goes on from the loop.
    static void GoOnFromEscaped(const Run &run);
    // Until the task (if any) has ended: its result, failure or stop is written.
    static QCoro::Task<> AwaitEndAsync(std::shared_ptr<ActiveTask> task);
    // Until every task the run holds has ended.
    static QCoro::Task<> AwaitHeldTasksAsync(std::shared_ptr<Run> run);
    void EndRun(Run &run, bool stopped);

    // Processes the task and writes its outcome; never throws: a stop or an escaped error is
    // handed to the run.
    QCoro::Task<> RunTaskAsync(std::shared_ptr<Run> run, std::shared_ptr<ActiveTask> task);
    QCoro::Task<> ProcessTaskAsync(std::shared_ptr<Run> run, std::shared_ptr<ActiveTask> task);
    // The one call of the encoder, on a worker, with the hooks that tie it to the run.
    QCoro::Task<EncodeResult> EncodeAsync(std::shared_ptr<Run> run,
                                          std::shared_ptr<ActiveTask> task);
    QCoro::Task<> WaitAtPausePointAsync(std::shared_ptr<Run> run);
    void PublishState();
    // The task's progress drives the queue line: it encodes, or it is the last task and nothing
    // encodes.
    static bool LeadsQueueLine(const Run &run, const ActiveTask &task);
    void OnProgress(const std::shared_ptr<Run> &run, const std::shared_ptr<ActiveTask> &task,
                    double fraction, const QString &detail, const QString &stage);

    Workspace &m_workspace;
    ReplacementArming &m_arming;
    bool m_running = false;
    bool m_trial = false;
    bool m_closeAfterStop = false;
    bool m_stampLogLines = false;
    std::shared_ptr<Run> m_run;
    RunSummary m_summary;
    QString m_holdReason;
};

} // namespace tuk
