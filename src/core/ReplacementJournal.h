// Reading the journals of source replacements back, and settling the ones a replacement left
// open: where the original material is, which journals the disk already answers, and putting a
// backed-up source back durably.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tuk {

struct ReplacementJournal
{
    QString Path;
    QString Source;
    QString Backup;
    QString Output;
    // Device and inode of the original ("d:hi:lo"); empty in journals that do not record it.
    QString Identity;
    // Device and inode of the output, recorded before it moved (older journals recorded it only
    // once the replacement completed); empty when not recorded.
    QString OutputIdentity;
    // The full identity stamp of the output in place once the replacement completed; empty in
    // older journals or when the output could not be queried.
    QString OutputStamp;
    // Where the original went instead of being deleted (the Trash, or beside the output); empty
    // when it was deleted or the journal is older.
    QString OriginalAt;
    // The last state written.
    QString State;

    // The first line of a journal whose values are escaped. Journals written before it existed
    // have none and are read as written.
    static QByteArray FormatLine();
    // "KEY=value" and a line feed, the value's control characters and "%" percent-escaped in its
    // UTF-8 form: a file name can never end its line or start another.
    static QByteArray Line(const QString &key, const QString &value);

    // Reads one journal. Bytes a power cut left in place of a line (NULs) are skipped.
    static ReplacementJournal Read(const QString &path);
    // The journals in `settingsDirectory`/"replacements", in name order.
    static QList<ReplacementJournal> ReadAll(const QString &settingsDirectory);

    // True once the journal has its last line: the replacement completed, was rolled back, or
    // `recover` found its outcome on the disk.
    bool IsClosed() const;
};

// The device and inode part of an identity stamp: who a file is, whatever its size and time.
QString IdentityOf(const QString &stamp);

// The stamp without its change time (its first seven numbers): what renaming the file keeps.
QString WithoutChangeTime(const QString &stamp);

// True when the stamp `current` has every number the stamp `recorded` holds: a stamp recorded
// before change times were part of it compares on its seven numbers. A record of fewer than seven
// (device and inode alone) cannot tell a file from a new one that reused its inode: false.
bool StampMatches(const QString &recorded, const QString &current);

namespace ReplacementRecovery {

struct Finding
{
    // Where the original material is, for the user.
    QString Whereabouts;
    // When the disk alone tells the outcome: the state that closes the journal ("closed-…").
    QByteArray ClosingState;
};

// A journal without its first lines (a power cut before they were flushed) is answered too:
// nothing was moved, and it closes as "closed-never-started".
Finding Inspect(const ReplacementJournal &journal);

// Appends `state` as the journal's last line, flushed to the disk. Throws TukError (Io).
void Close(const ReplacementJournal &journal, const QByteArray &state);

// True when the backup can go back: the replacement stopped before its output was committed,
// the backup is a file and nothing stands at the source path.
bool CanRestore(const ReplacementJournal &journal);

// Renames the backup back to the source path (never replacing), flushes the folder, then
// appends "STATE=rolled-back" and flushes the journal, so a power cut right after cannot undo
// it. Throws TukError (Io).
void Restore(const ReplacementJournal &journal);

} // namespace ReplacementRecovery

} // namespace tuk
