// The self-test's encode: the queue started with the start button, and the checks of what it
// delivered in place of the source.
#pragma once

#include "app/TaskListModel.h"

#include <QCoroTask>
#include <QString>

namespace tuk::selftest {

class SmokeRun;

class SmokeEncode
{
public:
    explicit SmokeEncode(SmokeRun &run);

    // Saves "native-before.png", clicks "开始编码", waits for the run to end and saves
    // "native-main.png".
    QCoro::Task<> RunQueueAsync(JobPtr task);
    // The task completed with a full-range 8-bit 4:2:0 H.264 output that replaced its source in
    // place (`sourceSha256` is the source's hash before the run).
    QCoro::Task<> CheckReplacedOutputAsync(JobPtr task, QString sourceSha256);

private:
    SmokeRun &m_run;
};

} // namespace tuk::selftest
