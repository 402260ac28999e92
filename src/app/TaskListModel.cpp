// Task list model: row bookkeeping and the link from a task's Refresh to its row.
#include "app/TaskListModel.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace tuk {

namespace {

// More cached row views than a few screens of rows means they are no longer needed.
constexpr qsizetype maxCachedRows = 1024;

} // namespace

// The clock starts here because RowView stamps each cached row view with its elapsed milliseconds
// and compares ages against that same clock.
TaskListModel::TaskListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_clock.start();
}

TaskListModel::~TaskListModel()
{
    // Tasks are shared pointers and may outlive the model, so every connection Watch made from a
    // task to this model is cut here.
    for (const JobPtr &job : std::as_const(m_jobs))
        QObject::disconnect(job.get(), nullptr, this, nullptr);
}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows, so any valid parent reports zero children.
    return parent.isValid() ? 0 : int(m_jobs.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows, including those of an index kept after rows were removed, yield an empty
    // QVariant rather than touching the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_jobs.size())
        return {};
    const JobPtr &job = m_jobs.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QFileInfo(job->Path()).fileName();
    case Qt::ToolTipRole:
        // An error replaces the path and output lines; without one the tool tip is the source
        // path, a line break, then the last output.
        return job->WithSummary(job->Error().isEmpty() ? job->Path() + u'\n' + job->LastOutput()
                                                       : job->Error());
    case JobRole:
        return QVariant::fromValue(job);
    case StatusRole:
        return job->Status();
    case StatusKindRole:
        return int(job->Kind());
    case PathRole:
        return job->Path();
    case RowViewRole:
        // Row views come from the time-limited cache in RowView, so repeated paints do not test
        // the output file each time.
        return QVariant::fromValue(RowView(*job));
    case Qt::AccessibleTextRole:
        return SpokenRow(RowView(*job));
    case Qt::AccessibleDescriptionRole:
        return RowButtonsHint(RowView(*job));
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    // The base names such as "display" are kept, and the custom roles are added under the names
    // QML delegates bind to.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(JobRole, "job");
    names.insert(StatusRole, "status");
    names.insert(StatusKindRole, "statusKind");
    names.insert(PathRole, "path");
    names.insert(RowViewRole, "rowView");
    return names;
}

JobPtr TaskListModel::At(int row) const
{
    // Out-of-range rows give a null pointer instead of asserting.
    return row >= 0 && row < m_jobs.size() ? m_jobs.at(row) : nullptr;
}

int TaskListModel::RowOf(const MediaJob *job) const
{
    // A const lookup may rebuild the mutable row map when an insert or removal left it stale.
    if (!m_rowsValid)
        RebuildRows();
    return m_rows.value(job, -1);
}

// Example: list [A, B, C] and input [C, A, C, X] collect (2, C) and (0, A); the second C is
// skipped by seen, X has no row, and the result is [A, C].
JobList TaskListModel::InListOrder(const JobList &jobs) const
{
    QList<std::pair<int, JobPtr>> rows;
    rows.reserve(jobs.size());
    QSet<const MediaJob *> seen;
    for (const JobPtr &job : jobs) {
        const int row = job ? RowOf(job.get()) : -1;
        if (row >= 0 && !seen.contains(job.get())) {
            seen.insert(job.get());
            rows.append({row, job});
        }
    }
    // Each kept task has its own distinct row, so sorting by row alone gives list order.
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    JobList ordered;
    ordered.reserve(rows.size());
    for (const auto &row : std::as_const(rows))
        ordered.append(row.second);
    return ordered;
}

void TaskListModel::Append(const JobPtr &job)
{
    Insert(int(m_jobs.size()), {job});
}

void TaskListModel::Insert(int row, const JobList &jobs)
{
    if (jobs.isEmpty())
        return;
    // Out-of-range positions are clamped: -5 becomes 0, and anything past the end appends.
    row = std::clamp(row, 0, int(m_jobs.size()));
    const bool atEnd = row == m_jobs.size();
    beginInsertRows({}, row, row + int(jobs.size()) - 1);
    // Null slots are opened first and then filled, so the rows appear as one block inside the
    // begin/end pair.
    m_jobs.insert(row, jobs.size(), nullptr);
    for (int i = 0; i < jobs.size(); ++i) {
        m_jobs[row + i] = jobs.at(i);
        Watch(jobs.at(i));
    }
    // Appending at the end leaves every existing row number unchanged, so the map is extended in
    // place; inserting earlier shifts later rows, so the map is marked stale.
    if (atEnd && m_rowsValid) {
        for (int i = 0; i < jobs.size(); ++i)
            m_rows.insert(jobs.at(i).get(), row + i);
    } else {
        m_rowsValid = false;
    }
    endInsertRows();
}

