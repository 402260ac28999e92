/*
 * Turns the --then word into an AfterQueueAction and carries that action out once the queue has
 * ended. ParseThen runs while the command line is read and throws UsageError for any word
 * AfterQueue::FromWord does not know. ThenAsync runs afterwards with the run's summary. It lets
 * AfterQueue::Refusal veto the action, then awaits AfterQueue::PerformPowerAction. Every notice
 * goes to standard error.
 */
#include "cli/ThenOption.h"

#include "app/QueueRunner.h"
#include "cli/CliOptions.h"

#include <QCoreApplication>

namespace tuk::cli {

AfterQueueAction ParseThen(const QString &value)
{
    if (const std::optional<AfterQueueAction> action = AfterQueue::FromWord(value))
        return *action;
    throw UsageError(QCoreApplication::translate(
                         "ThenOption", "--then 的值无效：%1（可用 quit、suspend、poweroff）。")
                         .arg(value));
}

QCoro::Task<> ThenAsync(AfterQueueAction action, const RunSummary &summary, Console &console)
{
    // Quit, and any action other than suspend or power-off, needs nothing here.
    if (action != AfterQueueAction::Suspend && action != AfterQueueAction::PowerOff)
        co_return;
    // A non-empty refusal derived from the summary is printed, and the machine is left running.
    if (const QString refusal = AfterQueue::Refusal(summary); !refusal.isEmpty()) {
        console.Err(refusal);
        co_return;
    }
    const bool suspend = action == AfterQueueAction::Suspend;
    console.Err(suspend ? QCoreApplication::translate("ThenOption", "队列已结束，正在让系统休眠。")
                        : QCoreApplication::translate("ThenOption", "队列已结束，正在关机。"));
    // An empty result means the action was started. Otherwise the reason is printed after a prefix
    // for the attempted action.
    const QString failure = co_await AfterQueue::PerformPowerAction(action);
    if (!failure.isEmpty())
        console.Err((suspend ? QCoreApplication::translate("ThenOption", "无法让系统休眠：")
                             : QCoreApplication::translate("ThenOption", "无法关机："))
                    + failure);
}

} // namespace tuk::cli
