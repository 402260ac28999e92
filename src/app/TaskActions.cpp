// Skip, duplicate, remove, clear and retry.
#include "app/TaskActions.h"

#include <algorithm>

#include <QCoreApplication>

namespace tuk {

TaskActions::TaskActions(Workspace &workspace)
    : m_workspace(workspace)
{ }

// Completed tasks are taken out first. If every remaining target is already skipped, they are all
// unskipped; any mix is skipped as a whole. The caption returned names the action the menu item
// offers next, so after unskipping it is "不处理此任务".
QString TaskActions::ToggleSkipped(const Selection &selection)
{
    if (m_workspace.IsAdding())
        return {};
    JobList targets = m_workspace.EditableSelection(selection);
    targets.removeIf([](const JobPtr &j) { return j->Completed(); });
    if (targets.isEmpty())
        return {};
    const bool unskip = std::all_of(targets.cbegin(), targets.cend(),
                                    [](const JobPtr &j) { return j->Skipped(); });
    for (const JobPtr &job : std::as_const(targets))
        job->SetSkipped(!unskip);
    m_workspace.RefreshSelection();
    return unskip ? QCoreApplication::translate("TaskActions", "不处理此任务")
                  : QCoreApplication::translate("TaskActions", "需处理此任务");
}

// The copies form one block right after the last original's row, in the order of the originals,
// and are then selected.
JobList TaskActions::DuplicateSelected(const Selection &selection)
{
    JobList copies;
    const JobList originals = m_workspace.EditableSelection(selection);
    if (originals.isEmpty() || m_workspace.IsAdding())
        return copies;
    for (const JobPtr &original : originals)
        copies.append(MediaJob::DuplicateOf(*original));
    TaskListModel &tasks = m_workspace.Tasks();
    tasks.Insert(tasks.RowOf(originals.last().get()) + 1, copies);
    emit m_workspace.SelectRequested(copies);
    m_workspace.RefreshSelection();
    return copies;
}

void TaskActions::RemoveSelected(const Selection &selection)
{
    if (m_workspace.IsAdding())
        return;
    // This uses the raw selection rather than the editable one. Tasks the workspace reports as
    // active are kept, so removing during a run leaves the running task in the list.
    JobList doomed = selection.Tasks;
    doomed.removeIf([this](const JobPtr &j) { return m_workspace.IsActive(*j); });
    m_workspace.Tasks().Remove(doomed);
    m_workspace.RefreshSelection();
}

void TaskActions::ClearList()
{
    if (m_workspace.IsAdding())
        return;
    // Clearing also spares active tasks, so the list may not end up empty.
    m_workspace.Tasks().RemoveIf([this](const MediaJob &j) { return !m_workspace.IsActive(j); });
    m_workspace.RefreshSelection();
}

// Unlike the other actions, retry is not refused while files are being added.
void TaskActions::RetrySelected(const Selection &selection)
{
    for (const JobPtr &job : m_workspace.EditableSelection(selection))
        job->Retry();
    m_workspace.RefreshSelection();
}

} // namespace tuk
