// A small file that must survive crashes and damage: a checksummed envelope around a Base64
// payload, written through a temporary that reaches the disk and replaces the file in one step
// while keeping the previous version as a backup. The settings file and the task list share it.
#pragma once

#include "storage/ConfigEnvelope.h"

#include <QByteArray>
#include <QString>

namespace tuk {

class SealedFile
{
public:
    // `path` is the file; the backup is `path` + ".bak", temporaries `path` + ".tmp-" + 32 hex
    // digits, damaged files are moved aside to `path` + ".corrupt-" + 32 hex digits. A file
    // larger than `maxBytes` is damage, never read into memory.
    SealedFile(QString path, qint64 maxBytes);

    const QString &Path() const { return m_path; }
    QString BackupPath() const { return m_path + QStringLiteral(".bak"); }

    struct Content
    {
        ConfigEnvelope Envelope;
        QByteArray Payload;
    };
    // The envelope of `file` (the file or its backup) with its checksum verified and its payload
    // decoded. FileNotFound when the file is missing; Data for damage of any kind (its message
    // says which).
    Content Read(const QString &file) const;
    // Seals `payload` into `envelope` and puts it in place durably, keeping the file it replaces
    // as the backup. Temporaries of writes that never finished are removed first, so callers
    // hold the file's lock around it.
    void Write(ConfigEnvelope &envelope, const QByteArray &payload) const;
    // Moves the damaged file aside under a new name and returns that name; nothing is deleted.
    QString MoveAside() const;

private:
    void RemoveStaleTemporaries() const;

    QString m_path;
    qint64 m_maxBytes;
};

} // namespace tuk
