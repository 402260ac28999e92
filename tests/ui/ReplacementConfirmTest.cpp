// Arming "替换原文件" from the output bar: the confirmation asked once per run (Enter and Esc
// answer "取消"), the warning about uncommon containers, and the runner's warning before a
// replacing task, all as the window's own dialogs.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "support/MediaFixtures.h"
#include "ui/Dialog.h"
#include "ui/SelectionCheckBox.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::Click;
using testing::OpenWindow;

// Polls until the dialog that OpenWindow returns carries `name`. The result of qWaitFor is
// ignored, so the name is checked once more: a timeout, or a differently named dialog still open
// at the end, gives nullptr.
ui::Dialog *WaitForDialog(const QString &name)
{
    ui::Dialog *dialog = nullptr;
    QTest::qWaitFor([&] {
        dialog = OpenWindow<ui::Dialog>();
        return dialog && dialog->objectName() == name;
    });
    return dialog && dialog->objectName() == name ? dialog : nullptr;
}

// True once OpenWindow finds no ui::Dialog within qWaitFor's default timeout, so a dialog that
// closes asynchronously after its answer still counts as gone.
bool NoDialog()
{
    return QTest::qWaitFor([] { return OpenWindow<ui::Dialog>() == nullptr; });
}

// Gives an empty string when `parent` has no QLabel child of that object name, so a missing label
// fails the comparison instead of dereferencing null.
QString LabelText(QWidget *parent, const char *name)
{
    auto *label = parent->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Compares only the low 24 bits, so alpha is ignored: a colour built by QColor::rgb (alpha 0xFF)
// matches a pixel of that RGB at any alpha. It scans row by row and stops at the first match.
bool HasPixel(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// The five names mix the case of their extensions: ".MXF" and ".mxf" name one container, so the
// warning later lists it once, as ".MXF" from v2, while v1.mp4 and v4.MOV are not listed at all.
TEST(ReplacementConfirm, AskedOncePerRunWithCancelForEnterAndEsc)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const QStringList names {QStringLiteral("v1.mp4"), QStringLiteral("v2.MXF"),
                             QStringLiteral("v3.mxf"), QStringLiteral("v4.MOV"),
                             QStringLiteral("voice.wav")};
    JobList tasks;
    for (const QString &name : names)
        tasks.append(ProbedTask(f.Path(name)));
    // The last task, voice.wav, is turned audio-only, so after arming its CheckFrames is expected
    // to stay false.
    MediaInfo audioOnly = *tasks.last()->Info();
    audioOnly.HasVideo = false;
    MediaJobBuilder(tasks.last()).Info(audioOnly).Build();
    for (const JobPtr &task : tasks)
        f.Work().Tasks().Append(task);
    // All five are selected, which is where the "5 个任务" in the confirmation text comes from.
    f.window->Queue()->List()->SelectTasks(tasks);
    auto *box = f.window->findChild<ui::SelectionCheckBox *>(QStringLiteral("replace-source"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("替换原文件"));
    // Counts the tasks whose ReplaceSource is set: 0 means nothing is armed, 5 means every
    // selected task is.
    auto armed = [&] {
        return std::count_if(tasks.cbegin(), tasks.cend(),
                             [](const JobPtr &t) { return t->Options().ReplaceSource; });
    };

    // Both keys are tried in turn, and each must behave as "取消": the dialog closes, the box falls
    // back to Unchecked and no task is armed.
    const std::pair<const char *, Qt::Key> cancels[]
        = {{"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}};
    for (const auto &[name, key] : cancels) {
        QTest::mouseClick(box, Qt::LeftButton);
        ui::Dialog *dialog = WaitForDialog(QStringLiteral("replacement-confirmation"));
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("确认替换原文件"));
        EXPECT_EQ(dialog->height(), 440);
        // Five tasks are selected but only the first three paths are listed, followed by a line
        // holding "…".
        EXPECT_EQ(LabelText(dialog, "replacement-paths"),
                  QStringList({tasks[0]->Path(), tasks[1]->Path(), tasks[2]->Path()}).join(u'\n')
                      + QStringLiteral("\n…"));
        bool counted = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            counted = counted
                || label->text().startsWith(QStringLiteral("将为选中的 5 个任务开启替换。"));
        EXPECT_TRUE(counted) << name;
        // Only the Enter pass keeps a screenshot, because both passes show the same dialog.
        if (key == Qt::Key_Return)
            testing::Grab(dialog, QStringLiteral("replacement-confirmation.png"));
        QTest::keyClick(dialog, key);
        ASSERT_TRUE(NoDialog()) << name;
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << name;
        EXPECT_EQ(armed(), 0) << name;
    }

    QTest::mouseClick(box, Qt::LeftButton);
    ui::Dialog *dialog = WaitForDialog(QStringLiteral("replacement-confirmation"));
    ASSERT_NE(dialog, nullptr);
    // The confirming button carries the same text as the dialog's title.
    Click(dialog, QStringLiteral("确认替换原文件"));
    // The uncommon containers are named once, in the spelling of the first task that has them.
    ui::Dialog *warning = nullptr;
    // The warning is a second ui::Dialog, matched by its title rather than its object name; it
    // opens only after the confirmation is accepted.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        warning = OpenWindow<ui::Dialog>();
        return warning && warning->windowTitle() == QStringLiteral("特殊封装格式提醒");
    }));
    EXPECT_TRUE(LabelText(warning, "message-text")
                    .startsWith(QStringLiteral("以下扩展名不是常用的视频输出封装：.MXF、.wav\n\n")))
        << LabelText(warning, "message-text").toStdString();
    Click(warning, QStringLiteral("确定"));
    ASSERT_TRUE(NoDialog());
    // Arming happens only after the warning is dismissed with "确定".
    EXPECT_EQ(armed(), 5);
    // CheckFrames follows HasVideo: it is true for the four video tasks and false for the
    // audio-only voice.wav.
    for (const JobPtr &task : tasks)
        EXPECT_EQ(task->Options().CheckFrames, task->Info()->HasVideo)
            << task->Path().toStdString();
    // The arming ends with the refresh that shows the tasks' state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->checkState() == Qt::Checked; }));
    // The armed look comes from a "class" property that the stylesheet can select on.
    EXPECT_TRUE(box->property("class").toString().contains(QStringLiteral("replacement-armed")));
    // The armed box must show that colour in at least one pixel of its own grab.
    EXPECT_TRUE(HasPixel(box->grab().toImage(), QColor(0xC42B1C).rgb()));

    // Unticking disarms without a dialog; ticking again arms at once, without a second warning.
    QTest::mouseClick(box, Qt::LeftButton);
    // Disarming is checked straight after the click with no wait, so it is expected to happen
    // synchronously, with no dialog in between.
    EXPECT_EQ(armed(), 0);
    EXPECT_FALSE(tasks[0]->Options().CheckFrames);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return armed() == 5; }));
    // The arming ends with the refresh that shows the tasks' state: a warning would come before
    // it, and whatever the refresh set off has happened once the window has settled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->checkState() == Qt::Checked; }));
    // Settle lets any queued work finish, so a late confirmation or warning would be open by the
    // time of the next check.
    ASSERT_TRUE(testing::Settle());
    EXPECT_EQ(OpenWindow<ui::Dialog>(), nullptr);
}

