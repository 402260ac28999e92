// Applies the run-style options to tasks through the same edit rules as the window: the preset
// first, then each option changes only what it names.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliSession.h"

#include <QCoroTask>

namespace tuk::cli {

// Every task of `tasks` (of the list, when none are named) is edited. Throws UsageError for a
// refusal (unknown user preset, an audio choice the tasks refuse, replacement not confirmed).
QCoro::Task<> ApplyOptionsAsync(CliSession &session, const CliOptions &options);
QCoro::Task<> ApplyOptionsAsync(CliSession &session, const CliOptions &options, JobList tasks);

// The options can be applied to each task alone as it arrives, with ApplyToArrivingTask: they
// ask no question that must name every task first, and refuse nothing only the whole batch could
// show.
bool AppliesToEachArrivingTask(CliSession &session, const CliOptions &options);
// Applies such options to one task the adding holds back, before a run may take it. Throws
// UsageError for a refusal, as ApplyOptionsAsync.
void ApplyToArrivingTask(CliSession &session, const CliOptions &options, const JobPtr &task);
// The output template the options give a new task, whatever its media facts.
QString TemplateForArrivingTasks(CliSession &session, const CliOptions &options);

} // namespace tuk::cli
