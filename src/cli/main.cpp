// tukpress-cli: the headless front end for scripted batch runs on the same app layer.
#include "app/InterfaceLanguage.h"
#include "cli/CheckUpdateCommand.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "core/BuildConfig.h"
#include "platform/TukError.h"

#include <QCoreApplication>

namespace {

// Usage problems exit with 2, other caught errors with 1. Help and version exit with 0, and
// commands return their own codes.
constexpr int exitUsage = 2;

} // namespace

int main(int argc, char **argv)
{
    // The interface language is installed before the Console is made and before any translated
    // text is produced.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TukPress"));
    QCoreApplication::setApplicationVersion(tuk::build::version());
    tuk::app::InstallInterfaceLanguage(app, tuk::app::ChooseInterfaceLanguage());
    tuk::cli::Console console;
    const QStringList args = app.arguments().mid(1);
    // With no arguments, help goes to standard error with exit 2, unlike --help, which prints to
    // standard output and exits 0.
    if (args.isEmpty()) {
        console.Err(tuk::cli::HelpText());
        return exitUsage;
    }
    // After "--" every argument is a file, even one named like an option.
    const QStringList options = args.mid(0, args.indexOf(QStringLiteral("--")));
    // --help and --version are checked before parsing, so they work even when other options would
    // be refused.
    if (options.contains(QStringLiteral("--help"))) {
        console.Out(tuk::cli::HelpText());
        return 0;
    }
    if (options.contains(QStringLiteral("--version"))) {
        console.Out(QStringLiteral("tukpress-cli ") + tuk::build::version() + QStringLiteral(" (")
                    + tuk::build::timestamp() + u')');
        return 0;
    }
    try {
        // The full list, including everything after "--", goes to ParseCommandLine.
        const tuk::cli::CliOptions options = tuk::cli::ParseCommandLine(args);
        const QString &command = options.Command;
        if (command == QStringLiteral("check-update"))
            return tuk::cli::CheckUpdateCommand(options, console);
        if (command == QStringLiteral("probe"))
            return tuk::cli::ProbeCommand(options, console);
        if (command == QStringLiteral("args"))
            return tuk::cli::ArgsCommand(options, console);
        if (command == QStringLiteral("run"))
            return tuk::cli::RunCommand(options, console);
        if (command == QStringLiteral("stats"))
            return tuk::cli::StatsCommand(options, console);
        if (command == QStringLiteral("presets"))
            return tuk::cli::PresetsCommand(options, console);
        if (command == QStringLiteral("recover"))
            return tuk::cli::RecoverCommand(options, console);
        if (command == QStringLiteral("search"))
            return tuk::cli::SearchCommand(options, console);
        // A command name matching none of the above is a usage error and ends with exit 2.
        throw tuk::cli::UsageError(QCoreApplication::translate("main", "未知的命令：") + command);
    } catch (const tuk::cli::UsageError &e) {
        console.Err(e.message());
        return exitUsage;
    } catch (const tuk::TukError &e) {
        console.Err(e.message());
        return 1;
    } catch (const std::exception &e) {
        console.Err(QString::fromUtf8(e.what()));
        return 1;
    }
}
