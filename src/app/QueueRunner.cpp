// The queue runner: a coroutine on the UI thread around blocking encodes on workers.
#include "app/QueueRunner.h"

#include "app/ActiveTaskGate.h"
#include "app/Background.h"
#include "app/Detached.h"
#include "app/NextSignal.h"
#include "app/ReplacementArming.h"
#include "app/RunSettings.h"
#include "app/StoreStatistics.h"
#include "app/Workspace.h"
#include "core/ClaimedOutputs.h"
#include "core/EncodeRun.h"
#include "core/EncoderChoice.h"
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace tuk {

// Sources of the listed tasks whose source was not replaced, readable from any thread.
class SourceSnapshot
{
public:
    void Set(QStringList paths)
    {
        QMutexLocker lock(&m_lock);
        m_paths = std::move(paths);
    }
    QStringList Get() const
    {
        QMutexLocker lock(&m_lock);
        return m_paths;
    }

private:
    mutable QMutex m_lock;
    QStringList m_paths;
};

struct QueueRunner::Run
{
    std::stop_source stop;
    std::shared_ptr<RunControl> control = std::make_shared<RunControl>();
    PausableStopwatch stopwatch;
    // The only task of a run started for one task (a trial, or processing it alone), else null.
    JobPtr onlyTask;
    QSet<const MediaJob *> attempted;
    JobList attemptedAlive; // keeps identities unique for the run
    int processed = 0;
    int failed = 0;
    int needsReview = 0;
    int replaced = 0;
    // Left alone for too small a predicted saving.
    int skipped = 0;
    std::shared_ptr<ClaimedOutputs> claimed = std::make_shared<ClaimedOutputs>();
    std::shared_ptr<SourceSnapshot> sources = std::make_shared<SourceSnapshot>();
    EncoderService::EncoderTestCache encoders;
    std::unique_ptr<StoreStatistics> statistics;
    EncodeEnvironment environment;
    std::optional<TrialRange> trial;
    QList<QMetaObject::Connection> watches;
    // How many tasks encode at once as the user set it, or 0 to decide from each task's encoder.
    int parallel = 0;
    int cores = 1;
    // The tasks the run holds, the only record of them, in the order they started: those that
    // encode and those whose outputs are verified meanwhile. Each leaves when its task ends.
    QList<std::shared_ptr<ActiveTask>> active;
    // A stop or an error that escaped a task; the loop goes on from it at its next step.
    std::exception_ptr escaped;
};

// A task the run has started and not yet seen end. Its milestones are reached on the queue's
// thread only, where the run awaits them.
struct QueueRunner::ActiveTask
{
    ActiveTask()
    {
        encoded.start();
        done.start();
    }
    bool Ended() const { return done.future().isFinished(); }
    bool Encoding() const { return !encoded.future().isFinished(); }

    JobPtr job;
    std::shared_ptr<ActiveTaskGate> gate;
    // The gate of the task started just before this one, while that one is held, or null: this
    // one verifies after it has ended, so outputs are verified and placed in the queue's order.
    std::shared_ptr<ActiveTaskGate> preceding;
    // The gates of every task held when this one started: its destination waits for those
    // whose names could meet.
    QList<std::shared_ptr<ActiveTaskGate>> earlier;
    // How many encodes may run beside this one's (its encoder's share of the cores).
    int encodeSlots = 1;
    // Its latest encode progress, 0…1, for the queue's overall line.
    double fraction = 0;
    // Reached when its encoder has ended, or when the task ended before that.
    QPromise<void> encoded;
    // Reached when the task's result, failure or stop is written.
    QPromise<void> done;
    // Where the run's stopwatch stood when the task's processing began.
    double start = 0;
    // The task's state before a trial, put back when the trial ends.
    TaskStatus savedStatus;
    QString savedError;
};

namespace {

// QStringLiteral cannot appear in these coroutines: GCC 12 rejects its array in their frames.
QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

void Reach(QPromise<void> &milestone)
{
    if (!milestone.future().isFinished())
        milestone.finish();
}

QStringList CurrentSources(const TaskListModel &tasks)
{
    QStringList paths;
    paths.reserve(tasks.Count());
    for (const JobPtr &job : tasks.Jobs())
        if (!job->SourceReplaced())
            paths.append(job->Path());
    return paths;
}

} // namespace

QueueRunner::QueueRunner(Workspace &workspace, ReplacementArming &arming)
    : m_workspace(workspace)
    , m_arming(arming)
{ }

QueueRunner::~QueueRunner()
{
    if (m_run)
        m_run->stop.request_stop();
}

bool QueueRunner::IsPaused() const
{
    return m_run && m_run->control->IsPaused();
}

JobPtr QueueRunner::CurrentTask() const
{
    return m_run && !m_run->active.isEmpty() ? m_run->active.last()->job : nullptr;
}

double QueueRunner::TaskElapsedSeconds() const
{
    if (!m_run || m_run->active.isEmpty())
        return 0;
    return std::max(0.0, m_run->stopwatch.ElapsedSeconds() - m_run->active.last()->start);
}

QString QueueRunner::FormatRemainingEstimate(double elapsedSeconds, double fraction)
{
    const double e = elapsedSeconds;
    const double x = fraction;
    std::optional<double> remaining;
    if (x >= 1)
        remaining = 0.0;
    else if (x > 0 && e > 0 && std::isfinite(x))
        remaining = std::min((1 - x) * e / x, double(std::numeric_limits<qint64>::max() / 1000));
    if (!remaining || e < 1 || x < 0.005)
        return QCoreApplication::translate("QueueRunner", "正在估算剩余时间");
    const qint64 total = qint64(*remaining);
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 v) {
        return Text(u"%1").arg(v, 2, 10, QLatin1Char('0'));
    };
    if (hours >= 1)
        return QCoreApplication::translate("QueueRunner", "预计剩余 ") + QString::number(hours)
            + u':' + two(minutes) + u':' + two(seconds);
    return QCoreApplication::translate("QueueRunner", "预计剩余 ") + two(total / 60) + u':'
        + two(seconds);
}

