// The main window as a user meets it: the frame, the task rows, the list's keys and right
// clicks, the row buttons, the rendering the look fixes, and the exit flow.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "app/InterfaceLanguage.h"
#include "core/FakeTool.h"
#include "storage/UsageStore.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "ui/Footer.h"
#include "ui/GlyphButton.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui/TaskRowDelegate.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::ButtonNamed;
using testing::Click;

const char *const kNames[] = {"tasks-a.mp4", "clip-b.mkv", "voice.wav", "song.mp3", "other.ts"};

struct Rows : WindowFixture
{
    Rows()
    {
        ui::MainWindow &w = *window;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setMinimumSize(0, 0);
        w.resize(1240, 820);
        for (const char *name : kNames)
            Work().Tasks().Append(ProbedTask(Path(QString::fromLatin1(name))));
        w.RefreshSelection();
        EXPECT_TRUE(testing::AwaitSettled(w, QSize(1240, 820)));
    }

    ui::TaskListView *List() { return window->Queue()->List(); }
    QRect RowRect(int row) { return List()->visualRect(List()->model()->index(row, 0)); }
    JobList Selected() { return List()->SelectedTasks(); }
    JobPtr Task(int row) { return Work().Tasks().At(row); }
    void RightClick(int row)
    {
        QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowRect(row).center());
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    }
    QImage Viewport() { return List()->viewport()->grab().toImage(); }
};

TEST(MainWindow, ShowsTheFrameEmptyAndWithTasks)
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
    // Nothing to run: the start button is a disabled primary button.
    auto *start = f.window->findChild<ui::GlyphButton *>(QStringLiteral("start"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());
    const QImage startImage = start->grab().toImage();
    EXPECT_EQ(startImage.pixelColor(6, startImage.height() / 2).rgb(), QColor(0xE1E1E1).rgb());
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("window-empty.png"));

    const JobPtr first = ProbedTask(f.Path(QStringLiteral("first.mp4")));
    f.Work().Tasks().Append(first);
    f.window->RefreshSelection();
    EXPECT_EQ(count->text(), QStringLiteral("1 项"));
    EXPECT_FALSE(f.window->Queue()->EmptyHintVisible());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->grab().toImage().pixelColor(6, startImage.height() / 2).rgb(),
              QColor(0x0067C0).rgb());
    f.Work().Tasks().Remove({first});
    f.window->RefreshSelection();
    EXPECT_TRUE(f.window->Queue()->EmptyHintVisible());
}

TEST(MainWindow, SelectedRowShowsTheAccentBarAndStatusesTheirColours)
{
    Rows f;
    f.Task(2)->MarkFailed(QStringLiteral("× 编码失败"));
    f.List()->SelectTasks({f.Task(1)});
    ASSERT_TRUE(testing::Settle());
    const QImage image = f.Viewport();
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("window-tasks.png"));

    // The bar is 3 wide at the item's left edge (4 in from the list), 20 high, centred.
    const QRect selected = f.RowRect(1);
    EXPECT_EQ(image.pixelColor(5, selected.center().y()).rgb(), QColor(0x0067C0).rgb());
    EXPECT_EQ(image.pixelColor(10, selected.center().y()).rgb(), QColor(0xEAF3FB).rgb());
    const QRect other = f.RowRect(0);
    EXPECT_NE(image.pixelColor(5, other.center().y()).rgb(), QColor(0x0067C0).rgb());

    // The failed row's status text is drawn in red: some pixel of its status cell has it.
    const QRect failed = f.RowRect(2);
    const int statusLeft = failed.right() - 16 - 184;
    bool red = false;
    for (int x = statusLeft; x < statusLeft + 120 && !red; ++x)
        for (int y = failed.top(); y <= failed.bottom() && !red; ++y)
            red = image.pixelColor(x, y).rgb() == QColor(0xC42B1C).rgb();
    EXPECT_TRUE(red);
}

// On a screen too narrow for the list's least width the name column gives way and its icon with
// it: the MP4 icon's colour is in the first row at the normal width and nowhere in it when narrow.
TEST(MainWindow, ANarrowListDropsTheNameColumnWithItsIcon)
{
    Rows f;
    const auto iconShown = [&] {
        const QImage image = f.Viewport();
        const QRect row = f.RowRect(0);
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (image.pixelColor(x, y).rgb() == QColor(0x1267B1).rgb())
                    return true;
        return false;
    };
    EXPECT_TRUE(iconShown());
    // As on a screen 560 wide, where the window's minimum size is lowered to fit it: narrower
    // than the list's least width beside the narrowest parameters card.
    f.window->setMinimumSize(320, 240);
    f.window->resize(560, 760);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.List()->viewport()->width() < 500; }));
    EXPECT_FALSE(iconShown());
}

