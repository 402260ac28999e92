// The window's ties to the desktop session while the queue runs: the machine kept awake,
// progress on the launcher and a notification at the end. One object the window owns; each
// concern is its own class.
#pragma once

#include "app/RunNotifier.h"
#include "app/SleepGuard.h"
#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/SleepInhibitor.h"

#include <QObject>

#include <functional>

namespace tuk {

class AppSession;

class DesktopIntegration : public QObject
{
    Q_OBJECT

public:
    // `windowIsActive`: the user is looking at the window, so nothing needs telling.
    DesktopIntegration(AppSession &session, std::function<bool()> windowIsActive,
                       QObject *parent = nullptr);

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
};

} // namespace tuk
