// The queue runner: a coroutine on the UI thread around blocking encodes on workers.
#include "app/QueueRunner.h"

#include "app/ActiveTaskGate.h"
#include "app/Background.h"
#include "app/ReplacementArming.h"
#include "app/RunSettings.h"
#include "app/StoreStatistics.h"
#include "app/Workspace.h"
#include "core/ClaimedOutputs.h"
#include "core/EncodeRun.h"
#include "core/ProcessRunner.h"
#include "core/RunControl.h"
#include "platform/TukError.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPointer>
#include <QPromise>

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
    QSet<const MediaJob *> attempted;
    JobList attemptedAlive; // keeps identities unique for the run
    int processed = 0;
    int failed = 0;
    int needsReview = 0;
    int replaced = 0;
    std::shared_ptr<ClaimedOutputs> claimed = std::make_shared<ClaimedOutputs>();
    std::shared_ptr<SourceSnapshot> sources = std::make_shared<SourceSnapshot>();
    EncoderService::EncoderTestCache encoders;
    std::unique_ptr<StoreStatistics> statistics;
    EncodeEnvironment environment;
    std::optional<TrialRange> trial;
    double taskStart = 0;
    // The task's state before a trial, put back when the trial ends.
    TaskStatus savedStatus;
    QString savedError;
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

    JobPtr job;
    std::shared_ptr<ActiveTaskGate> gate;
    // The gate of the task verified while this one encodes, or null.
    std::shared_ptr<ActiveTaskGate> preceding;
    // Reached when its encoder has ended, or when the task ended before that.
    QPromise<void> encoded;
    // Reached when the task's result, failure or stop is written.
    QPromise<void> done;
    // A stop (OperationCanceled) or an error that escaped the task.
    std::exception_ptr outcome;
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
        if (!job->SourceReplaced)
            paths.append(job->Path);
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

void QueueRunner::RestoreSaved(const Run &run, MediaJob &job)
{
    job.RestoreStatus(run.savedStatus, run.savedError);
}

bool QueueRunner::IsPaused() const
{
    return m_run && m_run->control->IsPaused();
}

double QueueRunner::TaskElapsedSeconds() const
{
    if (!m_run || !m_current)
        return 0;
    return std::max(0.0, m_run->stopwatch.ElapsedSeconds() - m_run->taskStart);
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
        return Text(u"正在估算剩余时间");
    const qint64 total = qint64(*remaining);
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    const auto two = [](qint64 v) {
        return Text(u"%1").arg(v, 2, 10, QLatin1Char('0'));
    };
    if (hours >= 1)
        return Text(u"预计剩余 ") + QString::number(hours) + u':' + two(minutes) + u':'
            + two(seconds);
    return Text(u"预计剩余 ") + two(total / 60) + u':' + two(seconds);
}

void QueueRunner::PublishState()
{
    m_workspace.SetRunState(m_running, IsPaused(), m_current, m_verifying);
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
        m_workspace.SetStatus(Text(u"已暂停"));
        m_workspace.SetQueueText(Text(u"已暂停 · ") + m_workspace.QueueText());
    } else {
        m_run->stopwatch.Start();
        m_workspace.SetStatus(Text(u"继续处理"));
    }
    m_workspace.RefreshSelection();
}

void QueueRunner::Stop()
{
    if (!m_run)
        return;
    m_run->stop.request_stop();
    m_workspace.SetStatus(Text(u"正在停止整个队列…"));
}

void QueueRunner::StopForClose()
{
    if (m_run)
        m_run->stop.request_stop();
    m_workspace.SetStatus(Text(u"正在停止，请稍候…"));
    m_closeAfterStop = true;
}

QCoro::Task<> QueueRunner::WaitAtPausePointAsync(std::shared_ptr<Run> run)
{
    if (run->control->IsPaused() || run->stop.stop_requested()) {
        std::shared_ptr<RunControl> control = run->control;
        std::stop_token token = run->stop.get_token();
        co_await RunInBackground([control, token] { control->WaitAsync(token); });
    }
}

