// Driving the output bar.
#include "selftest/SmokeOutputBar.h"

#include "core/MediaJob.h"
#include "core/PathTemplates.h"
#include "selftest/SmokeRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace tuk::selftest {

namespace {

// Wait limit in milliseconds for each reaction of the output bar.
constexpr int settleMs = 5000;
// The confirmation dialog's title, shared by the confirm step and the re-enable step.
const QString confirmationTitle = QStringLiteral("确认替换原文件");
const QString replaceBox = QStringLiteral("替换原文件");

// The visible button named `name` in any window, or null.
QAbstractButton *ButtonInAnyWindow(const QString &name)
{
    // Only visible top-level windows and visible buttons are searched, matched by accessible name;
    // the first hit in topLevelWidgets order wins, so menu items in a separate pop-up window are
    // found as well.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->accessibleName() == name)
                    return button;
    return nullptr;
}

// The pop-up that holds `item`: its highest ancestor that is not also holding `field`, or the
// window it is in.
QWidget *PopupOf(QWidget *item, QWidget *field)
{
    // Climbs while the widget is not a window and its parent neither contains nor is `field`. For
    // item → list → frame → main window (the main window holds the field), it stops at the frame;
    // inside a separate pop-up window, it stops at that window.
    QWidget *popup = item;
    while (!popup->isWindow() && popup->parentWidget()
           && !popup->parentWidget()->isAncestorOf(field) && popup->parentWidget() != field)
        popup = popup->parentWidget();
    return popup;
}

} // namespace

SmokeOutputBar::SmokeOutputBar(SmokeRun &run)
    : m_run(run)
{ }

// Types the template into output-path, then waits until the task's template equals it once both
// are normalised.
QCoro::Task<> SmokeOutputBar::TypeTemplateAsync(JobPtr task, QString pathTemplate)
{
    const QString failure = QStringLiteral("输出路径模板输入未生效：") + pathTemplate;
    QLineEdit *field = m_run.Driver().RequireField(
        QStringLiteral("output-path"),
        failure + QStringLiteral("（找不到输出路径输入框 output-path）"));
    Check(field->isEnabled(), failure + QStringLiteral("（输出路径输入框不可用）"));
    WindowDriver::TypeInto(field, pathTemplate);
    // Both sides pass through NormalizeForDisplay, so differences that normalising removes do not
    // fail the wait.
    const QString expected = PathTemplates::NormalizeForDisplay(pathTemplate);
    auto pending1 = WindowDriver::WaitUntil(
        [task, expected] {
            return PathTemplates::NormalizeForDisplay(task->Options().OutputTemplate) == expected;
        },
        failure, settleMs);
    co_await pending1;
}

// Opens the menu with its button, checks width and left edge against the field, saves its picture
// and closes it with Esc.
QCoro::Task<> SmokeOutputBar::CheckTemplateMenuAsync()
{
    const QString failure = QStringLiteral("路径菜单未与输入框等宽、左对齐");
    WindowDriver &driver = m_run.Driver();
    QLineEdit *field
        = driver.RequireField(QStringLiteral("output-path"),
                              failure + QStringLiteral("：找不到输出路径输入框 output-path"));
    QAbstractButton *opener
        = driver.RequireButton(QStringLiteral("选择输出路径模板"),
                               failure + QStringLiteral("：找不到“选择输出路径模板”按钮"));
    WindowDriver::Click(opener);
    // The first template choice serves as the accessible name of a menu item to look for.
    const QString first = PathTemplates::Choices().first();
    auto pending2 = WindowDriver::WaitUntil(
        [first] {
            const QAbstractButton *item = ButtonInAnyWindow(first);
            // The item must also be on screen, not just present and visible.
            return item != nullptr && WindowDriver::OnScreen(item);
        },
        failure + QStringLiteral("：点击后路径模板菜单没有打开"), settleMs);
    co_await pending2;
    // Placed and sized once it has settled.
    WindowDriver::Settle();
    // Looked up again after Settle because the menu could have closed meanwhile; a null result
    // fails here.
    QAbstractButton *item = ButtonInAnyWindow(first);
    Check(item != nullptr, failure + QStringLiteral("：路径模板菜单已关闭"));
    QWidget *popup = PopupOf(item, field);
    // Global left edges and widths are compared: a field 400 wide at x 120 needs a pop-up 400 wide
    // at x 120.
    const QPoint popupLeft = popup->mapToGlobal(QPoint(0, 0));
    const QPoint fieldLeft = field->mapToGlobal(QPoint(0, 0));
    Check(popup->width() == field->width() && popupLeft.x() == fieldLeft.x(),
          failure
              + QStringLiteral("：菜单宽%1、左边%2，输入框宽%3、左边%4")
                    .arg(popup->width())
                    .arg(popupLeft.x())
                    .arg(field->width())
                    .arg(fieldLeft.x()));
    WindowDriver::Render(popup, m_run.File(QStringLiteral("native-path-menu.png")));
    // Esc goes to the focused widget, or to the item when nothing has focus.
    QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : item;
    WindowDriver::PressKey(focused, Qt::Key_Escape);
    auto pending4
        = WindowDriver::WaitUntil([first] { return ButtonInAnyWindow(first) == nullptr; },
                                  QStringLiteral("按 Esc 后路径模板菜单没有关闭"), settleMs);
    co_await pending4;
}

