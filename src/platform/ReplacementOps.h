// The few file-system calls a source replacement needs, each reaching the disk before it returns
// where that matters: moves that never replace, flushes of files and folders, and an append-only
// journal whose every line is flushed.
#pragma once

#include <QByteArray>
#include <QString>

namespace tuk::ReplacementOps {

// Every failure is a TukError (Io, or FileNotFound when the source is missing) whose cause is a
// std::system_error with the errno.

// Renames `from` to `to`, failing when `to` exists. Falls back to link + unlink where the file
// system has no no-replace rename.
void MoveNoReplace(const QString &from, const QString &to);
// Renames `from` to `to`, replacing an existing `to` in one step.
void MoveReplacing(const QString &from, const QString &to);
void RemoveFile(const QString &path);
// True when something (a dangling link included) exists at the path.
bool Exists(const QString &path);
// Flushes a file's content to the disk.
void SyncFile(const QString &path);
// Flushes a folder's entries (creations, renames, deletions) to the disk.
void SyncDirectory(const QString &directory);

// A file written once, then only appended to; every write is flushed to the disk before the
// call returns.
class JournalFile
{
public:
    // Creates `path` (failing when it exists), writes `text`, flushes it and its folder.
    JournalFile(const QString &path, const QByteArray &text);
    // Opens an existing journal to append to it. A journal whose last line a power cut left
    // unfinished (or as NUL bytes) gets a line break first, so the next line stands on its own.
    static JournalFile OpenExisting(const QString &path);
    ~JournalFile();
    JournalFile(const JournalFile &) = delete;
    JournalFile &operator=(const JournalFile &) = delete;

    void Append(const QByteArray &text);

    JournalFile(JournalFile &&other) noexcept;
    JournalFile &operator=(JournalFile &&) = delete;

private:
    JournalFile() = default;
    void writeAll(const QByteArray &text);

    QString m_path;
    int m_fd = -1;
};

} // namespace tuk::ReplacementOps
