// Start event, footer notices and the update dialog.
#include "ui/OnlineNotices.h"

#include "app/UpdateNoticeView.h"
#include "online/SiteAddress.h"
#include "online/TukUsageReporter.h"
#include "storage/UsageStore.h"
#include "ui/Footer.h"
#include "ui/UpdateDialog.h"

namespace tuk::ui {

// Both this object and the prompt are given `owner`, so they go away with the window.
OnlineNotices::OnlineNotices(QWidget *owner, Footer &footer,
                             std::function<void(const QString &)> openWeb)
    : QObject(owner)
    , m_owner(owner)
    , m_footer(footer)
    , m_prompt(new UpdatePrompt(owner, UsageStore::CurrentVersion(), UpdatePageUrl(SiteUrl()),
                                std::move(openWeb)))
{ }

OnlineNotices::~OnlineNotices()
{
    // Stops the reporter if Dispose was not called already.
    Dispose();
}

QCoro::Task<> OnlineNotices::StartAsync(QString installId, bool debug)
{
    // While a reporter exists, further calls do nothing. After Dispose resets it, a new call
    // starts again.
    if (m_reporter)
        co_return;
    // `self` tells, after the await, whether this object was deleted meanwhile.
    QPointer<OnlineNotices> self(this);
    m_reporter = std::make_unique<TukUsageReporter>(installId, debug);
    const std::optional<TukServerData> answer = co_await m_reporter->RequestAsync(0);
    // The window may have closed while the answer was on its way: then nothing is applied.
    if (!self || !m_owner || !m_reporter)
        co_return;
    const UpdateNoticeView view = UpdateNoticeView::From(answer, UsageStore::CurrentVersion());
    m_footer.SetNotice(0, view.Notice1.Text, view.Notice1.Url);
    m_footer.SetNotice(1, view.Notice2.Text, view.Notice2.Url);
    m_footer.SetVersionText(view.VersionText, view.UpdatePending, view.VersionToolTip);
    // The answer is kept only while an update is pending, so ShowUpdateAsync does nothing
    // otherwise.
    m_pending = view.UpdatePending ? answer : std::nullopt;
    if (view.ForceUpdateDialog && answer)
        co_await m_prompt->ShowAsync(*answer);
}

void OnlineNotices::ReportCompletedFile(const EncodeOptions &options, const AppSettings &settings)
{
    if (!m_reporter)
        return;
    // Sends one report for each id the reporter derives from the options and settings.
    for (int modId : TukUsageReporter::CompletedFileModIds(options, settings))
        m_reporter->Report(modId);
}

QCoro::Task<> OnlineNotices::ShowUpdateAsync()
{
    if (m_pending)
        co_await m_prompt->ShowAsync(*m_pending);
}

void OnlineNotices::Dispose()
{
    if (m_reporter)
        m_reporter->Dispose();
    // The reset makes Started() false and makes a late StartAsync answer be dropped by its
    // `!m_reporter` check.
    m_reporter.reset();
}

} // namespace tuk::ui
