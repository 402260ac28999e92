// The output bar as a user drives it: typing a path, the display-form rewrite on Enter, the
// folder picker, the template popup, and the information panes of a planned and a completed task.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "core/PathTemplates.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "ui/OutputPathRow.h"
#include "ui/RunArea.h"
#include "ui/SelectionCheckBox.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::TypeText;

// Fixture window holding three probed tasks, a.mp4, b.mp4 and c.mp4, all still on the default
// template that the tests below expect, appended in that order.
struct Bar : WindowFixture
{
    JobPtr a = ProbedTask(Path(QStringLiteral("a.mp4")));
    JobPtr b = ProbedTask(Path(QStringLiteral("b.mp4")));
    JobPtr c = ProbedTask(Path(QStringLiteral("c.mp4")));

    Bar()
    {
        // Sizes and positions are only checked once the window is exposed; the minimum size is
        // dropped so the fixed 1240x820 size is taken even below the layout's minimum, which keeps
        // the widths asserted later reproducible.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->setMinimumSize(0, 0);
        window->resize(1240, 820);
        for (const JobPtr &job : {a, b, c})
            Work().Tasks().Append(job);
        // The tasks are appended straight into the work list, so the window is told to re-read its
        // selection before any test selects.
        window->RefreshSelection();
    }

    QLineEdit *Field() { return window->findChild<QLineEdit *>(QStringLiteral("output-path")); }
    QLabel *Resolved() { return window->findChild<QLabel *>(QStringLiteral("resolved-path")); }
    QPushButton *Named(const char *name)
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    QLabel *Label(const char *name)
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name));
    }
    void Select(const JobList &tasks) { window->Queue()->List()->SelectTasks(tasks); }
    // Yields only the template popup: any other active popup, or none, reads as null, which is
    // what the waits for the popup to close rely on.
    QWidget *Popup()
    {
        QWidget *popup = QApplication::activePopupWidget();
        return popup && popup->objectName() == QStringLiteral("template-popup") ? popup : nullptr;
    }
    QList<QPushButton *> Choices(QWidget *popup)
    {
        return popup->findChildren<QPushButton *>(QStringLiteral("path-template"));
    }
};

TEST(OutputBar, EveryKeystrokeIsWrittenIntoTheSelectedTasksAndShownAtOnce)
{
    Bar f;
    f.Select({f.a, f.b});
    QLineEdit *field = f.Field();
    EXPECT_EQ(field->text(), QStringLiteral("{Source}/{name}*{ec}.{f}"));
    // Two selected tasks resolve to two different files even with one shared template, so the
    // preview shows the marker rather than a path.
    EXPECT_EQ(f.Resolved()->text(), QStringLiteral("{多个路径}"));
    // The preview takes 46 percent of the field width less 36 px; for a 836 px field that is (836
    // - 36) * 46 / 100 = 368 px, integer division truncating.
    EXPECT_EQ(f.Resolved()->width(), (field->width() - 36) * 46 / 100);

    QTest::mouseClick(field, Qt::LeftButton);
    // Ctrl+A selects all of the default template so the typed text replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    TypeText(field, QStringLiteral("/out/"));
    // Each keystroke is an edit of its own: the tasks already hold the text typed so far.
    EXPECT_EQ(f.a->Options().OutputTemplate, QStringLiteral("/out/"));
    TypeText(field, QStringLiteral("{name}.{f}"));
    for (const JobPtr &job : {f.a, f.b})
        EXPECT_EQ(job->Options().OutputTemplate, QStringLiteral("/out/{name}.{f}"));
    // c is not selected, so it keeps the default template.
    EXPECT_EQ(f.c->Options().OutputTemplate, QStringLiteral("{Source}/{name}*{ec}.{f}"));
    EXPECT_EQ(f.Resolved()->text(), QStringLiteral("{多个路径}"));
    // The field's tool tip lists every distinct path, one per line.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &help);
    // The two selected tasks resolve to /out/a.mp4 and /out/b.mp4, joined by a newline in
    // selection order.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("/out/a.mp4\n/out/b.mp4"));
    // Hidden so the tool tip does not linger into later steps.
    QToolTip::hideText();

    f.Select({f.a});
    // With one task the field shows its template and the preview the resolved path, also used as
    // the output title's tool tip.
    EXPECT_EQ(field->text(), QStringLiteral("/out/{name}.{f}"));
    EXPECT_EQ(f.Resolved()->text(), QStringLiteral("/out/a.mp4"));
    EXPECT_EQ(f.Label("output-title")->toolTip(), QStringLiteral("/out/a.mp4"));

    // An unknown variable is kept; the preview says why no path can be made.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    // Typing at the end appends, so the stored template gains {x} verbatim even though it cannot
    // be resolved.
    TypeText(field, QStringLiteral("{x}"));
    EXPECT_EQ(f.a->Options().OutputTemplate, QStringLiteral("/out/{name}.{f}{x}"));
    EXPECT_TRUE(f.Resolved()->text().startsWith(QStringLiteral("未知变量")))
        << f.Resolved()->text().toStdString();

    // Enter rewrites separators into display form and keeps the caret.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Backslashes typed as separators are stored as typed until Enter converts them.
    TypeText(field, QStringLiteral("\\out\\{name}.{f}"));
    // Caret after "\\ou"; since each separator is swapped one character for one, position 3 still
    // falls after "/ou" once the rewrite is done.
    field->setCursorPosition(3);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("/out/{name}.{f}"));
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(f.a->Options().OutputTemplate, QStringLiteral("/out/{name}.{f}"));
}

