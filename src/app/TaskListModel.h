// The ordered task list as an item model: shared tasks, one row each, redrawn on Refresh.
#pragma once

#include "app/TaskRowView.h"
#include "core/MediaJob.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace tuk {

using JobPtr = std::shared_ptr<MediaJob>;
using JobList = QList<JobPtr>;

class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Qt::DisplayRole is the file name and Qt::ToolTipRole the row's tool tip. RowViewRole is
    // everything the row shows (TaskRowView); StatusKindRole is an int of StatusKind.
    enum Role { JobRole = Qt::UserRole + 1, StatusRole, StatusKindRole, PathRole, RowViewRole };

    explicit TaskListModel(QObject *parent = nullptr);
    ~TaskListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const JobList &Jobs() const { return m_jobs; }
    int Count() const { return int(m_jobs.size()); }
    bool IsEmpty() const { return m_jobs.isEmpty(); }
    JobPtr At(int row) const;
    // The row of a task, or -1 when it is not in the list.
    int RowOf(const MediaJob *job) const;
    bool Contains(const MediaJob *job) const { return RowOf(job) >= 0; }
    // The tasks in list order, each once, of those given that are in the list.
    JobList InListOrder(const JobList &jobs) const;

    void Append(const JobPtr &job);
    void Insert(int row, const JobList &jobs);
    // Removes the given tasks that are in the list; the objects stay alive while shared.
    void Remove(const JobList &jobs);
    void RemoveIf(const std::function<bool(const MediaJob &)> &predicate);

    // How the row view tests that a task's output exists (default OutputFileExists).
    void SetFileExistsProbe(FileExistsProbe probe);
    // How long a row view is reused before the output's existence is tested again; a task's
    // Refresh always renews it.
    void SetRowViewLifetime(std::chrono::milliseconds lifetime);

private:
    struct CachedRow
    {
        TaskRowView View;
        qint64 MadeAt = 0;
    };
    TaskRowView RowView(const MediaJob &job) const;

    void Watch(const JobPtr &job);
    void Unwatch(const JobPtr &job);
    void RebuildRows() const;

    JobList m_jobs;
    // Row of each task, rebuilt lazily after rows move.
    mutable QHash<const MediaJob *, int> m_rows;
    mutable bool m_rowsValid = true;
    // Row views of rows painted lately: painting never tests a file for every row and role.
    mutable QHash<const MediaJob *, CachedRow> m_rowViews;
    FileExistsProbe m_exists = OutputFileExists;
    std::chrono::milliseconds m_rowViewLifetime {2000};
    QElapsedTimer m_clock;
};

} // namespace tuk

Q_DECLARE_METATYPE(tuk::JobPtr)
