// The shell of a freedesktop.org desktop: xdg-open for default handlers, with Qt's own launchers
// (portals, desktop-specific tools) behind it, and the FileManager1 D-Bus interface to select a
// file in the file manager.
#include "platform/shell/DesktopShell.h"

#include "platform/TukError.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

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
                       QStringLiteral("文件不存在或已经被移动：\n") + path);
    return info.absoluteFilePath();
}

// `target` is an absolute local path or an absolute URL; neither can start with "-", so
// xdg-open never takes it for an option.
void Launch(const QString &target, const QUrl &url, const QString &whatFailed)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!launcher.isEmpty()) {
        if (QProcess::startDetached(launcher, {target}))
            return;
        throw TukError::io(whatFailed + QStringLiteral("无法启动 ") + launcher
                           + QStringLiteral("。"));
    }
    if (QDesktopServices::openUrl(url))
        return;
    throw TukError::io(whatFailed
                       + QStringLiteral("系统中没有可用的打开程序（未找到 xdg-open）。"));
}

void LaunchLocal(const QString &absolutePath, const QString &whatFailed)
{
    Launch(absolutePath, QUrl::fromLocalFile(absolutePath), whatFailed);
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

void OpenExternalFile(const QString &path)
{
    LaunchLocal(ExistingFile(path), QStringLiteral("无法打开文件：\n") + path + u'\n');
}

void OpenUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (url.isEmpty() || !parsed.isValid() || parsed.isRelative())
        throw TukError::invalidOperation(QStringLiteral("链接无效：") + url);
    Launch(parsed.toString(QUrl::FullyEncoded), parsed, QString());
}

void RevealFile(const QString &path)
{
    const QString file = ExistingFile(path);
    if (ShowItems(file))
        return;
    const QString folder = QFileInfo(file).absolutePath();
    LaunchLocal(folder, QStringLiteral("无法打开文件夹：\n") + folder + u'\n');
}

void OpenTextFile(const QString &path)
{
    LaunchLocal(ExistingFile(path), QStringLiteral("无法打开日志文件：\n") + path + u'\n');
}

} // namespace tuk::DesktopShell
