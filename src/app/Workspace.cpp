// The state every front end shares: flags, queries and the status lines.
#include "app/Workspace.h"

#include "storage/UsageStore.h"

#include <algorithm>

namespace tuk {

Workspace::Workspace(Prompts &prompts, std::shared_ptr<UsageStore> store, AppSettings settings,
                     QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_store(std::move(store))
    , m_settings(std::move(settings))
    , m_tasks(std::make_unique<TaskListModel>())
{
    // Store() dereferences m_store without a check, so a null store is rejected here.
    Q_ASSERT(m_store);
}

Workspace::~Workspace() = default;

void Workspace::SetRunState(bool running, bool paused, JobList active)
{
    // The change is measured before the assignment. Only a change of Running or Paused emits
    // RunStateChanged; replacing just the held tasks stays silent.
    const bool changed = m_flags.Running != running || m_flags.Paused != paused;
    m_flags.Running = running;
    m_flags.Paused = paused;
    // Held is rebuilt from the same jobs m_active keeps, in the same order. This keeps IsActive
    // and RunningTask in step with ActiveTasks.
    m_flags.Held.clear();
    for (const JobPtr &job : std::as_const(active))
        m_flags.Held.append(job.get());
    // value(0) on an empty list yields null, so a run that holds nothing has no running task.
    m_flags.RunningTask = m_flags.Held.value(0);
    m_active = std::move(active);
    if (changed)
        emit RunStateChanged();
}

void Workspace::SetRunState(bool running, bool paused, JobPtr current)
{
    JobList active;
    // A null current task gives an empty active list.
    if (current)
        active.append(std::move(current));
    SetRunState(running, paused, std::move(active));
}

void Workspace::SetAdding(bool adding)
{
    // Setting the same value again emits nothing.
    if (m_flags.Adding == adding)
        return;
    m_flags.Adding = adding;
    // Ending the adding empties Arriving in one step and emits no TaskLetGo for each task.
    // Listeners learn of it through AddingChanged(false) instead.
    if (!adding)
        m_flags.Arriving.clear();
    emit AddingChanged(adding);
}

void Workspace::SetArriving(const MediaJob &job, bool arriving)
{
    // Marking a task as arriving is silent. TaskLetGo is emitted only when a task that was
    // actually arriving is let go, so releasing an unknown task twice signals nothing.
    if (arriving)
        m_flags.Arriving.insert(&job);
    else if (m_flags.Arriving.remove(&job))
        emit TaskLetGo();
}

bool RunFlags::IsReady(const MediaJob &job) const
{
    // Readiness adds the adding's hold-back to the static eligibility, which needs no workspace
    // state.
    return Workspace::IsEligible(job) && !IsArriving(&job);
}

bool Workspace::CanEdit(const MediaJob &job) const
{
    return !IsActive(job) && !job.SourceReplaced();
}

JobList Workspace::EditableSelection(const Selection &selection) const
{
    // The tasks are put into list order first, and then every task CanEdit refuses is dropped.
    JobList editable = m_tasks->InListOrder(selection.Tasks);
    editable.removeIf([this](const JobPtr &job) { return !CanEdit(*job); });
    return editable;
}

bool Workspace::IsEditable(const Selection &selection) const
{
    return !m_flags.Adding && !EditableSelection(selection).isEmpty();
}

bool Workspace::IsEligible(const MediaJob &job)
{
    return job.Info() && !job.Completed() && !job.SourceReplaced() && !job.Skipped();
}

bool Workspace::AnyEligible() const
{
    const JobList &jobs = m_tasks->Jobs();
    return std::any_of(jobs.cbegin(), jobs.cend(), [](const JobPtr &j) { return IsEligible(*j); });
}

bool Workspace::AnyReady() const
{
    const JobList &jobs = m_tasks->Jobs();
    return std::any_of(jobs.cbegin(), jobs.cend(), [this](const JobPtr &j) { return IsReady(*j); });
}

void Workspace::SetStatus(const QString &text)
{
    // The setters emit even when the value is unchanged. RefreshSelection therefore checks the
    // current value before calling them.
    m_status = text;
    emit StatusTextChanged(text);
}

void Workspace::SetQueueText(const QString &text)
{
    m_queueText = text;
    emit QueueTextChanged(text);
}

void Workspace::SetProgress(double percent)
{
    m_progress = percent;
    emit ProgressChanged(percent);
}

void Workspace::RefreshSelection()
{
    // While a run is in progress, the queue line and progress are left as they are.
    // RefreshRequested is emitted in every case.
    if (!IsRunning() && !m_queueText.isEmpty())
        SetQueueText({});
    // A run that ended (or a list emptied) leaves no progress behind.
    if (!IsRunning() && m_progress != 0)
        SetProgress(0);
    emit RefreshRequested();
}

} // namespace tuk
