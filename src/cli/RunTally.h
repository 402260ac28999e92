// How the tasks of one run ended, counted by the phase each ended in: a stopped task is neither
// a success nor a failure, and the files that could not be probed or were passed over count too.
#pragma once

#include "core/MediaJob.h"

#include <QString>

namespace tuk::cli {

struct RunTally
{
    int Succeeded = 0;
    int Failed = 0;
    int NeedsReview = 0;
    int Replaced = 0;
    int Stopped = 0;
    int ProbeFailed = 0;
    int Skipped = 0;

    // A task the runner has finished with.
    void Count(const MediaJob &job);
    // A trial: its result, failure or stop (the task itself is left as it was).
    void CountTrial(bool succeeded, bool stopped);

    // "处理结束：成功 1，失败 0，待检查 0，已替换 0。" with the stopped, unprobed and skipped
    // files added when there are any; a stopped run opens with "已停止整个队列：".
    QString Text(bool stopped) const;
};

} // namespace tuk::cli
