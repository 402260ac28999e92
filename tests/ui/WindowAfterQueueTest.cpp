// "队列结束后" in the window, with a stand-in session manager on a private system bus: the
// machine suspends once after a run that went to its end, after a minute's notice the user can
// cancel; never after a stopped run, and not when the notice was cancelled.
#include "WindowTestSupport.h"

#include "support/AwaitTask.h"
#include "support/DesktopServices.h"
#include "support/MediaFixtures.h"
#include "ui/Footer.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

QPushButton *ButtonNamed(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST(WindowAfterQueue, SuspendsOnceAfterARunThatEndedNeverAfterAStopOrACancelledNotice)
{
    // The buses come before the window: Qt connects to the system bus once per process.
    QTemporaryDir watched;
    DesktopServices services(watched.path());
    ASSERT_TRUE(services.Ready());
    const QProcessEnvironment environment = services.Environment({});
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"})
        qputenv(name, environment.value(QString::fromLatin1(name)).toUtf8());

    QTemporaryDir folder;
    ui::MainWindowOptions options;
    options.SettingsDirectory = folder.filePath(QStringLiteral("settings"));
    options.RegisterOpen = false;
    // The notice's minute passes in a moment, so a countdown nobody cancels ends within the test.
    options.AfterQueueSecond = std::chrono::milliseconds(20);
    ui::MainWindow window(options);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString clip
        = GenerateMedia(folder.path(),
                        {QStringLiteral("clip.mp4"),
                         {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
                         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                          QStringLiteral("aac"), QStringLiteral("-shortest")}});
    ASSERT_FALSE(clip.isEmpty());
    const auto addClip = [&](const QString &name) {
        const QString path = folder.filePath(name);
        ASSERT_TRUE(QFile::copy(clip, path));
        const JobList added = Await(window.Session().Adder().AddFilesAsync({path}));
        ASSERT_EQ(added.size(), 1);
        MediaJobBuilder(added.first()).Options([](EncodeOptions &o) { o.SetEncoding(2); }).Build();
    };

    // Suspend, chosen in the menu beside the start button.
    auto *menu = window.findChild<QMenu *>(QStringLiteral("after-queue-menu"));
    ASSERT_NE(menu, nullptr);
    auto *suspend = menu->findChild<QAction *>(QStringLiteral("after-queue-suspend"));
    ASSERT_NE(suspend, nullptr);
    suspend->trigger();
    EXPECT_EQ(ButtonNamed(&window, "after-queue")->text(), QStringLiteral("休眠"));

    QPushButton *start = ButtonNamed(&window, "start");
    QPushButton *stop = ButtonNamed(&window, "stop");
    QPushButton *cancel = ButtonNamed(&window, "after-queue-cancel");
    auto *notice = window.findChild<QLabel *>(QStringLiteral("after-queue-notice"));
    ASSERT_TRUE(start && stop && cancel && notice);
    QueueRunner &runner = window.Session().Runner();
    const auto awaitRunEnd = [&] {
        return QTest::qWaitFor([&] { return !runner.IsRunning(); }, 180000);
    };

    // A run the user stops: no notice, and the status line says why.
    addClip(QStringLiteral("a.mp4"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isEnabled(); }, 60000));
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(awaitRunEnd());
    EXPECT_TRUE(runner.LastSummary().Stopped);
    EXPECT_TRUE(window.StatusFooter()->Status().endsWith(
        QStringLiteral("队列已被停止，不执行队列结束后的操作。")))
        << window.StatusFooter()->Status().toStdString();
    EXPECT_FALSE(notice->isVisible());

    // A run that ends: the notice counts down; the user cancels it.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 180000))
        << window.StatusFooter()->Status().toStdString();
    EXPECT_TRUE(notice->text().endsWith(QStringLiteral("秒后休眠。")))
        << notice->text().toStdString();
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(window.StatusFooter()->Status(), QStringLiteral("已取消队列结束后的操作。"));

    // Another run that ends: this time the notice runs out and the machine is suspended, once.
    addClip(QStringLiteral("b.mp4"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 180000))
        << window.StatusFooter()->Status().toStdString();
    // The answer to the call has come back: the stand-in has recorded it and every call sent
    // before it on the same connection.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.StatusFooter()->Status() == QStringLiteral("已请求休眠。"); }, 60000))
        << window.StatusFooter()->Status().toStdString();
    EXPECT_FALSE(notice->isVisible());
    const QList<QJsonObject> calls = services.Records(QStringLiteral("suspend"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls.first().value(QStringLiteral("interactive")).toBool(true));
    EXPECT_TRUE(services.Records(QStringLiteral("poweroff")).isEmpty());
}

} // namespace
} // namespace tuk::test