TEST(OutputBar, DifferentTemplatesShowTheMarkerAndPastingItChangesNothing)
{
    Bar f;
    MediaJobBuilder(f.b)
        .Options(
            [&](EncodeOptions &o) { o.OutputTemplate = QStringLiteral("/elsewhere/{name}.{f}"); })
        .Build();
    f.Select({f.a, f.b});
    QLineEdit *field = f.Field();
    // Differing templates leave the field empty and show the marker only as placeholder text, so
    // no template is shown as if shared.
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("{多个路径}"));
    EXPECT_EQ(f.Resolved()->text(), QStringLiteral("{多个路径}"));

    QApplication::clipboard()->setText(QStringLiteral("{多个路径}"));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // The pasted marker is literal text in the field; the assertion guards that the paste itself
    // worked before Enter is tested.
    ASSERT_EQ(field->text(), QStringLiteral("{多个路径}"));
    QTest::keyClick(field, Qt::Key_Return);
    // Entering the marker writes nothing: each task keeps its own template.
    EXPECT_EQ(f.a->Options().OutputTemplate, QStringLiteral("{Source}/{name}*{ec}.{f}"));
    EXPECT_EQ(f.b->Options().OutputTemplate, QStringLiteral("/elsewhere/{name}.{f}"));

    // An empty selection disables the field and both buttons next to it, and the placeholder asks
    // for a selection.
    f.Select({});
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请选择任务"));
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(f.Named("path-templates")->isEnabled());
    EXPECT_FALSE(f.Named("output-folder")->isEnabled());
}

TEST(OutputBar, PickedFolderKeepsEachTasksOwnFileNamePattern)
{
    Bar f;
    MediaJobBuilder(f.b)
        .Options([&](EncodeOptions &o) {
            o.OutputTemplate = QStringLiteral("{default1}/{md}{name}.{f}");
        })
        .Build();
    MediaJobBuilder(f.c)
        .Options(
            [&](EncodeOptions &o) { o.OutputTemplate = QStringLiteral("/x/y\\{name}_small.{f}"); })
        .Build();
    f.Select({f.a, f.b, f.c});
    const QString folder = f.Path(QStringLiteral("picked"));
    // The folder must exist for the picker to accept it.
    QDir().mkpath(folder);

    QTest::mouseClick(f.Named("output-folder"), Qt::LeftButton);
    QFileDialog *picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        picker = f.window->findChild<QFileDialog *>(QStringLiteral("folder-picker"));
        return picker && picker->isVisible();
    }));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择输出目录"));
    picker->setDirectory(folder);
    picker->selectFile(folder);
    // accept is called through QDialog, where it is public; the virtual call still runs the file
    // dialog's own accept.
    static_cast<QDialog *>(picker)->accept();
    // The answer is taken in after the dialog closes, so the test waits for the first template to
    // change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.a->Options().OutputTemplate.startsWith(folder); }));
    // Only the directory part is replaced; each task keeps its file-name part, so b loses its
    // {default1} prefix and c, whose last separator is a backslash, keeps only {name}_small.{f}.
    EXPECT_EQ(f.a->Options().OutputTemplate, folder + QStringLiteral("/{name}*{ec}.{f}"));
    EXPECT_EQ(f.b->Options().OutputTemplate, folder + QStringLiteral("/{md}{name}.{f}"));
    EXPECT_EQ(f.c->Options().OutputTemplate, folder + QStringLiteral("/{name}_small.{f}"));
    // After the pick the three templates differ, so the field falls back to the marker
    // placeholder.
    EXPECT_EQ(f.Field()->placeholderText(), QStringLiteral("{多个路径}"));

    // A cancelled picker changes nothing.
    QTest::mouseClick(f.Named("output-folder"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        picker = f.window->findChild<QFileDialog *>(QStringLiteral("folder-picker"));
        return picker && picker->isVisible();
    }));
    // The picker goes once the window has taken in its answer.
    const QPointer<QFileDialog> cancelled(picker);
    // reject is public on QDialog, so no cast is needed here.
    picker->reject();
    // Waiting until the dialog object is gone makes sure the cancel has been handled before b's
    // template is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.isNull(); }));
    EXPECT_EQ(f.b->Options().OutputTemplate, folder + QStringLiteral("/{md}{name}.{f}"));
}