// When the output template points outside the sources' folder, the confirmation names that folder
// so the user knows where results will go.
TEST(ReplacementConfirm, NamesTheFolderResultsGoToWhenItIsNotTheSources)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const QString elsewhere = f.Path(QStringLiteral("results"));
    const JobPtr task = ProbedTask(f.Path(QStringLiteral("v1.mp4")));
    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) {
            // The template places outputs under "results" in the fixture folder, not next to
            // v1.mp4.
            o.OutputTemplate = elsewhere + QStringLiteral("/{name}*{ec}.{f}");
        })
        .Build();
    f.Work().Tasks().Append(task);
    f.window->Queue()->List()->SelectTasks({task});
    auto *box = f.window->findChild<ui::SelectionCheckBox *>(QStringLiteral("replace-source"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    ui::Dialog *dialog = WaitForDialog(QStringLiteral("replacement-confirmation"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(LabelText(dialog, "replacement-destinations"),
              QStringLiteral("输出路径不在原文件所在文件夹：原文件会从原位置删除，压缩结果写入：\n")
                  + elsewhere);
    // The QPointer turns null once the dialog object is deleted, which is how its closing is seen
    // without holding a dangling pointer.
    const QPointer<ui::Dialog> answered(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The dialog goes once the arming has taken its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.isNull(); }));
    // Esc answers as cancel here as well, so the single task stays unarmed.
    EXPECT_FALSE(task->Options().ReplaceSource);
}

// The runner checks the container itself when a task was armed without the check box, and warns
// before it starts that task.
TEST(ReplacementConfirm, RunnerWarnsBeforeAReplacingTaskOfAnUncommonContainer)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    // A real short AVI with an mpeg4 picture is generated, because the runner must go on to encode
    // it once the warning is answered.
    const QString clip
        = GenerateMedia(f.folder.path(),
                        MediaRecipe {QStringLiteral("clip.avi"),
                                     {QStringLiteral("testsrc2=s=160x96:r=25:d=1")},
                                     {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}});
    // Blocks until the window has added and probed the file, so exactly one task exists
    // afterwards.
    QCoro::waitFor(f.window->AddFilesAsync({clip}));
    ASSERT_EQ(f.Work().Tasks().Count(), 1);
    const JobPtr task = f.Work().Tasks().At(0);
    // Armed without the check box, as a user preset that replaces sources does.
    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) {
            o.SetEncoding(2);
            o.ReplaceSource = true;
        })
        .Build();
    // The options were changed behind the window's back, so the selection is refreshed before
    // Start is pressed.
    f.window->RefreshSelection();
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("start")), Qt::LeftButton);
    ui::Dialog *warning = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        warning = OpenWindow<ui::Dialog>();
        return warning != nullptr;
    }));
    EXPECT_EQ(warning->windowTitle(), QStringLiteral("特殊封装格式提醒"));
    EXPECT_TRUE(LabelText(warning, "message-text")
                    .startsWith(QStringLiteral("以下扩展名不是常用的视频输出封装：.avi\n\n")));
    // While the warning is open the task has not run, so the warning comes before the encode.
    EXPECT_FALSE(task->Completed());
    Click(warning, QStringLiteral("确定"));
    // Once the warning is answered the run goes on to the end; the wait allows up to 60 s for the
    // real encode.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->Session().Runner().IsRunning(); }, 60000));
}

} // namespace
} // namespace tuk::test
