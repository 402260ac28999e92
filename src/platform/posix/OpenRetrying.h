// Opening a file descriptor, retried while a signal interrupts the call.
#pragma once

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>

namespace tuk::posix {

// ::open on the encoded path; -1 with errno set on failure, never EINTR.
inline int openRetrying(const QByteArray &path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace tuk::posix
