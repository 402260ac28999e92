// Exclusive lock on a lock file, shared by every thread and every process that opens the same
// file: a second holder, even in this process, has to wait until the first lets go.
#pragma once

#include "platform/OwnedHandle.h"

#include <QString>

#include <chrono>

namespace tuk {

class FileLock
{
public:
    // Opens (creating when missing) and locks `path`. While another holder has it, retries every
    // `interval` until `timeout` has passed since the first attempt, then fails with an Io error.
    static FileLock acquire(const QString &path,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5),
                            std::chrono::milliseconds interval = std::chrono::milliseconds(25));

    FileLock(FileLock &&other) noexcept = default;
    FileLock &operator=(FileLock &&other) noexcept = default;
    // Releases the lock.
    ~FileLock() = default;

private:
    explicit FileLock(int handle)
        : m_handle(handle)
    { }
    OwnedHandle m_handle;
};

} // namespace tuk
