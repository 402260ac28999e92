// POSIX implementation of the crash-safe file operations.
#include "platform/DurableFile.h"

#include "platform/TukError.h"
#include "platform/posix/FileErrorText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tuk {

namespace {

// Paths reach the system calls in the encoding QFile uses for file names.
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Appends the system's reason in full-width parentheses after the caller's sentence, e.g.
// "无法写入文件：/a/b（reason）".
QString withReason(const QString &message, int error)
{
    return message + QCoreApplication::translate("DurableFile", "（") + posix::fileErrorText(error)
        + QCoreApplication::translate("DurableFile", "）");
}

// The errno is kept only as text in the message; no cause is attached.
[[noreturn]] void failIo(const QString &message, int error)
{
    throw TukError::io(withReason(message, error));
}

QString parentDirectory(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Closes the descriptor but restores errno afterwards, so a failing close cannot overwrite the
// error being reported.
int closeKeepingErrno(int fd)
{
    const int saved = errno;
    const int result = ::close(fd);
    errno = saved;
    return result;
}

// Fails with EEXIST when `to` exists; AT_FDCWD makes relative paths start at the current folder.
int renameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

// Hard links are refused by some file systems (FAT, some network shares) with these codes.
bool linkNotSupported(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS
        || error == EMLINK || error == EXDEV;
}

} // namespace

// Returns the whole file, at most maxBytes: FileNotFound when missing, Data when not a regular
// file or too large, Io for other failures.
QByteArray DurableFile::readAll(const QString &path, qint64 maxBytes)
{
    const QByteArray native = nativePath(path);
    int fd;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. It
    // changes nothing for the regular files that are read.
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            throw TukError(TukError::Kind::FileNotFound,
                           QCoreApplication::translate("DurableFile", "找不到文件：") + path);
        failIo(QCoreApplication::translate("DurableFile", "无法读取文件：") + path, errno);
    }
    // Closes the descriptor on every way out, the throws below included.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    struct stat status
    { };
    if (::fstat(fd, &status) != 0)
        failIo(QCoreApplication::translate("DurableFile", "无法读取文件：") + path, errno);
    // A device such as /dev/zero never ends; a FIFO or a folder is not a stored file.
    if (!S_ISREG(status.st_mode))
        throw TukError::data(QCoreApplication::translate("DurableFile", "不是普通文件：") + path);
    const auto tooLarge = [&] {
        return TukError::data(QCoreApplication::translate("DurableFile", "文件过大：") + path);
    };
    // Checked before reading so no memory is reserved for an oversized file: maxBytes 1000 and
    // size 1001 throws without a read.
    if (status.st_size > maxBytes)
        throw tooLarge();
    QByteArray content;
    content.reserve(qsizetype(status.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failIo(QCoreApplication::translate("DurableFile", "无法读取文件：") + path, errno);
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (content.size() + n > maxBytes)
            throw tooLarge();
        content.append(buffer, n);
    }
    return content;
}

// Creates a new file only (O_EXCL), mode 0644 before the umask, writes every byte and flushes it
// to the disk before closing.
void DurableFile::writeNew(const QString &path, const QByteArray &bytes)
{
    const QString message = QCoreApplication::translate("DurableFile", "无法写入文件：") + path;
    const QByteArray native = nativePath(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        failIo(message, errno);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A write may take fewer bytes than asked; the loop advances past what was written.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            closeKeepingErrno(fd);
            failIo(message, error);
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        closeKeepingErrno(fd);
        failIo(message, error);
    }
    // A close interrupted by a signal is not counted as a failure.
    if (::close(fd) != 0 && errno != EINTR)
        failIo(message, errno);
}

// On success `target` holds the replacement's content and `backup` the old target's; the folder is
// flushed at the end.
void DurableFile::replaceKeepingBackup(const QString &replacement, const QString &target,
                                       const QString &backup)
{
    const QString message = QCoreApplication::translate("DurableFile", "无法替换文件：") + target;
    const QByteArray nativeReplacement = nativePath(replacement);
    const QByteArray nativeTarget = nativePath(target);
    const QByteArray nativeBackup = nativePath(backup);

    // A leftover backup is removed first, since the link below fails when `backup` exists; no
    // backup at all is fine.
    if (::unlink(nativeBackup.constData()) != 0 && errno != ENOENT)
        failIo(message, errno);
    // With a second name in place, `target` names either the old or the new content at every
    // moment.
    if (::link(nativeTarget.constData(), nativeBackup.constData()) == 0) {
        // The old file now has two names; one rename swaps the new content in.
        if (::rename(nativeReplacement.constData(), nativeTarget.constData()) != 0)
            failIo(message, errno);
    } else {
        // Only a file system refusing hard links takes the two-rename path; other errors stop
        // before anything moved.
        if (!linkNotSupported(errno))
            failIo(message, errno);
        // Two renames: between them `target` is briefly absent.
        if (::rename(nativeTarget.constData(), nativeBackup.constData()) != 0)
            failIo(message, errno);
        if (::rename(nativeReplacement.constData(), nativeTarget.constData()) != 0) {
            const int error = errno;
            // Put the old file back so the caller finds it where it was.
            ::rename(nativeBackup.constData(), nativeTarget.constData());
            failIo(message, error);
        }
    }
    syncDirectory(parentDirectory(target));
}

void DurableFile::moveNoReplace(const QString &from, const QString &to)
{
    const QString message = QCoreApplication::translate("DurableFile", "无法移动文件：") + from
        + QStringLiteral(" → ") + to;
    const QByteArray nativeFrom = nativePath(from);
    const QByteArray nativeTo = nativePath(to);
    if (renameNoReplace(nativeFrom.constData(), nativeTo.constData()) != 0) {
        // Only these codes mean no-replace rename is unsupported; EEXIST and every other error
        // fail at once.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            failIo(message, errno);
        // The file system cannot rename without replacing: a new link fails when `to` exists.
        if (::link(nativeFrom.constData(), nativeTo.constData()) != 0)
            failIo(message, errno);
        // Dropping the old name completes the move.
        if (::unlink(nativeFrom.constData()) != 0)
            failIo(message, errno);
    }
    // The destination folder is flushed, and the source folder too when it differs, since both
    // entries changed.
    syncDirectory(parentDirectory(to));
    if (parentDirectory(from) != parentDirectory(to))
        syncDirectory(parentDirectory(from));
}

void DurableFile::moveReplacing(const QString &from, const QString &to)
{
    // rename replaces an existing `to` in one step.
    if (::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        failIo(QCoreApplication::translate("DurableFile", "无法移动文件：") + from
                   + QStringLiteral(" → ") + to,
               errno);
    syncDirectory(parentDirectory(to));
    if (parentDirectory(from) != parentDirectory(to))
        syncDirectory(parentDirectory(from));
}

void DurableFile::syncDirectory(const QString &directory)
{
    const QString message
        = QCoreApplication::translate("DurableFile", "无法将文件夹写入磁盘：") + directory;
    // O_DIRECTORY makes this fail when the path is not a folder.
    const int fd = ::open(nativePath(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failIo(message, errno);
    // Some file systems cannot flush a directory and say so with EINVAL; nothing more to do there.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        ::close(fd);
        failIo(message, error);
    }
    ::close(fd);
}

// True when the file was removed, false when nothing was there; other errors throw Io.
bool DurableFile::removeIfExists(const QString &path)
{
    if (::unlink(nativePath(path).constData()) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    failIo(QCoreApplication::translate("DurableFile", "无法删除文件：") + path, errno);
}

bool DurableFile::exists(const QString &path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link counts as existing.
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

} // namespace tuk