void QueueRunner::PublishState()
{
    JobList held;
    if (m_run)
        for (auto task = m_run->active.crbegin(); task != m_run->active.crend(); ++task)
            held.append((*task)->job);
    m_workspace.SetRunState(m_running, IsPaused(), std::move(held));
}

QCoro::Task<> QueueRunner::StartOrPauseAsync()
{
    if (!m_running) {
        co_await RunJobsAsync();
        co_return;
    }
    TogglePause();
}

void QueueRunner::TogglePause()
{
    if (!m_run)
        return;
    // A failure to suspend or resume leaves the state as it was and reaches the caller.
    m_run->control->Toggle();
    PublishState();
    if (m_run->control->IsPaused()) {
        m_run->stopwatch.Stop();
        m_workspace.SetStatus(QCoreApplication::translate("QueueRunner", "已暂停"));
        m_workspace.SetQueueText(QCoreApplication::translate("QueueRunner", "已暂停 · ")
                                 + m_workspace.QueueText());
    } else {
        m_run->stopwatch.Start();
        m_workspace.SetStatus(QCoreApplication::translate("QueueRunner", "继续处理"));
    }
    m_workspace.RefreshSelection();
}

void QueueRunner::Stop()
{
    if (!m_run)
        return;
    m_run->stop.request_stop();
    m_workspace.SetStatus(QCoreApplication::translate("QueueRunner", "正在停止整个队列…"));
    emit WaitOver();
    emit ArrivalsChanged();
}

void QueueRunner::Hold(const QString &reason)
{
    const bool wasHeld = IsHeld();
    m_holdReason = reason;
    if (wasHeld && !IsHeld())
        emit WaitOver();
    if (wasHeld != IsHeld())
        emit HoldChanged();
}

bool QueueRunner::IsIdleOnHold() const
{
    return IsHeld() && m_run && m_run->active.isEmpty();
}

void QueueRunner::StopForClose()
{
    if (m_run)
        m_run->stop.request_stop();
    m_workspace.SetStatus(QCoreApplication::translate("QueueRunner", "正在停止，请稍候…"));
    m_closeAfterStop = true;
    emit WaitOver();
    emit ArrivalsChanged();
}

