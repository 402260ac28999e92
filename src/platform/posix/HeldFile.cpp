// POSIX held files: an flock on the file's own descriptor. The lock follows the file through
// renames and through another program truncating and rewriting it (the encoder does), and the
// kernel drops it when the holder dies, however it dies.
#include "platform/HeldFile.h"

#include "platform/TukError.h"
#include "platform/posix/FileErrorText.h"
#include "platform/posix/OpenRetrying.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tuk {

namespace {

bool lockNow(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// True when `path` still names the file open as `fd`.
bool stillNamed(int fd, const QByteArray &path)
{
    struct stat opened
    { };
    struct stat named
    { };
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

std::optional<HeldFile> HeldFile::CreateNew(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd
        = posix::openRetrying(native, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const int error = errno;
        throw TukError::io(
            posix::fileErrorText(error),
            std::make_exception_ptr(std::system_error(error, std::generic_category())));
    }
    // A sweeper may have locked the new file before us; it then deletes it, so the file we would
    // hold is no longer the one at `path`.
    if (!lockNow(fd) || !stillNamed(fd, native)) {
        ::close(fd);
        return std::nullopt;
    }
    return HeldFile(fd);
}

bool HeldFile::RemoveIfUnheld(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = posix::openRetrying(native, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info
    { };
    bool removed = false;
    // Deleted only while we hold it: a creator that lost the race sees its name gone and moves on.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lockNow(fd) && stillNamed(fd, native))
        removed = ::unlink(native.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace tuk
