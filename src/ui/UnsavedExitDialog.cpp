// The could-not-save dialog.
#include "ui/UnsavedExitDialog.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Stack.h"
#include "ui/WrapText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

UnsavedExitDialog::UnsavedExitDialog(QWidget *owner, const QString &message,
                                     const QString &settingsFilePath)
    : Dialog(owner, tr("配置保存失败"), 320)
{
    auto *content = new QWidget;
    QVBoxLayout *stack = VerticalStack(content, 12, 24);
    stack->addWidget(Heading(tr("无法保存退出信息"), true));
    auto *failure = new WrapText(message, 14, colors::AppSecondary);
    failure->setObjectName(QStringLiteral("unsaved-exit-message"));
    // The message and the settings file path are selectable so they can be copied.
    failure->SetSelectable(true);
    stack->addWidget(failure);
    auto *file = new WrapText(settingsFilePath, 12, colors::AppSecondary);
    file->setObjectName(QStringLiteral("unsaved-exit-file"));
    file->SetSelectable(true);
    stack->addWidget(file);
    stack->addStretch(1);

    // Staying is the safe answer, so Enter gives it too (Esc already does).
    GlyphButton *stay = AnswerButton(tr("返回程序"), Stay);
    stay->setAutoDefault(true);
    stay->setDefault(true);
    // Not auto-default, so tabbing to quit does not make Enter quit.
    GlyphButton *quit = AnswerButton(tr("不保存并退出"), Quit);
    quit->setAutoDefault(false);
    SetBody(content, {stay, quit});
    // Stay starts with the focus, so the first key press acts on staying.
    stay->setFocus();
}

QCoro::Task<bool> ConfirmUnsavedExitAsync(QWidget *owner, QString message, QString settingsFilePath)
{
    const int answer
        = co_await ShowDialogAsync(new UnsavedExitDialog(owner, message, settingsFilePath));
    // Only the Quit answer gives true; Stay or any other code that ShowDialogAsync yields gives
    // false.
    co_return answer == UnsavedExitDialog::Quit;
}

} // namespace tuk::ui