// Ticks 替换原文件, saves the confirmation dialog's picture, confirms, then waits until the dialog is
// gone and the task has ReplaceSource on.
QCoro::Task<> SmokeOutputBar::ConfirmReplacementAsync(JobPtr task)
{
    const QString missing = QStringLiteral("勾选“替换原文件”后没有弹出确认对话框");
    QAbstractButton *box = m_run.Driver().RequireButton(
        replaceBox, missing + QStringLiteral("（找不到“替换原文件”勾选框）"));
    Check(box->isEnabled(), missing + QStringLiteral("（“替换原文件”不可用）"));
    WindowDriver::Click(box);
    auto pending5 = WindowDriver::WaitForDialog(confirmationTitle, missing, 5000);
    QDialog *dialog = co_await pending5;
    WindowDriver::Render(dialog, m_run.File(QStringLiteral("native-confirmation.png")));
    QAbstractButton *confirm = m_run.Driver().RequireButton(
        QStringLiteral("确认替换原文件"), QStringLiteral("确认对话框没有“确认替换原文件”按钮"),
        dialog);
    WindowDriver::Click(confirm);
    // Both must hold together: the dialog has closed and the task's option is on.
    auto pending6 = WindowDriver::WaitUntil(
        [task] {
            return WindowDriver::OpenDialog(confirmationTitle) == nullptr
                && task->Options().ReplaceSource;
        },
        QStringLiteral("确认后任务没有开启“替换原文件”"), settleMs);
    co_await pending6;
}

// Unticks and ticks 替换原文件 again, expecting no second confirmation within the same run.
QCoro::Task<> SmokeOutputBar::ReenableReplacementAsync(JobPtr task)
{
    const QString failure = QStringLiteral("替换确认在同一次运行内重复弹出");
    QAbstractButton *box = m_run.Driver().RequireButton(
        replaceBox, failure + QStringLiteral("（找不到“替换原文件”勾选框）"));
    // The first click unticks; the wait makes sure ReplaceSource is off before the box is clicked
    // again.
    WindowDriver::Click(box);
    auto pending7 = WindowDriver::WaitUntil(
        [task] { return !task->Options().ReplaceSource; },
        QStringLiteral("取消勾选“替换原文件”后任务仍在替换原文件"), settleMs);
    co_await pending7;
    WindowDriver::Click(box);
    // The wait ends on either outcome, the option turning on or a confirmation dialog appearing;
    // the check below then tells the two apart.
    auto pending8 = WindowDriver::WaitUntil(
        [task] {
            return task->Options().ReplaceSource || WindowDriver::OpenDialog(confirmationTitle);
        },
        failure, settleMs);
    co_await pending8;
    // A dialog the click set off but shown a moment late counts as well.
    WindowDriver::Settle();
    Check(WindowDriver::OpenDialog(confirmationTitle) == nullptr && task->Options().ReplaceSource,
          failure);
}

} // namespace tuk::selftest
