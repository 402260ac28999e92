// What the task list's two context menus offer for the current tasks, selection and run state:
// the enabled state of every item, and which of its two captions the skip item shows.
#pragma once

#include "app/Workspace.h"

namespace tuk {

// The menu of a right click on a task row.
struct TaskMenuView
{
    bool Open = false; // "打开文件"
    bool Trial = false; // "试压一段…"
    bool Skip = false; // "不处理此任务" / "需处理此任务"
    // Every selected task is skipped: the skip item reads "需处理此任务" and takes the mark away.
    bool Unskip = false;
    bool Duplicate = false; // "复制任务"
    bool Folder = false; // "打开所在目录"
    bool Remove = false; // "删除任务"

    friend bool operator==(const TaskMenuView &, const TaskMenuView &) = default;
};

// The menu of a right click on the list's blank area.
struct BlankMenuView
{
    bool Add = false; // "添加文件"
    bool Clear = false; // "清空列表"

    friend bool operator==(const BlankMenuView &, const BlankMenuView &) = default;
};

// The task a task-menu item acts on: the current row when it is selected, else the first selected.
JobPtr MenuContextTask(const Selection &selection);

TaskMenuView DescribeTaskMenu(const Workspace &workspace, const Selection &selection);
BlankMenuView DescribeBlankMenu(const Workspace &workspace);

} // namespace tuk
