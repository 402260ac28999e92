// The update dialog and its one-at-a-time guard.
#include "ui/UpdateDialog.h"

#include "app/UpdateNoticeView.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/WrapText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

UpdateDialog::UpdateDialog(QWidget *owner, const TukServerData &answer,
                           const QString &currentVersion)
    : Dialog(owner, tr("发现新版本"), 300)
{
    // Narrower than the frame's usual minimum.
    setMinimumWidth(420);
    resize(420, height());
    // Every text shown comes from UpdateDialogTexts::From, built from the server answer and the
    // running version.
    const UpdateDialogTexts texts = UpdateDialogTexts::From(answer, currentVersion);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(16);
    stack->setContentsMargins(24, 24, 24, 24);
    QLabel *heading = Heading(texts.Heading, true);
    heading->setObjectName(QStringLiteral("update-heading"));
    stack->addWidget(heading);
    stack->addWidget(Text(texts.Current, 14, colors::AppSecondary));
    auto *message = new WrapText(texts.Message, 14, colors::AppSecondary);
    message->setObjectName(QStringLiteral("update-message"));
    message->SetSelectable(true);
    stack->addWidget(message);
    stack->addStretch(1);

    GlyphButton *later = AnswerButton(tr("暂不更新"), Later);
    // Later is the default and "立即更新" is not auto-default, so Enter answers Later even while
    // "立即更新" has the focus.
    later->setDefault(true);
    GlyphButton *now = AnswerButton(tr("立即更新"), UpdateNow, QStringLiteral("primary"));
    now->setAutoDefault(false);
    SetBody(content, {later, now});
}

UpdatePrompt::UpdatePrompt(QWidget *owner, QString currentVersion, QString pageUrl,
                           std::function<void(const QString &)> openWeb)
    : QObject(owner)
    , m_owner(owner)
    , m_currentVersion(std::move(currentVersion))
    , m_pageUrl(std::move(pageUrl))
    , m_openWeb(std::move(openWeb))
{ }

QCoro::Task<bool> UpdatePrompt::ShowAsync(TukServerData answer)
{
    // No dialog when one is already open or the answer names no newer version.
    if (m_open || !answer.LatestVersion)
        co_return false;
    // Set before the await, so a second call while the dialog is up returns false at once.
    m_open = true;
    // The QPointer tells whether the prompt was destroyed while the dialog was awaited.
    QPointer<UpdatePrompt> self(this);
    const int choice
        = co_await ShowDialogAsync(new UpdateDialog(m_owner, answer, m_currentVersion));
    // A destroyed prompt touches none of its members and reports false.
    if (!self)
        co_return false;
    // Cleared before the choice is checked, so every way of closing frees the guard.
    m_open = false;
    if (choice != UpdateDialog::UpdateNow)
        co_return false;
    // With no openWeb the page is not opened, yet the call still returns true for "立即更新".
    if (m_openWeb)
        m_openWeb(m_pageUrl);
    co_return true;
}

} // namespace tuk::ui
