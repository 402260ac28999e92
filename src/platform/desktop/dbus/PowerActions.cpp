// org.freedesktop.login1.Manager Suspend / PowerOff on the system bus, interactive false.
#include "platform/desktop/PowerActions.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QObject>

namespace tuk::PowerActions {

namespace {

// Shared by Suspend and PowerOff: an empty string means login1 accepted, any other string is a
// reason for the user; bus failures come back as text.
QCoro::Task<QString> Call(const QString &method)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return QObject::tr("无法连接系统总线：%1").arg(bus.lastError().message());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), method);
    // The only argument is login1's interactive flag; false means no password prompt is ever
    // raised.
    call << false;
    const QDBusMessage reply = co_await bus.asyncCall(call);
    if (reply.type() == QDBusMessage::ErrorMessage)
        co_return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    co_return QString();
}

} // namespace

QCoro::Task<QString> Suspend()
{
    return Call(QStringLiteral("Suspend"));
}

QCoro::Task<QString> PowerOff()
{
    return Call(QStringLiteral("PowerOff"));
}

} // namespace tuk::PowerActions
