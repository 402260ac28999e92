// The self-test's walk through the window, in its order: storage, the sample clip, the panel, the
// context menu, the output bar, replacement, the encode, the dialogs, then the pause-and-trial
// checks and the closing checks; the result file at the end and the window closed.
#pragma once

#include "app/TaskListModel.h"
#include "storage/WindowSettings.h"

#include <QCoroTask>
#include <QString>

namespace tuk::selftest {

class SmokeRun;

class SmokeWindowWalk
{
public:
    // `stored` is the window geometry the window was restored from.
    SmokeWindowWalk(SmokeRun &run, WindowSettings stored);

    QCoro::Task<> RunAsync();

private:
    QCoro::Task<JobPtr> AddSampleAsync();
    QCoro::Task<> ApplyPresetsAsync(JobPtr task);
    QCoro::Task<> TypeCustomValuesAsync(JobPtr task);
    void CheckSessionInheritance(const JobPtr &task);
    QCoro::Task<> ContextMenuAsync(JobPtr task);
    QCoro::Task<> ReplacementAsync(JobPtr task);
    QCoro::Task<> EncodeAsync(JobPtr task);
    QCoro::Task<> FinishAsync(JobPtr task);

    SmokeRun &m_run;
    WindowSettings m_stored;
    QString m_presetPath;
    QString m_sourceSha256;
};

} // namespace tuk::selftest