TEST(OutputBar, TemplatePopupSitsUnderTheFieldAndAppliesTheChosenTemplate)
{
    Bar f;
    f.Select({f.a});
    QLineEdit *field = f.Field();
    QPushButton *toggle = f.Named("path-templates");
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("选择输出路径模板"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("选择输出路径模板"));
    EXPECT_EQ(toggle->width(), 32);
    EXPECT_EQ(field->height(), 36);
    QPushButton *folder = f.Named("output-folder");
    EXPECT_EQ(folder->size(), QSize(36, 36));
    EXPECT_EQ(folder->toolTip(), QStringLiteral("选择输出目录"));
    EXPECT_EQ(folder->accessibleName(), QStringLiteral("选择输出路径"));
    // In its parent's coordinates the toggle ends two pixels before the field's last column.
    EXPECT_EQ(toggle->geometry().right(), field->width() - 1 - 2);

    QTest::mouseClick(toggle, Qt::LeftButton);
    QWidget *popup = f.Popup();
    ASSERT_NE(popup, nullptr);
    // The popup is as wide as the field.
    EXPECT_EQ(popup->width(), field->width());
    // Under the field where the screen has room below it, else above it.
    const QRect placed = popup->geometry();
    const QRect screen = field->screen()->availableGeometry();
    const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
    // QRect::bottom is the last row, so +1 turns it into an end; for example under.y 700 and a 300
    // px popup on a screen ending at row 1079 gives 1000 <= 1080, so the popup opens below.
    if (under.y() + placed.height() <= screen.bottom() + 1)
        EXPECT_EQ(placed.top(), under.y());
    else
        EXPECT_EQ(placed.bottom() + 1, field->mapToGlobal(QPoint(0, 0)).y());
    // This window is wider than the test screen: the popup starts at the field or as far left as
    // keeps its end on the screen, but never left of the screen.
    EXPECT_EQ(placed.left(),
              std::max(screen.left(), std::min(under.x(), screen.right() + 1 - placed.width())));
    EXPECT_GE(placed.top(), screen.top());
    EXPECT_LE(placed.bottom(), screen.bottom());
    const QList<QPushButton *> choices = f.Choices(popup);
    QStringList names;
    for (QPushButton *choice : choices)
        names << choice->accessibleName();
    EXPECT_EQ(names, PathTemplates::Choices());
    ASSERT_FALSE(choices.isEmpty());
    // Opening moves the focus to the first choice.
    EXPECT_EQ(QApplication::focusWidget(), choices.first());
    // The task uses the first template: its preview is the resolved path.
    EXPECT_EQ(choices.first()->findChild<QLabel *>(QStringLiteral("template-preview"))->text(),
              f.Resolved()->text());
    testing::Grab(popup, QStringLiteral("template-popup.png"));

    // Escape on the focused choice closes the popup, hands the focus back to the field and writes
    // no template.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Popup() == nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(f.a->Options().OutputTemplate, QStringLiteral("{Source}/{name}*{ec}.{f}"));

    // A change of the window size closes it.
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_NE(f.Popup(), nullptr);
    // A 10 px width change is enough to close the open popup.
    f.window->resize(1250, 820);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Popup() == nullptr; }));
    // A second click on the button closes it instead of opening it again.
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_NE(f.Popup(), nullptr);
    // Through the window system, as a real click reaches an open popup first.
    const QPoint onToggle = toggle->mapTo(f.window.get(), toggle->rect().center());
    // QTest::mouseClick on the widget would bypass the popup; the click at the toggle's centre,
    // mapped into window coordinates, goes through the window handle instead.
    QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, onToggle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Popup() == nullptr; }));

    QTest::mouseClick(toggle, Qt::LeftButton);
    popup = f.Popup();
    ASSERT_NE(popup, nullptr);
    // The fourth choice is clicked; only the selected task a takes it, and the field shows it
    // verbatim.
    QTest::mouseClick(f.Choices(popup).at(3), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Popup() == nullptr; }));
    EXPECT_EQ(f.a->Options().OutputTemplate, PathTemplates::Choices().at(3));
    EXPECT_EQ(field->text(), PathTemplates::Choices().at(3));
    // The field is the window's focus again (offscreen windows are not re-activated after a
    // popup, so the application-wide focus widget stays unset here).
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->focusWidget() == field; }));
    // b was never selected in this test and keeps the default template.
    EXPECT_EQ(f.b->Options().OutputTemplate, QStringLiteral("{Source}/{name}*{ec}.{f}"));
}

