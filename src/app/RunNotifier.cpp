/*
 * Mirrors a workspace's queue run on the desktop. When the run state turns to running, Follow
 * resets the counters and counts the eligible tasks. The runner's progress and task-end signals
 * then feed ShowProgress, which writes a fraction that never goes backwards and a remaining count
 * to the launcher entry. At run end the launcher progress is hidden and, for a run that was not
 * stopped while the window is inactive, the notification Describe builds is sent. A trial run is
 * marked when it starts, so it never touches the launcher and never notifies.
 */
#include "app/RunNotifier.h"

#include "app/QueueRunner.h"
#include "app/Workspace.h"
#include "core/FormatSize.h"
#include "platform/desktop/LauncherEntry.h"

#include <algorithm>

namespace tuk {

RunNotifier::RunNotifier(Workspace &workspace, QueueRunner &runner, DesktopNotifier &notifier,
                         std::function<bool()> windowIsActive, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_runner(runner)
    , m_notifier(notifier)
    , m_windowIsActive(std::move(windowIsActive))
{
    connect(&workspace, &Workspace::RunStateChanged, this, &RunNotifier::Follow);
    connect(&runner, &QueueRunner::ProgressShown, this,
            [this](const JobPtr &, double fraction, const QString &) { ShowProgress(fraction); });
    // Every ended task counts, whatever its phase, so failures also lower the remaining count;
    // ShowProgress(0) then draws the queue at the boundary of the next task.
    connect(&runner, &QueueRunner::TaskEnded, this, [this](const JobPtr &job) {
        if (!m_inRun)
            return;
        ++m_ended;
        if (job->Phase() == TaskPhase::Finished)
            m_savedBytes += job->SourceBytes() - job->OutputBytes();
        ShowProgress(0);
    });
    connect(&runner, &QueueRunner::RunEnded, this, [this](bool stopped) {
        // std::exchange both tests and clears m_inRun, so a second RunEnded, or one for a run
        // never followed, does nothing; a trial returns only after the flag is cleared.
        if (!std::exchange(m_inRun, false) || m_trial)
            return;
        // Hides the launcher progress and badge, passing the last fraction shown.
        LauncherEntry::Update(m_shown, false, 0);
        // A stopped run was ended by someone at the window.
        if (!stopped && !m_windowIsActive())
            m_notifier.Notify(Describe(m_runner.LastSummary(), m_savedBytes));
    });
    connect(&notifier, &DesktopNotifier::Activated, this, &RunNotifier::RaiseRequested);
}

DesktopNotification RunNotifier::Describe(const RunSummary &summary, std::int64_t savedBytes)
{
    DesktopNotification notification;
    notification.Summary = tr("处理结束");
    // Files left alone for too small a saving are neither successes nor failures: said apart.
    notification.Body = (summary.Skipped > 0
                             ? tr("成功 %1，失败 %2，待检查 %3，已替换 %4，%5 个因节省不足已跳过。")
                             : tr("成功 %1，失败 %2，待检查 %3，已替换 %4。"))
                            .arg(summary.Successes())
                            .arg(summary.Failed)
                            .arg(summary.NeedsReview)
                            .arg(summary.Replaced);
    // Filled in a second step because only the longer text has a fifth placeholder.
    if (summary.Skipped > 0)
        notification.Body = notification.Body.arg(summary.Skipped);
    if (savedBytes > 0)
        notification.Body += u'\n' + tr("节省空间 %1").arg(FormatSize::Units(savedBytes));
    notification.Urgent = summary.Failed > 0 || summary.NeedsReview > 0;
    notification.DefaultAction = tr("显示窗口");
    return notification;
}

void RunNotifier::Follow()
{
    // RunStateChanged can fire more than once during a run; m_inRun keeps the counters from being
    // reset midway.
    if (!m_workspace.IsRunning() || m_inRun)
        return;
    m_inRun = true;
    m_trial = m_runner.IsTrial();
    m_ended = 0;
    m_shown = 0;
    m_savedBytes = 0;
    m_total = 0;
    for (const JobPtr &job : m_workspace.Tasks().Jobs())
        if (Workspace::IsEligible(*job))
            ++m_total;
    if (!m_trial)
        ShowProgress(0);
}

void RunNotifier::ShowProgress(double taskFraction)
{
    // With no eligible tasks m_total is 0, and returning here keeps the division below from
    // dividing by zero.
    if (!m_inRun || m_trial || m_total <= 0)
        return;
    // The encoding task's share of the whole queue; never backwards, as a dock would show it.
    const double whole = std::clamp((m_ended + taskFraction) / m_total, 0.0, 1.0);
    m_shown = std::max(m_shown, whole);
    // The remaining count is clamped at 0 in case more tasks end than were counted at the start.
    LauncherEntry::Update(m_shown, true, std::max(m_total - m_ended, 0));
}

} // namespace tuk
