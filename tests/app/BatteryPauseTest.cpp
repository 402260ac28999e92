// The queue held between tasks while the machine runs on its battery, driven by a stand-in power
// daemon on a private system bus: the task under way finishes, the next waits for mains power.
#include "app/BatteryPause.h"
#include "DesktopBusQueueTest.h"
#include "app/SleepGuard.h"
#include "platform/desktop/PowerSource.h"
#include "platform/desktop/SleepInhibitor.h"

#include <QTest>

namespace {

class BatteryPauseTest : public tuk::test::DesktopBusQueueTest
{
protected:
    void SetUp() override
    {
        DesktopBusQueueTest::SetUp();
        QObject::connect(&workspace, &tuk::Workspace::StatusTextChanged, &workspace,
                         [this](const QString &text) { statuses << text; });
    }

    QStringList statuses;
};

bool Ended(const tuk::JobPtr &job)
{
    return job->Phase() == tuk::TaskPhase::Finished;
}

} // namespace

TEST_F(BatteryPauseTest, OnBatteryTheNextTaskWaitsForMainsPower)
{
    ChangeSettings([](tuk::AppSettings &settings) { settings.PauseOnBattery = true; });
    tuk::PowerSource power;
    tuk::BatteryPause batteryPause(session, power);
    tuk::SleepInhibitor inhibitor;
    tuk::SleepGuard sleepGuard(workspace, runner, inhibitor);
    const tuk::JobList tasks = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    ASSERT_EQ(tasks.size(), 2);

    // The machine goes on battery while the first task is under way (held paused meanwhile, so
    // the change arrives before that task can end).
    QObject::connect(&runner, &tuk::QueueRunner::TaskStarted, &workspace, [&] {
        if (started.size() == 1) {
            runner.TogglePause();
            services->Send(QStringLiteral("battery"));
        }
    });
    QCoro::Task<> run = runner.RunJobsAsync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return batteryPause.Holding(); }, 60000));
    ASSERT_EQ(started.size(), 1);
    runner.TogglePause();

    // The first task ends; the second does not start, and the status line says why.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ended(tasks[0]); }, 120000))
        << tasks[0]->Status().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return workspace.StatusText().endsWith(tuk::BatteryPause::WaitingText()); }, 60000))
        << workspace.StatusText().toStdString();
    EXPECT_EQ(started, tuk::JobList {tasks[0]});
    EXPECT_EQ(tasks[1]->Phase(), tuk::TaskPhase::Pending);
    EXPECT_TRUE(runner.IsRunning());
    // Waiting for mains power, the queue keeps the machine awake no longer (the pause above
    // took the lock once more, and let it go once).
    const auto count = [&](const char *event) {
        return services->Records(QString::fromLatin1(event)).size();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("release") == count("inhibit"); }, 120000))
        << count("inhibit") << " taken, " << count("release") << " let go";
    const qsizetype taken = count("inhibit");

    // Mains power again: the queue goes on to its end.
    services->Send(QStringLiteral("mains"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("inhibit") == taken + 1; }, 120000));
    tuk::test::Await(std::move(run));
    EXPECT_EQ(started, tasks);
    EXPECT_TRUE(Ended(tasks[1])) << tasks[1]->Status().toStdString();
    EXPECT_FALSE(runner.LastSummary().Stopped);
    EXPECT_TRUE(statuses.contains(QStringLiteral("已接通电源，队列继续。")))
        << statuses.join(u'|').toStdString();
    EXPECT_FALSE(batteryPause.Holding());
}
