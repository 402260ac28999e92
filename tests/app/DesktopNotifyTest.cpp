// What a window's run tells the desktop, on a private session bus with stand-in services: the
// end-of-run notification (only while the window is not the active one) and launcher progress.
#include "DesktopBusQueueTest.h"
#include "app/QueueRunner.h"
#include "app/RunNotifier.h"
#include "platform/desktop/DesktopNotifier.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Adds a desktop notifier to the bus-backed queue fixture, plus a RunNotifier over the base's
// workspace and runner; the RunNotifier asks the fixture whether the window is active, so a test
// flips windowActive between runs to decide whether a run's end is announced.
class DesktopNotify : public tuk::test::DesktopBusQueueTest
{
protected:
    // Declared before runNotifier, which holds it, because members are built in declaration order.
    tuk::DesktopNotifier notifier;
    // Starts false, so unless a test says otherwise each run ends while the window counts as
    // inactive and is announced.
    bool windowActive = false;
    // The lambda reads windowActive when asked rather than copying it, so changing the flag
    // between runs takes effect at once.
    tuk::RunNotifier runNotifier {workspace, runner, notifier, [this] {
                                      return windowActive;
                                  }};
};

} // namespace

TEST_F(DesktopNotify, EndOfRunNotificationOnlyWhileTheWindowIsInactive)
{
    const tuk::JobList first = Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    // Exporting neither video nor audio makes a.mp4 the run's one failure, as the body's counts
    // and the urgency below confirm.
    editor.Edit({{first[0]}, nullptr}, [](tuk::EncodeOptions &o) {
        o.Video = false;
        o.Audio = false;
    });
    tuk::test::Await(runner.RunJobsAsync());
    // The notification travels over the bus after the run has finished, so the test waits for the
    // record rather than reading it at once.
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("notify")));
    const QJsonObject notify = services->Records(QStringLiteral("notify")).first();
    EXPECT_EQ(notify.value(QStringLiteral("app")).toString(), QStringLiteral("TukPress"));
    EXPECT_EQ(notify.value(QStringLiteral("icon")).toString(), QStringLiteral("tukpress"));
    EXPECT_EQ(notify.value(QStringLiteral("summary")).toString(), QStringLiteral("处理结束"));
    const QString body = notify.value(QStringLiteral("body")).toString();
    // Only the start is fixed: the saved space that follows depends on what the encoder wrote.
    EXPECT_TRUE(body.startsWith(QStringLiteral("成功 1，失败 1，待检查 0，已替换 0。\n节省空间 ")))
        << body.toStdString();
    const QJsonObject hints = notify.value(QStringLiteral("hints")).toObject();
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("tukpress"));
    // Under the desktop notification standard 2 is critical urgency, used here because one task
    // failed.
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(notify.value(QStringLiteral("actions")).toArray(),
              QJsonArray({QStringLiteral("default"), QStringLiteral("显示窗口")}));

    // Its default action brings the window to the front.
    bool raised = false;
    QObject::connect(&runNotifier, &tuk::RunNotifier::RaiseRequested, &workspace,
                     [&] { raised = true; });
    // Has the bus services report the default action as invoked on this notification's id, as a
    // desktop does when the user clicks it.
    services->Send(QStringLiteral("invoke %1").arg(notify.value(QStringLiteral("id")).toInt()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised; }, 60000));

    // A run watched in the active window ends silently; the next unwatched one is told, with
    // normal urgency as nothing failed.
    workspace.Tasks().Remove({first[0]});
    // New files would take the failing task's options, as the last edited.
    const auto addWorking = [&](const QString &name) {
        // The job list returned by Add is what gets edited, so only the file just added takes
        // these options.
        editor.Edit({Add({Copy(name)}), nullptr}, [](tuk::EncodeOptions &o) {
            o.Video = true;
            o.Audio = true;
        });
    };
    // With the window active for the run of c alone, that run must pass without a notification.
    windowActive = true;
    addWorking(QStringLiteral("c.mp4"));
    tuk::test::Await(runner.RunJobsAsync());
    windowActive = false;
    addWorking(QStringLiteral("d.mp4"));
    tuk::test::Await(runner.RunJobsAsync());
    ASSERT_TRUE(services->AwaitRecords(QStringLiteral("notify"), 2));
    const QList<QJsonObject> all = services->Records(QStringLiteral("notify"));
    // Exactly two records prove that the run of c sent nothing; the second belongs to d.
    ASSERT_EQ(all.size(), 2);
    // One success: the summary counts only the task run this time, not b or c finished earlier.
    EXPECT_TRUE(all[1]
                    .value(QStringLiteral("body"))
                    .toString()
                    .startsWith(QStringLiteral("成功 1，失败 0，待检查 0，已替换 0。")))
        << all[1].value(QStringLiteral("body")).toString().toStdString();
    EXPECT_EQ(
        all[1].value(QStringLiteral("hints")).toObject().value(QStringLiteral("urgency")).toInt(),
        1);
}

