// The task list: a multi-selection list over the task model, painted by the row delegate,
// with the list's keys and the right-click selection rules.
#pragma once

#include "app/TaskListModel.h"

#include <QListView>

#include <functional>

namespace tuk::ui {

class TaskRowDelegate;

class TaskListView : public QListView
{
    Q_OBJECT

public:
    explicit TaskListView(QWidget *parent = nullptr);

    // While it answers true, keys and right-clicks do nothing.
    void SetBusyCheck(std::function<bool()> adding) { m_adding = std::move(adding); }
    TaskRowDelegate *Delegate() const { return m_delegate; }

    // The selected tasks in list order.
    JobList SelectedTasks() const;
    JobPtr CurrentTask() const;
    // Selects exactly these tasks, makes the first current and scrolls it into view.
    void SelectTasks(const JobList &tasks);

    // As narrow as the columns allow, and as wide as they need to look almost as at the normal
    // size (the list takes whatever the window leaves it).
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    void DeleteRequested();
    // A right-click: on a task (its row is selected by now) or on the blank area.
    void ContextMenuRequested(bool onTask, const QPoint &globalPos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool Adding() const { return m_adding && m_adding(); }
    // The Menu key or Shift+F10: the menu a right-click on the current row opens.
    void OpenMenuFromKeyboard();
    // Left and Right move the keyboard between the current row and its play and folder buttons;
    // Enter and Space press the one that has it.
    bool MoveToRowButton(QKeyEvent *event);

    TaskRowDelegate *m_delegate;
    std::function<bool()> m_adding;
    // The current row last moved by a key: its focus border shows even after a mouse click
    // (which clears the window's keyboard-focus flag).
    bool m_movedByKey = false;
};

} // namespace tuk::ui
