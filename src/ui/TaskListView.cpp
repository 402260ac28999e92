// Task list keys (Esc, Ctrl+A, Delete) and right-click selection.
#include "ui/TaskListView.h"

#include "ui/TaskColumns.h"
#include "ui/TaskListAccessible.h"
#include "ui/TaskRowDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace tuk::ui {

using RowButton = TaskRowDelegate::RowButton;

TaskListView::TaskListView(QWidget *parent)
    : QListView(parent)
    , m_delegate(new TaskRowDelegate(this))
{
    // Installed before any query can reach this view, so its first accessible lookup already gets
    // the list interface.
    InstallTaskListAccessibility();
    setObjectName(QStringLiteral("task-list"));
    setProperty("class", QStringLiteral("task-list"));
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 4, 0, 4);
    // No Qt context menu: right-click and the menu keys are handled below and raised as
    // ContextMenuRequested.
    setContextMenuPolicy(Qt::NoContextMenu);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

JobList TaskListView::SelectedTasks() const
{
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // selectedRows follow selection order, and sorting returns the tasks in list order; without a
    // selection model the result is empty.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    JobList tasks;
    tasks.reserve(rows.size());
    for (const QModelIndex &index : std::as_const(rows))
        tasks.append(index.data(TaskListModel::JobRole).value<JobPtr>());
    return tasks;
}

JobPtr TaskListView::CurrentTask() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.data(TaskListModel::JobRole).value<JobPtr>() : nullptr;
}

void TaskListView::SelectTasks(const JobList &tasks)
{
    auto *tasksModel = qobject_cast<TaskListModel *>(model());
    if (!tasksModel)
        return;
    QItemSelection selection;
    QModelIndex first;
    for (const JobPtr &job : tasks) {
        // Tasks no longer in the list give a negative row and are skipped.
        const int row = tasksModel->RowOf(job.get());
        if (row < 0)
            continue;
        const QModelIndex index = tasksModel->index(row);
        if (!first.isValid())
            first = index;
        selection.select(index, index);
    }
    // ClearAndSelect replaces the whole selection, so a list in which no task was found clears it;
    // the current row and the scroll move only when one was found.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first.isValid()) {
        // NoUpdate moves the current row without changing the selection just made.
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        scrollTo(first);
    }
}

QSize TaskListView::minimumSizeHint() const
{
    // Room for the vertical scroll bar too, so a long list keeps the name's least width.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Example: at the least share the fixed columns take 46+41+50+(55+60) = 252, so 120 + 252 =
    // 372, plus the 2 × 16 inset = 404, then the scroll bar.
    return {TaskColumns::MinimumWidth() + 2 * TaskColumns::Inset + scrollBar,
            QListView::minimumSizeHint().height()};
}

QSize TaskListView::sizeHint() const
{
    // The comfortable span is 88+78+95+(105+60) = 426, plus 120 = 546, plus the 32 of inset = 578;
    // no scroll bar room is added here.
    return {TaskColumns::ComfortableWidth() + 2 * TaskColumns::Inset,
            QListView::sizeHint().height()};
}

void TaskListView::keyPressEvent(QKeyEvent *event)
{
    const bool menu = event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // The menu key and Shift+F10 are always consumed, but open nothing while Adding() is true.
    if (menu) {
        event->accept();
        if (!Adding())
            OpenMenuFromKeyboard();
        return;
    }
    // Runs before the list's own handling: with a current row and no modifiers, Left and Right are
    // always taken here, and Enter and Space only when a usable button has the keyboard.
    if (MoveToRowButton(event))
        return;
    const bool esc = event->key() == Qt::Key_Escape;
    const bool all = event->matches(QKeySequence::SelectAll);
    const bool del = event->key() == Qt::Key_Delete;
    if (!esc && !all && !del) {
        const QModelIndex before = currentIndex();
        QListView::keyPressEvent(event);
        // A key that moved the current row returns the keyboard to the row itself and marks the
        // focus as keyboard-driven for painting.
        if (currentIndex() != before) {
            m_movedByKey = true;
            m_delegate->SetKeyboardButton(RowButton::None);
        }
        return;
    }
    event->accept();
    // Esc, select-all and Delete are accepted even while Adding() is true, so they do nothing
    // rather than pass on to a parent.
    if (Adding())
        return;
    if (esc)
        clearSelection();
    else if (all)
        selectAll();
    else
        emit DeleteRequested();
}

void TaskListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QListView::initViewItemOption(option);
    // Rows carry the keyboard-focus-change flag only after a keyboard move and while the view has
    // focus, so the delegate can tell keyboard focus from a click.
    if (m_movedByKey && hasFocus())
        option->state |= QStyle::State_KeyboardFocusChange;
}

void TaskListView::OpenMenuFromKeyboard()
{
    QModelIndex index = currentIndex();
    // A current row outside the selection becomes the only selected row; a selected current row
    // keeps a multi-row selection for the menu.
    if (index.isValid() && !selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Opens below the row's file name, as if clicked there; the blank-area menu at the list's
    // top left.
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    // Without a current row the menu is raised for blank space, and the first argument is false.
    const QPoint at = index.isValid() ? QPoint(row.left() + 2 * TaskColumns::Inset, row.bottom())
                                      : QPoint(TaskColumns::Inset, TaskColumns::Inset);
    emit ContextMenuRequested(index.isValid(), viewport()->mapToGlobal(at));
}

bool TaskListView::MoveToRowButton(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || event->modifiers() != Qt::NoModifier)
        return false;
    const RowButton focused = m_delegate->KeyboardButton();
    switch (event->key()) {
    case Qt::Key_Right: {
        // Right goes from the row to Play and from either button to Folder, only when that button
        // is usable; for example Right on Folder stays there, and the key is consumed either way.
        const RowButton next = focused == RowButton::None ? RowButton::Play : RowButton::Folder;
        if (m_delegate->ButtonUsable(index, next)) {
            m_delegate->SetKeyboardButton(next);
            NotifyRowFocus(this, index, next);
        }
        break;
    }
    case Qt::Key_Left: {
        // Left goes from Folder to Play and otherwise back to the row, with no usability check,
        // since the row itself can always hold the keyboard.
        const RowButton previous = focused == RowButton::Folder ? RowButton::Play : RowButton::None;
        m_delegate->SetKeyboardButton(previous);
        NotifyRowFocus(this, index, previous);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no usable keyboard button, these keys fall back to the list's default handling.
        if (focused == RowButton::None || !m_delegate->ButtonUsable(index, focused))
            return false;
        m_delegate->Press(index, focused);
        break;
    default:
        return false;
    }
    event->accept();
    m_movedByKey = true;
    viewport()->update();
    return true;
}

void TaskListView::mousePressEvent(QMouseEvent *event)
{
    // Any mouse press ends keyboard mode: the focus flag stops and the keyboard leaves the row
    // buttons.
    m_movedByKey = false;
    m_delegate->SetKeyboardButton(RowButton::None);
    if (event->button() != Qt::RightButton) {
        QListView::mousePressEvent(event);
        return;
    }
    event->accept();
    if (Adding())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Right-click on an unselected row makes it the only selected row; on a blank area the
    // selection stays and the request says no row.
    if (index.isValid() && !selectionModel()->isSelected(index)) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    emit ContextMenuRequested(index.isValid(), event->globalPosition().toPoint());
}

void TaskListView::leaveEvent(QEvent *event)
{
    // Hover is cleared on leaving, and the viewport is repainted so no row stays drawn as hovered.
    m_delegate->ClearHover();
    viewport()->update();
    QListView::leaveEvent(event);
}

} // namespace tuk::ui