// "添加文件" opens the picker for media files; the chosen file becomes a task, and the next picker
// starts in the folder of the last accepted one; a cancelled one adds nothing.
TEST(MainWindow, AddFilesPickerAddsTheChosenFileAndReopensInItsFolder)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const QString folder = f.Path(QStringLiteral("picked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString clip
        = GenerateMedia(folder,
                        MediaRecipe {QStringLiteral("clip.mp4"),
                                     {QStringLiteral("testsrc2=s=160x96:d=1")},
                                     {QStringLiteral("-c:v"), QStringLiteral("libx264")}});
    const auto openPicker = [&]() -> QFileDialog * {
        QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("add-files")),
                          Qt::LeftButton);
        QFileDialog *picker = nullptr;
        QTest::qWaitFor([&] {
            for (QFileDialog *dialog :
                 f.window->findChildren<QFileDialog *>(QStringLiteral("file-picker")))
                if (dialog->isVisible())
                    picker = dialog;
            return picker != nullptr;
        });
        return picker;
    };

    QFileDialog *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("添加视频或音频"));
    EXPECT_TRUE(picker->nameFilters().first().contains(QStringLiteral("*.mp4")));
    picker->setDirectory(folder);
    picker->selectFile(clip);
    static_cast<QDialog *>(picker)->accept();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.Work().Tasks().Count() == 1 && !f.Work().IsAdding(); }, 20000));
    EXPECT_EQ(f.Work().Tasks().At(0)->Path(), clip);

    // With Qt's own texts in Chinese, as the program loads them at start: the picker's buttons
    // and labels speak the interface's language.
    const QList<QTranslator *> qtTexts = app::InstallInterfaceLanguage(
        *QCoreApplication::instance(), app::InterfaceLanguage::Chinese);
    ASSERT_EQ(qtTexts.size(), 1) << "qt6-translations-l10n is missing";
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->directory().absolutePath(), folder);
    QStringList buttons;
    for (QPushButton *button : picker->findChildren<QPushButton *>())
        buttons.append(button->text());
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u',').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("Cancel")));
    KeepScreenshot(picker->grab().toImage(), QStringLiteral("file-picker.png"));
    picker->reject();
    for (QTranslator *translator : qtTexts) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return f.Work().StatusText() == QStringLiteral("已添加 0 项"); }));
    EXPECT_EQ(f.Work().Tasks().Count(), 1);
}

TEST(MainWindow, RightClickSelectsAnUnselectedTaskAloneAndKeepsASelectionClickedInside)
{
    Rows f;
    f.List()->SelectTasks({f.Task(0), f.Task(2), f.Task(3)});
    f.RightClick(4);
    EXPECT_EQ(f.Selected(), JobList({f.Task(4)}));

    f.List()->SelectTasks({f.Task(0), f.Task(2), f.Task(3)});
    f.RightClick(2);
    EXPECT_EQ(f.Selected(), JobList({f.Task(0), f.Task(2), f.Task(3)}));
}

