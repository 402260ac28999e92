// Driving the task context menu.
#include "selftest/SmokeTaskMenu.h"

#include "app/AppSession.h"
#include "core/MediaJob.h"
#include "selftest/SmokeRun.h"
#include "ui/MainWindow.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"

#include <QMenu>

namespace tuk::selftest {

namespace {

// This is the object name OpenMenu looks up among the open menus.
const QString menuName = QStringLiteral("task-menu");
// Each wait in this file, for the menu or for a status change, gives up after 5 s.
constexpr int settleMs = 5000;

} // namespace

SmokeTaskMenu::SmokeTaskMenu(SmokeRun &run)
    : m_run(run)
{ }

QCoro::Task<QMenu *> SmokeTaskMenu::OpenAsync(JobPtr task)
{
    ui::TaskListView *list = m_run.Window().Queue()->List();
    const int row = m_run.Session().Workspace().Tasks().RowOf(task.get());
    Check(row >= 0, QStringLiteral("任务不在列表中：") + task->Path());
    const QModelIndex index = list->model()->index(row, 0);
    // The right-click lands on the centre of the row's rectangle, so the row must be visible in
    // the viewport.
    WindowDriver::RightClick(list->viewport(), list->visualRect(index).center());
    auto pending1 = WindowDriver::WaitUntil(
        [] {
            // A menu that exists but is not yet on screen does not count, so the wait continues.
            const QMenu *menu = WindowDriver::OpenMenu(menuName);
            return menu != nullptr && WindowDriver::OnScreen(menu);
        },
        QStringLiteral("右键任务行后没有打开任务菜单"), settleMs);
    co_await pending1;
    // The entries are where the pointer will look for them once the menu has settled.
    WindowDriver::Settle();
    // The menu is looked up again after settling, because the lambda above returns only a yes or
    // no.
    QMenu *menu = WindowDriver::OpenMenu(menuName);
    // A menu with no actions fails here instead of later, when an entry is chosen.
    Check(menu != nullptr && !menu->actions().isEmpty(), QStringLiteral("任务菜单是空的"));
    co_return menu;
}

QCoro::Task<> SmokeTaskMenu::SkipAsync(JobPtr task, QMenu *menu)
{
    const QString failure = QStringLiteral("右键不处理状态未生效");
    // A missing or disabled entry fails with the shared message plus the name of the missing
    // entry.
    WindowDriver::ChooseMenuEntry(menu, QStringLiteral("不处理此任务"),
                                  failure + QStringLiteral("（菜单中没有可用的“不处理此任务”）"));
    // Both the skipped flag and the shown status "不处理" must change; the lambda holds its own copy
    // of the task pointer.
    auto pending3 = WindowDriver::WaitUntil(
        [task] { return task->Skipped() && task->Status() == QStringLiteral("不处理"); }, failure,
        settleMs);
    co_await pending3;
}

QCoro::Task<> SmokeTaskMenu::RestoreAsync(JobPtr task)
{
    const QString failure = QStringLiteral("右键恢复处理未生效");
    // Restore opens a fresh menu itself, while SkipAsync uses the one its caller opened.
    QMenu *menu = co_await OpenAsync(task);
    WindowDriver::ChooseMenuEntry(menu, QStringLiteral("需处理此任务"),
                                  failure + QStringLiteral("（菜单中没有可用的“需处理此任务”）"));
    // The task must be no longer skipped and back to the status "待处理" within 5 s.
    auto pending4 = WindowDriver::WaitUntil(
        [task] { return !task->Skipped() && task->Status() == QStringLiteral("待处理"); }, failure,
        settleMs);
    co_await pending4;
}

} // namespace tuk::selftest
