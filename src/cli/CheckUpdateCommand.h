// "tukpress-cli check-update": asks the web service once, as the program does at start.
#pragma once

#include "cli/CliOptions.h"
#include "cli/Console.h"

#include <QString>
#include <QTextStream>

namespace tuk::cli {

// Sends the start event for the installation and prints the answer: the newer version, its
// release note, whether the update is forced, and the two notices. 0 when an answer came,
// 1 when none came or no site address is set.
int CheckUpdate(const QString &guid, bool debug, QTextStream &out);

// The sub-command: "--guid ID" names the installation, else it and the debug mode come from the
// settings store (of --settings-dir when given). Throws UsageError for bad arguments.
int CheckUpdateCommand(const CliOptions &options, Console &console);

} // namespace tuk::cli
