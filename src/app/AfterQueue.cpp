/*
 * Turns a command-line word into an after-queue action, gives the reason a finished run may not
 * lead to it, and carries out the two power actions by awaiting PowerActions.
 */
#include "app/AfterQueue.h"

#include "app/QueueRunner.h"
#include "platform/desktop/PowerActions.h"

#include <QCoreApplication>

namespace tuk::AfterQueue {

std::optional<AfterQueueAction> FromWord(const QString &word)
{
    if (word == u"quit")
        return AfterQueueAction::Quit;
    if (word == u"suspend")
        return AfterQueueAction::Suspend;
    if (word == u"poweroff")
        return AfterQueueAction::PowerOff;
    return std::nullopt;
}

QString Refusal(const RunSummary &summary)
{
    // The stop is checked first, so a stopped run that also has failures reports the stop.
    if (summary.Stopped)
        return QCoreApplication::translate("AfterQueue", "队列已被停止，不执行队列结束后的操作。");
    if (summary.Failed > 0 || summary.NeedsReview > 0)
        return QCoreApplication::translate(
            "AfterQueue", "有失败或待检查的任务，不执行队列结束后的操作，请先查看。");
    return {};
}

QCoro::Task<QString> PerformPowerAction(AfterQueueAction action)
{
    if (action == AfterQueueAction::Suspend)
        co_return co_await PowerActions::Suspend();
    if (action == AfterQueueAction::PowerOff)
        co_return co_await PowerActions::PowerOff();
    // Quit and None yield an empty string, the same as success.
    co_return QString();
}

} // namespace tuk::AfterQueue
