// Crash-safe file operations for small files that must never be lost: create-new writes that
// reach the disk, an atomic replace that keeps the previous version, and moves that never
// overwrite. Every change ends with the directory flushed, so a finished call survives a crash.
#pragma once

#include <QByteArray>
#include <QString>

namespace tuk {

class DurableFile
{
public:
    // The whole content of a regular file of at most `maxBytes`. FileNotFound when it does not
    // exist; Data when it is no regular file (a FIFO, a device, a folder) or is larger; Io for
    // other failures. Opening never waits for a FIFO's writer.
    static QByteArray readAll(const QString &path, qint64 maxBytes);
    // Creates `path` (failing when it exists), writes all bytes, flushes them to disk and closes.
    // A partly written file is left for the caller to delete.
    static void writeNew(const QString &path, const QByteArray &bytes);
    // Puts the flushed file `replacement` in place of `target` in one rename, keeping the old
    // `target` as `backup` (an existing backup is overwritten). `target` exists at every instant
    // where the file system supports hard links; elsewhere the old file is renamed to the backup
    // first.
    static void replaceKeepingBackup(const QString &replacement, const QString &target,
                                     const QString &backup);
    // Moves `from` to `to`; fails when `to` exists.
    static void moveNoReplace(const QString &from, const QString &to);
    // Moves `from` to `to`, replacing an existing `to` in one step.
    static void moveReplacing(const QString &from, const QString &to);
    // Flushes a directory's entries (creations, renames, deletions) to disk.
    static void syncDirectory(const QString &directory);
    // Deletes a file; false when it did not exist. Other failures are Io errors.
    static bool removeIfExists(const QString &path);
    // True when the path names an existing entry (a dangling link counts as existing).
    static bool exists(const QString &path);
};

} // namespace tuk
