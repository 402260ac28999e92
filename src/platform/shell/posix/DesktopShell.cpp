// The shell of a freedesktop.org desktop: xdg-open for default handlers, with Qt's own launchers
// (portals, desktop-specific tools) behind it, and the FileManager1 D-Bus interface to select a
// file in the file manager.
#include "platform/shell/DesktopShell.h"

#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace tuk::DesktopShell {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
// The file manager answers once its window shows; a hung one must not freeze the window long.
constexpr int showItemsTimeoutMs = 2000;

QString ExistingFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw TukError(TukError::Kind::FileNotFound,
                       QCoreApplication::translate("DesktopShell", "文件不存在或已经被移动：\n")
                           + path);
    return info.absoluteFilePath();
}

// `target` is an absolute local path or an absolute URL; neither can start with "-", so
// xdg-open never takes it for an option.
// xdg-open ends once the program it chose has started (or, on a desktop it does not know, once
// that program ends); its exit code is the only sign that it found none. The process object
// deletes itself when the opener ends and is never killed by us: closing TukPress leaves the
// opened program running.
void StartOpener(const QString &launcher, const QString &target, const QString &whatFailed,
                 const LaunchFailed &failed)
{
    // Openers still running when the program ends stay listed here, not destroyed (which would
    // kill them).
    static auto *const running = new QSet<QProcess *>;
    auto *opener = new QProcess;
    running->insert(opener);
    opener->setStandardOutputFile(QProcess::nullDevice());
    auto lastError = std::make_shared<QByteArray>();
    QObject::connect(opener, &QProcess::readyReadStandardError, opener, [opener, lastError] {
        // Only the end matters (the reason); a chatty program started in the foreground must
        // not fill the memory.
        lastError->append(opener->readAllStandardError());
        if (lastError->size() > 4096)
            *lastError = lastError->right(4096);
    });
    QObject::connect(
        opener, &QProcess::finished, opener,
        [opener, lastError, whatFailed, failed](int exitCode, QProcess::ExitStatus status) {
            running->remove(opener);
            opener->deleteLater();
            if (!failed || (status == QProcess::NormalExit && exitCode == 0))
                return;
            const QString reason = QString::fromLocal8Bit(lastError->trimmed())
                                       .split(u'\n', Qt::SkipEmptyParts)
                                       .value(0)
                                       .trimmed();
            QString message = whatFailed
                + QCoreApplication::translate("DesktopShell",
                                              "没有可以打开它的程序（xdg-open 退出码 %1）")
                      .arg(status == QProcess::NormalExit ? exitCode : -1);
            message += reason.isEmpty()
                ? QCoreApplication::translate("DesktopShell", "。")
                : QCoreApplication::translate("DesktopShell", "：\n") + reason;
            failed(message);
        });
    opener->start(launcher, {target});
    if (!opener->waitForStarted()) {
        running->remove(opener);
        delete opener;
        throw TukError::io(whatFailed + QCoreApplication::translate("DesktopShell", "无法启动 ")
                           + launcher + QCoreApplication::translate("DesktopShell", "。"));
    }
}

void Launch(const QString &target, const QUrl &url, const QString &whatFailed,
            const LaunchFailed &failed)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!launcher.isEmpty()) {
        StartOpener(launcher, target, whatFailed, failed);
        return;
    }
    if (QDesktopServices::openUrl(url))
        return;
    throw TukError::io(whatFailed
                       + QCoreApplication::translate(
                           "DesktopShell", "系统中没有可用的打开程序（未找到 xdg-open）。"));
}

void LaunchLocal(const QString &absolutePath, const QString &whatFailed, const LaunchFailed &failed)
{
    Launch(absolutePath, QUrl::fromLocalFile(absolutePath), whatFailed, failed);
}

bool FileManagerAvailable(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *names = bus.interface();
    if (!names)
        return false;
    if (names->isServiceRegistered(fileManagerService).value())
        return true;
    // A file manager that is not running yet is started by the bus on the first call.
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(fileManagerService);
}

bool ShowItems(const QString &absolutePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !FileManagerAvailable(bus))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        fileManagerService, fileManagerPath, fileManagerService, QStringLiteral("ShowItems"));
    call << QStringList {QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)}
         << QString();
    return bus.call(call, QDBus::Block, showItemsTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace

void OpenExternalFile(const QString &path, const LaunchFailed &failed)
{
    LaunchLocal(ExistingFile(path),
                QCoreApplication::translate("DesktopShell", "无法打开文件：\n") + path + u'\n',
                failed);
}

void OpenUrl(const QString &url, const LaunchFailed &failed)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid() || parsed.isRelative())
        throw TukError::invalidOperation(QCoreApplication::translate("DesktopShell", "链接无效：")
                                         + url);
    Launch(parsed.toString(QUrl::FullyEncoded), parsed, QString(), failed);
}

void RevealFile(const QString &path, const LaunchFailed &failed)
{
    const QString file = ExistingFile(path);
    if (ShowItems(file))
        return;
    const QString folder = QFileInfo(file).absolutePath();
    LaunchLocal(folder,
                QCoreApplication::translate("DesktopShell", "无法打开文件夹：\n") + folder + u'\n',
                failed);
}

void OpenTextFile(const QString &path, const LaunchFailed &failed)
{
    LaunchLocal(ExistingFile(path),
                QCoreApplication::translate("DesktopShell", "无法打开日志文件：\n") + path + u'\n',
                failed);
}

} // namespace tuk::DesktopShell