QCoro::Task<> QueueRunner::RunJobsAsync(JobPtr onlyTask, std::optional<TrialRange> trial)
{
    if (m_running || m_workspace.IsAdding())
        co_return;
    const AppSettings settings = m_workspace.Settings();
    const QString ffmpeg = ProcessRunner::FindTool(settings.Ffmpeg, Text(u"ffmpeg"));
    const QString ffprobe = ProcessRunner::FindTool(settings.Ffprobe, Text(u"ffprobe"));
    if (!onlyTask && !m_workspace.AnyEligible())
        co_return;

    QPointer<QueueRunner> self(this);
    auto run = std::make_shared<Run>();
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
    m_run = run;
    m_running = true;
    m_trial = trial.has_value();
    PublishState();
    const bool isTrial = m_trial;
    TaskListModel &tasks = m_workspace.Tasks();
    // The source list the encode reads before committing follows the list while the run lasts.
    const auto updateSources = [run, &tasks] {
        run->sources->Set(CurrentSources(tasks));
    };
    updateSources();
    QList<QMetaObject::Connection> watches;
    watches.append(connect(&tasks, &QAbstractItemModel::rowsInserted, this, updateSources));
    watches.append(connect(&tasks, &QAbstractItemModel::rowsRemoved, this, updateSources));
    watches.append(connect(&tasks, &QAbstractItemModel::modelReset, this, updateSources));
    watches.append(connect(&tasks, &QAbstractItemModel::dataChanged, this, updateSources));

    m_workspace.RefreshSelection();
    m_workspace.SetProgress(0);
    m_workspace.SetQueueText(isTrial ? Text(u"正在准备试压…") : Text(u"正在准备编码…"));

    bool stopped = false;
    std::exception_ptr escaped;
    // Tasks started and not yet awaited to their end: at most the verified one and the encoded one.
    QList<std::shared_ptr<ActiveTask>> active;
    try {
        for (;;) {
            co_await WaitAtPausePointAsync(run);
            if (!self)
                co_return;
            if (m_workspace.IsAdding()) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                if (!self)
                    co_return;
                if (run->stop.stop_requested())
                    throw OperationCanceled();
                continue;
            }
            // A verified task that ended during those waits is done with.
            if (!active.isEmpty() && active.last()->Ended()) {
                const std::shared_ptr<ActiveTask> ended = active.takeLast();
                if (ended->outcome)
                    std::rethrow_exception(ended->outcome);
            }
            JobPtr job;
            if (onlyTask) {
                job = onlyTask;
            } else {
                for (const JobPtr &candidate : tasks.Jobs()) {
                    if (Workspace::IsEligible(*candidate)
                        && !run->attempted.contains(candidate.get())) {
                        job = candidate;
                        break;
                    }
                }
            }
            if (!job || run->attempted.contains(job.get()))
                break;
            // A task whose source could be one of the verified task's files waits for it to end.
            if (!active.isEmpty() && active.last()->gate->MayCollide(job->Path)) {
                const std::shared_ptr<ActiveTask> previous = active.takeLast();
                co_await FinishTaskAsync(previous);
                if (!self)
                    co_return;
                continue; // the list may have changed meanwhile
            }
            run->attempted.insert(job.get());
            run->attemptedAlive.append(job);

            auto task = std::make_shared<ActiveTask>();
            task->job = job;
            task->gate = std::make_shared<ActiveTaskGate>(job->Path);
            if (!active.isEmpty()) {
                task->preceding = active.last()->gate;
                m_verifying = active.last()->job;
            }
            m_current = job;
            PublishState();
            emit TaskStarted(job);
            m_workspace.SetProgress(0);
            m_workspace.SetQueueText(isTrial ? Text(u"正在准备试压…") : Text(u"正在准备当前文件…"));
            m_workspace.RefreshSelection();
            run->savedStatus = job->CurrentStatus();
            run->savedError = job->Error;
            job->MarkPreparing(isTrial);
            job->Refresh();

            active.append(task);
            {
                // Runs on by itself; its end is awaited through the task's flags.
                QCoro::Task<> processing = RunTaskAsync(run, task);
            }
            co_await AwaitTaskAsync(task, false);
            if (!self)
                co_return;
            // The next task starts only once the verified one has ended.
            while (active.size() > 1 || (!active.isEmpty() && active.first()->Ended())) {
                const std::shared_ptr<ActiveTask> earlier = active.takeFirst();
                co_await FinishTaskAsync(earlier);
                if (!self)
                    co_return;
            }
        }
        // The closing summary waits for the last verification.
        while (!active.isEmpty()) {
            const std::shared_ptr<ActiveTask> last = active.takeFirst();
            co_await FinishTaskAsync(last);
            if (!self)
                co_return;
        }
        if (!isTrial) {
            const int successes = run->processed - run->failed - run->needsReview;
            m_workspace.SetStatus(Text(u"处理结束：成功 %1，失败 %2，待检查 %3，已替换 %4。")
                                      .arg(successes)
                                      .arg(run->failed)
                                      .arg(run->needsReview)
                                      .arg(run->replaced));
        }
    } catch (const OperationCanceled &) {
        stopped = true;
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!self)
        co_return;
    // A run that ends early stops the task still active and waits for it to end.
    if (!active.isEmpty())
        run->stop.request_stop();
    while (!active.isEmpty()) {
        const std::shared_ptr<ActiveTask> left = active.takeFirst();
        co_await AwaitTaskAsync(left, true);
        if (!self)
            co_return;
    }
    if (stopped)
        m_workspace.SetStatus(Text(u"已停止整个队列，未完成的任务保留在列表"));
    if (!self)
        co_return;
    for (const auto &watch : std::as_const(watches))
        disconnect(watch);
    m_current.reset();
    m_verifying.reset();
    m_running = false;
    m_trial = false;
    m_summary = {run->processed, run->failed, run->needsReview, run->replaced, stopped};
    run->stopwatch.Stop();
    m_run.reset();
    PublishState();
    m_workspace.RefreshSelection();
    emit RunEnded(stopped);
    if (m_closeAfterStop)
        emit CloseRequested();
    if (escaped)
        std::rethrow_exception(escaped);
}

