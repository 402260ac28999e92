// The main window as a user meets it: the frame, the task rows, the list's keys and right
// clicks, the row buttons and the exit flow.
#include "WindowTestSupport.h"

#include "ui/Footer.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

TEST(MainWindow, ShowsTheEmptyFrame)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->setMinimumSize(0, 0);
    f.window->resize(1240, 820);
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Tuk快转码"));
    auto *count = f.window->findChild<QLabel *>(QStringLiteral("task-count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("0 项"));
    EXPECT_TRUE(f.window->Queue()->EmptyHintVisible());
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("window-empty.png"));

    const QString names[]
        = {QStringLiteral("tasks-a.mp4"), QStringLiteral("clip-b.mkv"), QStringLiteral("voice.wav"),
           QStringLiteral("song.mp3"), QStringLiteral("other.ts")};
    for (const QString &name : names)
        f.Work().Tasks().Append(ProbedTask(f.Path(name)));
    f.window->RefreshSelection();
    EXPECT_EQ(count->text(), QStringLiteral("5 项"));
    EXPECT_FALSE(f.window->Queue()->EmptyHintVisible());
    f.window->Queue()->List()->SelectTasks({f.Work().Tasks().At(1)});
    QTest::qWait(50);
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("window-tasks.png"));
}

} // namespace
} // namespace tuk::test
