// Command-line reading of the desktop program.
#include "ui/StartupOptions.h"

#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tuk::ui {

StartupOptions StartupOptions::Parse(const QStringList &arguments)
{
    StartupOptions options;
    // The self-test form counts only as the whole argument list, the flag and one folder; any
    // other use of the flag falls through and is skipped below.
    if (arguments.size() == 2 && arguments.first() == QStringLiteral("--smoke-test")) {
        options.SmokeDirectory = PathTemplates::FullPath(arguments.at(1));
        return options;
    }
    // Arguments starting with "--", missing paths and folders are dropped without a word; the kept
    // files stay in command-line order.
    for (const QString &argument : arguments)
        if (!argument.startsWith(QStringLiteral("--")) && QFileInfo(argument).isFile())
            options.Files.append(PathTemplates::FullPath(argument));
    return options;
}

QString FailureText(const std::exception_ptr &error)
{
    QStringList lines;
    std::exception_ptr current = error;
    // Walks the cause chain: a TukError adds its message and hands on its cause, and any other
    // exception adds one line and ends the walk, since next stays null.
    while (current) {
        std::exception_ptr next;
        try {
            std::rethrow_exception(current);
        } catch (const TukError &e) {
            lines.append(e.message());
            next = e.cause();
        } catch (const std::exception &e) {
            lines.append(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            lines.append(QCoreApplication::translate("StartupOptions", "未知错误"));
        }
        current = next;
    }
    return lines.join(u'\n');
}

} // namespace tuk::ui
