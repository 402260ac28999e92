// The window's task list on disk: every task with its options, status and result, in the
// settings folder as its own sealed file (checksum, durable replace, backup, lock), so that a
// restart, a crash or a power cut finds the list as it was.
#pragma once

#include "core/MediaJob.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace tuk {

class QueueFile
{
public:
    // The file lives in the settings folder `directory`.
    explicit QueueFile(const QString &directory);

    QString FilePath() const;
    QString LockFilePath() const;

    struct Loaded
    {
        QList<MediaJobRecord> Tasks;
        // Said once to the user when the file was damaged or unreadable; empty otherwise.
        QString Notice;
    };
    // The saved list; never fails. A damaged or unreadable file is moved aside and its backup
    // used; with no usable backup either, the list is empty and the notice names where the
    // damaged file went. Nothing is deleted.
    Loaded Load() const;
    // Writes the list durably under the lock, keeping the previous file as the backup. Throws
    // TukError (Io) when the folder cannot be written.
    void Save(const QList<MediaJobRecord> &tasks) const;
    // The same with the tasks shared with the list that keeps them.
    void Save(const QList<std::shared_ptr<const MediaJobRecord>> &tasks) const;

    // The list as the file's payload, and back. Decode throws TukError (Data) for any damage.
    static QByteArray Encode(const QList<MediaJobRecord> &tasks);
    static QByteArray Encode(const QList<std::shared_ptr<const MediaJobRecord>> &tasks);
    static QList<MediaJobRecord> Decode(const QByteArray &payload);

private:
    QList<MediaJobRecord> Read(const QString &file) const;
    void Write(const QByteArray &payload) const;

    QString m_directory;
};

} // namespace tuk
