// The lock through systemd-logind (Manager.Inhibit on the system bus, held as the file
// descriptor it returns) and through org.freedesktop.portal.Inhibit on the session bus (held
// as the request object it returns, ended by closing that).
#include "platform/desktop/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

namespace tuk {

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
// The portal's flags: 4 suspend, 8 idle.
constexpr uint portalSuspendAndIdle = 4 | 8;

} // namespace

struct SleepInhibitor::State
{
    bool held = false;
    // Replies to a request older than the last Hold or Release are let go at once.
    quint64 generation = 0;
    QDBusUnixFileDescriptor loginLock;
    QString portalRequest;
};

namespace {

void ClosePortalRequest(const QString &request)
{
    if (request.isEmpty())
        return;
    QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        portalService, request, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Close")));
}

} // namespace

SleepInhibitor::SleepInhibitor(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<State>())
{ }

SleepInhibitor::~SleepInhibitor()
{
    Release();
}

bool SleepInhibitor::IsHeld() const
{
    return m_state->held;
}

void SleepInhibitor::Hold(const QString &reason)
{
    if (m_state->held)
        return;
    m_state->held = true;
    const quint64 generation = ++m_state->generation;
    const std::shared_ptr<State> state = m_state;

    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) {
        emit Unavailable(
            tr("无法连接系统总线，不能阻止系统休眠：%1").arg(system.lastError().message()));
    } else {
        QDBusMessage inhibit = QDBusMessage::createMethodCall(
            loginService, QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        inhibit << QStringLiteral("sleep:idle") << QStringLiteral("TukPress") << reason
                << QStringLiteral("block");
        auto *watcher = new QDBusPendingCallWatcher(system.asyncCall(inhibit), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, state, generation](QDBusPendingCallWatcher *call) {
                    call->deleteLater();
                    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
                    if (reply.isError()) {
                        emit Unavailable(
                            tr("系统的会话管理器没有阻止休眠：%1").arg(reply.error().message()));
                        return;
                    }
                    // A lock that arrives after its release closes here, with the reply.
                    if (state->generation == generation)
                        state->loginLock = reply.value();
                });
    }

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    inhibit << QString() << portalSuspendAndIdle
            << QVariantMap {{QStringLiteral("reason"), reason}};
    auto *watcher = new QDBusPendingCallWatcher(session.asyncCall(inhibit), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, state, generation](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (reply.isError()) {
                    // Desktops without the portal are common; the session manager still holds.
                    if (reply.error().type() != QDBusError::ServiceUnknown)
                        emit Unavailable(
                            tr("桌面门户没有阻止休眠：%1").arg(reply.error().message()));
                    return;
                }
                const QString request = reply.value().path();
                if (state->generation == generation)
                    state->portalRequest = request;
                else
                    ClosePortalRequest(request);
            });
}

void SleepInhibitor::Release()
{
    ++m_state->generation;
    m_state->held = false;
    // Closing the descriptor is what ends the session manager's lock.
    m_state->loginLock = QDBusUnixFileDescriptor();
    ClosePortalRequest(std::exchange(m_state->portalRequest, QString()));
}

} // namespace tuk
