// POSIX lock files: flock locks belong to the open file description, so two opens of the same
// file conflict even inside one process (fcntl record locks would not).
#include "platform/FileLock.h"

#include "platform/TukError.h"
#include "platform/posix/FileErrorText.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tuk {

// Each round opens the file anew, creating it with mode 0644 if missing, and tries a non-blocking
// exclusive flock. The loop ends by returning a FileLock that owns the descriptor, so the lock
// lasts until that descriptor is closed, or by throwing on an error other than contention, or on
// timeout.
FileLock FileLock::acquire(const QString &path, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds interval)
{
    const QByteArray native = QFile::encodeName(path);
    // A steady clock, so a change to the wall clock cannot stretch or cut the wait.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            throw TukError::io(QCoreApplication::translate("FileLock", "无法打开锁文件：") + path
                               + QCoreApplication::translate("FileLock", "（")
                               + posix::fileErrorText(errno)
                               + QCoreApplication::translate("FileLock", "）"));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FileLock(fd);
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR)
            throw TukError::io(QCoreApplication::translate("FileLock", "无法锁定文件：") + path
                               + QCoreApplication::translate("FileLock", "（")
                               + posix::fileErrorText(error)
                               + QCoreApplication::translate("FileLock", "）"));
        // Checked only after a failed try, so a zero timeout still gets one attempt; with a 500 ms
        // timeout and a 100 ms interval, tries come at about 0, 100, … 500 ms, six in all, before
        // the throw.
        if (std::chrono::steady_clock::now() - start >= timeout)
            throw TukError::io(
                QCoreApplication::translate("FileLock", "文件正被另一个程序使用，请稍后再试：")
                + path);
        // The descriptor was closed above, so nothing is held open while waiting.
        std::this_thread::sleep_for(interval);
    }
}

} // namespace tuk
