// Counting a run's outcomes by phase.
#include "cli/RunTally.h"

#include <QCoreApplication>

namespace tuk::cli {

void RunTally::Count(const MediaJob &job)
{
    // Finished and KeptLarger both count as success. Phases not listed here are not counted.
    switch (job.Phase()) {
    case TaskPhase::Finished:
    case TaskPhase::KeptLarger:
        ++Succeeded;
        break;
    case TaskPhase::NeedsReview:
        ++NeedsReview;
        break;
    case TaskPhase::Failed:
        ++Failed;
        break;
    case TaskPhase::Stopped:
        ++Stopped;
        break;
    case TaskPhase::Skipped:
        // Left alone by the run for too small a predicted saving.
        ++Skipped;
        break;
    default:
        break;
    }
    // Counted apart from the phase, so a replaced task also counts as a success or another
    // outcome.
    if (job.SourceReplaced())
        ++Replaced;
}

void RunTally::CountTrial(bool succeeded, bool stopped)
{
    // A stop outweighs a result.
    if (stopped)
        ++Stopped;
    else if (succeeded)
        ++Succeeded;
    else
        ++Failed;
}

QString RunTally::Text(bool stopped) const
{
    QString text = (stopped ? QCoreApplication::translate("RunTally", "已停止整个队列：")
                            : QCoreApplication::translate("RunTally", "处理结束："))
        + QCoreApplication::translate("RunTally", "成功 %1，失败 %2，待检查 %3，已替换 %4")
              .arg(Succeeded)
              .arg(Failed)
              .arg(NeedsReview)
              .arg(Replaced);
    // A stopped run always names its stopped count, even "已停止 0". Otherwise it appears only when
    // some task stopped.
    if (stopped || Stopped > 0)
        text += QCoreApplication::translate("RunTally", "，已停止 %1").arg(Stopped);
    if (ProbeFailed > 0)
        text += QCoreApplication::translate("RunTally", "，探测失败 %1").arg(ProbeFailed);
    if (Skipped > 0)
        text += QCoreApplication::translate("RunTally", "，已跳过 %1").arg(Skipped);
    return text + QCoreApplication::translate("RunTally", "。");
}

} // namespace tuk::cli
