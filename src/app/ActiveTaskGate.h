// One active task of a queue run as the task started after it sees it: its source, the output it
// plans once its encode has ended, and whether it has ended. The later task waits on it before
// verifying its own output and, when their names could meet, before preparing its destination.
// Waited on from worker threads; ended from the queue's thread.
#pragma once

#include "core/RunContext.h"

#include <QString>

#include <condition_variable>
#include <mutex>

namespace tuk {

class ActiveTaskGate
{
public:
    explicit ActiveTaskGate(QString source);
    ActiveTaskGate(const ActiveTaskGate &) = delete;
    ActiveTaskGate &operator=(const ActiveTaskGate &) = delete;

    // The output the task plans (first as its template gives it, then as its encode placed it);
    // tasks waiting for the plan go on.
    void SetTarget(const QString &target);
    // Blocks until the task has planned its output or has ended. Throws OperationCanceled once
    // the run is stopped.
    void AwaitPlanned(const RunContext &context) const;
    // The task's result, failure or stop is written: every waiter goes on.
    void End();
    bool HasEnded() const;
    // Blocks until the task has ended, then through a pause of the run. Throws
    // OperationCanceled once the run is stopped.
    void AwaitEnd(const RunContext &context) const;
    // Whether `path` could be this task's source, its output or a name derived from either (a
    // numbered or set-aside name): the same folder, and one name's stem starts with the other's,
    // ignoring case. When in doubt, the names could meet.
    bool MayCollide(const QString &path) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_ended;
    const QString m_source;
    QString m_target;
    bool m_planned = false;
    bool m_hasEnded = false;
};

} // namespace tuk
