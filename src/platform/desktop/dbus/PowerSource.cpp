// UPower's OnBattery property on the system bus: read once with Properties.Get, then followed
// through Properties.PropertiesChanged.
#include "platform/desktop/PowerSource.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

namespace tuk {

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString path = QStringLiteral("/org/freedesktop/UPower");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString onBatteryName = QStringLiteral("OnBattery");

} // namespace

PowerSource::PowerSource(QObject *parent)
    : QObject(parent)
{ }

void PowerSource::Watch()
{
    // m_watching is set before the bus is checked, so a Watch that failed is not retried by a
    // later call.
    if (m_watching)
        return;
    m_watching = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        emit Unavailable(
            tr("无法连接系统总线，不能得知是否使用电池：%1").arg(bus.lastError().message()));
        return;
    }
    // Subscribes before asking, so a change announced while the Get is pending is not missed.
    bus.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get
        = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    // Properties.Get takes the interface name, then the property; UPower's interface has the same
    // name as its service.
    get << service << onBatteryName;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (reply.isError()) {
                    // No daemon (a desktop machine, a container): mains power.
                    if (reply.error().type() != QDBusError::ServiceUnknown)
                        emit Unavailable(tr("无法读取电源状态：%1").arg(reply.error().message()));
                    return;
                }
                // Example: the Get was sent, then PropertiesChanged announced true; the later
                // reply saying false is dropped and OnBattery stays true.
                if (!m_announced)
                    Set(reply.value().variant().toBool());
            });
}

void PowerSource::OnPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                      const QStringList &invalidated)
{
    Q_UNUSED(invalidated);
    // Changes of other interfaces on that object, or without OnBattery among them, are ignored;
    // invalidated names are not read again.
    if (interface != service || !changed.contains(onBatteryName))
        return;
    m_announced = true;
    Set(changed.value(onBatteryName).toBool());
}

void PowerSource::Set(bool onBattery)
{
    // Emits only on a real change; since m_onBattery starts false, a first answer of false emits
    // nothing.
    if (onBattery == m_onBattery)
        return;
    m_onBattery = onBattery;
    emit OnBatteryChanged(onBattery);
}

} // namespace tuk