TEST(OutputBar, SafetySwitchesEditTheirFlagAndClickFromMixedToOff)
{
    Bar f;
    MediaJobBuilder(f.b).Options([&](EncodeOptions &o) { o.Overwrite = true; }).Build();
    f.Select({f.a, f.b});
    auto *overwrite = f.window->findChild<ui::SelectionCheckBox *>(QStringLiteral("overwrite"));
    auto *frames = f.window->findChild<ui::SelectionCheckBox *>(QStringLiteral("check-frames"));
    ASSERT_NE(overwrite, nullptr);
    ASSERT_NE(frames, nullptr);
    // a does not overwrite and b does, so the switch starts half-checked.
    EXPECT_EQ(overwrite->checkState(), Qt::PartiallyChecked);
    // The frame check needs tasks that replace their source.
    EXPECT_FALSE(frames->isEnabled());

    // From the mixed state the first click clears the flag in every selected task.
    QTest::mouseClick(overwrite, Qt::LeftButton);
    EXPECT_EQ(overwrite->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f.a->Options().Overwrite);
    EXPECT_FALSE(f.b->Options().Overwrite);
    // A second click sets it in both selected tasks.
    QTest::mouseClick(overwrite, Qt::LeftButton);
    EXPECT_EQ(overwrite->checkState(), Qt::Checked);
    EXPECT_TRUE(f.a->Options().Overwrite && f.b->Options().Overwrite);
    // c is outside the selection and stays unchanged.
    EXPECT_FALSE(f.c->Options().Overwrite);
}

TEST(OutputBar, InformationPanesOfAPlannedAndACompletedTask)
{
    // A plain window without the three fixture tasks, so the panes start in their empty state.
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    auto label = [&](const char *name) {
        return f.window->findChild<QLabel *>(QString::fromLatin1(name));
    };
    EXPECT_EQ(label("source-title")->text(), QStringLiteral("源文件信息"));
    EXPECT_EQ(label("output-text")->text(), QStringLiteral("未选择文件"));

    // One-second clip from generated video and audio sources, encoded with the listed codec
    // arguments, so the task has real media to probe and encode.
    const QString clip = GenerateMedia(
        f.folder.path(),
        MediaRecipe {QStringLiteral("clip.mp4"),
                     {QStringLiteral("testsrc2=s=160x96:r=25:d=1"), QStringLiteral("sine=d=1")},
                     {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-shortest")}});
    // Adding probes the file; the test blocks until that finishes, so the task exists with its
    // media read.
    Await(f.window->AddFilesAsync({clip}));
    ASSERT_EQ(f.Work().Tasks().Count(), 1);
    const JobPtr task = f.Work().Tasks().At(0);
    f.window->Queue()->List()->SelectTasks({task});
    EXPECT_EQ(label("source-title")->text(), QStringLiteral("clip.mp4"));
    EXPECT_EQ(label("source-title")->toolTip(), clip);
    EXPECT_FALSE(label("source-text")->text().isEmpty());
    EXPECT_EQ(label("output-title")->text(), QStringLiteral("预计输出 · MP4"));
    // While planned, the output title's tool tip is the resolved output path.
    EXPECT_EQ(label("output-title")->toolTip(), label("resolved-path")->text());
    // Probing has finished, so the output pane no longer reports the media as unprobed.
    EXPECT_NE(label("output-text")->text(), QStringLiteral("媒体尚未探测"));
    EXPECT_FALSE(label("output-text")->text().isEmpty());

    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) { o.SetEncoding(2); })
        .Build(); // software x264: no hardware encoder on the test machine
    MediaJobBuilder(task)
        .Options(
            [&](EncodeOptions &o) { o.OutputTemplate = f.Path(QStringLiteral("{name}_out.{f}")); })
        .Build();
    // The options were edited outside the panel, so the window re-reads the selection before
    // starting.
    f.window->RefreshSelection();
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("start")), Qt::LeftButton);
    // The encode may take a while: up to 60 s, printing the task's error if it never completes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->Completed(); }, 60000))
        << task->Error().toStdString();
    // Refreshed again so the panes describe the completed task rather than the planned one.
    f.window->RefreshSelection();
    // After completion the title names the file actually written, derived from the {name}_out.{f}
    // template.
    EXPECT_EQ(label("output-title")->text(), QStringLiteral("输出 · clip_out.mp4"));
    EXPECT_EQ(label("output-title")->toolTip(), f.Path(QStringLiteral("clip_out.mp4")));
    EXPECT_TRUE(label("output-text")->text().startsWith(QStringLiteral("MP4 · ")))
        << label("output-text")->text().toStdString();
    EXPECT_TRUE(label("output-text")->text().contains(u'\n'));
}

} // namespace
} // namespace tuk::test
