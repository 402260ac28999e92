// The update dialog: the newer version, the running one and the release note, with "暂不更新"
// (Enter and Esc) and "立即更新", which opens the update page. At most one is open per window.
#pragma once

#include "online/TukServerData.h"
#include "ui/Dialog.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace tuk::ui {

class UpdateDialog : public Dialog
{
    Q_OBJECT

public:
    static constexpr int Later = 1;
    static constexpr int UpdateNow = 2;

    UpdateDialog(QWidget *owner, const TukServerData &answer, const QString &currentVersion);
};

// The window's one update dialog: asked again while it is open, it does nothing.
class UpdatePrompt : public QObject
{
    Q_OBJECT

public:
    // `openWeb` gets `pageUrl` when the user chooses "立即更新".
    UpdatePrompt(QWidget *owner, QString currentVersion, QString pageUrl,
                 std::function<void(const QString &url)> openWeb);

    bool IsOpen() const { return m_open; }
    // Shows the dialog unless one is open or the answer names no newer version; true when the
    // user chose "立即更新" (the page was handed to `openWeb`).
    QCoro::Task<bool> ShowAsync(TukServerData answer);

private:
    QPointer<QWidget> m_owner;
    QString m_currentVersion;
    QString m_pageUrl;
    std::function<void(const QString &)> m_openWeb;
    bool m_open = false;
};

} // namespace tuk::ui
