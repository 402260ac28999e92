// POSIX link facts: lstat for entries, realpath for link chains, st_nlink for hard links.
#include "platform/PathLinks.h"

#include "platform/TukError.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <sys/stat.h>

namespace tuk::PathLinks {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

// lstat does not follow a final symbolic link, so a link is reported as Link even when its target
// is gone; an empty path or a failed lstat both give None.
EntryKind KindOf(const QString &path)
{
    if (path.isEmpty())
        return EntryKind::None;
    struct stat st
    { };
    if (::lstat(encoded(path).constData(), &st) != 0)
        return EntryKind::None;
    if (S_ISLNK(st.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

bool EntryExists(const QString &path)
{
    return KindOf(path) != EntryKind::None;
}

// Unlike KindOf this uses stat, which follows links: a link to a regular file counts, while a
// dangling link or a folder does not.
bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st
    { };
    return ::stat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// realpath with a null buffer allocates the result, which the unique_ptr frees on every return.
// Every link in the chain and each "." and ".." are resolved; nullopt when any part is missing or
// the links loop.
std::optional<QString> FinalTarget(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(encoded(path).constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

} // namespace tuk::PathLinks