QCoro::Task<> QueueRunner::WaitAtPausePointAsync(std::shared_ptr<Run> run)
{
    if (run->control->IsPaused() || run->stop.stop_requested()) {
        std::shared_ptr<RunControl> control = run->control;
        std::stop_token token = run->stop.get_token();
        // Named, not a temporary: GCC 12 destroys a temporary inside a co_await expression
        // twice, and a second release of the token would free the run's stop state under it.
        auto wait = [control, token] {
            control->WaitWhilePaused(token);
        };
        QCoro::Task<> waiting = RunInBackground(std::move(wait));
        co_await std::move(waiting);
    }
}

// The run: its loop asks for the next task and starts it once an encode slot is free (fewer
// encodes than the run allows, and at most one verification beside each); the end of the run
// waits for every task it holds. Only this loop, between its awaits, decides which task starts;
// the tasks end by themselves (RunTaskAsync) and leave the run's record of what it holds.
QCoro::Task<> QueueRunner::RunJobsAsync(JobPtr onlyTask, std::optional<TrialRange> trial)
{
    // The queue may start while files are added (it takes each as its probe ends); a single
    // task is only run alone once the adding is over, as before.
    if (m_running || (onlyTask && m_workspace.IsAdding()))
        co_return;
    const AppSettings settings = m_workspace.Settings();
    const QString ffmpeg = ProcessRunner::FindTool(settings.Ffmpeg, Text(u"ffmpeg"));
    const QString ffprobe = ProcessRunner::FindTool(settings.Ffprobe, Text(u"ffprobe"));
    if (!onlyTask && !m_workspace.AnyReady())
        co_return;

    QPointer<QueueRunner> self(this);
    const std::shared_ptr<Run> run = BeginRun(settings, ffmpeg, ffprobe, onlyTask, trial);
    bool stopped = false;
    std::exception_ptr escaped;
    try {
        for (;;) {
            co_await AwaitReadyAsync(run);
            if (!self)
                co_return;
            GoOnFromEscaped(*run);
            const JobPtr job = NextTask(*run);
            if (!job && MoreMayArrive(*run)) {
                co_await AwaitArrivalAsync(run);
                if (!self)
                    co_return;
                continue;
            }
            if (!job)
                break;
            // A task whose source could be one of an active task's files waits for its end.
            if (const std::shared_ptr<ActiveTask> holder = HolderOf(*run, job->Path())) {
                co_await AwaitEndAsync(holder);
                if (!self)
                    co_return;
                GoOnFromEscaped(*run);
                continue; // the list may have changed meanwhile
            }
            if (!HasSlotFor(*run, job->Options())) {
                co_await AwaitActiveChangeAsync();
                if (!self)
                    co_return;
                GoOnFromEscaped(*run);
                continue;
            }
            StartTask(run, job);
        }
        // The closing summary waits for the last verification.
        co_await AwaitHeldTasksAsync(run);
        if (!self)
            co_return;
        GoOnFromEscaped(*run);
        if (!run->trial && run->skipped == 0)
            m_workspace.SetStatus(
                QCoreApplication::translate("QueueRunner",
                                            "处理结束：成功 %1，失败 %2，待检查 %3，已替换 %4。")
                    .arg(run->processed - run->failed - run->needsReview)
                    .arg(run->failed)
                    .arg(run->needsReview)
                    .arg(run->replaced));
        else if (!run->trial)
            m_workspace.SetStatus(
                QCoreApplication::translate(
                    "QueueRunner", "处理结束：成功 %1，失败 %2，待检查 %3，已替换 %4，已跳过 %5。")
                    .arg(run->processed - run->failed - run->needsReview - run->skipped)
                    .arg(run->failed)
                    .arg(run->needsReview)
                    .arg(run->replaced)
                    .arg(run->skipped));
    } catch (const OperationCanceled &) {
        stopped = true;
    } catch (...) {
        escaped = std::current_exception();
    }
    // A run that ends early stops the tasks it still holds and waits for them to end.
    if (!run->active.isEmpty())
        run->stop.request_stop();
    co_await AwaitHeldTasksAsync(run);
    if (!self)
        co_return;
    EndRun(*run, stopped);
    if (escaped)
        std::rethrow_exception(escaped);
}

