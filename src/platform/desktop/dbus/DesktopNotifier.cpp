// org.freedesktop.Notifications.Notify on the session bus, named after the desktop entry so the
// desktop groups it with the program; the default action comes back as ActionInvoked.
#include "platform/desktop/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tuk {

namespace {

// The same name serves as the bus service and as the interface of both the Notify call and the
// ActionInvoked signal.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The "urgency" hint's values that org.freedesktop.Notifications servers understand.
constexpr uchar normalUrgency = 1;
constexpr uchar criticalUrgency = 2;

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
{ }

void DesktopNotifier::Notify(const DesktopNotification &notification)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        emit Unavailable(tr("无法连接会话总线，不能发送桌面通知。"));
        return;
    }
    // Subscribes to ActionInvoked on the first notification; connect's result is kept, so a failed
    // subscription is tried again by the next Notify.
    if (!m_listening)
        m_listening = bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                                  SLOT(OnActionInvoked(uint, QString)));
    QStringList actions;
    // Actions go as key and label pairs; the key "default" is the one OnActionInvoked matches.
    if (!notification.DefaultAction.isEmpty())
        actions << QStringLiteral("default") << notification.DefaultAction;
    const QVariantMap hints {
        {QStringLiteral("desktop-entry"), QStringLiteral("tukpress")},
        {QStringLiteral("urgency"),
         QVariant::fromValue(notification.Urgent ? criticalUrgency : normalUrgency)},
    };
    QDBusMessage notify
        = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // Arguments in the order the server's Notify takes: app name, replaces-id 0 (a new
    // notification), icon, summary, body, actions, hints and expire timeout -1 (the server's
    // default).
    notify << QStringLiteral("TukPress") << uint(0) << QStringLiteral("tukpress")
           << notification.Summary << notification.Body << actions << hints << int(-1);
    // The call never blocks; the watcher, a child of this object, delivers the reply later and
    // deletes itself.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isError())
                    emit Unavailable(tr("桌面通知没有发出：%1").arg(reply.error().message()));
                else
                    m_lastId = reply.value();
            });
}

void DesktopNotifier::OnActionInvoked(uint id, const QString &action)
{
    // Id 0 is ruled out because m_lastId is 0 until the first reply arrives.
    if (id != 0 && id == m_lastId && action == QStringLiteral("default"))
        emit Activated();
}

} // namespace tuk
