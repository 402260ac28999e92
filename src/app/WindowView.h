// What the window frame shows for the current tasks, selection and run state: the task count,
// the empty-list hint, the enabled state of every toolbar, footer and run button, and the start
// button's caption. The parameter controls have their own view (SelectionView).
#pragma once

#include "app/Workspace.h"

#include <QString>

namespace tuk {

struct WindowView
{
    QString TaskCountText; // "N 项"
    bool EmptyHintVisible = true;
    // The selection can be edited: some selected task is editable and no files are being added.
    bool Editable = false;

    bool AddFilesEnabled = false; // "添加文件", the blank-area menu's and the hint's picker
    bool RemoveEnabled = false; // "移除"
    bool ClearEnabled = false; // "清空列表"
    bool RetryEnabled = false; // "重试所选"
    bool LogEnabled = true; // "日志"
    bool SettingsEnabled = false; // "设置"
    bool AboutEnabled = true; // "关于"
    bool SavePresetEnabled = false; // "保存预设"
    bool OutputPathEnabled = false; // the output-path field, its template and folder buttons
    bool StopEnabled = false; // "停止"
    bool StartEnabled = false;
    QString StartCaption; // "开始编码", "暂停" or "继续"; also the start button's accessible name
    // The queue line is emptied: no run is in progress.
    bool ClearQueueLine = true;

    friend bool operator==(const WindowView &, const WindowView &) = default;
};

// "N 项": the task count the list's header shows.
QString TaskCountText(qsizetype count);

// `tasks` in list order; the selection's tasks that are not listed count for nothing.
WindowView DescribeWindow(const TaskListModel &tasks, const Selection &selection,
                          const RunFlags &flags);
WindowView DescribeWindow(const Workspace &workspace, const Selection &selection);

} // namespace tuk
