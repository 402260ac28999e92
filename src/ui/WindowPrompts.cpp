// Window dialogs behind the app layer's prompts.
#include "ui/WindowPrompts.h"

#include "core/EncodeResult.h"
#include "ui/Blocks.h"
#include "ui/Dialog.h"
#include "ui/GlyphButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// Answer codes given to the dialog's buttons; ConfirmReplacementAsync treats any answer other than
// `confirmed` as a refusal.
constexpr int confirmed = 1;
constexpr int cancelled = 2;

// Builds the dialog without showing it; the caller shows it and waits for the answer.
Dialog *ReplacementDialog(QWidget *owner, const ReplacementConfirmation &confirmation)
{
    // The folders the results go to need room of their own.
    const int height = confirmation.DestinationNote().isEmpty() ? 440 : 540;
    // The dialog is 440 pixels tall, or 540 when there is a destination note to show.
    auto *dialog
        = new Dialog(owner, QCoreApplication::translate("Prompts", "确认替换原文件"), height);
    dialog->setObjectName(QStringLiteral("replacement-confirmation"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(16);
    layout->setContentsMargins(24, 24, 24, 24);
    QLabel *heading = Heading(QCoreApplication::translate("Prompts", "永久删除原文件？"), true);
    // The heading is coloured through the WindowText role of its own palette, so only this label
    // turns red.
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, colors::Danger);
    heading->setPalette(red);
    layout->addWidget(heading);
    layout->addWidget(Text(confirmation.Body(), 14, colors::AppSecondary));
    QLabel *paths = Text(confirmation.PathList(), 12, colors::AppSecondary);
    // Object names let the paths and destination labels be found by name.
    paths->setObjectName(QStringLiteral("replacement-paths"));
    layout->addWidget(paths);
    // The note is added under the same empty check that chose the height, so the extra 100 pixels
    // appear only with the note.
    if (const QString destinations = confirmation.DestinationNote(); !destinations.isEmpty()) {
        QLabel *note = Text(destinations, 12, colors::Danger);
        note->setObjectName(QStringLiteral("replacement-destinations"));
        layout->addWidget(note);
    }
    layout->addWidget(Text(ReplacementConfirmation::Warning(), 12, colors::AppSecondary));
    // The stretch keeps the texts at the top when the dialog is taller than they need.
    layout->addStretch(1);
    GlyphButton *cancel
        = dialog->AnswerButton(QCoreApplication::translate("Prompts", "取消"), cancelled);
    GlyphButton *confirm
        = dialog->AnswerButton(QCoreApplication::translate("Prompts", "确认替换原文件"), confirmed,
                               QStringLiteral("danger"));
    // Enter answers like Esc: a destructive choice is never the default.
    cancel->setDefault(true);
    // Both settings are needed: the confirm button gets autoDefault off so taking focus does not
    // make it the button that Enter presses.
    cancel->setAutoDefault(true);
    confirm->setAutoDefault(false);
    // The buttons are handed over in this order, cancel first.
    dialog->SetBody(content, {cancel, confirm});
    return dialog;
}

} // namespace

WindowPrompts::WindowPrompts(QWidget *owner)
    : m_owner(owner)
{ }

QCoro::Task<bool> WindowPrompts::ConfirmReplacementAsync(ReplacementConfirmation confirmation)
{
    // The dialog is created here with the owner as parent; the answer code decides the result.
    const int answer = co_await ShowDialogAsync(ReplacementDialog(m_owner, confirmation));
    co_return answer == confirmed;
}

QCoro::Task<> WindowPrompts::ShowMessageAsync(QString title, QString message)
{
    co_await ui::ShowMessageAsync(m_owner, title, message);
}

QCoro::Task<> WindowPrompts::ShowTrialResultAsync(const EncodeResult &result)
{
    // A TrialResult set by the window takes over completely; otherwise a plain message shows the
    // output path as its text.
    if (TrialResult) {
        co_await TrialResult(result);
        co_return;
    }
    co_await ui::ShowMessageAsync(m_owner, QCoreApplication::translate("Prompts", "试压完成"),
                                  result.Output);
}

} // namespace tuk::ui
