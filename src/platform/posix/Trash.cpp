// The freedesktop.org Trash on POSIX: "info/<name>.trashinfo" made exclusively first (it claims
// the name), then the file renamed into "files/<name>" on the same file system.
#include "platform/Trash.h"

#include "platform/KnownFolders.h"
#include "platform/TukError.h"
#include "platform/posix/OpenRetrying.h"
#include "platform/posix/SystemFailure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tuk::Trash {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool deviceOf(const QString &path, dev_t &device)
{
    struct stat info
    { };
    if (::lstat(native(path).constData(), &info) != 0)
        return false;
    device = info.st_dev;
    return true;
}

// The top folder of the file system that holds `path`: the last parent on the same device.
QString topOf(const QString &path, dev_t device)
{
    QString top = QFileInfo(path).absolutePath();
    while (top != QStringLiteral("/")) {
        const QString parent = QFileInfo(top).absolutePath();
        dev_t parentDevice = 0;
        if (!deviceOf(parent, parentDevice) || parentDevice != device)
            break;
        top = parent;
    }
    return top;
}

// A Trash folder with its "files" and "info" made (owner only); empty when it cannot be.
QString prepared(const QString &trash, dev_t device)
{
    for (const QString &folder :
         {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
            return {};
        struct stat info
        { };
        if (::lstat(native(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid() || info.st_dev != device)
            return {};
    }
    return trash;
}

// The Trash for a file on `device`: the user's own when it is on that file system, else the
// shared ".Trash/<uid>" (only in a sticky folder that is no link) or ".Trash-<uid>" at its top.
QString trashFor(const QString &file, dev_t device)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = KnownFolders::home() + QStringLiteral("/.local/share");
    dev_t homeDevice = 0;
    if (QDir().mkpath(dataHome) && deviceOf(dataHome, homeDevice) && homeDevice == device) {
        const QString home = prepared(dataHome + QStringLiteral("/Trash"), device);
        if (!home.isEmpty())
            return home;
    }
    const QString top = topOf(file, device);
    const QString uid = QString::number(::geteuid());
    const QString shared = top + QStringLiteral("/.Trash");
    struct stat info
    { };
    if (::lstat(native(shared).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && (info.st_mode & S_ISVTX)) {
        const QString own = prepared(shared + u'/' + uid, device);
        if (!own.isEmpty())
            return own;
    }
    return prepared(top + QStringLiteral("/.Trash-") + uid, device);
}

[[noreturn]] void fail(int error, const QString &what, const char *call)
{
    posix::throwSystemFailure(error, what, call);
}

// A rename that fails on an existing name; link and unlink where the file system has no such
// rename. False with errno set.
bool moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        errno = error;
        return false;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = posix::openRetrying(native(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString MoveToTrash(const QString &file, const QString &originalPath)
{
    dev_t device = 0;
    if (!deviceOf(file, device))
        fail(errno, QCoreApplication::translate("Trash", "无法移到回收站：%1").arg(file), "lstat");
    const QString trash = trashFor(file, device);
    if (trash.isEmpty())
        return {};

    const QFileInfo original(originalPath);
    const QString base = original.completeBaseName();
    const QString suffix = original.suffix().isEmpty() ? QString() : u'.' + original.suffix();
    // untranslated: the record's format is read by file managers
    const QByteArray record = "[Trash Info]\nPath="
        + QUrl::toPercentEncoding(original.absoluteFilePath(), "/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()
        + "\n";
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString name
            = attempt == 1 ? base + suffix : base + QStringLiteral(" (%1)").arg(attempt) + suffix;
        const QString info = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const QString target = trash + QStringLiteral("/files/") + name;
        const int fd
            = posix::openRetrying(native(info), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written
            = ::write(fd, record.constData(), size_t(record.size())) == ssize_t(record.size())
            && ::fsync(fd) == 0;
        ::close(fd);
        if (!written) {
            ::unlink(native(info).constData());
            return {};
        }
        // Never over a file the Trash already holds under that name without a record.
        if (!moveNoReplace(native(file), native(target))) {
            const int error = errno;
            ::unlink(native(info).constData());
            if (error == EEXIST)
                continue;
            fail(error, QCoreApplication::translate("Trash", "无法移到回收站：%1").arg(file),
                 "renameat2");
        }
        syncFolder(trash + QStringLiteral("/files"));
        syncFolder(trash + QStringLiteral("/info"));
        syncFolder(QFileInfo(file).absolutePath());
        return target;
    }
    return {};
}

} // namespace tuk::Trash
