// Notifications on the desktop (the freedesktop.org notification server). Sending never blocks
// and never fails the caller: a desktop without a server shows nothing.
#pragma once

#include <QObject>
#include <QString>

namespace tuk {

struct DesktopNotification
{
    QString Summary;
    QString Body;
    // Shown with critical urgency: the user has something to look at.
    bool Urgent = false;
    // The label of the default action (clicking the notification); empty for none.
    QString DefaultAction;
};

class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    void Notify(const DesktopNotification &notification);

signals:
    // The user chose the default action of the last notification sent.
    void Activated();
    // The notification could not be sent: a line for the log.
    void Unavailable(const QString &problem);

private slots:
    // A bus signal reaches only a slot named by its signature (QtDBus has no functor connect).
    void OnActionInvoked(uint id, const QString &action);

private:
    uint m_lastId = 0;
    bool m_listening = false;
};

} // namespace tuk