TEST(RunNotifierText, FilesSkippedForTooSmallASavingAreCountedApart)
{
    const struct
    {
        tuk::RunSummary summary;
        std::int64_t saved;
        QString body;
    } cases[] = {
        {{3, 0, 0, 1, false, 0}, 0, QStringLiteral("成功 3，失败 0，待检查 0，已替换 1。")},
        {{5, 1, 0, 0, false, 2},
         2048,
         QStringLiteral(
             "成功 2，失败 1，待检查 0，已替换 0，2 个因节省不足已跳过。\n节省空间 2.00 KB")},
        {{1, 0, 0, 0, false, 1},
         0,
         QStringLiteral("成功 0，失败 0，待检查 0，已替换 0，1 个因节省不足已跳过。")},
    };
    // In the second case successes come out as 5 − 1 failed − 2 skipped = 2, and 2048 saved bytes
    // add a second line of 2.00 KB; with nothing saved that line is absent.
    for (const auto &c : cases) {
        const tuk::DesktopNotification notification
            = tuk::RunNotifier::Describe(c.summary, c.saved);
        EXPECT_EQ(notification.Body, c.body);
        // A skipped file is no failure.
        EXPECT_EQ(notification.Urgent, c.summary.Failed > 0);
    }
}

TEST_F(DesktopNotify, LauncherProgressRisesToTheEndAndHides)
{
    // The updates of this run only, should the process have run others before.
    const qsizetype before = services->Records(QStringLiteral("launcher")).size();
    const auto launcher = [&] {
        return services->Records(QStringLiteral("launcher")).mid(before);
    };
    Add({Copy(QStringLiteral("a.mp4")), Copy(QStringLiteral("b.mp4"))});
    tuk::test::Await(runner.RunJobsAsync());
    // An update without the progress-visible key counts as still visible through toBool(true), so
    // the wait ends only on an explicit hide.
    ASSERT_TRUE(tuk::test::eventually(
        [&] {
            const QList<QJsonObject> updates = launcher();
            return !updates.isEmpty()
                && !updates.last()
                        .value(QStringLiteral("properties"))
                        .toObject()
                        .value(QStringLiteral("progress-visible"))
                        .toBool(true);
        },
        std::chrono::seconds(60)));
    const QList<QJsonObject> updates = launcher();
    // At least a start, the end at full progress, and the hide after it.
    ASSERT_GE(updates.size(), 3);
    double last = 0;
    for (const QJsonObject &update : updates) {
        EXPECT_EQ(update.value(QStringLiteral("uri")).toString(),
                  QStringLiteral("application://tukpress.desktop"));
        const double progress = update.value(QStringLiteral("properties"))
                                    .toObject()
                                    .value(QStringLiteral("progress"))
                                    .toDouble();
        EXPECT_GE(progress, last);
        last = progress;
    }
    const QJsonObject first = updates.first().value(QStringLiteral("properties")).toObject();
    // The count shown at the start is the two tasks queued.
    EXPECT_EQ(first.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_TRUE(first.value(QStringLiteral("progress-visible")).toBool());
    // The update before the last is the end: full progress still shown and the count hidden; the
    // last one then hides the progress.
    const QJsonObject end
        = updates[updates.size() - 2].value(QStringLiteral("properties")).toObject();
    EXPECT_EQ(end.value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_TRUE(end.value(QStringLiteral("progress-visible")).toBool());
    EXPECT_FALSE(end.value(QStringLiteral("count-visible")).toBool());
}
