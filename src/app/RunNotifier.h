// Tells the desktop how the queue goes while the user looks elsewhere: progress on the launcher
// icon during a run, and a notification when a run has gone to its end and the window is not
// the active one. Trials stay in the window.
#pragma once

#include "platform/desktop/DesktopNotifier.h"

#include <QObject>

#include <cstdint>
#include <functional>

namespace tuk {

class QueueRunner;
class Workspace;
struct RunSummary;

class RunNotifier : public QObject
{
    Q_OBJECT

public:
    RunNotifier(Workspace &workspace, QueueRunner &runner, DesktopNotifier &notifier,
                std::function<bool()> windowIsActive, QObject *parent = nullptr);

    // The notification of a run that ended with `summary`, `savedBytes` smaller than its sources.
    static DesktopNotification Describe(const RunSummary &summary, std::int64_t savedBytes);

signals:
    // The user clicked the notification: the window comes to the front.
    void RaiseRequested();

private:
    void Follow();
    void ShowProgress(double taskFraction);

    Workspace &m_workspace;
    QueueRunner &m_runner;
    DesktopNotifier &m_notifier;
    std::function<bool()> m_windowIsActive;
    bool m_inRun = false;
    bool m_trial = false;
    int m_total = 0;
    int m_ended = 0;
    double m_shown = 0;
    std::int64_t m_savedBytes = 0;
};

} // namespace tuk
