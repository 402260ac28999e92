// Driving the parameters panel.
#include "selftest/SmokePanel.h"

#include "core/MediaJob.h"
#include "selftest/SmokeRun.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace tuk::selftest {

namespace {

// Wait limit in milliseconds for the task's options to reflect a change in the panel.
constexpr int settleMs = 5000;

} // namespace

SmokePanel::SmokePanel(SmokeRun &run)
    : m_run(run)
{ }

// Finds the preset chooser, requires it to be enabled, and lets the driver choose the entry with
// that text.
QCoro::Task<> SmokePanel::ChoosePresetAsync(QString entry, QString failure)
{
    auto *chooser = m_run.Driver().Named<QComboBox>(QStringLiteral("preset"));
    Check(chooser != nullptr, failure + QStringLiteral("：找不到压缩预设选择框（preset）"));
    Check(chooser->isEnabled(), failure + QStringLiteral("：压缩预设选择框不可用"));
    auto pending1 = m_run.Driver().ChooseItem(chooser, entry, failure);
    co_await pending1;
}

// The single non-template body behind ClickAsync: finds the control by name, requires it to be
// enabled, clicks it and waits for `applied`.
QCoro::Task<> SmokePanel::ClickAndCheckAsync(QString name, JobPtr task,
                                             std::function<bool(const EncodeOptions &)> applied,
                                             QString failure)
{
    QAbstractButton *control = m_run.Driver().RequireButton(
        name, failure + QStringLiteral("：找不到“") + name + QStringLiteral("”"));
    Check(control->isEnabled(), failure + QStringLiteral("：“") + name + QStringLiteral("”不可用"));
    WindowDriver::Click(control);
    // `applied` is copied into the lambda and re-evaluated against the task's current options on
    // each check until it holds or settleMs runs out.
    auto pending2 = WindowDriver::WaitUntil([task, applied] { return applied(task->Options()); },
                                            failure, settleMs);
    co_await pending2;
}

QCoro::Task<> SmokePanel::TypeCustomAsync(JobPtr task, CustomEntry entry)
{
    WindowDriver &driver = m_run.Driver();
    // An empty Tab skips opening a tab.
    if (!entry.Tab.isEmpty()) {
        QAbstractButton *tab = driver.RequireButton(entry.Tab,
                                                    entry.Failure + QStringLiteral("：找不到“")
                                                        + entry.Tab + QStringLiteral("”"));
        WindowDriver::Click(tab);
    }
    // The field may be found while hidden; the branch below makes it visible before typing.
    auto *field = driver.AnyNamed<QLineEdit>(entry.Field);
    Check(field != nullptr, entry.Failure + QStringLiteral("：找不到输入框 ") + entry.Field);
    if (!field->isVisible()) {
        // The toggle is looked up relative to the field by its name, then clicked, and the field
        // must become visible within settleMs.
        QAbstractButton *toggle = WindowDriver::NearestButton(field, entry.Toggle);
        Check(toggle != nullptr,
              entry.Failure + QStringLiteral("：找不到输入框旁的“") + entry.Toggle
                  + QStringLiteral("”"));
        WindowDriver::Click(toggle);
        auto pending3
            = WindowDriver::WaitUntil([field] { return field->isVisible(); },
                                      entry.Failure + QStringLiteral("：点击“") + entry.Toggle
                                          + QStringLiteral("”后输入框没有出现"),
                                      settleMs);
        co_await pending3;
    }
    WindowDriver::TypeInto(field, entry.Typed);
    // Copied out of `entry` so that the lambda captures its own copies.
    const auto applied = entry.Applied;
    const QString shown = entry.Shown;
    auto pending4 = WindowDriver::WaitUntil(
        [task, field, applied, shown] {
            // Both must hold at the same time: the options satisfy `applied`, and, unless Shown is
            // empty, the field shows exactly Shown after its filter.
            return applied(task->Options()) && (shown.isEmpty() || field->text() == shown);
        },
        entry.Failure, settleMs);
    co_await pending4;
}

} // namespace tuk::selftest
