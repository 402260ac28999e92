// A real queue in the window: three clips through the real ffmpeg, started with the start button.
// While one task is verified the next one already encodes; the window shows both, with the
// progress bar following the encoding one, and every task ends replaced and checked.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

// The percentage a task's row shows while it runs, or -1 when it shows something else.
int RowPercent(const JobPtr &task)
{
    const QString status = task->Status();
    if (!status.endsWith(u'%'))
        return -1;
    bool ok = false;
    const int percent = status.chopped(1).toInt(&ok);
    return ok ? percent : -1;
}

TEST(WindowQueue, VerifiesOneTaskWhileTheNextEncodesAndShowsBoth)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->setMinimumSize(0, 0);
    f.window->resize(1240, 820);
    QList<MediaRecipe> recipes;
    for (int i = 0; i < 3; ++i)
        recipes.append(
            {QStringLiteral("clip%1.mp4").arg(i),
             {QStringLiteral("testsrc2=s=1280x720:r=25:d=3"),
              QStringLiteral("sine=f=%1:d=3").arg(440 + 110 * i)},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
              QStringLiteral("ultrafast"), QStringLiteral("-crf"), QStringLiteral("10"),
              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")}});
    const QStringList clips = GenerateMedia(f.folder.path(), recipes);
    ASSERT_EQ(clips.size(), 3);
    Await(f.window->AddFilesAsync(clips));
    ASSERT_EQ(f.Work().Tasks().Count(), 3);
    const JobList tasks = f.Work().Tasks().Jobs();
    for (const JobPtr &task : tasks) {
        MediaJobBuilder(task)
            .Options([&](EncodeOptions &o) { o.SetEncoding(2); })
            .Build(); // software x264: no hardware encoder test first
        MediaJobBuilder(task)
            .Options([&](EncodeOptions &o) {
                o.ReplaceSource = true;
                o.CheckFrames = true;
            })
            .Build();
    }

    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("start")), Qt::LeftButton);
    // The moment a user sees both: the next row started (preparing or encoding), the one before
    // it being verified (its row at 96 % and more), the progress bar with the encoding task.
    auto *progress = f.window->findChild<QProgressBar *>(QStringLiteral("progress"));
    ASSERT_NE(progress, nullptr);
    bool seenBoth = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            for (int i = 1; i < 3 && !seenBoth; ++i) {
                const int verifying = RowPercent(tasks[i - 1]);
                const int encoding = RowPercent(tasks[i]);
                const bool started = tasks[i]->Status() == QStringLiteral("准备编码")
                    || (encoding >= 0 && encoding < 96);
                if (verifying >= 96 && started && progress->value() < 96) {
                    seenBoth = true;
                    KeepScreenshot(f.window->grab().toImage(),
                                   QStringLiteral("window-overlap.png"));
                }
            }
            return !f.window->Session().Runner().IsRunning();
        },
        180000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(seenBoth);

    for (const JobPtr &task : tasks) {
        EXPECT_TRUE(task->Completed())
            << task->Path().toStdString() << ": " << task->Error().toStdString();
        EXPECT_TRUE(task->SourceReplaced()) << task->Error().toStdString();
        EXPECT_TRUE(task->Error().contains(QStringLiteral("每秒画面检查：3/3 个样本")))
            << task->Error().toStdString();
    }
    EXPECT_EQ(f.window->findChild<QLabel *>(QStringLiteral("status-line"))->text(),
              QStringLiteral("处理结束：成功 3，失败 0，待检查 0，已替换 3。"));
    // The ended run leaves no progress behind.
    EXPECT_EQ(progress->value(), 0);
}

} // namespace
} // namespace tuk::test
