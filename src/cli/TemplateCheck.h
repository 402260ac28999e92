// A --template the encode would refuse for any file is bad usage: it is checked once, on
// stand-in media, before any file is probed or encoded.
#pragma once

#include "cli/CliOptions.h"
#include "storage/AppSettings.h"

namespace tuk::cli {

// Throws UsageError naming the template and the refusal when the template, with the run's other
// options, fails both for a video with sound and for an audio file in the folder of `firstFile`.
// A template that fails for only one kind is left to the tasks of that kind.
void CheckTemplate(const CliOptions &options, const AppSettings &settings,
                   const QString &firstFile);

} // namespace tuk::cli
