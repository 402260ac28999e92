/*
 * Decides what happens after a queue run ends: the window's choice is in m_action, and
 * RunStateChanged notes at each run's start whether it is a trial and clears any notice left from
 * the last run. When the runner reports RunEnded, a trial or a None choice does nothing, and a
 * summary that AfterQueue::Refusal rejects only extends the status line. A Quit choice asks to
 * quit at once, while any other choice starts a countdown of NoticeSeconds ticks on m_timer. Each
 * Tick lowers m_secondsLeft, and at zero it hands the pending action to PerformAsync, run
 * detached. A positive m_secondsLeft is the whole countdown state, and every path that ends it
 * resets the timer, m_secondsLeft and m_pending together and then emits CountdownChanged.
 */
#include "app/AfterQueueFlow.h"

#include "app/Detached.h"
#include "app/QueueRunner.h"
#include "app/Workspace.h"

#include <QCoreApplication>
#include <QPointer>

namespace tuk {

AfterQueueFlow::AfterQueueFlow(Workspace &workspace, QueueRunner &runner,
                               std::chrono::milliseconds second, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_runner(runner)
{
    // One timer interval is one second of the notice, so a test that passes a shorter `second`
    // runs the whole countdown faster.
    m_timer.setInterval(second);
    connect(&m_timer, &QTimer::timeout, this, &AfterQueueFlow::Tick);
    // RunStateChanged compares the new state with m_running to catch the moment a run starts.
    connect(&workspace, &Workspace::RunStateChanged, this, &AfterQueueFlow::RunStateChanged);
    connect(&runner, &QueueRunner::RunEnded, this, &AfterQueueFlow::RunEnded);
}

QString AfterQueueFlow::Label(AfterQueueAction action)
{
    switch (action) {
    case AfterQueueAction::None:
        return QCoreApplication::translate("AfterQueueFlow", "不执行操作");
    case AfterQueueAction::Quit:
        return QCoreApplication::translate("AfterQueueFlow", "退出 TukPress");
    case AfterQueueAction::Suspend:
        return QCoreApplication::translate("AfterQueueFlow", "休眠");
    case AfterQueueAction::PowerOff:
        return QCoreApplication::translate("AfterQueueFlow", "关机");
    }
    // Reached only by a value that no case above handles; it gets an empty label.
    return {};
}

void AfterQueueFlow::SetAction(AfterQueueAction action)
{
    // Setting the same choice again emits nothing.
    if (action == m_action)
        return;
    m_action = action;
    emit ActionChanged(action);
}

QString AfterQueueFlow::NoticeText() const
{
    if (!CountingDown())
        return {};
    // Any pending action other than PowerOff gets the suspend wording.
    return m_pending == AfterQueueAction::PowerOff
        ? QCoreApplication::translate("AfterQueueFlow", "队列已完成，%1 秒后关机。")
              .arg(m_secondsLeft)
        : QCoreApplication::translate("AfterQueueFlow", "队列已完成，%1 秒后休眠。")
              .arg(m_secondsLeft);
}

void AfterQueueFlow::Cancel()
{
    if (!CountingDown())
        return;
    m_timer.stop();
    m_secondsLeft = 0;
    m_pending = AfterQueueAction::None;
    // The new status replaces the whole line; m_action is left as it was, so the next run uses the
    // same choice.
    m_workspace.SetStatus(
        QCoreApplication::translate("AfterQueueFlow", "已取消队列结束后的操作。"));
    emit CountdownChanged();
}

void AfterQueueFlow::RunStateChanged()
{
    const bool running = m_workspace.IsRunning();
    // Only the change from idle to running acts here; the trial flag is read at that point, so
    // RunEnded judges the run that actually ended.
    if (running && !m_running) {
        m_trialRun = m_runner.IsTrial();
        // A new run makes the notice of the last one moot.
        if (CountingDown()) {
            m_timer.stop();
            m_secondsLeft = 0;
            m_pending = AfterQueueAction::None;
            emit CountdownChanged();
        }
    }
    m_running = running;
}

void AfterQueueFlow::RunEnded(bool stopped)
{
    if (m_action == AfterQueueAction::None || m_trialRun)
        return;
    RunSummary summary = m_runner.LastSummary();
    // A stop reported by the signal counts even when the summary itself does not record one.
    summary.Stopped = summary.Stopped || stopped;
    const QString refusal = AfterQueue::Refusal(summary);
    if (!refusal.isEmpty()) {
        // The refusal is added after the current status, so the run's own result stays visible.
        m_workspace.SetStatus(m_workspace.StatusText() + QStringLiteral(" ") + refusal);
        return;
    }
    if (m_action == AfterQueueAction::Quit) {
        emit QuitRequested();
        return;
    }
    // Setting m_secondsLeft to NoticeSeconds makes CountingDown() true; with one-second ticks, the
    // machine powers off or suspends 60 s later.
    m_pending = m_action;
    m_secondsLeft = NoticeSeconds;
    m_timer.start();
    emit CountdownChanged();
}

void AfterQueueFlow::Tick()
{
    // Guards against a tick that arrives after Cancel or a new run has already ended the
    // countdown.
    if (!CountingDown()) {
        m_timer.stop();
        return;
    }
    // Starting from 60, ticks 1 to 59 show 59 down to 1, and the 60th tick reaches 0 and performs
    // the action.
    --m_secondsLeft;
    if (m_secondsLeft > 0) {
        emit CountdownChanged();
        return;
    }
    m_timer.stop();
    // m_pending is cleared before the signal, so listeners already see CountingDown() as false and
    // an empty NoticeText().
    const AfterQueueAction action = std::exchange(m_pending, AfterQueueAction::None);
    emit CountdownChanged();
    RunDetached(PerformAsync(action), m_workspace, "the action after the queue");
}

QCoro::Task<> AfterQueueFlow::PerformAsync(AfterQueueAction action)
{
    // The flow may be destroyed while the power request is awaited; the QPointer detects this, so
    // no member is touched afterwards.
    QPointer<AfterQueueFlow> self(this);
    const QString failure = co_await AfterQueue::PerformPowerAction(action);
    if (!self)
        co_return;
    if (!failure.isEmpty())
        m_workspace.SetStatus(
            QCoreApplication::translate("AfterQueueFlow", "无法执行队列结束后的操作：") + failure);
    else
        m_workspace.SetStatus(action == AfterQueueAction::PowerOff
                                  ? QCoreApplication::translate("AfterQueueFlow", "已请求关机。")
                                  : QCoreApplication::translate("AfterQueueFlow", "已请求休眠。"));
}

} // namespace tuk
