// The frame's refresh rules as a pure function of the tasks, the selection and the run flags.
#include "app/WindowView.h"

#include <algorithm>

#include <QCoreApplication>

namespace tuk {

// The count is written in decimal and the translated suffix is appended, so 3 gives "3 项".
QString TaskCountText(qsizetype count)
{
    return QString::number(count) + QCoreApplication::translate("WindowView", " 项");
}

WindowView DescribeWindow(const TaskListModel &tasks, const Selection &selection,
                          const RunFlags &flags)
{
    const JobList &jobs = tasks.Jobs();
    // Tasks the queue holds count as running here, including tasks it has verified while others
    // encode.
    const auto isRunning = [&flags](const JobPtr &job) {
        return flags.IsActive(job.get());
    };
    // A null pointer, or a selected task that is no longer in the list, counts for nothing. A
    // stale selection therefore cannot enable editing or removal.
    const auto listed = [&tasks](const JobPtr &job) {
        return job && tasks.Contains(job.get());
    };
    const JobList &selected = selection.Tasks;

    WindowView view;
    view.TaskCountText = TaskCountText(jobs.size());
    view.EmptyHintVisible = jobs.isEmpty();
    // Adding files turns editing off whatever is selected. Otherwise one selected task is enough
    // if it is listed, not held by the queue, and its source was not replaced. For example, a
    // selection of one running task and one replaced task gives false.
    view.Editable
        = !flags.Adding && std::any_of(selected.cbegin(), selected.cend(), [&](const JobPtr &job) {
              return listed(job) && !isRunning(job) && !job->SourceReplaced();
          });

    // any_of over an empty list is false, so an empty list leaves Clear off, and so does a list
    // whose every task the queue holds.
    const bool someNotRunning = std::any_of(jobs.cbegin(), jobs.cend(),
                                            [&](const JobPtr &job) { return !isRunning(job); });
    const bool someSelectedNotRunning
        = std::any_of(selected.cbegin(), selected.cend(),
                      [&](const JobPtr &job) { return listed(job) && !isRunning(job); });

    view.AddFilesEnabled = !flags.Adding;
    view.RemoveEnabled = !flags.Adding && someSelectedNotRunning;
    view.ClearEnabled = !flags.Adding && someNotRunning;
    view.RetryEnabled = view.Editable;
    view.SettingsEnabled = !flags.Running && !flags.Adding;
    // Saving a preset also needs no run in progress, so a selection that is editable during a run
    // still leaves it off.
    view.SavePresetEnabled = view.Editable && !flags.Running;
    view.OutputPathEnabled = view.Editable;
    view.StopEnabled = flags.Running;
    view.StartCaption = !flags.Running ? QCoreApplication::translate("WindowView", "开始编码")
        : flags.Paused                 ? QCoreApplication::translate("WindowView", "继续")
                                       : QCoreApplication::translate("WindowView", "暂停");
    // A run may start while files are still added: it takes the tasks as their probes finish.
    view.StartEnabled = flags.Running
        || std::any_of(jobs.cbegin(), jobs.cend(),
                       [&](const JobPtr &job) { return flags.IsReady(*job); });
    view.ClearQueueLine = !flags.Running;
    return view;
}

WindowView DescribeWindow(const Workspace &workspace, const Selection &selection)
{
    // Flags() returns a copy, so the view describes the flags as they were at this call.
    return DescribeWindow(workspace.Tasks(), selection, workspace.Flags());
}

} // namespace tuk
