// The self-test's steps on the task context menu: opened with a right-click on the task's row,
// an entry chosen with the pointer.
#pragma once

#include "app/TaskListModel.h"

#include <QCoroTask>
#include <QString>

class QMenu;

namespace tuk::selftest {

class SmokeRun;

class SmokeTaskMenu
{
public:
    explicit SmokeTaskMenu(SmokeRun &run);

    // Right-clicks the task's row and waits for the menu.
    QCoro::Task<QMenu *> OpenAsync(JobPtr task);
    // Chooses "不处理此任务" in the open menu: the task becomes skipped, "不处理".
    QCoro::Task<> SkipAsync(JobPtr task, QMenu *menu);
    // Opens the menu again and chooses "需处理此任务": the task is back to "待处理".
    QCoro::Task<> RestoreAsync(JobPtr task);

private:
    SmokeRun &m_run;
};

} // namespace tuk::selftest
