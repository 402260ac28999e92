// Restoring and saving the window's task list.
#include "app/QueuePersistence.h"

#include "app/Background.h"
#include "app/Detached.h"
#include "app/NextSignal.h"
#include "app/RunSettings.h"
#include "core/PathTemplates.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include <optional>

namespace tuk {

namespace {

// Where a task's temporary output may lie: beside its source and in its output's folder.
QStringList OutputFolders(const MediaJob &job, const PathVariables &variables)
{
    QStringList folders {PathTemplates::FolderOf(job.Path())};
    if (job.Info()) {
        try {
            folders.append(PathTemplates::FolderOf(PathTemplates::Expand(
                *job.Info(), job.Options(), variables, QDateTime::currentDateTime())));
        } catch (const TukError &) {
            // A template that no longer expands had no output folder to leave anything in.
        }
    }
    return folders;
}

} // namespace

struct QueuePersistence::RestoredList
{
    JobList Jobs;
    // Each task as it now stands, which the first write after the restore takes as it is.
    QList<std::shared_ptr<const MediaJobRecord>> Records;
    QStringList Unprobed;
    QStringList Sweep;
    QString Notice;
};

// The saved list read, its tasks built and their sources looked up, all off the window's thread;
// the tasks are handed to `owner`, the window's thread.
QueuePersistence::RestoredList
QueuePersistence::ReadSaved(const QueueFile &file, const PathVariables &variables, QThread *owner)
{
    QueueFile::Loaded loaded = file.Load();
    QueuePersistence::RestoredList list;
    list.Notice = std::move(loaded.Notice);
    list.Jobs.reserve(loaded.Tasks.size());
    list.Records.reserve(loaded.Tasks.size());
    const QString missing
        = QCoreApplication::translate("QueuePersistence", "文件不存在或已经被移动：\n");
    QSet<QString> sweep;
    for (const MediaJobRecord &record : std::as_const(loaded.Tasks)) {
        if (record.Phase == TaskPhase::AwaitingProbe) {
            list.Unprobed.append(record.Path);
            continue;
        }
        JobPtr job = MediaJob::Restored(record);
        if (MediaJob::IsRunPhase(record.Phase))
            for (const QString &folder : OutputFolders(*job, variables))
                sweep.insert(folder);
        // A finished task keeps its result whatever became of its source.
        if (!job->Completed() && !job->SourceReplaced() && !QFileInfo(job->Path()).isFile())
            job->MarkProbeFailed(missing + job->Path());
        list.Records.append(std::make_shared<const MediaJobRecord>(job->Record()));
        job->moveToThread(owner);
        list.Jobs.append(std::move(job));
    }
    list.Sweep = sweep.values();
    return list;
}

QueuePersistence::QueuePersistence(Workspace &workspace, const QString &settingsDirectory,
                                   QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_file(settingsDirectory)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &QueuePersistence::StartWrite);
    // One writer: the writes reach the disk in the order of the changes.
    m_writer.setMaxThreadCount(1);
    connect(&m_write, &QFutureWatcher<QString>::finished, this, &QueuePersistence::WriteFinished);
}

QueuePersistence::~QueuePersistence()
{
    Flush();
}

void QueuePersistence::Restore()
{
    if (m_restoring || m_watching)
        return;
    // Held until the saved rows are in: nothing added meanwhile could land before them, no run
    // could start without them, and no write could replace the saved list with a shorter one.
    m_restoring = true;
    m_workspace.SetAdding(true);
    m_workspace.RefreshSelection();
    RunDetached(RestoreAsync(), m_workspace, "restoring the task list");
}

QCoro::Task<> QueuePersistence::RestoreAsync()
{
    QPointer<QueuePersistence> self(this);
    // Named, not a temporary: GCC 12 destroys a temporary inside a co_await expression twice.
    auto read
        = [file = m_file, variables = PathVariablesFrom(m_workspace.Settings()), owner = thread()] {
              return ReadSaved(file, variables, owner);
          };
    QCoro::Task<RestoredList> reading = RunInBackground(std::move(read));
    std::exception_ptr failure;
    std::optional<RestoredList> list;
    try {
        list.emplace(co_await std::move(reading));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The file stays as it is: this session neither shows nor keeps the list.
        m_restoring = false;
        m_workspace.SetAdding(false);
        m_workspace.RefreshSelection();
        emit Restored();
        std::rethrow_exception(failure);
    }
    // Always from the event loop, even when the read was over before it was awaited: whoever
    // started the restore has returned first, and what it listed meanwhile comes after the
    // saved rows whatever the threads' timing.
    QMetaObject::invokeMethod(
        this,
        [this, landing = std::make_shared<RestoredList>(std::move(*list))] {
            Land(std::move(*landing));
        },
        Qt::QueuedConnection);
}

