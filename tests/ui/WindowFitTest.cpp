// The window on small and scaled screens, its keyboard shortcuts, and the status line, progress
// bar and about values kept current for the user and for screen readers.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "app/TaskRowView.h"
#include "core/FakeTool.h"
#include "storage/UsageStore.h"
#include "ui/AboutDialog.h"
#include "ui/ElidedText.h"
#include "ui/SettingsDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui/TaskRowDelegate.h"
#include "ui_support/DialogDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::Click;
using testing::OpenWindow;

// The window at a size, with its minimum lowered as a screen of that logical size lowers it.
void ShowAt(ui::MainWindow &window, int width, int height)
{
    window.setMinimumSize(std::min(1100, width), std::min(740, height));
    window.resize(width, height);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(width, height); }));
    window.layout()->activate();
    QApplication::processEvents();
}

QLabel *ColumnTitle(ui::MainWindow &window, const QString &text)
{
    for (QLabel *label :
         window.findChild<QWidget *>(QStringLiteral("column-header"))->findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

void ActivateWindow(QWidget &window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

template<typename T>
T *AwaitOpen(const QString &name = {})
{
    T *found = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *candidate = qobject_cast<T *>(widget); candidate && candidate->isVisible()
                && (name.isEmpty() || candidate->objectName() == name))
                found = candidate;
        return found != nullptr;
    });
    return found;
}

// Presses the dialog's button and waits until the operation that showed it has taken the answer
// (the dialog is deleted then).
void Answer(QDialog *dialog, const QString &button)
{
    QPointer<QDialog> open(dialog);
    Click(dialog, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }));
}

struct Sized
{
    const char *name;
    int width;
    int height;
};

// The smallest window the layout is drawn for, and the working areas of a 1366×768 laptop at 150 %
// and of a 1600×1000 screen at 200 % in device-independent pixels, less a 40-pixel task bar.
const Sized kSmallScreens[]
    = {{"minimum", 1100, 740}, {"laptop-150", 910, 472}, {"scaled-200", 800, 460}};

// Below the normal size the file name keeps a usable column and the parameters panel stays
// inside the window, scrolling what does not fit; at the normal size nothing moves.
TEST(WindowFit, NameColumnAndParametersPanelOnSmallAndScaledScreens)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const char *name :
         {"VID_20261217_093015_客户访谈第二部分_最终剪辑版.mp4", "voice-memo.m4a", "hdr-clip.mov"})
        f.Work().Tasks().Append(ProbedTask(f.Path(QString::fromUtf8(name))));
    w.RefreshSelection();
    ui::TaskListView *list = w.Queue()->List();
    auto *card = w.findChild<QWidget *>(QStringLiteral("parameters-card"));
    auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("parameters-scroll"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(scroll, nullptr);
    const auto nameColumn = [&] {
        return ui::TaskRowDelegate::ColumnRect(list->visualRect(list->model()->index(0, 0)), 0);
    };

    ShowAt(w, 1240, 820);
    KeepScreenshot(w.grab().toImage(), QStringLiteral("fit-normal-1240x820.png"));
    EXPECT_EQ(card->width(), 456);
    const QStringList titles = {QStringLiteral("输入轨道"), QStringLiteral("大小"),
                                QStringLiteral("输出"), QStringLiteral("状态")};
    const int normalWidths[] = {104, 92, 112, 184};
    for (int i = 0; i < titles.size(); ++i) {
        QLabel *title = ColumnTitle(w, titles[i]);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->width(), normalWidths[i]) << titles[i].toStdString();
        EXPECT_EQ(
            ui::TaskRowDelegate::ColumnRect(list->visualRect(list->model()->index(0, 0)), i + 1)
                .width(),
            normalWidths[i]);
    }

    for (const Sized &screen : kSmallScreens) {
        SCOPED_TRACE(screen.name);
        ShowAt(w, screen.width, screen.height);
        KeepScreenshot(w.grab().toImage(),
                       QStringLiteral("fit-%1-%2x%3.png")
                           .arg(QString::fromLatin1(screen.name))
                           .arg(screen.width)
                           .arg(screen.height));
        QLabel *title = ColumnTitle(w, QStringLiteral("文件名"));
        ASSERT_NE(title, nullptr);
        EXPECT_GE(title->width(), 120);
        EXPECT_GE(nameColumn().width(), 120);
        // The header titles sit over the columns the rows are drawn in.
        EXPECT_EQ(title->mapTo(&w, QPoint(0, 0)).x(),
                  list->viewport()->mapTo(&w, nameColumn().topLeft()).x());
        // The panel ends inside the window; what it cannot show it scrolls to.
        EXPECT_LE(card->mapTo(&w, QPoint(card->width(), 0)).x(), w.width() - 16);
        EXPECT_LE(scroll->widget()->width() - scroll->viewport()->width(),
                  scroll->horizontalScrollBar()->maximum());
    }
}

