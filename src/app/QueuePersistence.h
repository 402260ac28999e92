// Keeps the window's task list on disk: restores it when the window starts and writes it again
// after every change that matters (tasks added, removed, edited, started or ended), at most once
// per pass of the event loop, with the file work on a thread of its own.
#pragma once

#include "app/Workspace.h"
#include "storage/QueueFile.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

namespace tuk {

class QueuePersistence : public QObject
{
    Q_OBJECT

public:
    // The list file is kept in `settingsDirectory`. Nothing is read or written until Restore.
    QueuePersistence(Workspace &workspace, const QString &settingsDirectory,
                     QObject *parent = nullptr);
    // Waits for the write under way and writes the latest list when it changed since.
    ~QueuePersistence() override;

    // Puts the saved tasks into the (empty) list and starts keeping it. Tasks come back as they
    // were; one that a run held comes back waiting with a note, and its folder's leftover
    // temporary output is removed; a waiting task whose source is gone shows the probe failure
    // with the missing-file message. Nothing is run.
    void Restore();

    // What the user is to be told once about a damaged list file; empty when nothing.
    QString Notice() const { return m_notice; }
    void ClearNotice() { m_notice.clear(); }
    // Sources that were still being read when the list was saved: the front end adds them again.
    QStringList UnprobedSources() const { return m_unprobed; }
    // Writes the list now, on this thread, after the write under way.
    void Flush();

    const QueueFile &File() const { return m_file; }

private:
    void Watch();
    void JobChanged(int first, int last);
    void Schedule();
    void StartWrite();
    void WriteFinished();

    Workspace &m_workspace;
    QueueFile m_file;
    QString m_notice;
    QStringList m_unprobed;
    // The phase each task had at the last look: progress within a run changes nothing to keep.
    QHash<const MediaJob *, TaskPhase> m_phases;
    QTimer m_coalesce;
    QThreadPool m_writer;
    QFutureWatcher<QString> m_write;
    bool m_dirty = false;
    bool m_watching = false;
    bool m_reportedFailure = false;
};

} // namespace tuk
