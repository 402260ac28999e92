#include "app/DesktopIntegration.h"

#include "app/AppSession.h"

namespace tuk {

DesktopIntegration::DesktopIntegration(AppSession &session, std::function<bool()> windowIsActive,
                                       QObject *parent)
    : QObject(parent)
    , m_sleepGuard(session.Workspace(), m_inhibitor)
    , m_runNotifier(session.Workspace(), session.Runner(), m_notifier, std::move(windowIsActive))
{
    connect(&m_sleepGuard, &SleepGuard::Notice, this, &DesktopIntegration::Notice);
    connect(&m_notifier, &DesktopNotifier::Unavailable, this, &DesktopIntegration::Notice);
    connect(&m_runNotifier, &RunNotifier::RaiseRequested, this,
            &DesktopIntegration::RaiseRequested);
}

} // namespace tuk