// A list long enough to scroll keeps each title over its column: the scroll bar narrows rows and
// titles alike.
TEST(WindowFit, TitlesStayOverTheirColumnsWhenTheListScrolls)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 15; ++i)
        f.Work().Tasks().Append(ProbedTask(f.Path(QStringLiteral("clip%1.mp4").arg(i))));
    w.RefreshSelection();
    ShowAt(w, 1240, 820);
    ui::TaskListView *list = w.Queue()->List();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    KeepScreenshot(w.grab().toImage(), QStringLiteral("list-scrolling-1240x820.png"));
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const struct
    {
        const char *title;
        int column;
    } columns[] = {{"文件名", 0}, {"输入轨道", 1}, {"大小", 2}, {"输出", 3}, {"状态", 4}};
    for (const auto &column : columns) {
        QLabel *title = ColumnTitle(w, QString::fromUtf8(column.title));
        ASSERT_NE(title, nullptr) << column.title;
        const QRect cell = ui::TaskRowDelegate::ColumnRect(row, column.column);
        EXPECT_EQ(title->mapTo(&w, QPoint(0, 0)).x(),
                  list->viewport()->mapTo(&w, cell.topLeft()).x())
            << column.title;
        EXPECT_EQ(title->width(), cell.width()) << column.title;
    }
}

// Texts that do not fit end in "…" on their line; a message with line breaks shows its first
// line and keeps the whole text for the tool tip.
TEST(WindowFit, OneLineTextsEndInAnEllipsis)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ShowAt(w, 1240, 820);
    const QChar ellipsis(0x2026);
    const QString message = QStringLiteral("无法打开文件：\n/home/用户/视频/很长的文件名.mp4\n"
                                           "系统中没有可用的打开程序。");
    f.Work().SetStatus(message);
    QApplication::processEvents();
    auto *status = w.findChild<ui::ElidedText *>(QStringLiteral("status-line"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), message);
    EXPECT_EQ(status->ShownText(), QStringLiteral("无法打开文件：") + ellipsis);
    EXPECT_EQ(status->toolTip(), message);
    EXPECT_LE(status->sizeHint().height(), 32);

    const QString longLine = QString(QStringLiteral("一段很长的状态说明")).repeated(40);
    f.Work().SetStatus(longLine);
    QApplication::processEvents();
    const QString shown = status->ShownText();
    EXPECT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    KeepScreenshot(w.grab().toImage(), QStringLiteral("status-elided.png"));

    // The resolved path keeps its end: the file name.
    auto *resolved = w.findChild<ui::ElidedText *>(QStringLiteral("resolved-path"));
    ASSERT_NE(resolved, nullptr);
    resolved->setText(QStringLiteral("/home/用户/视频/").repeated(10) + QStringLiteral("结尾.mp4"));
    EXPECT_TRUE(resolved->ShownText().startsWith(ellipsis));
    EXPECT_TRUE(resolved->ShownText().endsWith(QStringLiteral("结尾.mp4")));
}