TEST(MainWindow, TaskMenuItemsFollowTheSelection)
{
    Rows f;
    f.Task(1)->SetSkipped(true);
    f.List()->SelectTasks({f.Task(1)});
    QTest::mouseClick(f.List()->viewport(), Qt::RightButton, {}, f.RowRect(1).center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            items.append(action->text());
    EXPECT_EQ(items,
              QStringList({QStringLiteral("打开文件"), QStringLiteral("试压一段…"),
                           QStringLiteral("需处理此任务"), QStringLiteral("复制任务"),
                           QStringLiteral("打开所在目录"), QStringLiteral("删除任务")}));
    // Choosing "需处理此任务" as a user does: the item under the keyboard.
    QAction *restore = menu->actions().at(2);
    menu->setActiveAction(restore);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(f.Task(1)->Skipped());
    EXPECT_EQ(f.Task(1)->Status(), QStringLiteral("待处理"));
}

TEST(MainWindow, ListKeysSelectClearAndDelete)
{
    Rows f;
    f.List()->setFocus();
    QTest::keyClick(f.List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.Selected().size(), 5);
    QTest::keyClick(f.List(), Qt::Key_Escape);
    EXPECT_TRUE(f.Selected().isEmpty());
    f.List()->SelectTasks({f.Task(0), f.Task(4)});
    QTest::keyClick(f.List(), Qt::Key_Delete);
    EXPECT_EQ(f.Work().Tasks().Count(), 3);
    EXPECT_EQ(f.window->findChild<QLabel *>(QStringLiteral("task-count"))->text(),
              QStringLiteral("3 项"));
}

TEST(MainWindow, KeysDoNothingWhileFilesAreBeingAdded)
{
    Rows f;
    const QString media
        = GenerateMedia(f.folder.path(),
                        MediaRecipe {QStringLiteral("added.mp4"),
                                     {QStringLiteral("testsrc2=s=160x96:r=25:d=1")},
                                     {QStringLiteral("-c:v"), QStringLiteral("libx264")}});
    f.List()->SelectTasks({f.Task(0)});
    QCoro::Task<> adding = f.window->AddFilesAsync({media});
    ASSERT_TRUE(f.Work().IsAdding());
    QTest::keyClick(f.List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.List(), Qt::Key_Delete);
    QTest::keyClick(f.List(), Qt::Key_Escape);
    EXPECT_EQ(f.Work().Tasks().Count(), 6);
    Await(std::move(adding));
    EXPECT_FALSE(f.Work().IsAdding());
    // The added task was probed and is selected alone; nothing was removed meanwhile.
    EXPECT_EQ(f.Work().Tasks().Count(), 6);
    ASSERT_EQ(f.Selected().size(), 1);
    EXPECT_EQ(f.Selected().first()->Status(), QStringLiteral("待处理"));
    EXPECT_EQ(f.window->StatusFooter()->Status(), QStringLiteral("已添加 1 项"));
}

// While a long add probes, the header's count and the empty-list hint follow the rows as they
// arrive instead of waiting for the last probe.
TEST(MainWindow, CountAndHintFollowTheRowsWhileFilesAreAdded)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QTemporaryDir tools;
    const QString release = tools.filePath(QStringLiteral("release"));
    AppSettings settings = f.window->Session().Settings();
    settings.Ffprobe = writeScript(
        tools, QStringLiteral("ffprobe"),
        QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done\nexit 1").arg(release).toUtf8());
    f.window->Session().SaveSettings(settings);
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        files.append(f.Path(QStringLiteral("clip%1.mp4").arg(i)));
        QFile(files.last()).open(QIODevice::WriteOnly);
    }
    auto *count = f.window->findChild<QLabel *>(QStringLiteral("task-count"));
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(f.window->Queue()->EmptyHintVisible());

    QCoro::Task<> adding = f.window->AddFilesAsync(files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Work().Tasks().Count() >= 2; }));
    ASSERT_TRUE(f.Work().IsAdding());
    EXPECT_EQ(count->text(), QStringLiteral("%1 项").arg(f.Work().Tasks().Count()));
    EXPECT_FALSE(f.window->Queue()->EmptyHintVisible());

    QFile(release).open(QIODevice::WriteOnly);
    Await(std::move(adding));
    EXPECT_EQ(count->text(), QStringLiteral("4 项"));
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("clear")), Qt::LeftButton);
    EXPECT_EQ(count->text(), QStringLiteral("0 项"));
    EXPECT_TRUE(f.window->Queue()->EmptyHintVisible());
}

TEST(MainWindow, RowButtonsHiddenWithoutOutputAndDisabledWhenItWasDeleted)
{
    Rows f;
    const QString output = f.Path(QStringLiteral("out.mp4"));
    QFile(output).open(QIODevice::WriteOnly);
    MediaJobBuilder(f.Task(0)).Completed().Build(); // completed, no output path: no buttons
    MediaJobBuilder(f.Task(1)).Completed().LastOutput(output).Build();
    MediaJobBuilder(f.Task(2))
        .Completed()
        .LastOutput(f.Path(QStringLiteral("deleted.mp4")))
        .Build();
    ASSERT_TRUE(testing::Settle());
    const QImage image = f.Viewport();
    auto glyphInk = [&](int row) {
        const QRect button
            = ui::TaskRowDelegate::ButtonRect(f.RowRect(row), ui::TaskRowDelegate::RowButton::Play);
        QColor darkest = Qt::white;
        for (int x = button.left(); x <= button.right(); ++x)
            for (int y = button.top(); y <= button.bottom(); ++y)
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
        return darkest;
    };
    EXPECT_GT(glyphInk(0).lightness(), 240); // hidden
    EXPECT_LT(glyphInk(1).lightness(), 80); // shown, enabled: dark ink
    const int disabled = glyphInk(2).lightness();
    EXPECT_GT(disabled, 120); // shown, disabled: grey ink
    EXPECT_LT(disabled, 200);

    // A click on the disabled button opens nothing.
    QTest::mouseClick(
        f.List()->viewport(), Qt::LeftButton, {},
        ui::TaskRowDelegate::ButtonRect(f.RowRect(2), ui::TaskRowDelegate::RowButton::Play)
            .center());
    // Whatever the click set off has happened once the window has settled.
    ASSERT_TRUE(testing::Settle());
    EXPECT_EQ(testing::OpenWindow<QDialog>(), nullptr);
}

