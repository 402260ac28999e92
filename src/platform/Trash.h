// The desktop's Trash: a file moved there with the record the file manager shows and restores
// from, under the name the user knew it by.
#pragma once

#include <QString>

namespace tuk::Trash {

// Moves `file` into the Trash of its own file system (the user's Trash, or the
// ".Trash/<uid>" or ".Trash-<uid>" folder at the top of that file system), with a record that
// names `originalPath` as where it came from, so restoring it puts it back there. Returns where
// the file now is; empty when that file system has no Trash this user can use, and then the
// file is untouched. Throws TukError (Io) when moving it fails once the record exists (the
// record is then removed again).
QString MoveToTrash(const QString &file, const QString &originalPath);

} // namespace tuk::Trash
