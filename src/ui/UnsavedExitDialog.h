// The could-not-save dialog of the exit flow: return to the program, or quit without saving.
#pragma once

#include "ui/Dialog.h"

#include <QCoroTask>

namespace tuk::ui {

class UnsavedExitDialog : public Dialog
{
    Q_OBJECT

public:
    enum Answer { Stay = 1, Quit };

    UnsavedExitDialog(QWidget *owner, const QString &message, const QString &settingsFilePath);
};

// True only for "不保存并退出"; Esc, the close box and "返回程序" all stay.
QCoro::Task<bool> ConfirmUnsavedExitAsync(QWidget *owner, QString message,
                                          QString settingsFilePath);

} // namespace tuk::ui