void QueuePersistence::Land(RestoredList list)
{
    m_notice = std::move(list.Notice);
    m_unprobed = std::move(list.Unprobed);
    TaskListModel &tasks = m_workspace.Tasks();
    // In one step, at the top: the saved tasks come before anything listed since the start.
    tasks.Insert(0, list.Jobs);
    for (qsizetype i = 0; i < list.Jobs.size(); ++i)
        m_kept.insert(list.Jobs[i].get(), {list.Jobs[i]->Phase(), list.Records[i]});
    if (!list.Sweep.isEmpty())
        // Runs on the worker pool; a running TukPress holds its own temporaries, which stay.
        RunDetached(RunInBackground([folders = std::move(list.Sweep)] {
                        for (const QString &folder : folders)
                            StaleTemporaries::Remove(folder);
                    }),
                    m_workspace, "removing interrupted temporaries");
    m_restoring = false;
    m_workspace.SetAdding(false);
    m_workspace.RefreshSelection();
    Watch();
    // The file now says what the list shows (interrupted tasks waiting, vanished sources).
    Schedule();
    emit Restored();
}

QCoro::Task<> QueuePersistence::RestoredAsync()
{
    if (m_restoring)
        co_await NextSignal(this, &QueuePersistence::Restored);
}

void QueuePersistence::Watch()
{
    if (m_watching)
        return;
    m_watching = true;
    TaskListModel &tasks = m_workspace.Tasks();
    connect(&tasks, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // A new task may sit where a removed one was: nothing kept of that one applies.
                for (int row = first; row <= last; ++row)
                    if (const JobPtr job = m_workspace.Tasks().At(row))
                        m_kept.remove(job.get());
                Schedule();
            });
    connect(&tasks, &QAbstractItemModel::rowsRemoved, this, &QueuePersistence::Schedule);
    connect(&tasks, &QAbstractItemModel::rowsMoved, this, &QueuePersistence::Schedule);
    connect(&tasks, &QAbstractItemModel::modelReset, this, [this] {
        m_kept.clear();
        Schedule();
    });
    connect(&tasks, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last) {
                JobChanged(first.row(), last.row());
            });
}

void QueuePersistence::JobChanged(int first, int last)
{
    const TaskListModel &tasks = m_workspace.Tasks();
    for (int row = first; row <= last; ++row) {
        const JobPtr job = tasks.At(row);
        if (!job)
            continue;
        const TaskPhase phase = job->Phase();
        const auto known = m_kept.constFind(job.get());
        const bool progressOnly
            = known != m_kept.cend() && known->Phase == phase && MediaJob::IsRunPhase(phase);
        // Whatever changed is taken again at the next write, even when it is not worth one.
        m_kept.insert(job.get(), {phase, nullptr});
        if (!progressOnly)
            Schedule();
    }
}

void QueuePersistence::Schedule()
{
    m_dirty = true;
    if (!m_write.isRunning())
        m_coalesce.start();
}

QList<std::shared_ptr<const MediaJobRecord>> QueuePersistence::Snapshot()
{
    const JobList &jobs = m_workspace.Tasks().Jobs();
    QList<std::shared_ptr<const MediaJobRecord>> records;
    records.reserve(jobs.size());
    QHash<const MediaJob *, Kept> kept;
    kept.reserve(jobs.size());
    for (const JobPtr &job : jobs) {
        const auto known = m_kept.constFind(job.get());
        std::shared_ptr<const MediaJobRecord> record = known != m_kept.cend() && known->Record
            ? known->Record
            : std::make_shared<const MediaJobRecord>(job->Record());
        kept.insert(job.get(), {job->Phase(), record});
        records.append(std::move(record));
    }
    m_kept = std::move(kept);
    return records;
}

void QueuePersistence::StartWrite()
{
    if (!m_dirty || m_write.isRunning())
        return;
    m_dirty = false;
    m_write.setFuture(QtConcurrent::run(&m_writer, [file = m_file, records = Snapshot()] {
        try {
            file.Save(records);
            return QString();
        } catch (const TukError &e) {
            return e.message();
        }
    }));
}

void QueuePersistence::WriteFinished()
{
    const QString failure = m_write.result();
    if (failure.isEmpty()) {
        m_reportedFailure = false;
    } else if (!m_reportedFailure) {
        // Said once until a write succeeds again: the list stays usable, only not kept.
        m_reportedFailure = true;
        m_workspace.SetStatus(QCoreApplication::translate("QueuePersistence", "任务列表无法保存：")
                              + failure);
    }
    if (m_dirty)
        m_coalesce.start();
}

void QueuePersistence::Flush()
{
    m_coalesce.stop();
    m_write.waitForFinished();
    // Before the restore has landed nothing is written: the file still holds the saved list.
    if (!m_watching || !m_dirty)
        return;
    m_dirty = false;
    try {
        m_file.Save(Snapshot());
    } catch (const TukError &) {
        // Closing: the list of the last successful write stays on the disk.
    }
}

} // namespace tuk
