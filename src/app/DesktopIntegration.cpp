/*
 * Builds the desktop helpers for one session and gathers their log lines and the notification
 * click into this object's two signals.
 */
#include "app/DesktopIntegration.h"

#include "app/AppSession.h"

namespace tuk {

// Members are built in declaration order, so the inhibitor, notifier and power source already
// exist when the sleep guard, run notifier and battery pause are handed them.
DesktopIntegration::DesktopIntegration(AppSession &session, std::function<bool()> windowIsActive,
                                       std::chrono::milliseconds afterQueueSecond, QObject *parent)
    : QObject(parent)
    , m_sleepGuard(session.Workspace(), session.Runner(), m_inhibitor)
    , m_runNotifier(session.Workspace(), session.Runner(), m_notifier, std::move(windowIsActive))
    , m_batteryPause(session, m_power)
    , m_afterQueue(session.Workspace(), session.Runner(), afterQueueSecond)
{
    connect(&m_batteryPause, &BatteryPause::Notice, this, &DesktopIntegration::Notice);
    connect(&m_sleepGuard, &SleepGuard::Notice, this, &DesktopIntegration::Notice);
    connect(&m_notifier, &DesktopNotifier::Unavailable, this, &DesktopIntegration::Notice);
    connect(&m_runNotifier, &RunNotifier::RaiseRequested, this,
            &DesktopIntegration::RaiseRequested);
}

} // namespace tuk
