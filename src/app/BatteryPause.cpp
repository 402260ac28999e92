/*
 * Pauses the queue between tasks while on battery, when the PauseOnBattery setting asks for it.
 * Follow runs at construction, when the battery state changes and when the settings change. It
 * computes hold as enabled and on battery, and acts only when that differs from m_holding: it sets
 * the runner's hold reason to the waiting text, or clears it with an empty string. The TaskEnded
 * handler puts the waiting text back beside each finished task's note, and a PowerSource that is
 * Unavailable is passed on as Notice.
 */
#include "app/BatteryPause.h"

#include "app/AppSession.h"
#include "app/QueueRunner.h"
#include "app/Workspace.h"
#include "platform/desktop/PowerSource.h"

#include <QCoreApplication>

namespace tuk {

BatteryPause::BatteryPause(AppSession &session, PowerSource &power, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_power(power)
{
    connect(&power, &PowerSource::OnBatteryChanged, this, &BatteryPause::Follow);
    connect(&power, &PowerSource::Unavailable, this, &BatteryPause::Notice);
    connect(&session, &AppSession::SettingsChanged, this, &BatteryPause::Follow);
    // A task that ends while the queue waits writes its own note; the reason for the wait
    // stays beside it.
    connect(&session.Runner(), &QueueRunner::TaskEnded, this, [this] {
        // Nothing is added when the queue is not held or not running, or when the line already
        // ends with the waiting text; this keeps repeated task ends from stacking it.
        Workspace &workspace = m_session.Workspace();
        if (!m_holding || !m_session.Runner().IsRunning()
            || workspace.StatusText().endsWith(WaitingText()))
            return;
        // The waiting text goes after two spaces, so the task's own note stays in front.
        workspace.SetStatus(workspace.StatusText().isEmpty()
                                ? WaitingText()
                                : workspace.StatusText() + QStringLiteral("  ") + WaitingText());
    });
    Follow();
}

QString BatteryPause::WaitingText()
{
    return QCoreApplication::translate("BatteryPause",
                                       "使用电池供电，队列已暂停；接通电源后自动继续。");
}

void BatteryPause::Follow()
{
    m_enabled = m_session.Settings().PauseOnBattery;
    // The daemon is asked only once someone wants to know.
    if (m_enabled)
        m_power.Watch();
    // Only a change in hold acts, so repeated battery or settings signals with the same outcome do
    // nothing.
    const bool hold = m_enabled && m_power.OnBattery();
    if (hold == m_holding)
        return;
    m_holding = hold;
    QueueRunner &runner = m_session.Runner();
    Workspace &workspace = m_session.Workspace();
    if (hold) {
        runner.Hold(WaitingText());
        if (runner.IsRunning())
            workspace.SetStatus(QCoreApplication::translate(
                "BatteryPause", "使用电池供电：当前任务完成后队列暂停，接通电源后自动继续。"));
    } else {
        // The running state is read before the hold is lifted.
        const bool wasRunning = runner.IsRunning();
        runner.Hold(QString());
        // Still on battery while releasing means the setting was switched off; otherwise mains
        // power returned.
        if (wasRunning && m_power.OnBattery())
            workspace.SetStatus(QCoreApplication::translate(
                "BatteryPause", "已关闭“使用电池供电时暂停队列”，队列继续。"));
        else if (wasRunning)
            workspace.SetStatus(
                QCoreApplication::translate("BatteryPause", "已接通电源，队列继续。"));
    }
}

} // namespace tuk
