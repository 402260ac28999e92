// Coroutines started from an event handler that nobody awaits: one named way to start them, so
// that an exception escaping one is reported instead of vanishing with its frame.
#pragma once

#include <QCoroTask>
#include <QString>

namespace tuk {

class Workspace;

// Lets `operation` (already started) run on by itself. An exception that escapes it shows its
// message on the status line and goes to the program's log, with `what` naming the operation.
void RunDetached(QCoro::Task<> operation, Workspace &workspace, const char *what);

} // namespace tuk