std::shared_ptr<QueueRunner::Run> QueueRunner::BeginRun(const AppSettings &settings,
                                                        const QString &ffmpeg,
                                                        const QString &ffprobe, JobPtr onlyTask,
                                                        std::optional<TrialRange> trial)
{
    auto run = std::make_shared<Run>();
    run->onlyTask = std::move(onlyTask);
    run->trial = trial;
    run->stopwatch.Start();
    run->environment.Ffmpeg = ffmpeg;
    run->environment.Ffprobe = ffprobe;
    run->environment.Luts = LutFilesFrom(settings);
    run->environment.Variables = PathVariablesFrom(settings);
    // The encode holds the store through the run: it may finish after the window has gone.
    run->statistics = std::make_unique<StoreStatistics>(m_workspace.SharedStore());
    run->environment.Statistics = run->statistics.get();
    run->environment.SettingsDirectory = m_workspace.Store().Directory();
    run->environment.Encoders = &run->encoders;
    run->environment.StampLogLines = m_stampLogLines;
    run->environment.KeepDates = settings.KeepDates;
    run->environment.TrashOriginals = settings.TrashOriginals;
    run->parallel = std::max(0, settings.ParallelEncodes);
    run->cores = QThread::idealThreadCount();
    run->environment.KeepSubtitles = settings.KeepSubtitles;
    m_run = run;
    m_running = true;
    m_trial = trial.has_value();
    PublishState();

    TaskListModel &tasks = m_workspace.Tasks();
    // The source list the encode reads before committing follows the list while the run lasts.
    const auto updateSources = [run, &tasks] {
        run->sources->Set(CurrentSources(tasks));
    };
    updateSources();
    run->watches.append(connect(&tasks, &QAbstractItemModel::rowsInserted, this, updateSources));
    run->watches.append(connect(&tasks, &QAbstractItemModel::rowsRemoved, this, updateSources));
    run->watches.append(connect(&tasks, &QAbstractItemModel::modelReset, this, updateSources));
    run->watches.append(connect(&tasks, &QAbstractItemModel::dataChanged, this, updateSources));
    run->watches.append(
        connect(&m_workspace, &Workspace::AddingChanged, this, &QueueRunner::WaitOver));
    // A run that has taken every task ready so far hears of the next one through these.
    run->watches.append(
        connect(&m_workspace, &Workspace::TaskLetGo, this, &QueueRunner::ArrivalsChanged));
    run->watches.append(
        connect(&m_workspace, &Workspace::AddingChanged, this, &QueueRunner::ArrivalsChanged));

    m_workspace.RefreshSelection();
    m_workspace.SetProgress(0);
    m_workspace.SetQueueText(m_trial ? QCoreApplication::translate("QueueRunner", "正在准备试压…")
                                     : QCoreApplication::translate("QueueRunner", "正在准备编码…"));
    return run;
}

QCoro::Task<> QueueRunner::AwaitReadyAsync(std::shared_ptr<Run> run)
{
    QPointer<QueueRunner> self(this);
    co_await WaitAtPausePointAsync(run);
    while (self && IsHeld()) {
        if (IsHeld())
            m_workspace.SetStatus(m_holdReason);
        co_await NextSignal(this, &QueueRunner::WaitOver);
        if (!self)
            co_return;
        if (run->stop.stop_requested())
            throw OperationCanceled();
        co_await WaitAtPausePointAsync(run);
    }
}

JobPtr QueueRunner::NextTask(const Run &run) const
{
    if (run.onlyTask)
        return run.attempted.contains(run.onlyTask.get()) ? nullptr : run.onlyTask;
    for (const JobPtr &candidate : m_workspace.Tasks().Jobs())
        if (m_workspace.IsReady(*candidate) && !run.attempted.contains(candidate.get()))
            return candidate;
    return nullptr;
}

bool QueueRunner::MoreMayArrive(const Run &run) const
{
    return !run.onlyTask && m_workspace.IsAdding();
}

