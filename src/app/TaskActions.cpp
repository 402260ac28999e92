// Skip, duplicate, remove, clear and retry.
#include "app/TaskActions.h"

#include <algorithm>

namespace tuk {

TaskActions::TaskActions(Workspace &workspace)
    : m_workspace(workspace)
{ }

QString TaskActions::ToggleSkipped(const Selection &selection)
{
    if (m_workspace.IsAdding())
        return {};
    JobList targets = m_workspace.EditableSelection(selection);
    targets.removeIf([](const JobPtr &j) { return j->Completed; });
    if (targets.isEmpty())
        return {};
    const bool unskip
        = std::all_of(targets.cbegin(), targets.cend(), [](const JobPtr &j) { return j->Skipped; });
    for (const JobPtr &job : std::as_const(targets)) {
        if (unskip) {
            job->Skipped = false;
            job->ResetToPending();
        } else {
            job->Skipped = true;
            job->MarkSkipped();
        }
        // The probe's message stays with a task that has no media facts.
        if (job->Info)
            job->Error.clear();
        job->Refresh();
    }
    m_workspace.RefreshSelection();
    return unskip ? QStringLiteral("不处理此任务") : QStringLiteral("需处理此任务");
}

JobList TaskActions::DuplicateSelected(const Selection &selection)
{
    JobList copies;
    const JobList originals = m_workspace.EditableSelection(selection);
    if (originals.isEmpty() || m_workspace.IsAdding())
        return copies;
    for (const JobPtr &original : originals) {
        auto copy = std::make_shared<MediaJob>(original->Path);
        copy->Info = original->Info;
        copy->SourceBytes = original->SourceBytes;
        copy->Options = original->Options;
        if (original->Info)
            copy->MarkPending();
        else
            copy->MarkProbeFailed(original->Error);
        copies.append(copy);
    }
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
    JobList doomed = selection.Tasks;
    doomed.removeIf([this](const JobPtr &j) { return m_workspace.IsActive(*j); });
    m_workspace.Tasks().Remove(doomed);
    m_workspace.RefreshSelection();
}

void TaskActions::ClearList()
{
    if (m_workspace.IsAdding())
        return;
    m_workspace.Tasks().RemoveIf([this](const MediaJob &j) { return !m_workspace.IsActive(j); });
    m_workspace.RefreshSelection();
}

void TaskActions::RetrySelected(const Selection &selection)
{
    for (const JobPtr &job : m_workspace.EditableSelection(selection)) {
        job->Completed = false;
        job->ResetToPending();
        if (job->Info)
            job->Error.clear();
        job->Refresh();
    }
    m_workspace.RefreshSelection();
}

} // namespace tuk
