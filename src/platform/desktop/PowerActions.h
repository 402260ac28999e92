// The machine suspended or powered off through the session manager, never asking for a
// password (an unattended machine has nobody to type it).
#pragma once

#include <QCoroTask>
#include <QString>

namespace tuk::PowerActions {

// Each returns once the session manager has answered: empty when it accepted, else the reason
// for the user.
QCoro::Task<QString> Suspend();
QCoro::Task<QString> PowerOff();

} // namespace tuk::PowerActions
