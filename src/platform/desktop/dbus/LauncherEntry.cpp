/*
 * Broadcasts the launcher icon's progress and task count as a Unity LauncherEntry Update signal on
 * the session bus, addressed to the tukpress desktop entry. Every call sends the whole state;
 * without a session bus nothing is sent.
 */
#include "platform/desktop/LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace tuk::LauncherEntry {

void Update(double progress, bool visible, int count)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/tukpress"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << QStringLiteral("application://tukpress.desktop")
           << QVariantMap {{QStringLiteral("progress"), progress},
                           {QStringLiteral("progress-visible"), visible},
                           {QStringLiteral("count"), qint64(count)},
                           {QStringLiteral("count-visible"), visible && count > 0}};
    bus.send(update);
}

} // namespace tuk::LauncherEntry
