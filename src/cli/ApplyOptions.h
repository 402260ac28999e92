// Applies the run-style options to tasks through the same edit rules as the window: the preset
// first, then each option changes only what it names.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliSession.h"

#include <QCoroTask>

namespace tuk::cli {

// Every task of the list is edited. Throws UsageError for a refusal (unknown user preset, an
// audio choice the tasks refuse, replacement not confirmed).
QCoro::Task<> ApplyOptionsAsync(CliSession &session, const CliOptions &options);

// The options ask nothing and arm no replacement (no user preset, no --replace-source): they
// can be applied to each task alone as it arrives, with ApplyPlainOptions.
bool IsPlain(const CliOptions &options);
// Applies plain options to `tasks`. Throws UsageError for a refusal, as ApplyOptionsAsync.
void ApplyPlainOptions(CliSession &session, const CliOptions &options, const JobList &tasks);

} // namespace tuk::cli
