// File attributes on POSIX: fstat, fchown, fchmod, the xattr calls and futimens, all through one
// descriptor so that a rename in between cannot make them reach two files.
#include "platform/FileAttributes.h"

#include "platform/TukError.h"
#include "platform/posix/OpenRetrying.h"
#include "platform/posix/SystemFailure.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tuk::FileAttributeOps {

namespace {

[[noreturn]] void fail(int error, const QString &what, const char *call)
{
    posix::throwSystemFailure(error, what, call);
}

// Closes the descriptor however the scope ends.
class Descriptor
{
public:
    Descriptor(const QString &path, const QString &what)
        : m_fd(posix::openRetrying(QFile::encodeName(path),
                                   O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK))
    {
        if (m_fd < 0)
            fail(errno, what, "open");
    }
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The security namespace is the system's label for the new file and the trusted namespace is
// the administrator's; neither is the user's to carry over.
bool carried(const QByteArray &name)
{
    return name.startsWith("user.") || name == "system.posix_acl_access";
}

std::int64_t nanoseconds(const struct timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct timespec timespecOf(std::int64_t nanoseconds)
{
    struct timespec time
    { };
    time.tv_sec = time_t(nanoseconds / 1'000'000'000);
    time.tv_nsec = long(nanoseconds % 1'000'000'000);
    if (time.tv_nsec < 0) {
        time.tv_nsec += 1'000'000'000;
        --time.tv_sec;
    }
    return time;
}

bool noSupport(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Reads every carried extended attribute; false when one could not be read.
bool readExtended(int fd, QList<std::pair<QByteArray, QByteArray>> &into)
{
    QByteArray names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t needed = ::flistxattr(fd, nullptr, 0);
        if (needed < 0)
            return noSupport(errno);
        names.resize(needed);
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(names.size()));
        if (got >= 0) {
            names.resize(got);
            break;
        }
        if (errno != ERANGE)
            return false;
        names.clear();
    }
    bool complete = true;
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty() || !carried(name))
            continue;
        QByteArray value;
        bool read = false;
        int error = 0;
        for (int attempt = 0; attempt < 4 && !read; ++attempt) {
            const ssize_t needed = ::fgetxattr(fd, name.constData(), nullptr, 0);
            if (needed < 0) {
                error = errno;
                break;
            }
            value.resize(needed);
            const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(needed));
            if (got >= 0) {
                value.resize(got);
                read = true;
            } else if ((error = errno) != ERANGE) {
                break;
            }
        }
        if (!read && error == ENODATA)
            continue; // removed since the listing
        if (read)
            into.append({name, value});
        else
            complete = false;
    }
    return complete;
}

struct stat statOf(const Descriptor &file, const QString &failure)
{
    struct stat info
    { };
    if (::fstat(file.fd(), &info) != 0)
        fail(errno, failure, "fstat");
    return info;
}

void setMode(int fd, const QString &path, std::uint32_t mode)
{
    if (::fchmod(fd, mode_t(mode)) != 0)
        fail(errno, QCoreApplication::translate("FileAttributes", "无法设置文件权限：%1").arg(path),
             "fchmod");
}

void setTimes(int fd, const QString &path, const FileAttributes &from)
{
    const struct timespec times[2] = {timespecOf(from.AccessTime), timespecOf(from.ModifyTime)};
    if (::futimens(fd, times) != 0)
        fail(errno, QCoreApplication::translate("FileAttributes", "无法设置文件日期：%1").arg(path),
             "futimens");
}

} // namespace

FileAttributes Read(const QString &path)
{
    const QString failure
        = QCoreApplication::translate("FileAttributes", "无法读取文件属性：%1").arg(path);
    const Descriptor file(path, failure);
    const struct stat info = statOf(file, failure);
    FileAttributes attributes;
    attributes.Mode = std::uint32_t(info.st_mode & 07777);
    attributes.Owner = std::uint32_t(info.st_uid);
    attributes.Group = std::uint32_t(info.st_gid);
    attributes.AccessTime = nanoseconds(info.st_atim);
    attributes.ModifyTime = nanoseconds(info.st_mtim);
    attributes.ExtendedComplete = readExtended(file.fd(), attributes.Extended);
    return attributes;
}

QStringList GiveIdentity(const QString &path, const FileAttributes &from)
{
    const Descriptor file(
        path, QCoreApplication::translate("FileAttributes", "无法设置文件属性：%1").arg(path));
    QStringList lost;

    // The owner first: a change of owner clears the set-user and set-group bits, which the mode
    // then restores.
    if (::fchown(file.fd(), uid_t(from.Owner), gid_t(from.Group)) != 0) {
        // Without the right to give the file away, the group alone may still be ours to set.
        const bool groupKept = ::fchown(file.fd(), uid_t(-1), gid_t(from.Group)) == 0;
        struct stat info
        { };
        const bool ownerSame = ::fstat(file.fd(), &info) == 0 && info.st_uid == from.Owner;
        if (!ownerSame)
            lost << QCoreApplication::translate("FileAttributes", "所有者");
        else if (!groupKept && info.st_gid != from.Group)
            lost << QCoreApplication::translate("FileAttributes", "所属组");
    }

    bool extendedKept = from.ExtendedComplete;
    for (const auto &[name, value] : from.Extended) {
        if (::fsetxattr(file.fd(), name.constData(), value.constData(), size_t(value.size()), 0)
            != 0)
            extendedKept = false;
    }
    if (!extendedKept)
        lost << QCoreApplication::translate("FileAttributes", "扩展属性");

    // After the access ACL, whose mask the mode bits of the group then agree with.
    setMode(file.fd(), path, from.Mode);
    setTimes(file.fd(), path, from);
    return lost;
}

void NarrowMode(const QString &path, const FileAttributes &from)
{
    const QString failure
        = QCoreApplication::translate("FileAttributes", "无法设置文件权限：%1").arg(path);
    const Descriptor file(path, failure);
    const struct stat info = statOf(file, failure);
    const std::uint32_t current = std::uint32_t(info.st_mode & 0777);
    const std::uint32_t narrowed = current & from.Mode & 0777;
    if (narrowed != current)
        setMode(file.fd(), path, narrowed);
}

void GiveTimes(const QString &path, const FileAttributes &from)
{
    const Descriptor file(
        path, QCoreApplication::translate("FileAttributes", "无法设置文件日期：%1").arg(path));
    setTimes(file.fd(), path, from);
}

} // namespace tuk::FileAttributeOps