// Popups and flyouts opened next to the screen's edges stay on the screen: the template popup
// opens above its field when there is no room below, a help flyout shifts left at the right edge
// and takes the width its text needs (up to 340) instead of wrapping early.
TEST(WindowFit, PopupsAndFlyoutsStayOnTheScreen)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    f.Work().Tasks().Append(ProbedTask(f.Path(QStringLiteral("clip.mp4"))));
    w.RefreshSelection();
    ui::TaskListView *list = w.Queue()->List();
    list->SelectTasks(f.Work().Tasks().Jobs());
    const QRect screen = w.screen()->availableGeometry();
    // A maximised window: as wide and as high as the screen.
    ShowAt(w, screen.width(), screen.height());
    const auto inside = [&](const QWidget *popup) {
        return screen.contains(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    };

    // The output-path field a few pixels above the screen's bottom edge.
    auto *templates = w.findChild<QWidget *>(QStringLiteral("path-templates"));
    auto *field = w.findChild<QWidget *>(QStringLiteral("output-path"));
    ASSERT_NE(templates, nullptr);
    ASSERT_NE(field, nullptr);
    w.move(w.pos()
           + QPoint(0, screen.bottom() - 8 - field->mapToGlobal(QPoint(0, field->height())).y()));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return field->mapToGlobal(QPoint(0, field->height())).y() >= screen.bottom() - 40;
    }));
    QTest::mouseClick(templates, Qt::LeftButton);
    QWidget *popup = AwaitOpen<QWidget>(QStringLiteral("template-popup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(inside(popup)) << popup->geometry().y() << "+" << popup->height();
    EXPECT_LE(popup->mapToGlobal(QPoint(0, popup->height())).y(), field->mapToGlobal(QPoint()).y());
    KeepScreenshot(popup->grab().toImage(), QStringLiteral("popup-above-field.png"));
    popup->close();

    // The list's help button a few pixels inside the screen's right edge.
    auto *help = w.findChild<QWidget *>(QStringLiteral("task-list-help"));
    ASSERT_NE(help, nullptr);
    w.move(w.pos()
           + QPoint(screen.right() - 4 - help->mapToGlobal(QPoint(help->width(), 0)).x(), 0));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return help->mapToGlobal(QPoint(help->width(), 0)).x() >= screen.right() - 40; }));
    QTest::mouseClick(help, Qt::LeftButton);
    QWidget *flyout = AwaitOpen<QWidget>(QStringLiteral("help-flyout"));
    ASSERT_NE(flyout, nullptr);
    EXPECT_TRUE(inside(flyout)) << flyout->geometry().x() << "+" << flyout->width();
    KeepScreenshot(flyout->grab().toImage(), QStringLiteral("help-flyout.png"));
    auto *text = flyout->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->width(), 300);
    EXPECT_LE(text->width(), 340);
    flyout->close();
}

// A queue whose encoder reports half of its work and then never ends.
QString HalfwayEncoder(const QTemporaryDir &tools)
{
    return writeScript(tools, QStringLiteral("ffmpeg"),
                       "printf 'out_time_us=31000000\\nspeed=2x\\n'\nexec sleep 60");
}

void StartQueue(WindowFixture &f, const QString &ffmpeg)
{
    AppSettings settings = f.window->Session().Settings();
    settings.Ffmpeg = ffmpeg;
    f.window->Session().SaveSettings(settings);
    const JobPtr task = ProbedTask(f.Path(QStringLiteral("clip.mp4")));
    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) { o.SetEncoding(2); })
        .Build(); // x264: no hardware encoder test first
    f.Work().Tasks().Append(task);
    f.window->RefreshSelection();
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("start")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Work().RunningTask() != nullptr; }, 10000));
}

TEST(WindowKeys, ShortcutsAddFilesOpenSettingsAndHelpAndClose)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    ActivateWindow(w);
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    auto *picker = AwaitOpen<QFileDialog>(QStringLiteral("file-picker"));
    ASSERT_NE(picker, nullptr);
    picker->reject();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.Work().StatusText() == QStringLiteral("已添加 0 项"); }));

    ActivateWindow(w);
    QTest::keyClick(&w, Qt::Key_Comma, Qt::ControlModifier);
    auto *settings = AwaitOpen<ui::SettingsDialog>();
    ASSERT_NE(settings, nullptr);
    Answer(settings, QStringLiteral("取消"));

    // F1: the task list's help, the window's own help.
    ActivateWindow(w);
    QTest::keyClick(&w, Qt::Key_F1);
    QWidget *help = AwaitOpen<QWidget>(QStringLiteral("help-flyout"));
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->parentWidget(), nullptr);
    EXPECT_EQ(help->parentWidget()->objectName(), QStringLiteral("task-list-help"));
    help->close();

    ActivateWindow(w);
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    UsageStore store(f.folder.filePath(QStringLiteral("settings")));
    EXPECT_TRUE(store.LoadWindow().HasPosition);
}

// Ctrl+Q goes through the window's exit flow: while the queue runs it asks first.
TEST(WindowKeys, QuitWhileTheQueueRunsAsksBeforeStopping)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QTemporaryDir tools;
    StartQueue(f, writeScript(tools, QStringLiteral("ffmpeg"), "exec sleep 60"));

    ActivateWindow(*f.window);
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    QDialog *ask = AwaitOpen<QDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("停止任务"));
    EXPECT_TRUE(f.window->isVisible());
    Answer(ask, QStringLiteral("停止并退出"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->isVisible(); }, 20000));
    EXPECT_FALSE(f.window->Session().Runner().IsRunning());
}

TEST(WindowStatus, ProgressBarReturnsToZeroWhenTheRunEndsAndWhenTheListIsCleared)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    auto *bar = f.window->findChild<QProgressBar *>(QStringLiteral("progress"));
    ASSERT_NE(bar, nullptr);
    QTemporaryDir tools;
    StartQueue(f, HalfwayEncoder(tools));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 10000));

    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("stop")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.window->Session().Runner().IsRunning(); }, 20000));
    EXPECT_EQ(bar->value(), 0);

    // A bar left over from earlier work goes with the list.
    f.Work().SetProgress(40);
    ASSERT_EQ(bar->value(), 40);
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("clear")), Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
}

