// The self-test's pause and trial checks: pausing and resuming a real ffmpeg under a run control,
// and a trial of an HDR10 clip mapped to SDR through the trial dialog with typed times.
#pragma once

#include "app/TaskListModel.h"

#include <QCoroTask>

namespace tuk::selftest {

class SmokeRun;

class SmokePauseAndTrial
{
public:
    explicit SmokePauseAndTrial(SmokeRun &run);

    QCoro::Task<> RunAsync();

private:
    QCoro::Task<> PauseAndResumeAsync();
    QCoro::Task<JobPtr> AddTrialSourceAsync();
    QCoro::Task<> TrialAsync(JobPtr task);
    QCoro::Task<> CheckTrialOutputAsync(JobPtr task);

    SmokeRun &m_run;
};

} // namespace tuk::selftest
