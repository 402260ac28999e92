// The target-quality mode in the window: the third rate tab and its targets edit the task and
// are remembered, and a run shows the CRF search as a phase of its own in the row and the queue
// line before the encode, ending with the search's result in the task's note.
#include "WindowTestSupport.h"

#include "storage/UserPresetFile.h"
#include "storage/UserPresetOptions.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "ui/CustomValueBox.h"
#include "ui/SelectionCheckBox.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

TEST(WindowTargetQuality, TheSearchIsAPhaseOfTheTaskInTheRowAndTheQueueLine)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // Clearing the minimum size lets the resize to 1240×820 take effect whatever minimum the
    // window sets.
    f.window->setMinimumSize(0, 0);
    f.window->resize(1240, 820);
    const QString clip = GenerateMedia(
        f.folder.path(),
        {QStringLiteral("clip.mp4"),
         {QStringLiteral("testsrc2=s=320x240:r=12:d=3"), QStringLiteral("sine=d=3")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
          QStringLiteral("10"), QStringLiteral("-c:a"), QStringLiteral("aac"),
          QStringLiteral("-shortest")}});
    ASSERT_FALSE(clip.isEmpty());
    // Await returns only once adding has finished, so the count below is final.
    Await(f.window->AddFilesAsync({clip}));
    ASSERT_EQ(f.Work().Tasks().Count(), 1);
    const JobPtr task = f.Work().Tasks().Jobs().first();
    // The rate tabs and target buttons edit the selected tasks, so the task must be selected
    // before any click.
    f.window->Queue()->List()->SelectTasks({task});
    ASSERT_TRUE(testing::Settle());

    // Clicks the widget's centre and settles, so the option and visibility changes are in place
    // before the next expectation reads them.
    const auto click = [&](QWidget *widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        ASSERT_TRUE(testing::Settle());
    };
    click(f.window->findChild<QPushButton *>(QStringLiteral("rate-target")));
    EXPECT_TRUE(task->Options().TargetQuality());
    // In target mode only the target block shows; the CRF and bitrate blocks are hidden.
    EXPECT_TRUE(f.window->findChild<QWidget *>(QStringLiteral("target-block"))->isVisible());
    EXPECT_FALSE(f.window->findChild<QWidget *>(QStringLiteral("crf-block"))->isVisible());
    EXPECT_FALSE(f.window->findChild<QWidget *>(QStringLiteral("bitrate-block"))->isVisible());
    click(testing::ButtonNamed(f.window.get(), QStringLiteral("0.97")));
    // One click changes both the task's option and the remembered setting, which keeps the target
    // as the text "0.97".
    EXPECT_EQ(task->Options().TargetSsim, Decimal::mustParse(u"0.97"));
    EXPECT_EQ(f.window->Session().Settings().PreferTargetSsim, QStringLiteral("0.97"));
    EXPECT_TRUE(testing::ButtonNamed(f.window.get(), QStringLiteral("0.97"))->isChecked());

    click(f.window->findChild<QPushButton *>(QStringLiteral("start")));
    auto *queueLine = f.window->findChild<QLabel *>(QStringLiteral("queue-line"));
    ASSERT_NE(queueLine, nullptr);
    const QString phase = QStringLiteral("正在寻找合适的CRF… ");
    bool rowShown = false;
    bool lineShown = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            // Both flags stay true once set, because the polled moment can fall after the search
            // phase has already given way to the encode.
            rowShown = rowShown || task->Status().startsWith(phase + QStringLiteral("1/6"));
            lineShown = lineShown || queueLine->text().contains(phase);
            // The wait ends when the runner stops, or after 180 seconds.
            return !f.window->Session().Runner().IsRunning();
        },
        180000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(rowShown);
    EXPECT_TRUE(lineShown);
    EXPECT_TRUE(task->Completed()) << task->Error().toStdString();
    // The task's note ends with the search's result, the target followed by the CRF it chose.
    EXPECT_TRUE(task->Error().contains(QStringLiteral("目标 SSIM 0.97 → CRF ")))
        << task->Error().toStdString();
}

