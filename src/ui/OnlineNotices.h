// The window's side of the web service on a normal start: the usage reporter's life, the
// answer of its start event shown in the footer, and the update dialog.
#pragma once

#include "core/EncodeOptions.h"
#include "online/TukServerData.h"
#include "storage/AppSettings.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tuk {
class TukUsageReporter;
}

namespace tuk::ui {

class Footer;
class UpdatePrompt;

class OnlineNotices : public QObject
{
    Q_OBJECT

public:
    // `openWeb` opens the update page ("立即更新").
    OnlineNotices(QWidget *owner, Footer &footer, std::function<void(const QString &)> openWeb);
    ~OnlineNotices() override;

    // Creates the reporter and applies the answer of its start event to the footer, and opens
    // the update dialog when the answer asks for it. Nothing is sent without a site address.
    QCoro::Task<> StartAsync(QString installId, bool debug);
    // The events of a task whose output was placed (never trials or tasks needing review).
    void ReportCompletedFile(const EncodeOptions &options, const AppSettings &settings);
    // The version text was clicked while an update is pending.
    QCoro::Task<> ShowUpdateAsync();
    // The window has closed: the reporter stops at once; nothing is waited for.
    void Dispose();
    bool Started() const { return m_reporter != nullptr; }

private:
    QPointer<QWidget> m_owner;
    Footer &m_footer;
    std::unique_ptr<TukUsageReporter> m_reporter;
    // A child of the owner, like this object.
    UpdatePrompt *m_prompt;
    std::optional<TukServerData> m_pending;
};

} // namespace tuk::ui
