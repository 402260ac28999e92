// File identity on POSIX: fstat facts as the stamp, st_nlink as the link count, flock as the lock.
#include "platform/FileIdentity.h"

#include "platform/TukError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tuk {

namespace {

std::exception_ptr systemError(int error, const char *what)
{
    return std::make_exception_ptr(std::system_error(error, std::generic_category(), what));
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// O_NONBLOCK keeps a FIFO or device from blocking the open; it has no effect on regular files.
int openForQuery(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

QString deviceAndInodeOf(const struct stat &info)
{
    const auto inode = std::uint64_t(info.st_ino);
    return QStringLiteral("%1:%2:%3")
        .arg(std::uint64_t(info.st_dev))
        .arg(std::uint32_t(inode >> 32))
        .arg(std::uint32_t(inode & 0xffffffffu));
}

// 100-ns ticks as two signed 32-bit halves, "high:low".
QString ticksText(const struct timespec &time)
{
    const std::int64_t ticks = std::int64_t(time.tv_sec) * 10'000'000 + time.tv_nsec / 100;
    const auto bits = std::uint64_t(ticks);
    return QStringLiteral("%1:%2")
        .arg(std::int32_t(std::uint32_t(bits >> 32)))
        .arg(std::int32_t(std::uint32_t(bits & 0xffffffffu)));
}

QString stampOf(const struct stat &info)
{
    const auto size = std::uint64_t(info.st_size);
    // The change time closes what size and last-write time leave open: an editor that rewrites
    // the file in place and sets its times back changes it, and no one can set it back.
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(deviceAndInodeOf(info))
        .arg(std::uint32_t(size >> 32))
        .arg(std::uint32_t(size & 0xffffffffu))
        .arg(ticksText(info.st_mtim), ticksText(info.st_ctim));
}

bool statOpen(const QString &path, struct stat &info, int &error)
{
    const int fd = openForQuery(path);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const int rc = ::fstat(fd, &info);
    error = errno;
    ::close(fd);
    return rc == 0;
}

} // namespace

QString FileIdentity::Stamp(const QString &path)
{
    struct stat info
    { };
    int error = 0;
    if (!statOpen(path, info, error))
        throw TukError::io(QCoreApplication::translate("FileIdentity", "无法验证源文件身份。"),
                           systemError(error, "stamp"));
    return stampOf(info);
}

std::uint64_t FileIdentity::LinkCount(const QString &path)
{
    struct stat info
    { };
    int error = 0;
    if (!statOpen(path, info, error))
        throw TukError::io(QCoreApplication::translate("FileIdentity", "无法验证目标文件身份。"),
                           systemError(error, "links"));
    return std::uint64_t(info.st_nlink);
}

// stat, not open: a source the user may not read is still one the output must not overwrite.
QString FileIdentity::DeviceAndInode(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return deviceAndInodeOf(info);
}

SourceLock::SourceLock(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    do {
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        const int error = errno;
        const auto kind = error == ENOENT ? TukError::Kind::FileNotFound : TukError::Kind::Io;
        throw TukError(kind,
                       QCoreApplication::translate("FileIdentity", "无法打开源文件：%1（%2）")
                           .arg(path, reason(error)),
                       systemError(error, "open"));
    }
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        throw TukError::io(
            QCoreApplication::translate("FileIdentity", "源文件正被其他程序独占使用：%1（%2）")
                .arg(path, reason(error)),
            systemError(error, "flock"));
    }
}

SourceLock::~SourceLock()
{
    Release();
}

QString SourceLock::Stamp() const
{
    struct stat info
    { };
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        throw TukError::io(QCoreApplication::translate("FileIdentity", "无法验证源文件身份。"),
                           systemError(m_fd < 0 ? EBADF : errno, "stamp"));
    return stampOf(info);
}

void SourceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the flock
        m_fd = -1;
    }
}

} // namespace tuk
