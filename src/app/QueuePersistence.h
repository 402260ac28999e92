// Keeps the window's task list on disk: restores it when the window starts and writes it again
// after every change that matters (tasks added, removed, edited, started or ended), at most once
// per pass of the event loop, with the file work on a thread of its own. The saved list is read
// and checked on a worker while the window paints; until its rows are in, the list counts as
// being added to, so nothing is added, edited or run and nothing is written.
#pragma once

#include "app/Workspace.h"
#include "core/PathTemplates.h"
#include "storage/QueueFile.h"

#include <QCoroTask>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <memory>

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

    // Starts reading the saved tasks on a worker and returns at once; they are put at the top of
    // the list when read, and from then on the list is kept. Tasks come back as they were; one
    // that a run held comes back waiting with a note, and its folder's leftover temporary output
    // is removed; a waiting task whose source is gone shows the probe failure with the
    // missing-file message. Nothing is run. Until then the workspace's adding flag is held.
    void Restore();
    bool Restoring() const { return m_restoring; }
    // Returns once the saved tasks are in the list (at once when they are, or none were asked
    // for).
    QCoro::Task<> RestoredAsync();

    // What the user is to be told once about a damaged list file; empty when nothing. Known once
    // the list is restored.
    QString Notice() const { return m_notice; }
    void ClearNotice() { m_notice.clear(); }
    // Sources that were still being read when the list was saved: the front end adds them again.
    // Known once the list is restored.
    QStringList UnprobedSources() const { return m_unprobed; }
    // Writes the list now, on this thread, after the write under way.
    void Flush();

    const QueueFile &File() const { return m_file; }
    // The list as the next write takes it on this thread: each task is taken again only when it
    // changed since the last write, so ten thousand unchanged tasks cost next to nothing.
    QList<std::shared_ptr<const MediaJobRecord>> Snapshot();

signals:
    // The saved tasks are in the list.
    void Restored();

private:
    struct RestoredList;
    static RestoredList ReadSaved(const QueueFile &file, const PathVariables &variables,
                                  QThread *owner);
    QCoro::Task<> RestoreAsync();
    void Land(RestoredList list);
    void Watch();
    void JobChanged(int first, int last);
    void Schedule();
    void StartWrite();
    void WriteFinished();

    Workspace &m_workspace;
    QueueFile m_file;
    QString m_notice;
    QStringList m_unprobed;
    struct Kept
    {
        // The phase at the last look: progress within a run changes nothing to keep.
        TaskPhase Phase = TaskPhase::AwaitingProbe;
        // The task as last written; null once it changed.
        std::shared_ptr<const MediaJobRecord> Record;
    };
    QHash<const MediaJob *, Kept> m_kept;
    QTimer m_coalesce;
    QThreadPool m_writer;
    QFutureWatcher<QString> m_write;
    bool m_dirty = false;
    bool m_watching = false;
    bool m_restoring = false;
    bool m_reportedFailure = false;
};

} // namespace tuk
