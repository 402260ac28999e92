/*
 * Drives the sleep inhibitor from the run state. The constructor connects run-state, hold and
 * active-task changes to Follow and calls it once, so a run already under way is covered. Follow
 * releases the lock when no run is going, the run is paused or it idles on hold; otherwise it
 * takes the lock once, naming the pending files. Inhibitor problems become a single Notice.
 */
#include "app/SleepGuard.h"

#include "app/QueueRunner.h"
#include "app/Workspace.h"
#include "platform/desktop/SleepInhibitor.h"

namespace tuk {

SleepGuard::SleepGuard(Workspace &workspace, const QueueRunner &runner, SleepInhibitor &inhibitor,
                       QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_runner(runner)
    , m_inhibitor(inhibitor)
{
    connect(&workspace, &Workspace::RunStateChanged, this, &SleepGuard::Follow);
    connect(&runner, &QueueRunner::HoldChanged, this, &SleepGuard::Follow);
    connect(&runner, &QueueRunner::ActiveTasksChanged, this, &SleepGuard::Follow);
    connect(&inhibitor, &SleepInhibitor::Unavailable, this, [this](const QString &problem) {
        // m_told lets only the first problem reach Notice.
        if (std::exchange(m_told, true))
            return;
        emit Notice(tr("%1；处理照常进行，但系统可能在此期间休眠。").arg(problem));
    });
    Follow();
}

void SleepGuard::Follow()
{
    if (!m_workspace.IsRunning() || m_workspace.IsPaused() || m_runner.IsIdleOnHold()) {
        m_inhibitor.Release();
        return;
    }
    // While the lock is held its reason is not renewed, so the count stays as first taken.
    if (m_inhibitor.IsHeld())
        return;
    // Files still being probed count too: the run takes them as they arrive.
    const RunFlags flags = m_workspace.Flags();
    int pending = 0;
    for (const JobPtr &job : m_workspace.Tasks().Jobs())
        if (Workspace::IsEligible(*job)
            || (flags.IsArriving(job.get()) && job->Kind() != StatusKind::Error))
            ++pending;
    // At least 1, so the reason never counts zero files.
    m_inhibitor.Hold(tr("正在压缩 %n 个文件", nullptr, std::max(pending, 1)));
}

} // namespace tuk
