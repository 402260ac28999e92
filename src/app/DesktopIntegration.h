// The window's ties to the desktop session while the queue runs: the machine kept awake,
// progress on the launcher, a notification at the end, the queue held while on battery and what
// follows the queue. One object the window owns; each concern is its own class.
#pragma once

#include "app/AfterQueueFlow.h"
#include "app/BatteryPause.h"
#include "app/RunNotifier.h"
#include "app/SleepGuard.h"
#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/PowerSource.h"
#include "platform/desktop/SleepInhibitor.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace tuk {

class AppSession;

class DesktopIntegration : public QObject
{
    Q_OBJECT

public:
    // `windowIsActive`: the user is looking at the window, so nothing needs telling.
    // `afterQueueSecond`: one second of the notice before a suspend or power-off.
    DesktopIntegration(AppSession &session, std::function<bool()> windowIsActive,
                       std::chrono::milliseconds afterQueueSecond = std::chrono::seconds(1),
                       QObject *parent = nullptr);

    AfterQueueFlow &AfterQueue() { return m_afterQueue; }

signals:
    // A line for the program's log (the desktop could not do something; the run goes on).
    void Notice(const QString &text);
    // The user clicked the end-of-run notification.
    void RaiseRequested();

private:
    SleepInhibitor m_inhibitor;
    SleepGuard m_sleepGuard;
    DesktopNotifier m_notifier;
    RunNotifier m_runNotifier;
    PowerSource m_power;
    BatteryPause m_batteryPause;
    AfterQueueFlow m_afterQueue;
};

} // namespace tuk
