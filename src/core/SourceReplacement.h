// Puts a verified output in the place of its source so that at every instant a complete copy of
// the material is on disk and a journal in the settings folder says where it is.
#pragma once

#include "platform/FileAttributes.h"
#include "platform/FileIdentity.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stop_token>

namespace tuk {

struct ReplacementResult
{
    // The file at the source path is no longer the source (replaced, or moved to its backup).
    bool SourceChanged = false;
    // Empty on full success, else a message for the user.
    QString Warning;
    // What of the source's identity the output could not take (owner, extended attributes), as
    // words for the user; empty when it took all of it.
    QStringList Unkept;
    // Where the original went when it was not deleted: the Trash, or beside the output.
    QString OriginalAt;
    bool OriginalInTrash = false;

    friend bool operator==(const ReplacementResult &, const ReplacementResult &) = default;
};

class SourceReplacement
{
public:
    // Locks the source for the whole encode and takes its stamp. Throws TukError (Io) when the
    // source is reached through a link, has a second hard link, is queued more than once, or
    // cannot be opened.
    SourceReplacement(const QString &sourcePath, const QStringList &queuedSources);
    ~SourceReplacement();
    SourceReplacement(const SourceReplacement &) = delete;
    SourceReplacement &operator=(const SourceReplacement &) = delete;

    // Gives the output the source's identity (see FileAttributeOps::GiveIdentity) while it is
    // still the temporary, so that no name ever shows the new content with other permissions or
    // dates. Then moves the source to a backup beside it, the output to `target`, deletes the
    // backup, journaling every step under `settingsDirectory`/"replacements". A failure before the
    // output is in place moves the source back and is passed on; OperationCanceled is honoured only
    // before anything is touched and just before the output moves.
    ReplacementResult Commit(const QString &temporaryOutput, const QString &target, bool overwrite,
                             const QString &settingsDirectory, std::stop_token token);
    // A committed replacement moves the original to the Trash instead of deleting it; where the
    // Trash cannot be used the original stays beside the output as "NAME.原文件.EXT".
    void KeepOriginalInTrash(bool on) { m_trashOriginal = on; }
    // Releases the source lock; safe to call repeatedly.
    void Dispose();

    const QString &SourcePath() const { return m_source; }
    // The source's attributes as they were when the encode began, before anything read it.
    const FileAttributes &SourceAttributes() const { return m_attributes; }

private:
    QString m_source;
    QString m_stamp;
    FileAttributes m_attributes;
    bool m_trashOriginal = false;
    std::unique_ptr<SourceLock> m_lock;
};

} // namespace tuk
