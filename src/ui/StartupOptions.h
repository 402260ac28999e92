// What the program's command line asks for: the self-test folder ("--smoke-test DIR" exactly),
// else files to add as if they had been dropped on the window.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tuk::ui {

struct StartupOptions
{
    std::optional<QString> SmokeDirectory;
    QStringList Files;

    // `arguments` without the program name.
    static StartupOptions Parse(const QStringList &arguments);
};

// The failure's full text as the self-test writes it: the message, then each cause's.
QString FailureText(const std::exception_ptr &error);

} // namespace tuk::ui
