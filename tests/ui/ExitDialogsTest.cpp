// The dialogs of leaving the program and of failures: the could-not-save dialog, the stop
// confirmation, the message dialog with a long text and the configuration error window.
#include "support/TestPrinters.h"
#include "ui/ConfigErrorWindow.h"
#include "ui/Dialog.h"
#include "ui/UnsavedExitDialog.h"
#include "ui_support/DialogDriver.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

using testing::Awaited;
using testing::Click;
using testing::OpenWindow;

using Answer = std::function<void(QDialog *)>;

// Both of these answers are reused by more than one case table. The string in each pair labels
// failure messages.
const std::pair<const char *, Answer> closeBox {"close box", [](QDialog *d) {
                                                    d->close();
                                                }};
// The Escape key is sent to the dialog itself.
const std::pair<const char *, Answer> escape {"Esc", [](QDialog *d) {
                                                  QTest::keyClick(d, Qt::Key_Escape);
                                              }};

// Captures the pointer, not a copy, so it must point at text that outlives the returned function;
// here it is always a string literal.
Answer Press(const char *name)
{
    return [name](QDialog *dialog) {
        Click(dialog, QString::fromUtf8(name));
    };
}

TEST(UnsavedExitDialog, OnlyQuitWithoutSavingQuits)
{
    // Only the quit button expects true. Enter, Esc and the close box must all leave the program
    // running.
    const std::tuple<const char *, Answer, bool> cases[] = {
        {"返回程序", Press("返回程序"), false},
        {"不保存并退出", Press("不保存并退出"), true},
        {"Enter", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, false},
        {escape.first, escape.second, false},
        {closeBox.first, closeBox.second, false},
    };
    // Each case opens a fresh dialog and answers it once. An ASSERT failing inside the loop ends
    // the whole test.
    for (const auto &[name, answer, quits] : cases) {
        Awaited<bool> awaited([] {
            return ConfirmUnsavedExitAsync(nullptr, QStringLiteral("无法写入配置文件：磁盘已满"),
                                           QStringLiteral("/home/user/TukPress/AppSetting.Json"));
        });
        auto *dialog = OpenWindow<UnsavedExitDialog>();
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("配置保存失败"));
        answer(dialog);
        // Result() is read only after Wait() has confirmed that the coroutine finished.
        ASSERT_TRUE(awaited.Wait()) << name;
        EXPECT_EQ(awaited.Result(), quits) << name;
    }
}

TEST(StopConfirmation, OnlyStopAndQuitConfirms)
{
    // Only the stop button confirms; the close box counts as declining.
    const std::tuple<const char *, Answer, bool> cases[] = {
        {"继续编码", Press("继续编码"), false},
        {"停止并退出", Press("停止并退出"), true},
        {closeBox.first, closeBox.second, false},
    };
    for (const auto &[name, answer, confirms] : cases) {
        Awaited<bool> awaited(
            [] { return ConfirmAsync(nullptr, QStringLiteral("任务正在运行，停止编码并退出？")); });
        auto *dialog = OpenWindow<Dialog>();
        ASSERT_NE(dialog, nullptr) << name;
        answer(dialog);
        ASSERT_TRUE(awaited.Wait()) << name;
        EXPECT_EQ(awaited.Result(), confirms) << name;
    }
}

TEST(MessageDialog, LongTextScrollsVerticallyNeverHorizontally)
{
    // Forty wrapped lines make the body overflow vertically. The 200-character unbroken path
    // segment checks that even unbreakable text never widens the content past the viewport.
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("第 %1 行：编码失败，输出文件未通过检查，请查看日志了解详情。\n")
                    .arg(line);
    text += QStringLiteral("文件不存在或已经被移动：\n/home/user/") + QString(200, u'x')
        + QStringLiteral("/video.mp4");
    Awaited<bool> awaited([text]() -> QCoro::Task<bool> {
        co_await ShowMessageAsync(nullptr, QStringLiteral("操作未完成"), text);
        co_return true;
    });
    auto *dialog = OpenWindow<Dialog>();
    ASSERT_NE(dialog, nullptr);
    QScrollArea *body = dialog->BodyArea();
    // The scroll range is set only after layout runs, so the test waits for it rather than reading
    // it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return body->verticalScrollBar()->maximum() > 0; }));

    EXPECT_GT(body->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(body->verticalScrollBar()->isVisible());
    EXPECT_EQ(body->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(body->widget()->width(), body->viewport()->width());
    const auto *label = dialog->findChild<QLabel *>(QStringLiteral("message-text"));
    // The label must end inside the viewport, not merely the scroll area's content widget.
    EXPECT_LE(label->geometry().right(), body->viewport()->width());
    Click(dialog, QStringLiteral("确定"));
    EXPECT_TRUE(awaited.Wait());
}

TEST(ConfigErrorWindow, ShowsTheFailureAndCloses)
{
    // Only this window is shown; taller is built to compare sizes.
    ConfigErrorWindow window(QStringLiteral("配置文件已损坏，备份也无法读取。"));
    window.show();
    // Thirty characters, a line break, then two hundred: more text than window carries, so it must
    // come out taller.
    ConfigErrorWindow taller(QString(30, u'长') + QStringLiteral("\n") + QString(200, u'长'));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("TukPress · 配置错误"));
    EXPECT_EQ(window.width(), 560);
    EXPECT_GT(taller.height(), window.height());
    EXPECT_EQ(
        window.findChild<QLabel *>(QStringLiteral("config-error-text"))->text(),
        QStringLiteral("无法加载配置文件，原数据未被重置。\n配置文件已损坏，备份也无法读取。"));
    // Clicking 关闭 must hide the window.
    Click(&window, QStringLiteral("关闭"));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace tuk::ui