QCoro::Task<> QueueRunner::AwaitTaskAsync(std::shared_ptr<ActiveTask> task, bool untilEnd)
{
    QFuture<void> milestone = untilEnd ? task->done.future() : task->encoded.future();
    co_await milestone;
}

QCoro::Task<> QueueRunner::FinishTaskAsync(std::shared_ptr<ActiveTask> task)
{
    co_await AwaitTaskAsync(task, true);
    if (task->outcome)
        std::rethrow_exception(task->outcome);
}

QCoro::Task<> QueueRunner::RunTaskAsync(std::shared_ptr<Run> run, std::shared_ptr<ActiveTask> task)
{
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    try {
        co_await ProcessTaskAsync(run, task);
    } catch (...) {
        task->outcome = std::current_exception();
    }
    bool counted = true;
    if (task->outcome) {
        try {
            std::rethrow_exception(task->outcome);
        } catch (const OperationCanceled &) {
        } catch (...) {
            counted = false; // the run ends with this error
        }
    }
    task->gate->End();
    if (self) {
        if (run->trial)
            RestoreSaved(*run, *job);
        if (m_current == job)
            m_current.reset();
        if (m_verifying == job)
            m_verifying.reset();
        PublishState();
        job->Refresh();
        m_workspace.RefreshSelection();
        if (counted) {
            ++run->processed;
            emit TaskEnded(job);
        }
    }
    Reach(task->encoded);
    Reach(task->done);
}