QCoro::Task<> QueueRunner::AwaitArrivalAsync(std::shared_ptr<Run> run)
{
    QPointer<QueueRunner> self(this);
    co_await NextSignal(this, &QueueRunner::ArrivalsChanged);
    if (self && run->stop.stop_requested())
        throw OperationCanceled();
}

std::shared_ptr<QueueRunner::ActiveTask> QueueRunner::HolderOf(const Run &run,
                                                               const QString &source)
{
    for (const std::shared_ptr<ActiveTask> &task : run.active)
        if (task->gate->MayCollide(source))
            return task;
    return nullptr;
}

int QueueRunner::SlotsFor(const Run &run, const EncodeOptions &options)
{
    if (run.parallel > 0)
        return run.parallel;
    return EncoderService::ParallelEncodes(options, run.encoders, run.cores);
}

bool QueueRunner::HasSlotFor(const Run &run, const EncodeOptions &options)
{
    int limit = SlotsFor(run, options);
    int encoding = 0;
    for (const std::shared_ptr<ActiveTask> &task : run.active) {
        limit = std::min(limit, task->encodeSlots);
        if (task->Encoding())
            ++encoding;
    }
    return encoding < limit && run.active.size() < 2 * limit;
}

QCoro::Task<> QueueRunner::AwaitActiveChangeAsync()
{
    co_await NextSignal(this, &QueueRunner::ActiveTasksChanged);
}

void QueueRunner::StartTask(std::shared_ptr<Run> run, JobPtr job)
{
    run->attempted.insert(job.get());
    run->attemptedAlive.append(job);
    const bool isTrial = run->trial.has_value();

    auto task = std::make_shared<ActiveTask>();
    task->job = job;
    task->gate = std::make_shared<ActiveTaskGate>(job->Path());
    task->start = run->stopwatch.ElapsedSeconds();
    task->encodeSlots = SlotsFor(*run, job->Options());
    for (const std::shared_ptr<ActiveTask> &held : std::as_const(run->active))
        task->earlier.append(held->gate);
    if (!run->active.isEmpty())
        task->preceding = run->active.last()->gate;
    run->active.append(task);
    PublishState();
    emit TaskStarted(job);
    m_workspace.SetProgress(0);
    m_workspace.SetQueueText(isTrial
                                 ? QCoreApplication::translate("QueueRunner", "正在准备试压…")
                                 : QCoreApplication::translate("QueueRunner", "正在准备当前文件…"));
    m_workspace.RefreshSelection();
    task->savedStatus = job->CurrentStatus();
    task->savedError = job->Error();
    job->Start(isTrial);

    // Runs on by itself; the loop hears of its milestones through ActiveTasksChanged.
    RunDetached(RunTaskAsync(run, task), m_workspace, "queue task");
}

void QueueRunner::GoOnFromEscaped(const Run &run)
{
    if (run.escaped)
        std::rethrow_exception(run.escaped);
}

QCoro::Task<> QueueRunner::AwaitEndAsync(std::shared_ptr<ActiveTask> task)
{
    if (!task)
        co_return;
    QFuture<void> milestone = task->done.future();
    co_await milestone;
}

QCoro::Task<> QueueRunner::AwaitHeldTasksAsync(std::shared_ptr<Run> run)
{
    // A copy: each task leaves the list as it ends.
    const QList<std::shared_ptr<ActiveTask>> held = run->active;
    for (const std::shared_ptr<ActiveTask> &task : held)
        co_await AwaitEndAsync(task);
}

void QueueRunner::EndRun(Run &run, bool stopped)
{
    if (stopped)
        m_workspace.SetStatus(
            QCoreApplication::translate("QueueRunner", "已停止整个队列，未完成的任务保留在列表"));
    for (const auto &watch : std::as_const(run.watches))
        disconnect(watch);
    m_running = false;
    m_trial = false;
    m_summary = {run.processed, run.failed, run.needsReview, run.replaced, stopped, run.skipped};
    run.stopwatch.Stop();
    m_run.reset();
    PublishState();
    m_workspace.RefreshSelection();
    emit RunEnded(stopped);
    if (m_closeAfterStop)
        emit CloseRequested();
}

