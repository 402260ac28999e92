// --then: what the command line does once the queue has ended (quit, suspend, poweroff).
#pragma once

#include "app/AfterQueue.h"
#include "cli/Console.h"

#include <QCoroTask>

namespace tuk {
struct RunSummary;
}

namespace tuk::cli {

// The action its value names. Throws UsageError for any other value.
AfterQueueAction ParseThen(const QString &value);

// After a run that ended with `summary`: suspends or powers off when the run allows it, and
// says on standard error what it did or why it did not. Quitting is what the program does
// anyway.
QCoro::Task<> ThenAsync(AfterQueueAction action, const RunSummary &summary, Console &console);

} // namespace tuk::cli
