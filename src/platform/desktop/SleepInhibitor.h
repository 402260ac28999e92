// Keeps the machine from suspending or idling while work runs unattended. Both the session
// manager and the desktop portal are asked: on some desktops only one of the two is honoured.
// Every request is asynchronous; a missing bus or service never blocks or fails the caller.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tuk {

class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    explicit SleepInhibitor(QObject *parent = nullptr);
    // Releases what is held; a process that dies holds nothing either (the session manager's
    // lock is a file descriptor, the portal's ends with the bus connection).
    ~SleepInhibitor() override;

    // Asks for the lock, `reason` shown by the desktop; nothing when already held.
    void Hold(const QString &reason);
    void Release();
    bool IsHeld() const;

signals:
    // One of the services could not be asked or refused: a line for the log.
    void Unavailable(const QString &problem);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tuk
