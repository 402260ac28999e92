// The app layer's dialogs shown as the window's dialogs, owned by the main window.
#pragma once

#include "app/Prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tuk::ui {

class WindowPrompts : public Prompts
{
public:
    explicit WindowPrompts(QWidget *owner);

    QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation confirmation) override;
    QCoro::Task<> ShowMessageAsync(QString title, QString message) override;
    QCoro::Task<> ShowTrialResultAsync(const EncodeResult &result) override;

    // How a trial result is shown; set by the window once its trial pieces exist.
    std::function<QCoro::Task<>(const EncodeResult &)> TrialResult;

private:
    QPointer<QWidget> m_owner;
};

} // namespace tuk::ui
