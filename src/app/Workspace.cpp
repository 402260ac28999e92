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
    Q_ASSERT(m_store);
}

Workspace::~Workspace() = default;

void Workspace::SetRunState(bool running, bool paused, JobPtr current, JobPtr verifying)
{
    const bool changed = m_flags.Running != running || m_flags.Paused != paused;
    m_flags.Running = running;
    m_flags.Paused = paused;
    m_flags.RunningTask = current.get();
    m_flags.VerifyingTask = verifying.get();
    m_current = std::move(current);
    m_verifying = std::move(verifying);
    if (changed)
        emit RunStateChanged();
}

void Workspace::SetAdding(bool adding)
{
    if (m_flags.Adding == adding)
        return;
    m_flags.Adding = adding;
    emit AddingChanged(adding);
}

JobList Workspace::ActiveTasks() const
{
    JobList active;
    if (m_current)
        active.append(m_current);
    if (m_verifying)
        active.append(m_verifying);
    return active;
}

bool Workspace::CanEdit(const MediaJob &job) const
{
    return !IsActive(job) && !job.SourceReplaced();
}

JobList Workspace::EditableSelection(const Selection &selection) const
{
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

void Workspace::SetStatus(const QString &text)
{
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
    if (!IsRunning() && !m_queueText.isEmpty())
        SetQueueText({});
    // A run that ended (or a list emptied) leaves no progress behind.
    if (!IsRunning() && m_progress != 0)
        SetProgress(0);
    emit RefreshRequested();
}

} // namespace tuk
