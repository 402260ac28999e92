// The sub-commands of tukpress-cli; each returns the process exit code.
#pragma once

#include "cli/CliOptions.h"
#include "cli/Console.h"

namespace tuk::cli {

int ProbeCommand(const CliOptions &options, Console &console);
int ArgsCommand(const CliOptions &options, Console &console);
int RunCommand(const CliOptions &options, Console &console);
int StatsCommand(const CliOptions &options, Console &console);
int PresetsCommand(const CliOptions &options, Console &console);
int RecoverCommand(const CliOptions &options, Console &console);
int SearchCommand(const CliOptions &options, Console &console);

} // namespace tuk::cli