// The opener starts but finds no program for the output: the user is told, under the title of
// the action that failed.
TEST(MainWindow, PlayingAnOutputNoProgramCanOpenShowsWhy)
{
    Rows f;
    const QString output = f.Path(QStringLiteral("out.mp4"));
    QFile(output).open(QIODevice::WriteOnly);
    MediaJobBuilder(f.Task(0)).Completed().LastOutput(output).Build();
    QTemporaryDir tools;
    writeScript(tools, QStringLiteral("xdg-open"),
                "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3");
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8());
    QTest::mouseClick(
        f.List()->viewport(), Qt::LeftButton, {},
        ui::TaskRowDelegate::ButtonRect(f.RowRect(0), ui::TaskRowDelegate::RowButton::Play)
            .center());
    QDialog *dialog = nullptr;
    const bool shown
        = QTest::qWaitFor([&] { return (dialog = testing::OpenWindow<QDialog>()) != nullptr; });
    qputenv("PATH", oldPath);
    ASSERT_TRUE(shown);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("无法播放输出文件"));
    bool explained = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        explained = explained || label->text().contains(QStringLiteral("xdg-open 退出码 3"));
    EXPECT_TRUE(explained);
    QPointer<QDialog> open(dialog);
    Click(dialog, QStringLiteral("确定"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }));
    EXPECT_TRUE(testing::Settle());
}

// The menu the Menu key or Shift+F10 opens on the list, closed again; its object name.
QString KeyboardMenu(ui::TaskListView *list, int key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(list, Qt::Key(key), modifiers);
    QWidget *menu = QApplication::activePopupWidget();
    const QString name = menu ? menu->objectName() : QString();
    if (menu)
        menu->close();
    return name;
}