TEST(WindowTargetQuality, SkippingFilesThatWouldBarelyShrinkIsAnOptionOfTheTargetMode)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // A one-second clip is enough here, because this test never starts an encode.
    const QString clip = GenerateMedia(
        f.folder.path(), {QStringLiteral("clip.mp4"), {QStringLiteral("testsrc2=s=160x120:d=1")}});
    ASSERT_FALSE(clip.isEmpty());
    Await(f.window->AddFilesAsync({clip}));
    ASSERT_EQ(f.Work().Tasks().Count(), 1);
    const JobPtr task = f.Work().Tasks().Jobs().first();
    f.window->Queue()->List()->SelectTasks({task});
    ASSERT_TRUE(testing::Settle());

    auto *skip = f.window->findChild<ui::SelectionCheckBox *>(QStringLiteral("min-saving"));
    auto *percent = f.window->findChild<ui::CustomValueBox *>(QStringLiteral("min-saving-percent"));
    ASSERT_NE(skip, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(skip->text(), QStringLiteral("节省不足时跳过"));
    EXPECT_EQ(percent->accessibleName(), QStringLiteral("最低节省比例"));
    const auto click = [&](QWidget *widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        ASSERT_TRUE(testing::Settle());
    };

    // Outside the target mode there is no saving predicted to compare.
    click(f.window->findChild<QPushButton *>(QStringLiteral("rate-crf")));
    // In CRF mode the box may be hidden or disabled; either one passes.
    EXPECT_FALSE(skip->isVisible() && skip->isEnabled());
    click(f.window->findChild<QPushButton *>(QStringLiteral("rate-target")));
    ASSERT_TRUE(skip->isVisible());
    EXPECT_TRUE(skip->isEnabled());
    EXPECT_FALSE(skip->isChecked());
    // The percent field stays disabled until the box is checked.
    EXPECT_FALSE(percent->isEnabled());

    // Switched on it starts at 10 %, for this task and the files added later.
    click(skip);
    EXPECT_TRUE(skip->isChecked());
    // Checking the box sets 10 for this task and in the settings, so files added later start at 10
    // too.
    EXPECT_EQ(task->Options().MinSaving, 10);
    EXPECT_EQ(f.window->Session().Settings().MinSaving, 10);
    EXPECT_TRUE(percent->isEnabled());
    EXPECT_EQ(percent->text(), QStringLiteral("10"));

    // A typed percent applies on Enter; a fraction or 100 does not.
    for (const auto &[typed, kept] :
         {std::pair {QStringLiteral("100"), 10}, std::pair {QStringLiteral("25.5"), 10},
          std::pair {QStringLiteral("30"), 30}}) {
        // Select-all makes each typed value replace the previous text instead of adding to it.
        percent->setFocus();
        percent->selectAll();
        QTest::keyClicks(percent, typed);
        QTest::keyClick(percent, Qt::Key_Return);
        ASSERT_TRUE(testing::Settle());
        // "100" and "25.5" leave 10 in place; only "30" is accepted.
        EXPECT_EQ(task->Options().MinSaving, kept) << typed.toStdString();
    }
    EXPECT_EQ(f.window->Session().Settings().MinSaving, 30);

    // The option goes with a preset and comes back from it.
    const UserPresetFile preset
        = UserPresetOptions::CapturePreset(QStringLiteral("target"), task->Options(), true, false,
                                           false, std::nullopt, false, false, false);
    // The preset goes through JSON and back, so MinSaving must survive serialisation as well as
    // capture.
    const auto reread = UserPresetFile::fromJson(preset.toJson());
    ASSERT_TRUE(reread);
    EncodeOptions applied;
    // Applying onto default options shows that the 30 comes from the preset.
    UserPresetOptions::ApplyCompatible(*reread->Sections, applied);
    EXPECT_EQ(applied.MinSaving, 30);

    // Off again: nothing is skipped, and the field waits for the box.
    click(skip);
    EXPECT_FALSE(skip->isChecked());
    // Unchecking sets MinSaving to 0 on the task.
    EXPECT_EQ(task->Options().MinSaving, 0);
    EXPECT_FALSE(percent->isEnabled());

    // The screenshot is taken with the box off and the field disabled.
    KeepScreenshot(f.window->findChild<QWidget *>(QStringLiteral("target-block"))->grab().toImage(),
                   QStringLiteral("target-block-min-saving.png"));
}

} // namespace
} // namespace tuk::test
