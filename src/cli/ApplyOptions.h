// Applies the run-style options to tasks through the same edit rules as the window: the preset
// first, then each option changes only what it names.
#pragma once

#include "app/ReplacementArming.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"
#include "cli/CliOptions.h"
#include "cli/TerminalPrompts.h"

#include <QCoroTask>

namespace tuk::cli {

// Every task of the list is edited. Throws UsageError for a refusal (unknown user preset, an
// audio choice the tasks refuse, replacement not confirmed).
QCoro::Task<> ApplyOptionsAsync(Workspace &workspace, TaskEditor &editor, ReplacementArming &arming,
                                const CliOptions &options, TerminalPrompts &prompts,
                                const QString &presetDirectory);

} // namespace tuk::cli
