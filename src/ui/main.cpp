// tukpress: the desktop window. "--smoke-test DIR" runs the self-test with its settings in
// DIR/data; files given on the command line are added as if dropped on the window.
#include "ui/AppStyle.h"
#include "ui/ConfigErrorWindow.h"
#include "ui/MainWindow.h"
#include "ui/StartupOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

// Qt aborts without a display; say what to do instead.
bool DisplayMissing()
{
    // Only an unset platform or an X11 or Wayland one needs a display variable; any other platform
    // is let through.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    // The display counts as missing only when both variables are empty.
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void WriteSmokeFailure(const QString &directory, const QString &text)
{
    // The directory is created first, so the failure can be written to a folder that does not
    // exist yet.
    QDir().mkpath(directory);
    QFile file(QDir(directory).filePath(QStringLiteral("native-failure.txt")));
    // Truncate replaces an earlier failure file, and the text is prefixed with the stage.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((QStringLiteral("Stage: startup\n") + text).toUtf8());
}

} // namespace

int main(int argc, char **argv)
{
    // Checked before QApplication exists, since building it is where Qt would abort without a
    // display.
    if (DisplayMissing()) {
        std::fputs(
            "tukpress: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY "
            "都未设置）。请在桌面会话中运行，"
            "或用 xvfb-run ./scripts/run 在虚拟显示上运行，或改用命令行程序 tukpress-cli。\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TukPress"));
    // Qt's own debug and info logging is turned off.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
    tuk::ui::ApplyAppStyle(app);

    // mid(1) drops the program name before parsing.
    const tuk::ui::StartupOptions startup = tuk::ui::StartupOptions::Parse(app.arguments().mid(1));
    tuk::ui::MainWindowOptions options;
    options.RegisterOpen = true;
    options.SmokeDirectory = startup.SmokeDirectory;
    // A smoke test keeps its settings under its own directory.
    if (startup.SmokeDirectory)
        options.SettingsDirectory = QDir(*startup.SmokeDirectory).filePath(QStringLiteral("data"));

    std::unique_ptr<tuk::ui::MainWindow> window;
    std::unique_ptr<tuk::ui::ConfigErrorWindow> configError;
    try {
        // Building the window can throw, for example on settings that cannot load.
        window = std::make_unique<tuk::ui::MainWindow>(options);
    } catch (...) {
        const QString text = tuk::ui::FailureText(std::current_exception());
        // A smoke test writes the failure and exits with 1 without showing anything.
        if (startup.SmokeDirectory) {
            WriteSmokeFailure(*startup.SmokeDirectory, text);
            return 1;
        }
        // Otherwise the error window is shown and the event loop runs so the failure can be read.
        configError = std::make_unique<tuk::ui::ConfigErrorWindow>(text);
        configError->show();
        return app.exec();
    }
    if (!startup.Files.isEmpty()) {
        // Files are added only once the window reports Opened; because window.get() is the
        // context, the connection ends when the window is destroyed.
        QObject::connect(
            window.get(), &tuk::ui::MainWindow::Opened, window.get(),
            [w = window.get(), files = startup.Files] { w->RunUi(w->AddFilesAsync(files)); });
    }
    window->show();
    return app.exec();
}
