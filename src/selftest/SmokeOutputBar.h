// The self-test's steps on the output bar: typing a template into the output-path field, the
// template menu's place, and "替换原文件" with its one confirmation per run.
#pragma once

#include "app/TaskListModel.h"

#include <QCoroTask>
#include <QString>

namespace tuk::selftest {

class SmokeRun;

class SmokeOutputBar
{
public:
    explicit SmokeOutputBar(SmokeRun &run);

    // Types the template into "output-path" and waits until the task has it.
    QCoro::Task<> TypeTemplateAsync(JobPtr task, QString pathTemplate);
    // Opens the template menu, checks it is as wide as the field and left-aligned with it,
    // saves "native-path-menu.png" and closes it with Esc.
    QCoro::Task<> CheckTemplateMenuAsync();
    // Ticks "替换原文件", saves "native-confirmation.png" and confirms.
    QCoro::Task<> ConfirmReplacementAsync(JobPtr task);
    // Unticks and ticks again: no second confirmation, and the task replaces its source.
    QCoro::Task<> ReenableReplacementAsync(JobPtr task);

private:
    SmokeRun &m_run;
};

} // namespace tuk::selftest
