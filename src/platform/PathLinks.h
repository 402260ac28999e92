// Link facts of the file system: what a directory entry is and where a link finally leads.
// The path rules of the core build on these.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tuk::PathLinks {

enum class EntryKind { None, File, Folder, Link, Other };

// The entry at the path itself, a link not followed; None when nothing is there or it cannot
// be examined.
EntryKind KindOf(const QString &path);

// True when any entry (file, folder, link — even a dangling one) is at the path.
bool EntryExists(const QString &path);

// True when a regular file is reached at the path, links followed.
bool FileExists(const QString &path);

// The absolute target a link finally leads to, every link along the way resolved; no value
// when the chain is dangling, loops or cannot be read.
std::optional<QString> FinalTarget(const QString &path);

} // namespace tuk::PathLinks