QCoro::Task<> QueueRunner::ProcessTaskAsync(std::shared_ptr<Run> run,
                                            std::shared_ptr<ActiveTask> task)
{
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    const bool isTrial = run->trial.has_value();
    if (!isTrial && job->Options.ReplaceSource) {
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
    run->taskStart = run->stopwatch.ElapsedSeconds();
    const EncodeOptions options = job->Options;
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
            co_await m_workspace.Dialogs().ShowMessageAsync(Text(u"试压失败"), message);
        } else {
            job->MarkFailed(message);
        }
        co_return;
    }
    const EncodeResult &result = *outcome;
    m_workspace.LearnEncoder(options, result.Encoder);
    if (m_current == job) {
        m_workspace.SetProgress(100);
        m_workspace.SetQueueText(isTrial ? Text(u"100%  试压完成")
                                         : Text(u"100%  当前文件处理完成"));
    }
    if (isTrial) {
        m_workspace.SetStatus(Text(u"试压完成：") + result.Output);
        RestoreSaved(*run, *job);
        job->Refresh();
        co_await m_workspace.Dialogs().ShowTrialResultAsync(result);
        co_return;
    }
    if (result.SourceReplaced)
        ++run->replaced;
    if (result.NeedsReview)
        ++run->needsReview;
    job->MarkFinished(result);
    m_workspace.SetStatus(result.Note);
    job->Refresh();
    if (!result.NeedsReview)
        emit FileCompleted(options);
}

QCoro::Task<EncodeResult> QueueRunner::EncodeAsync(std::shared_ptr<Run> run,
                                                   std::shared_ptr<ActiveTask> task)
{
    // Reports come from worker threads; each is queued to this thread in order.
    QPointer<QueueRunner> self(this);
    const JobPtr job = task->job;
    auto onProgress = [self, run, job](const EncodeProgress &progress) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, run, job, progress] {
                if (self)
                    self->OnProgress(run, job, progress.Fraction, progress.Detail);
            },
            Qt::QueuedConnection);
    };
    auto onLogPath = [self, job](const QString &path) {
        QMetaObject::invokeMethod(
            self.data(), [job, path] { job->LogPath = path; }, Qt::QueuedConnection);
    };
    const MediaInfo source = *job->Info;
    const EncodeOptions options = job->Options;
    const QStringList queued = run->sources->Get();
    std::shared_ptr<SourceSnapshot> sources = run->sources;
    const RunContext context {run->stop.get_token(), run->control.get()};
    // The task verified meanwhile ends before this one's output is verified, and before this one
    // prepares a destination whose name could meet its files.
    auto phases = std::make_shared<EncoderService::EncodePhases>();
    std::shared_ptr<ActiveTaskGate> gate = task->gate;
    std::shared_ptr<ActiveTaskGate> preceding = task->preceding;
    phases->AwaitDestination = [preceding](const QString &planned, const RunContext &context) {
        if (!preceding || preceding->HasEnded() || !preceding->MayCollide(planned))
            return false;
        preceding->AwaitEnd(context);
        return true;
    };
    phases->EncodeEnded = [self, gate, task](const QString &target) {
        gate->SetTarget(target);
        QMetaObject::invokeMethod(
            self.data(), [task] { Reach(task->encoded); }, Qt::QueuedConnection);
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

void QueueRunner::OnProgress(const std::shared_ptr<Run> &run, const JobPtr &job, double fraction,
                             const QString &detail)
{
    if (m_run != run || (m_current != job && m_verifying != job) || run->control->IsPaused())
        return;
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (m_current != job) {
        // The verified task shows its phase in its own row only.
        job->ShowProgress(fraction, run->trial.has_value());
        job->Refresh();
        return;
    }
    m_workspace.SetProgress(fraction * 100);
    job->ShowProgress(fraction, run->trial.has_value());
    job->Refresh();
    const double elapsed = run->stopwatch.ElapsedSeconds() - run->taskStart;
    const QString text = QString::number(qRound(fraction * 100)) + Text(u"%  ") + detail
        + Text(u"（") + FormatRemainingEstimate(elapsed, fraction) + Text(u"）");
    m_workspace.SetQueueText(text);
    emit ProgressShown(job, fraction, text);
}

} // namespace tuk
