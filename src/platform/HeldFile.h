// A file this process creates and holds with an exclusive lock for as long as it exists, so
// that another process can tell a file in use from one left behind by a process that died.
#pragma once

#include "platform/OwnedHandle.h"

#include <QString>

#include <optional>

namespace tuk {

class HeldFile
{
public:
    // Creates `path` new (never replacing anything) and locks it. No value when another process
    // took the lock between the creation and the lock (it is clearing leftovers and will delete
    // the file): try another name. Throws TukError (Io) when the file cannot be created; the
    // message is then the system's reason alone ("文件系统为只读"), for the caller's sentence.
    static std::optional<HeldFile> CreateNew(const QString &path);

    // Deletes `path` when it is a regular file that no process holds; true when deleted. A file
    // held, replaced meanwhile or not deletable is left alone. Never fails.
    static bool RemoveIfUnheld(const QString &path);

    HeldFile(HeldFile &&other) noexcept = default;
    HeldFile &operator=(HeldFile &&other) noexcept = default;
    // Releases the lock; the file itself stays (wherever it was renamed to).
    ~HeldFile() = default;

private:
    explicit HeldFile(int handle)
        : m_handle(handle)
    { }
    OwnedHandle m_handle;
};

} // namespace tuk
