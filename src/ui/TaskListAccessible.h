// What assistive technology reads of the task list: a list whose rows are list items and whose
// row buttons (play, folder) are push buttons inside their row, each with its name, state and
// press action. The rows are painted by a delegate, so none of this exists as widgets.
#pragma once

#include "ui/TaskRowDelegate.h"

class QModelIndex;

namespace tuk::ui {

class TaskListView;

// Makes every TaskListView answer with these interfaces; idempotent.
void InstallTaskListAccessibility();

// Tells assistive technology that the keyboard moved to a row's button (None: to the row).
void NotifyRowFocus(TaskListView *view, const QModelIndex &index,
                    TaskRowDelegate::RowButton button);

} // namespace tuk::ui
