// The window's "队列结束后" choice and what follows a run: TukPress quits, or after a minute's
// notice the user can cancel, the machine suspends or powers off. Only a run that went to its end
// with nothing to review leads there (AfterQueue::Refusal); otherwise the status line says why
// not. A trial encode is no run of the queue and leads nowhere.
#pragma once

#include "app/AfterQueue.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace tuk {

class QueueRunner;
class Workspace;

class AfterQueueFlow : public QObject
{
    Q_OBJECT

public:
    // `second`: how long one second of the notice lasts (a test makes it shorter).
    AfterQueueFlow(Workspace &workspace, QueueRunner &runner,
                   std::chrono::milliseconds second = std::chrono::seconds(1),
                   QObject *parent = nullptr);

    static constexpr int NoticeSeconds = 60;

    AfterQueueAction Action() const { return m_action; }
    void SetAction(AfterQueueAction action);
    // The menu's text for each choice.
    static QString Label(AfterQueueAction action);

    // A suspend or power-off notice is counting down.
    bool CountingDown() const { return m_secondsLeft > 0; }
    int SecondsLeft() const { return m_secondsLeft; }
    // "将在 N 秒后休眠" while counting down.
    QString NoticeText() const;
    // The user changed their mind: nothing happens, the choice stays for the next run.
    void Cancel();

signals:
    void ActionChanged(tuk::AfterQueueAction action);
    // The notice appeared, counted one second down or went away (SecondsLeft() is then 0).
    void CountdownChanged();
    // The choice was "quit" and the run went to its end.
    void QuitRequested();

private:
    void RunStateChanged();
    void RunEnded(bool stopped);
    void Tick();
    QCoro::Task<> PerformAsync(AfterQueueAction action);

    Workspace &m_workspace;
    QueueRunner &m_runner;
    AfterQueueAction m_action = AfterQueueAction::None;
    // The action the notice counts down to.
    AfterQueueAction m_pending = AfterQueueAction::None;
    int m_secondsLeft = 0;
    bool m_running = false;
    bool m_trialRun = false;
    QTimer m_timer;
};

} // namespace tuk
