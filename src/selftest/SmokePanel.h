// The self-test's steps on the parameters panel: the preset chooser, the choice toggles, the
// check boxes and the custom fields, each driven with clicks and typed keys.
#pragma once

#include "app/TaskListModel.h"
#include "core/EncodeOptions.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace tuk::selftest {

class SmokeRun;

// One custom value typed into its field.
struct CustomEntry
{
    // The rate tab to open first, or empty.
    QString Tab;
    // The object name of the field and the name of the toggle that shows it.
    QString Field;
    QString Toggle;
    QString Typed;
    // What the field must show after typing (its input filter at work).
    QString Shown;
    std::function<bool(const EncodeOptions &)> Applied;
    QString Failure;
};

class SmokePanel
{
public:
    explicit SmokePanel(SmokeRun &run);

    // Chooses the entry with this text in the preset chooser ("preset").
    QCoro::Task<> ChoosePresetAsync(QString entry, QString failure);
    // Clicks the choice toggle or check box named `name` and waits until `applied` holds for
    // the task.
    template<typename Applied>
    QCoro::Task<> ClickAsync(QString name, JobPtr task, Applied applied, QString failure)
    {
        std::function<bool(const EncodeOptions &)> check = std::move(applied);
        return ClickAndCheckAsync(std::move(name), std::move(task), std::move(check),
                                  std::move(failure));
    }
    // Opens the field with its toggle, types the value and checks what it did.
    QCoro::Task<> TypeCustomAsync(JobPtr task, CustomEntry entry);

private:
    QCoro::Task<> ClickAndCheckAsync(QString name, JobPtr task,
                                     std::function<bool(const EncodeOptions &)> applied,
                                     QString failure);

    SmokeRun &m_run;
};

} // namespace tuk::selftest