QCoro::Task<> QueueRunner::RunTaskAsync(std::shared_ptr<Run> run, std::shared_ptr<ActiveTask> task)
{
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    std::exception_ptr outcome;
    try {
        co_await ProcessTaskAsync(run, task);
    } catch (...) {
        outcome = std::current_exception();
    }
    bool counted = true;
    if (outcome) {
        try {
            std::rethrow_exception(outcome);
        } catch (const OperationCanceled &) {
        } catch (...) {
            counted = false; // the run ends with this error
        }
        if (!run->escaped)
            run->escaped = outcome;
    }
    task->gate->End();
    run->active.removeOne(task);
    if (self) {
        if (run->trial)
            job->RestoreStatus(task->savedStatus, task->savedError);
        PublishState();
        m_workspace.RefreshSelection();
        if (counted) {
            ++run->processed;
            emit TaskEnded(job);
        }
    }
    Reach(task->encoded);
    Reach(task->done);
    if (self)
        emit ActiveTasksChanged();
}

QCoro::Task<> QueueRunner::ProcessTaskAsync(std::shared_ptr<Run> run,
                                            std::shared_ptr<ActiveTask> task)
{
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    const bool isTrial = run->trial.has_value();
    if (!isTrial && job->Options().ReplaceSource) {
        // No braced lists in coroutines: GCC 12 cannot keep their arrays in the frame.
        JobList only;
        only.append(job);
        co_await m_arming.WarnSpecialReplacementExtensionsAsync(only);
        if (!self)
            co_return;
    }
    co_await WaitAtPausePointAsync(run);
    if (!self)
        co_return;
    task->start = run->stopwatch.ElapsedSeconds();
    const EncodeOptions options = job->Options();
    // Dialogs are awaited outside the handlers: a catch block cannot suspend.
    std::optional<EncodeResult> outcome;
    std::exception_ptr failure;
    try {
        QCoro::Task<EncodeResult> encoding = EncodeAsync(run, task);
        outcome = co_await encoding;
    } catch (const OperationCanceled &) {
        if (self && !isTrial)
            job->MarkStopped();
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        ++run->failed;
        const QString message = FailureMessage(failure);
        if (isTrial) {
            co_await m_workspace.Dialogs().ShowMessageAsync(
                QCoreApplication::translate("QueueRunner", "试压失败"), message);
        } else {
            job->MarkFailed(message);
        }
        co_return;
    }
    const EncodeResult &result = *outcome;
    m_workspace.LearnEncoder(options, result.Encoder);
    if (LeadsQueueLine(*run, *task)) {
        m_workspace.SetProgress(100);
        m_workspace.SetQueueText(
            isTrial ? QCoreApplication::translate("QueueRunner", "100%  试压完成")
                    : QCoreApplication::translate("QueueRunner", "100%  当前文件处理完成"));
    }
    if (isTrial) {
        m_workspace.SetStatus(QCoreApplication::translate("QueueRunner", "试压完成：")
                              + result.Output);
        job->RestoreStatus(task->savedStatus, task->savedError);
        co_await m_workspace.Dialogs().ShowTrialResultAsync(result);
        co_return;
    }
    if (result.SkippedSaving) {
        ++run->skipped;
        job->Finish(result);
        m_workspace.SetStatus(result.Note);
        co_return;
    }
    if (result.SourceReplaced)
        ++run->replaced;
    if (result.NeedsReview)
        ++run->needsReview;
    job->Finish(result);
    m_workspace.SetStatus(result.Note);
    if (!result.NeedsReview)
        emit FileCompleted(options);
}

