// The state every front end shares: flags, queries and the status lines.
#include "app/Workspace.h"

#include <algorithm>

namespace tuk {

Workspace::Workspace(Prompts &prompts, QObject *parent)
    : QObject(parent)
    , m_prompts(prompts)
    , m_tasks(std::make_unique<TaskListModel>())
{ }

Workspace::~Workspace() = default;

void Workspace::SetRunState(bool running, bool paused, JobPtr current)
{
    m_running = running;
    m_paused = paused;
    m_current = std::move(current);
}

bool Workspace::CanEdit(const MediaJob &job) const
{
    const JobPtr running = RunningTask();
    return running.get() != &job && !job.SourceReplaced;
}

JobList Workspace::EditableSelection(const Selection &selection) const
{
    JobList editable = m_tasks->InListOrder(selection.Tasks);
    editable.removeIf([this](const JobPtr &job) { return !CanEdit(*job); });
    return editable;
}

bool Workspace::IsEditable(const Selection &selection) const
{
    return !m_adding && !EditableSelection(selection).isEmpty();
}

bool Workspace::IsEligible(const MediaJob &job)
{
    return job.Info && !job.Completed && !job.SourceReplaced && !job.Skipped;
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
    emit RefreshRequested();
}

void Workspace::ResetToPending(MediaJob &job)
{
    if (job.Skipped)
        return;
    // A task without media facts can never run; it keeps showing why.
    if (!job.Info) {
        job.Status = QStringLiteral("探测失败");
        job.StatusKind = QStringLiteral("error");
        return;
    }
    job.Status = QStringLiteral("待处理");
    job.StatusKind = QStringLiteral("normal");
}

} // namespace tuk
