// What happens once the queue has ended: nothing, TukPress quits, or the machine suspends or
// powers off. Only a run that went to its end with nothing to look at leads to it: a user who
// stopped the run is there, and failures or outputs to check wait for someone to review them.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tuk {

struct RunSummary;

enum class AfterQueueAction { None, Quit, Suspend, PowerOff };

namespace AfterQueue {

// The action for its command-line word ("quit", "suspend", "poweroff"); none for another word.
std::optional<AfterQueueAction> FromWord(const QString &word);

// Why the action is not taken after a run with `summary`; empty when it is.
QString Refusal(const RunSummary &summary);

// Suspends or powers off (Quit and None do nothing here); empty on success, else the reason.
QCoro::Task<QString> PerformPowerAction(AfterQueueAction action);

} // namespace AfterQueue

} // namespace tuk