void TaskListModel::Remove(const JobList &jobs)
{
    // Null entries are skipped; the set gives RemoveIf a constant-time membership test per row.
    QSet<const MediaJob *> doomed;
    for (const JobPtr &job : jobs)
        if (job)
            doomed.insert(job.get());
    RemoveIf([&doomed](const MediaJob &job) { return doomed.contains(&job); });
}

void TaskListModel::RemoveIf(const std::function<bool(const MediaJob &)> &predicate)
{
    // Contiguous runs are removed from the bottom up, so earlier row numbers stay valid.
    QList<std::pair<int, int>> runs;
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (!predicate(*m_jobs.at(row)))
            continue;
        // Example: matches at rows 1, 2, 3 and 7 give runs (1,3) and (7,7).
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    if (runs.isEmpty())
        return;
    // Past 64 separate runs, one model reset replaces that many remove signals.
    constexpr int manyRuns = 64;
    if (runs.size() > manyRuns) {
        beginResetModel();
        JobList kept;
        kept.reserve(m_jobs.size());
        for (const JobPtr &job : std::as_const(m_jobs)) {
            // The predicate is asked again in this pass, so it must give the same answers it gave
            // while the runs were found.
            if (predicate(*job))
                Unwatch(job);
            else
                kept.append(job);
        }
        m_jobs = std::move(kept);
        m_rowsValid = false;
        endResetModel();
        return;
    }
    // Removing (7,7) before (1,3) keeps rows 1 to 3 at their numbers while the later run goes.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        for (int row = run->first; row <= run->second; ++row)
            Unwatch(m_jobs.at(row));
        m_jobs.remove(run->first, run->second - run->first + 1);
        m_rowsValid = false;
        endRemoveRows();
    }
}

void TaskListModel::SetFileExistsProbe(FileExistsProbe probe)
{
    // Cached views hold ButtonsEnabled from the old probe, so all of them are discarded.
    m_exists = std::move(probe);
    m_rowViews.clear();
}

void TaskListModel::SetRowViewLifetime(std::chrono::milliseconds lifetime)
{
    m_rowViewLifetime = lifetime;
    // Entries were judged fresh under the old lifetime, so the cache starts over.
    m_rowViews.clear();
}

TaskRowView TaskListModel::RowView(const MediaJob &job) const
{
    const qint64 now = m_clock.elapsed();
    const auto cached = m_rowViews.constFind(&job);
    // Example with the 2000 ms lifetime: a view made at 500 ms is reused at 2400 ms (age 1900) and
    // rebuilt at 2600 ms (age 2100).
    if (cached != m_rowViews.cend() && now - cached->MadeAt < m_rowViewLifetime.count())
        return cached->View;
    // Rather than evicting single entries, the whole cache is dropped once it holds 1024 views;
    // visible rows refill it on the next paint.
    if (m_rowViews.size() >= maxCachedRows)
        m_rowViews.clear();
    TaskRowView view = DescribeTaskRow(job, m_exists);
    m_rowViews.insert(&job, {view, now});
    return view;
}

void TaskListModel::Watch(const JobPtr &job)
{
    const MediaJob *raw = job.get();
    // The raw pointer is captured so the connection does not keep the task alive; the cached view
    // is dropped so the next paint describes the task anew.
    connect(job.get(), &MediaJob::PropertyChanged, this, [this, raw] {
        m_rowViews.remove(raw);
        // Looking the row up at signal time keeps this right after rows move; a task no longer
        // listed gets no dataChanged.
        const int row = RowOf(raw);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    });
}

void TaskListModel::Unwatch(const JobPtr &job)
{
    QObject::disconnect(job.get(), nullptr, this, nullptr);
    m_rowViews.remove(job.get());
}

void TaskListModel::RebuildRows() const
{
    m_rows.clear();
    m_rows.reserve(m_jobs.size());
    // Every task gets its current index; the map is then valid until an insert away from the end
    // or a removal.
    for (int row = 0; row < m_jobs.size(); ++row)
        m_rows.insert(m_jobs.at(row).get(), row);
    m_rowsValid = true;
}

} // namespace tuk
