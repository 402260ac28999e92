// Who a file is: its identity stamp and link count, and a read lock that holds a source in place
// while it is being replaced.
#pragma once

#include <QString>

#include <cstdint>

namespace tuk {

namespace FileIdentity {

// Nine numbers joined by ":": device, inode high and low 32 bits, size high and low 32 bits
// (unsigned), last-write time and last change time in 100-ns ticks, each as high and low 32 bits
// (signed). Equal stamps mean the same file, unchanged: same size and last-write time, and no
// write, rename or change of its attributes since (the change time cannot be set back). Stamps
// taken before the change time was part of them have the first seven numbers only. Throws
// TukError (Io) "无法验证源文件身份。" when the file cannot be opened or queried.
QString Stamp(const QString &path);

// The number of names the file has. Throws TukError (Io) "无法验证目标文件身份。".
std::uint64_t LinkCount(const QString &path);

// Device and inode of the file `path` names, links followed: the stamp's first three numbers.
// Every name of one file gives the same text, whatever links, hard links or mounts lead to it.
// Empty when nothing can be queried there.
QString DeviceAndInode(const QString &path);

} // namespace FileIdentity

// An open read descriptor with a shared advisory lock on an existing file. Others may still read
// it; the identity stamps taken through it and before every rename are the real guard against
// changes, since the platform has no mandatory sharing modes.
class SourceLock
{
public:
    // Throws TukError (Io, FileNotFound when missing) with the system's reason.
    explicit SourceLock(const QString &path);
    ~SourceLock();
    SourceLock(const SourceLock &) = delete;
    SourceLock &operator=(const SourceLock &) = delete;

    // The stamp of the locked file (see FileIdentity::Stamp), read through the open descriptor.
    QString Stamp() const;
    // Closes the descriptor; safe to call repeatedly.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace tuk
