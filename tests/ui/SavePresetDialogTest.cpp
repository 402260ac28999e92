// The save-preset dialog opened from the parameters card: its checks refuse the built-in
// names, a saved preset joins the chooser and marks the task, and the chooser applies it to
// another task.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "ui/SavePresetDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::Click;
using testing::OpenWindow;
using testing::TypeText;

// Saving a preset from task a must refuse the built-in names, then record the new preset on a;
// choosing that preset for task b must copy a's quality over.
TEST(SavePresetDialog, RefusesBuiltInNamesThenSavesAndTheChooserAppliesThePreset)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const JobPtr a = ProbedTask(f.Path(QStringLiteral("a.mp4")));
    const JobPtr b = ProbedTask(f.Path(QStringLiteral("b.mp4")));
    // Quality 27 on a is what later shows up on b, proving that the preset carries a's options.
    MediaJobBuilder(a).Options([&](EncodeOptions &o) { o.SetQuality(27, false); }).Build();
    f.Work().Tasks().Append(a);
    f.Work().Tasks().Append(b);
    f.window->Queue()->List()->SelectTasks({a});

    Click(f.window.get(), QStringLiteral("保存预设"));
    ui::SavePresetDialog *dialog = nullptr;
    // The assignment inside the condition keeps the found dialog for the rest of the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = OpenWindow<ui::SavePresetDialog>()); }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存压缩预设"));
    EXPECT_EQ(dialog->width(), 620);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("preset-name"));
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("preset-error"));
    auto *preview = dialog->findChild<QLabel *>(QStringLiteral("preset-path-preview"));
    auto *path = dialog->findChild<QCheckBox *>(QStringLiteral("preset-path"));
    ASSERT_TRUE(name && error && preview && path);
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(preview->text().startsWith(QStringLiteral("完整路径：")));
    // The path preview is built from the selected task's name, "a".
    EXPECT_TRUE(preview->text().contains(QStringLiteral("a")));
    KeepScreenshot(dialog->grab().toImage(), QStringLiteral("save-preset.png"));

    // Unticking the path option makes the preview say no export path is included and disables the
    // path input; the second click restores it before saving.
    QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());
    EXPECT_EQ(preview->text(), QStringLiteral("完整路径：未包含导出路径"));
    EXPECT_FALSE(dialog->findChild<QLineEdit *>(QStringLiteral("preset-path-input"))->isEnabled());
    QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());

    // Both names must be refused with the same message, while the dialog stays open for another
    // try.
    for (const QString &builtIn :
         {QStringLiteral("原片留档（高）"), QStringLiteral("（自定义）")}) {
        name->clear();
        TypeText(name, builtIn);
        Click(dialog, QStringLiteral("保存预设"));
        EXPECT_TRUE(error->isVisible()) << builtIn.toStdString();
        EXPECT_EQ(error->text(), QStringLiteral("该名称由软件内置预设使用，请换一个名称。"));
        EXPECT_TRUE(dialog->isVisible());
    }
    // A refused name stores nothing.
    EXPECT_TRUE(f.window->Session().UserPresets().isEmpty());

    name->clear();
    TypeText(name, QStringLiteral("我的预设"));
    Click(dialog, QStringLiteral("保存预设"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !OpenWindow<ui::SavePresetDialog>(); }));
    ASSERT_EQ(f.window->Session().UserPresets().size(), 1);
    // A user preset is identified by its Path, and the task refers to it through UserPresetId.
    const QString id = f.window->Session().UserPresets().first().Path;
    EXPECT_EQ(a->Options().UserPresetId, id);
    EXPECT_EQ(f.Work().StatusText(), QStringLiteral("已保存预设：我的预设"));
    auto *chooser = f.window->findChild<QComboBox *>(QStringLiteral("preset"));
    // The chooser gains the new preset as its last item, at index 5.
    ASSERT_EQ(chooser->count(), 6);
    EXPECT_EQ(chooser->itemText(5), QStringLiteral("我的预设"));
    // The panel is refreshed once the dialog has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser->currentIndex() == 5; }));

    // The other task takes the preset from the chooser.
    f.window->Queue()->List()->SelectTasks({b});
    // Task b's entry sits at index 4, directly above the new preset, so a single Down key reaches
    // index 5.
    EXPECT_EQ(chooser->currentIndex(), 4);
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Options().UserPresetId == id; }));
    // Applying the preset copies its quality, 27, onto b.
    EXPECT_EQ(b->Options().Quality, 27);
    EXPECT_EQ(f.Work().StatusText(), QStringLiteral("已应用预设：我的预设"));
    EXPECT_EQ(chooser->currentIndex(), 5);
}

} // namespace
} // namespace tuk::test
