// Where replacing outputs land when the output template names another folder than the source's.
#pragma once

#include "app/TaskListModel.h"
#include "core/PathSettings.h"

#include <QDateTime>
#include <QStringList>

namespace tuk {

// The distinct folders (display form, in task order) that the tasks' outputs would be written to
// with replacement on, leaving out each task's own source folder. A task whose template cannot
// be expanded adds nothing: its run refuses it with the template's message.
QStringList OtherReplacementFolders(const JobList &tasks, const PathVariables &variables,
                                    const QDateTime &instant);

} // namespace tuk
