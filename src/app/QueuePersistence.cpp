// Restoring and saving the window's task list.
#include "app/QueuePersistence.h"

#include "app/Background.h"
#include "app/Detached.h"
#include "app/RunSettings.h"
#include "core/PathTemplates.h"
#include "core/StaleTemporaries.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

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
    const QueueFile::Loaded loaded = m_file.Load();
    m_notice = loaded.Notice;
    const PathVariables variables = PathVariablesFrom(m_workspace.Settings());
    JobList jobs;
    jobs.reserve(loaded.Tasks.size());
    QSet<QString> sweep;
    for (const MediaJobRecord &record : loaded.Tasks) {
        if (record.Phase == TaskPhase::AwaitingProbe) {
            m_unprobed.append(record.Path);
            continue;
        }
        JobPtr job = MediaJob::Restored(record);
        if (MediaJob::IsRunPhase(record.Phase))
            for (const QString &folder : OutputFolders(*job, variables))
                sweep.insert(folder);
        // A finished task keeps its result whatever became of its source.
        if (!job->Completed() && !job->SourceReplaced() && !QFileInfo(job->Path()).isFile())
            job->MarkProbeFailed(
                QCoreApplication::translate("QueuePersistence", "文件不存在或已经被移动：\n")
                + job->Path());
        jobs.append(std::move(job));
    }
    if (!jobs.isEmpty())
        m_workspace.Tasks().Insert(m_workspace.Tasks().Count(), jobs);
    for (const JobPtr &job : jobs)
        m_phases.insert(job.get(), job->Phase());
    if (!sweep.isEmpty())
        // Runs on the worker pool; a running TukPress holds its own temporaries, which stay.
        RunDetached(RunInBackground([folders = sweep.values()] {
                        for (const QString &folder : folders)
                            StaleTemporaries::Remove(folder);
                    }),
                    m_workspace, "removing interrupted temporaries");
    Watch();
    // The file now says what the list shows (interrupted tasks waiting, vanished sources).
    Schedule();
}

void QueuePersistence::Watch()
{
    if (m_watching)
        return;
    m_watching = true;
    TaskListModel &tasks = m_workspace.Tasks();
    connect(&tasks, &QAbstractItemModel::rowsInserted, this, &QueuePersistence::Schedule);
    connect(&tasks, &QAbstractItemModel::rowsRemoved, this, &QueuePersistence::Schedule);
    connect(&tasks, &QAbstractItemModel::rowsMoved, this, &QueuePersistence::Schedule);
    connect(&tasks, &QAbstractItemModel::modelReset, this, &QueuePersistence::Schedule);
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
        const auto known = m_phases.constFind(job.get());
        const bool progressOnly
            = known != m_phases.cend() && *known == phase && MediaJob::IsRunPhase(phase);
        m_phases.insert(job.get(), phase);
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

void QueuePersistence::StartWrite()
{
    if (!m_dirty || m_write.isRunning())
        return;
    m_dirty = false;
    const JobList &jobs = m_workspace.Tasks().Jobs();
    QList<MediaJobRecord> records;
    records.reserve(jobs.size());
    QHash<const MediaJob *, TaskPhase> phases;
    phases.reserve(jobs.size());
    for (const JobPtr &job : jobs) {
        records.append(job->Record());
        phases.insert(job.get(), job->Phase());
    }
    m_phases = std::move(phases);
    m_write.setFuture(QtConcurrent::run(&m_writer, [file = m_file, records = std::move(records)] {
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
    if (!m_watching || !m_dirty)
        return;
    m_dirty = false;
    QList<MediaJobRecord> records;
    for (const JobPtr &job : m_workspace.Tasks().Jobs())
        records.append(job->Record());
    try {
        m_file.Save(records);
    } catch (const TukError &) {
        // Closing: the list of the last successful write stays on the disk.
    }
}

} // namespace tuk
