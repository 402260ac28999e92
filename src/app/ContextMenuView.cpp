// The context menus' rules as pure functions of the workspace and the selection.
#include "app/ContextMenuView.h"

#include "app/TrialModel.h"

#include <algorithm>

namespace tuk {

// The current task counts only when it is also selected; otherwise the first selected task is
// used, and an empty selection gives null.
JobPtr MenuContextTask(const Selection &selection)
{
    if (selection.Current && selection.Tasks.contains(selection.Current))
        return selection.Current;
    return selection.Tasks.isEmpty() ? nullptr : selection.Tasks.first();
}

TaskMenuView DescribeTaskMenu(const Workspace &workspace, const Selection &selection)
{
    const JobList &selected = selection.Tasks;
    const JobPtr context = MenuContextTask(selection);
    const bool adding = workspace.IsAdding();
    const bool editable = !workspace.EditableSelection(selection).isEmpty();
    // A single completed or replaced task in the selection is enough to disable Skip.
    const bool someDone = std::any_of(selected.cbegin(), selected.cend(), [](const JobPtr &job) {
        return job->Completed() || job->SourceReplaced();
    });

    TaskMenuView view;
    // Open needs a context task whose source has not been replaced.
    view.Open = context && !context->SourceReplaced();
    view.Trial = trial::CanOpen(workspace, selection);
    // Unskip needs every selected task to be skipped. The emptiness check is needed because all_of
    // is true on an empty list.
    view.Unskip = !selected.isEmpty()
        && std::all_of(selected.cbegin(), selected.cend(),
                       [](const JobPtr &job) { return job->Skipped(); });
    view.Skip = editable && !adding && !someDone;
    view.Duplicate = editable && !adding;
    view.Folder = !selected.isEmpty();
    view.Remove = editable && !adding;
    return view;
}

BlankMenuView DescribeBlankMenu(const Workspace &workspace)
{
    const bool adding = workspace.IsAdding();
    // Clear needs a non-empty list, and neither item is offered while files are being added.
    return {.Add = !adding, .Clear = !adding && !workspace.Tasks().IsEmpty()};
}

} // namespace tuk