// A keyboard user reaches what a mouse user does: the focus border follows the arrow keys after
// a click, the Menu key and Shift+F10 open the row's menu, and Right then Enter plays the output.
// A screen reader hears the row with its icon's label.
TEST(MainWindow, KeyboardReachesTheRowMenuAndButtons)
{
    Rows f;
    const QString output = f.Path(QStringLiteral("out.mp4"));
    QFile(output).open(QIODevice::WriteOnly);
    MediaJobBuilder(f.Task(0)).Completed().LastOutput(output).Build();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QTest::mouseClick(f.List()->viewport(), Qt::LeftButton, {}, f.RowRect(1).center());
    QTest::keyClick(f.List(), Qt::Key_Up);
    ASSERT_EQ(f.List()->currentIndex().row(), 0);
    ASSERT_TRUE(testing::Settle());
    const auto border = [&](const QRect &rect) {
        return f.Viewport().pixelColor(rect.center().x(), rect.top()).lightness();
    };
    EXPECT_LT(border(f.RowRect(0)), 100);
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("row-keyboard-focus.png"));

    EXPECT_EQ(KeyboardMenu(f.List(), Qt::Key_Menu), QStringLiteral("task-menu"));
    EXPECT_EQ(KeyboardMenu(f.List(), Qt::Key_F10, Qt::ShiftModifier), QStringLiteral("task-menu"));

    // Right: the play button takes the keyboard (its own border); Enter plays. (The offscreen
    // platform leaves the window inactive when a menu closes.)
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.List()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f.List(), Qt::Key_Right);
    ASSERT_TRUE(testing::Settle());
    const QRect play
        = ui::TaskRowDelegate::ButtonRect(f.RowRect(0), ui::TaskRowDelegate::RowButton::Play);
    EXPECT_LT(border(play), 100);
    QTemporaryDir tools;
    const QString record = tools.filePath(QStringLiteral("opened.txt"));
    writeScript(
        tools, QStringLiteral("xdg-open"),
        QStringLiteral("printf '%s' \"$1\" > '%1.part'; mv '%1.part' '%1'").arg(record).toUtf8());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8() + ":/usr/bin:/bin");
    QTest::keyClick(f.List(), Qt::Key_Return);
    const bool opened = QTest::qWaitFor([&] { return QFile::exists(record); });
    qputenv("PATH", oldPath);
    ASSERT_TRUE(opened);
    QFile played(record);
    ASSERT_TRUE(played.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(played.readAll()), output);

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(f.List());
    ASSERT_NE(table, nullptr);
    QStringList spoken;
    for (int i = 0; i < table->childCount(); ++i)
        spoken.append(table->child(i)->text(QAccessible::Name));
    EXPECT_TRUE(spoken.contains(
        QStringLiteral("MP4 视频图标，tasks-a.mp4，视频＋音频，45.78 MB，MP4 · 视＋音，待处理")))
        << spoken.join(u'|').toStdString();
    // The row's painted buttons are its accessible children; they leave with their task.
    QAccessibleInterface *row = table->child(0);
    ASSERT_EQ(row->childCount(), 2);
    EXPECT_EQ(row->child(0)->text(QAccessible::Name), QStringLiteral("播放输出文件"));
    EXPECT_EQ(row->child(1)->text(QAccessible::Name), QStringLiteral("打开输出文件所在目录"));
    EXPECT_EQ(row->child(1)->parent(), row);
    EXPECT_EQ(row->indexOfChild(row->child(1)), 1);
    ASSERT_NE(row->child(0)->actionInterface(), nullptr);
    EXPECT_TRUE(row->child(0)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(table->child(1)->childCount(), 0);
    const QAccessible::Id rowId = QAccessible::uniqueId(row);
    const QAccessible::Id buttonId = QAccessible::uniqueId(row->child(0));

    // The icon's tool tip is its label.
    const QPoint icon(ui::TaskRowDelegate::ColumnRect(f.RowRect(1), 0).left() + 14,
                      f.RowRect(1).center().y());
    QHelpEvent help(QEvent::ToolTip, icon, f.List()->viewport()->mapToGlobal(icon));
    QApplication::sendEvent(f.List()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("MKV 视频"));
    QToolTip::hideText();

    f.Work().Tasks().Remove(f.Work().Tasks().Jobs());
    f.window->RefreshSelection();
    EXPECT_EQ(table->childCount(), 0);
    EXPECT_EQ(QAccessible::accessibleInterface(rowId), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(buttonId), nullptr);
    EXPECT_EQ(KeyboardMenu(f.List(), Qt::Key_Menu), QStringLiteral("blank-menu"));
}

// "重试所选" and "需处理此任务" leave a task that could not be probed as it is: without media
// facts it can never run, so it keeps saying "探测失败" and why.
TEST(MainWindow, RetryAndRestoreKeepAProbeFailureVisible)
{
    Rows f;
    const JobPtr broken = f.Task(2);
    MediaJobBuilder(broken).Info(std::nullopt).Build();
    broken->MarkProbeFailed(QStringLiteral("无法读取媒体：x"));
    f.List()->SelectTasks({broken});
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("retry")), Qt::LeftButton);
    EXPECT_EQ(broken->Status(), QStringLiteral("探测失败"));
    EXPECT_EQ(f.List()->model()->index(2, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("无法读取媒体：x"));

    for (const char *entry : {"不处理此任务", "需处理此任务"}) {
        QTest::keyClick(f.List(), Qt::Key_Menu);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QString::fromUtf8(entry))
                chosen = action;
        ASSERT_NE(chosen, nullptr) << entry;
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    EXPECT_FALSE(broken->Skipped());
    EXPECT_EQ(broken->Status(), QStringLiteral("探测失败"));
    EXPECT_EQ(broken->Error(), QStringLiteral("无法读取媒体：x"));
}

// A run whose encoder never ends, so the test can act while a task is running.
struct RunningQueue : Rows
{
    QTemporaryDir tools;

    RunningQueue()
    {
        AppSettings settings = window->Session().Settings();
        settings.Ffmpeg = writeScript(tools, QStringLiteral("ffmpeg"), "exec sleep 60");
        // One task running, whatever the machine's cores.
        settings.ParallelEncodes = 1;
        window->Session().SaveSettings(settings);
        for (int row = 0; row < Work().Tasks().Count(); ++row)
            MediaJobBuilder(Task(row))
                .Options([&](EncodeOptions &o) { o.SetEncoding(2); })
                .Build(); // x264: no hardware encoder test first
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("start")),
                          Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Work().RunningTask() != nullptr; }, 10000));
    }

    void StopAndWait()
    {
        auto &runner = window->Session().Runner();
        if (runner.IsRunning()) {
            runner.Stop();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !runner.IsRunning(); }, 20000));
        }
    }
};

