// tukpress: the desktop window. "--smoke-test DIR" runs the self-test with its settings in
// DIR/data; files given on the command line are added as if dropped on the window.
#include "app/InterfaceLanguage.h"
#include "selftest/SmokeTest.h"
#include "ui/AppStyle.h"
#include "ui/ConfigErrorWindow.h"
#include "ui/MainWindow.h"
#include "ui/StartupOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Said before the application exists: no translator can be installed yet, so these stay marked
// for translation and print their source text.
constexpr const char *displayAdvice
    = QT_TRANSLATE_NOOP("main",
                        "请在桌面会话中运行，或用 xvfb-run ./scripts/run "
                        "在虚拟显示上运行，或改用命令行程序 tukpress-cli。");

void Say(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QString Advice()
{
    return QCoreApplication::translate("main", displayAdvice);
}

// Qt aborts without a display; say what to do instead.
bool DisplayMissing()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A display that is set but cannot be reached (gone, or refusing us) ends Qt's start with a
// fatal message and an abort. While the platform starts, its notes are held back; a fatal one
// becomes the same one line as a missing display, the others are passed on once it has started.
struct HeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
QtMessageHandler passOn = nullptr;
QList<HeldMessage> held;

void HoldStartMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qEnvironmentVariableIsEmpty("DISPLAY")
            ? qgetenv("WAYLAND_DISPLAY")
            : qgetenv("DISPLAY");
        Say(QCoreApplication::translate("main", "tukpress: 无法连接图形显示 %1。%2")
                .arg(QString::fromLocal8Bit(display), Advice()));
        std::_Exit(1);
    }
    held.append({type, context.category, text});
}

void PassOnStartMessages()
{
    qInstallMessageHandler(passOn);
    for (const HeldMessage &message : std::as_const(held))
        if (passOn)
            passOn(message.Type,
                   QMessageLogContext(nullptr, 0, nullptr, message.Category.constData()),
                   message.Text);
    held.clear();
}

void WriteSmokeFailure(const QString &directory, const QString &text)
{
    QDir().mkpath(directory);
    QFile file(QDir(directory).filePath(QStringLiteral("native-failure.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((QStringLiteral("Stage: startup\n") + text).toUtf8());
}

} // namespace

int main(int argc, char **argv)
{
    if (DisplayMissing()) {
        Say(QCoreApplication::translate(
                "main", "tukpress: 没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。%1")
                .arg(Advice()));
        return 1;
    }
    passOn = qInstallMessageHandler(HoldStartMessages);
    QApplication app(argc, argv);
    PassOnStartMessages();
    QApplication::setApplicationName(QStringLiteral("TukPress"));
    // The desktop entry installed as tukpress.desktop: docks and task bars group the window with
    // it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tukpress"));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
    tuk::ui::ApplyAppLook(app);

    const tuk::ui::StartupOptions startup = tuk::ui::StartupOptions::Parse(app.arguments().mid(1));
    // The self-test reads the window's texts and writes result files of a fixed format: Chinese.
    tuk::app::InstallInterfaceLanguage(app,
                                       startup.SmokeDirectory
                                           ? tuk::app::InterfaceLanguage::Chinese
                                           : tuk::app::ChooseInterfaceLanguage());
    tuk::ui::MainWindowOptions options;
    options.RegisterOpen = true;
    options.SmokeDirectory = startup.SmokeDirectory;
    // The self-test keeps its own folder and starts with an empty list.
    options.KeepTaskList = !startup.SmokeDirectory;
    options.StartFiles = startup.Files;
    if (startup.SmokeDirectory)
        options.SettingsDirectory = QDir(*startup.SmokeDirectory).filePath(QStringLiteral("data"));

    std::unique_ptr<tuk::ui::MainWindow> window;
    std::unique_ptr<tuk::ui::ConfigErrorWindow> configError;
    try {
        window = std::make_unique<tuk::ui::MainWindow>(options);
    } catch (...) {
        tuk::ui::ApplyStyleSheet(app);
        const QString text = tuk::ui::FailureText(std::current_exception());
        if (startup.SmokeDirectory) {
            WriteSmokeFailure(*startup.SmokeDirectory, text);
            return 1;
        }
        configError = std::make_unique<tuk::ui::ConfigErrorWindow>(text);
        configError->show();
        return app.exec();
    }
    tuk::ui::ApplyStyleSheet(app);
    std::unique_ptr<tuk::selftest::SmokeTest> smoke;
    if (startup.SmokeDirectory) {
        smoke = std::make_unique<tuk::selftest::SmokeTest>(*window, *startup.SmokeDirectory);
        QObject::connect(window.get(), &tuk::ui::MainWindow::Opened, window.get(),
                         [test = smoke.get()] { test->Start(); });
    }
    window->show();
    const int code = app.exec();
    return smoke && (smoke->Failed() || !smoke->Finished()) ? 1 : code;
}
