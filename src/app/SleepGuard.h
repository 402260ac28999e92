// Keeps the machine awake while the queue runs: the lock is held while a run goes on and
// dropped when it pauses, ends or stops, or waits on a hold (the battery) with no task under way.
// Where the desktop cannot take it the run goes on, and the front end is told once.
#pragma once

#include <QObject>
#include <QString>

namespace tuk {

class QueueRunner;
class SleepInhibitor;
class Workspace;

class SleepGuard : public QObject
{
    Q_OBJECT

public:
    SleepGuard(Workspace &workspace, const QueueRunner &runner, SleepInhibitor &inhibitor,
               QObject *parent = nullptr);

signals:
    // The first problem met, for the log; later ones are the same story again.
    void Notice(const QString &text);

private:
    void Follow();

    Workspace &m_workspace;
    const QueueRunner &m_runner;
    SleepInhibitor &m_inhibitor;
    bool m_told = false;
};

} // namespace tuk