QCoro::Task<EncodeResult> QueueRunner::EncodeAsync(std::shared_ptr<Run> run,
                                                   std::shared_ptr<ActiveTask> task)
{
    // Reports come from worker threads; each is queued to this thread in order.
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    auto onProgress = [self, run, task](const EncodeProgress &progress) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, run, task, progress] {
                if (self)
                    self->OnProgress(run, task, progress.Fraction, progress.Detail, progress.Stage);
            },
            Qt::QueuedConnection);
    };
    auto onLogPath = [self, job](const QString &path) {
        QMetaObject::invokeMethod(
            self.data(), [job, path] { job->AttachLog(path); }, Qt::QueuedConnection);
    };
    const MediaInfo source = *job->Info();
    const EncodeOptions options = job->Options();
    const QStringList queued = run->sources->Get();
    std::shared_ptr<SourceSnapshot> sources = run->sources;
    const RunContext context {run->stop.get_token(), run->control.get()};
    // The task started before this one ends before this one's output is verified; each task held
    // when this one started ends before this one prepares a destination whose name could meet
    // its files.
    auto phases = std::make_shared<EncoderService::EncodePhases>();
    std::shared_ptr<ActiveTaskGate> gate = task->gate;
    std::shared_ptr<ActiveTaskGate> preceding = task->preceding;
    const QList<std::shared_ptr<ActiveTaskGate>> earlier = task->earlier;
    // Tasks encoding side by side plan their outputs in the order they started: each one knows
    // the plans of those before it when it plans its own.
    phases->AwaitDestination = [earlier, gate](const QString &planned, const RunContext &context) {
        bool waited = false;
        for (const std::shared_ptr<ActiveTaskGate> &other : earlier) {
            other->AwaitPlanned(context);
            if (other->HasEnded() || !other->MayCollide(planned))
                continue;
            other->AwaitEnd(context);
            waited = true;
        }
        gate->SetTarget(planned);
        return waited;
    };
    phases->EncodeEnded = [self, gate, task](const QString &target) {
        gate->SetTarget(target);
        QMetaObject::invokeMethod(
            self.data(),
            [self, task] {
                Reach(task->encoded);
                if (self)
                    emit self->ActiveTasksChanged();
            },
            Qt::QueuedConnection);
    };
    phases->AwaitVerification = [preceding](const RunContext &context) {
        if (preceding)
            preceding->AwaitEnd(context);
    };
    auto encode = [run, source, options, queued, sources, onProgress, onLogPath, context, phases] {
        const EncoderService::QueueRefresh refresh = [sources] {
            return sources->Get();
        };
        return EncoderService::Encode(
            {run->environment, source, options, queued, run->claimed.get(), run->trial, refresh},
            {onProgress, onLogPath, *phases}, context);
    };
    return RunInBackground(std::move(encode));
}

bool QueueRunner::LeadsQueueLine(const Run &run, const ActiveTask &task)
{
    if (task.Encoding())
        return true;
    const bool anyEncoding
        = std::any_of(run.active.cbegin(), run.active.cend(),
                      [](const std::shared_ptr<ActiveTask> &held) { return held->Encoding(); });
    return !anyEncoding && !run.active.isEmpty() && run.active.last().get() == &task;
}

void QueueRunner::OnProgress(const std::shared_ptr<Run> &run,
                             const std::shared_ptr<ActiveTask> &task, double fraction,
                             const QString &detail, const QString &stage)
{
    if (m_run != run || !run->active.contains(task) || run->control->IsPaused())
        return;
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const JobPtr &job = task->job;
    if (stage.isEmpty())
        job->ShowProgress(fraction, run->trial.has_value());
    else
        job->ShowStage(stage);
    // A task verified while others encode shows its phase in its own row only.
    if (!LeadsQueueLine(*run, *task))
        return;
    // The queue line shows the encodes together: their mean progress, timed from the earliest.
    task->fraction = fraction;
    double sum = 0;
    int leading = 0;
    double start = task->start;
    for (const std::shared_ptr<ActiveTask> &held : std::as_const(run->active)) {
        if (!LeadsQueueLine(*run, *held))
            continue;
        sum += held->fraction;
        ++leading;
        start = std::min(start, held->start);
    }
    const double overall = leading > 0 ? sum / leading : fraction;
    m_workspace.SetProgress(overall * 100);
    const double elapsed = run->stopwatch.ElapsedSeconds() - start;
    const QString text = QString::number(qRound(overall * 100)) + Text(u"%  ") + detail
        + QCoreApplication::translate("QueueRunner", "（")
        + FormatRemainingEstimate(elapsed, overall)
        + QCoreApplication::translate("QueueRunner", "）");
    m_workspace.SetQueueText(text);
    emit ProgressShown(job, fraction, text);
}

} // namespace tuk