TEST(MainWindow, DeleteAndClearNeverRemoveTheRunningTask)
{
    RunningQueue f;
    const JobPtr running = f.Work().RunningTask();
    ASSERT_NE(running, nullptr);
    f.List()->setFocus();
    QTest::keyClick(f.List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.List(), Qt::Key_Delete);
    EXPECT_EQ(f.Work().Tasks().Jobs(), JobList({running}));
    f.Work().Tasks().Append(ProbedTask(f.Path(QStringLiteral("later.mp4"))));
    f.window->RefreshSelection();
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("clear")), Qt::LeftButton);
    EXPECT_EQ(f.Work().Tasks().Jobs(), JobList({running}));
    f.StopAndWait();
}

// Closes the window as a user does and returns the question it asks. Until the answer to an
// earlier question has been taken in, a close changes nothing, so the user's close is repeated
// until the window asks.
QDialog *CloseAndAwaitQuestion(QWidget &window)
{
    QDialog *question = nullptr;
    QTest::qWaitFor([&] {
        if ((question = testing::OpenWindow<QDialog>()))
            return true;
        window.close();
        return false;
    });
    return question;
}

TEST(MainWindow, ClosingWhileRunningAsksAndStopsOnlyWhenConfirmed)
{
    RunningQueue f;
    QDialog *ask = CloseAndAwaitQuestion(*f.window);
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(f.window->isVisible());
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("停止任务"));
    Click(ask, QStringLiteral("继续编码"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::OpenWindow<QDialog>() == nullptr; }));
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_TRUE(f.window->Session().Runner().IsRunning());

    ask = CloseAndAwaitQuestion(*f.window);
    ASSERT_NE(ask, nullptr);
    Click(ask, QStringLiteral("停止并退出"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->isVisible(); }, 20000));
    EXPECT_FALSE(f.window->Session().Runner().IsRunning());
    // The exit state was written once the window could close.
    UsageStore store(f.folder.filePath(QStringLiteral("settings")));
    EXPECT_TRUE(store.LoadWindow().HasPosition);
}

TEST(MainWindow, AnUnsavableExitStateOffersReturnOrQuit)
{
    Rows f;
    // The settings file becomes unreadable under the running window.
    const QString file = f.window->Session().Store().FilePath();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".bak"));
    ASSERT_TRUE(QDir().mkpath(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".bak")));

    QDialog *dialog = CloseAndAwaitQuestion(*f.window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("配置保存失败"));
    Click(dialog, QStringLiteral("返回程序"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return testing::OpenWindow<QDialog>() == nullptr; }));
    EXPECT_TRUE(f.window->isVisible());

    dialog = CloseAndAwaitQuestion(*f.window);
    ASSERT_NE(dialog, nullptr);
    Click(dialog, QStringLiteral("不保存并退出"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->isVisible(); }, 5000));
}

} // namespace
} // namespace tuk::test

namespace tuk::test {
namespace {

TEST(MainWindow, StartRemovesTemporariesOfAKilledRunFromTheOutputFolders)
{
    QTemporaryDir folder;
    const QString outputs = folder.filePath(QStringLiteral("outputs"));
    QDir().mkpath(outputs);
    const QString stale
        = QDir(outputs).filePath(QStringLiteral(".tuk-0123456789abcdef0123456789abcdef.mp4"));
    const QString backup = QDir(outputs).filePath(
        QStringLiteral(".tuk-original-0123456789abcdef0123456789abcdef.mp4"));
    for (const QString &path : {stale, backup}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        UsageStore store(folder.filePath(QStringLiteral("settings")));
        AppSettings settings = store.LoadSettings();
        settings.DefaultPath1 = outputs;
        settings.DefaultPathsInitialized = true;
        store.SaveSettings(settings);
    }
    ui::MainWindowOptions options;
    options.SettingsDirectory = folder.filePath(QStringLiteral("settings"));
    options.RegisterOpen = false;
    ui::MainWindow window(options);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(stale); }, 5000));
    EXPECT_TRUE(QFile::exists(backup)); // a backup belongs to a replacement journal
}

} // namespace
} // namespace tuk::test
