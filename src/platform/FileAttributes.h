// What a file carries besides its content (permissions, owner, extended attributes, times): read
// from a source and given to the file that takes its place or is made from it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace tuk {

struct FileAttributes
{
    // Permission bits with set-user, set-group and sticky.
    std::uint32_t Mode = 0;
    std::uint32_t Owner = 0;
    std::uint32_t Group = 0;
    // Nanoseconds since the epoch.
    std::int64_t AccessTime = 0;
    std::int64_t ModifyTime = 0;
    // Every extended attribute another file can take, the access ACL included, as name and value.
    QList<std::pair<QByteArray, QByteArray>> Extended;
    // False when some extended attribute could not be read: a copy would miss it.
    bool ExtendedComplete = true;

    friend bool operator==(const FileAttributes &, const FileAttributes &) = default;
};

namespace FileAttributeOps {

// Throws TukError (Io, FileNotFound when missing) when the file cannot be queried.
FileAttributes Read(const QString &path);

// Gives `path` the whole identity of `from`: owner and group where permitted, extended
// attributes, mode, then the times (last, since the other changes touch none of them). Returns
// what could not be kept, as words for the user; a failure to give the owner is no loss when the
// file is already the same owner's. Throws TukError when the mode cannot be set, since the file
// would then show the content with other permissions than its source.
QStringList GiveIdentity(const QString &path, const FileAttributes &from);

// Takes away from `path` every permission `from` lacks (a new file is never readable by more
// people than its source). Throws TukError when that fails.
void NarrowMode(const QString &path, const FileAttributes &from);

// Gives `path` the access and modification times of `from`. Throws TukError when that fails.
void GiveTimes(const QString &path, const FileAttributes &from);

} // namespace FileAttributeOps

} // namespace tuk
