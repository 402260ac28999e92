// The task list's actions on a selection: skip or unskip, duplicate, remove, clear and retry.
// None of them touches the task the queue is running.
#pragma once

#include "app/Workspace.h"

#include <QString>

namespace tuk {

class TaskActions
{
public:
    explicit TaskActions(Workspace &workspace);

    // Returns the caption the skip menu item gets ("不处理此任务" or "需处理此任务"), empty when
    // nothing changed.
    QString ToggleSkipped(const Selection &selection);
    JobList DuplicateSelected(const Selection &selection);
    void RemoveSelected(const Selection &selection);
    void ClearList();
    void RetrySelected(const Selection &selection);

private:
    Workspace &m_workspace;
};

} // namespace tuk
