// POSIX calls behind a source replacement: renameat2 without replacing, fsync of files and
// folders, and an O_APPEND journal.
#include "platform/ReplacementOps.h"

#include "platform/TukError.h"
#include "platform/posix/OpenRetrying.h"
#include "platform/posix/SystemFailure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tuk::ReplacementOps {

namespace {

// Never returns: each failure below ends in the TukError that throwSystemFailure builds from the
// errno and the call's name.
[[noreturn]] void fail(int error, const QString &what, const char *call)
{
    posix::throwSystemFailure(error, what, call);
}

// Paths reach the system calls in the file name encoding Qt uses for local files.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Closes fd itself before throwing, because the throw skips the caller's close; on success the
// caller still owns fd.
void syncDescriptor(int fd, const QString &path)
{
    int rc;
    // An fsync interrupted by a signal is retried.
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        fail(error, QCoreApplication::translate("ReplacementOps", "无法写入磁盘：%1").arg(path),
             "fsync");
    }
}

void syncPath(const QString &path, int flags)
{
    // Read-only access is enough, because fsync needs only an open descriptor, and a folder cannot
    // be opened for writing.
    const int fd = posix::openRetrying(native(path), flags | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(errno, QCoreApplication::translate("ReplacementOps", "无法打开：%1").arg(path),
             "open");
    syncDescriptor(fd, path);
    ::close(fd);
}

} // namespace

void MoveNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = native(from);
    const QByteArray b = native(to);
    // RENAME_NOREPLACE fails with EEXIST when `to` exists, so an existing file is never
    // overwritten.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return;
    const int error = errno;
    const QString what
        = QCoreApplication::translate("ReplacementOps", "无法移动文件：%1 → %2").arg(from, to);
    // Only EINVAL and ENOSYS (flag or call unsupported) fall back; any other error, EEXIST
    // included, is thrown.
    if (error != EINVAL && error != ENOSYS)
        fail(error, what, "renameat2");
    // The file system cannot rename without replacing: a hard link fails on an existing name.
    if (::link(a.constData(), b.constData()) != 0)
        fail(errno, what, "link");
    // If removing the source fails, the new link is removed again so the file stays only under
    // `from`.
    if (::unlink(a.constData()) != 0) {
        const int unlinkError = errno;
        ::unlink(b.constData());
        fail(unlinkError, what, "unlink");
    }
}

void MoveReplacing(const QString &from, const QString &to)
{
    // Unlike MoveNoReplace, rename replaces an existing `to` in one step.
    if (::rename(native(from).constData(), native(to).constData()) != 0)
        fail(errno,
             QCoreApplication::translate("ReplacementOps", "无法移动文件：%1 → %2").arg(from, to),
             "rename");
}

void RemoveFile(const QString &path)
{
    if (::unlink(native(path).constData()) != 0)
        fail(errno, QCoreApplication::translate("ReplacementOps", "无法删除文件：%1").arg(path),
             "unlink");
}

bool Exists(const QString &path)
{
    struct stat info
    { };
    // lstat does not follow links, so a dangling symbolic link counts as existing; any failure,
    // not only ENOENT, gives false.
    return ::lstat(native(path).constData(), &info) == 0;
}

void SyncFile(const QString &path)
{
    syncPath(path, 0);
}

void SyncDirectory(const QString &directory)
{
    // Syncing a folder makes the names created, renamed or removed in it durable.
    syncPath(directory, O_DIRECTORY);
}

JournalFile::JournalFile(const QString &path, const QByteArray &text)
    : m_path(path)
{
    // O_EXCL makes creation fail when the journal already exists.
    m_fd = posix::openRetrying(native(path), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC,
                               0644);
    if (m_fd < 0)
        fail(errno, QCoreApplication::translate("ReplacementOps", "无法创建替换记录：%1").arg(path),
             "open");
    writeAll(text);
    // The folder is synced after the text, so the new name survives a crash along with its
    // content.
    SyncDirectory(QFileInfo(path).absolutePath());
}

JournalFile JournalFile::OpenExisting(const QString &path)
{
    JournalFile journal;
    journal.m_path = path;
    journal.m_fd = posix::openRetrying(native(path), O_RDWR | O_APPEND | O_CLOEXEC);
    if (journal.m_fd < 0)
        fail(errno, QCoreApplication::translate("ReplacementOps", "无法打开替换记录：%1").arg(path),
             "open");
    struct stat info
    { };
    if (::fstat(journal.m_fd, &info) != 0)
        fail(errno, QCoreApplication::translate("ReplacementOps", "无法读取替换记录：%1").arg(path),
             "fstat");
    // An empty journal needs no repair.
    if (info.st_size > 0) {
        char last = 0;
        ssize_t got;
        do {
            // Reads the last byte; for a 3-byte "a\nb" it reads 'b' at offset 2, and a newline is
            // appended so the next record starts on its own line.
            got = ::pread(journal.m_fd, &last, 1, info.st_size - 1);
        } while (got < 0 && errno == EINTR);
        // A read of 0 bytes sets no errno and is reported as EIO.
        if (got != 1)
            fail(got < 0 ? errno : EIO,
                 QCoreApplication::translate("ReplacementOps", "无法读取替换记录：%1").arg(path),
                 "pread");
        if (last != '\n')
            journal.writeAll("\n");
    }
    return journal;
}

JournalFile::JournalFile(JournalFile &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_fd(other.m_fd)
{
    // Leaves other with -1 so its destructor closes nothing.
    other.m_fd = -1;
}

JournalFile::~JournalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void JournalFile::Append(const QByteArray &text)
{
    writeAll(text);
}

void JournalFile::writeAll(const QByteArray &text)
{
    const char *data = text.constData();
    qsizetype left = text.size();
    // write may take only part of the text; 10 bytes written as 6 then 4 advance data and left
    // until none remain.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno,
                 QCoreApplication::translate("ReplacementOps", "无法写入替换记录：%1").arg(m_path),
                 "write");
        }
        data += written;
        left -= written;
    }
    // Each call ends with fsync, so appended text is on disk when Append returns; empty text still
    // syncs.
    int rc;
    do {
        rc = ::fsync(m_fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        fail(errno,
             QCoreApplication::translate("ReplacementOps", "无法写入替换记录：%1").arg(m_path),
             "fsync");
}

} // namespace tuk::ReplacementOps