// A failure caused by the settings leaves the status line once the saved settings remove its
// cause, and not before; the status line tells screen readers what it shows.
TEST(WindowStatus, ToolFailureClearsWhenTheSavedSettingsFixIt)
{
    WindowFixture f;
    ui::MainWindow &w = *f.window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    AppSettings settings = w.Session().Settings();
    settings.Ffmpeg = f.Path(QStringLiteral("missing/ffmpeg"));
    w.Session().SaveSettings(settings);
    f.Work().Tasks().Append(ProbedTask(f.Path(QStringLiteral("clip.mp4"))));
    w.RefreshSelection();
    auto *status = w.findChild<QLabel *>(QStringLiteral("status-line"));
    ASSERT_NE(status, nullptr);
    QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(readable->text(QAccessible::Name), QStringLiteral("状态"));
    EXPECT_EQ(readable->text(QAccessible::Description), QStringLiteral("就绪"));

    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("start")), Qt::LeftButton);
    QDialog *failure = AwaitOpen<QDialog>();
    ASSERT_NE(failure, nullptr);
    Answer(failure, QStringLiteral("确定"));
    const QString missing = QStringLiteral("设置中的ffmpeg不存在：") + settings.Ffmpeg;
    EXPECT_EQ(status->text(), missing);
    EXPECT_EQ(readable->text(QAccessible::Description), missing);

    const auto saveSettings = [&](const QString &ffmpeg) {
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("settings")), Qt::LeftButton);
        auto *dialog = AwaitOpen<ui::SettingsDialog>();
        ASSERT_NE(dialog, nullptr);
        auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("settings-ffmpeg"));
        ASSERT_NE(box, nullptr);
        box->setText(ffmpeg);
        Answer(dialog, QStringLiteral("保存"));
    };
    // Saved unchanged: the cause is still there, and so is its message.
    saveSettings(settings.Ffmpeg);
    EXPECT_EQ(status->text(), missing);
    // Blank: the bundled ffmpeg beside the program is used, which exists.
    saveSettings(QString());
    EXPECT_EQ(status->text(), QStringLiteral("就绪"));
    EXPECT_EQ(readable->text(QAccessible::Description), QStringLiteral("就绪"));
}

// Each value of the about dialog is read out with what it is.
TEST(WindowStatus, AboutValuesAreReadWithTheirLabels)
{
    Usage usage;
    usage.Opens = 42;
    usage.Success = 17;
    testing::Awaited<bool> awaited([usage]() -> QCoro::Task<bool> {
        co_await ui::ShowAboutAsync(nullptr, usage, QStringLiteral("1.0.0"),
                                    QStringLiteral("2026-12-17"));
        co_return true;
    });
    auto *dialog = OpenWindow<ui::AboutDialog>();
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        const char *name;
        const char *spoken;
    } values[] = {{"about-opens", "打开次数：42"}, {"about-encoded", "编码文件：17 个"}};
    for (const auto &value : values) {
        auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(value.name));
        ASSERT_NE(label, nullptr) << value.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                  QString::fromUtf8(value.spoken));
    }
    Click(dialog, QStringLiteral("关闭"));
    EXPECT_TRUE(awaited.Wait());
}

// The input column names the tracks, says "待探测" while the probe runs, and names nothing once
// it has failed.
TEST(WindowRows, AFailedProbeLeavesTheInputColumnEmpty)
{
    WindowFixture f;
    const JobPtr waiting = std::make_shared<MediaJob>(f.Path(QStringLiteral("waiting.mp4")));
    const JobPtr failed = std::make_shared<MediaJob>(f.Path(QStringLiteral("broken.mp4")));
    failed->MarkProbeFailed(QStringLiteral("无法读取媒体信息"));
    for (const JobPtr &job : {waiting, failed, ProbedTask(f.Path(QStringLiteral("clip.mp4")))})
        f.Work().Tasks().Append(job);
    QAbstractItemModel *model = f.window->Queue()->List()->model();
    const auto input = [&](int row) {
        return model->index(row, 0)
            .data(TaskListModel::RowViewRole)
            .value<TaskRowView>()
            .InputLabel;
    };
    EXPECT_EQ(input(0), QStringLiteral("待探测"));
    EXPECT_EQ(input(1), QStringLiteral("—"));
    EXPECT_EQ(input(2), QStringLiteral("视频＋音频"));
}

} // namespace
} // namespace tuk::test
