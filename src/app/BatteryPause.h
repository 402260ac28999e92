// Holds the queue between tasks while the machine runs on its battery, when the user asked for
// it: the task under way finishes, the next one waits for mains power. Off by default; the
// status line says why the queue waits and when it goes on.
#pragma once

#include <QObject>
#include <QString>

namespace tuk {

class AppSession;
class PowerSource;
struct AppSettings;

class BatteryPause : public QObject
{
    Q_OBJECT

public:
    BatteryPause(AppSession &session, PowerSource &power, QObject *parent = nullptr);

    // The queue is held because of the battery.
    bool Holding() const { return m_holding; }

    // The status line while the queue waits for mains power.
    static QString WaitingText();

signals:
    // The power state cannot be read: a line for the log.
    void Notice(const QString &text);

private:
    void Follow();

    AppSession &m_session;
    PowerSource &m_power;
    bool m_enabled = false;
    bool m_holding = false;
};

} // namespace tuk
