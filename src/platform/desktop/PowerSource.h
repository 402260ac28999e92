// Whether the machine runs on its battery, from the power daemon (UPower), followed as it
// changes. A machine without the daemon or without a battery counts as on mains power.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tuk {

class PowerSource : public QObject
{
    Q_OBJECT

public:
    explicit PowerSource(QObject *parent = nullptr);

    // Starts following the daemon: asks for the state once and listens for its changes. Calling
    // it again does nothing.
    void Watch();
    bool OnBattery() const { return m_onBattery; }

signals:
    void OnBatteryChanged(bool onBattery);
    // The daemon could not be asked: a line for the log.
    void Unavailable(const QString &problem);

private slots:
    // A bus signal reaches only a slot named by its signature (QtDBus has no functor connect).
    void OnPropertiesChanged(const QString &interface, const QVariantMap &changed,
                             const QStringList &invalidated);

private:
    void Set(bool onBattery);

    bool m_onBattery = false;
    bool m_watching = false;
    // A change the daemon announced wins over the answer to an earlier question.
    bool m_announced = false;
};

} // namespace tuk
