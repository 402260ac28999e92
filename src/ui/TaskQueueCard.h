// The task list card: header with the task count, the column titles, the list with its
// empty-list hint, and the information panes.
#pragma once

#include "app/TaskListModel.h"

#include <QFrame>

class QLabel;

namespace tuk::ui {

class ColumnTitles;
class GlyphButton;
class InfoPanes;
class TaskListView;

class TaskQueueCard : public QFrame
{
    Q_OBJECT

public:
    explicit TaskQueueCard(TaskListModel &model, QWidget *parent = nullptr);

    TaskListView *List() const { return m_list; }
    InfoPanes *Info() const { return m_info; }
    // The list's help button (the window's help).
    GlyphButton *HelpButton() const { return m_help; }
    void SetCountText(const QString &text);
    void SetEmptyHintVisible(bool visible);
    bool EmptyHintVisible() const;

signals:
    void AddFilesRequested();
    // A right-click on the empty-list hint: the blank-area menu.
    void BlankMenuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildHeader();
    QWidget *BuildColumnHeader();
    QWidget *BuildEmptyHint();

    TaskListView *m_list;
    InfoPanes *m_info;
    ColumnTitles *m_titles = nullptr;
    GlyphButton *m_help = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_hint = nullptr;
};

} // namespace tuk::ui
