// The files a run is given on the command line: folders expanded with the shared rules (see
// app/SourceCollector.h), each file taken once, and what cannot be run refused up front.
#pragma once

#include "app/SourceCollector.h"

#include <QStringList>

namespace tuk::cli {

// The files of the arguments in order (see SourceCollector). Throws UsageError for an argument
// that does not exist and for a folder without media files.
SourceFiles CollectSourceFiles(const QStringList &arguments, bool recursive);

} // namespace tuk::cli
