// The update dialog: its texts, one at a time, Enter and Esc mean "暂不更新", and "立即更新"
// hands the update page on.
#include "ui/UpdateDialog.h"

#include "app/UpdateNoticeView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

// Collects every visible UpdateDialog, so a test can check that exactly one is open.
QList<UpdateDialog *> OpenDialogs()
{
    QList<UpdateDialog *> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<UpdateDialog *>(widget); dialog && dialog->isVisible())
            open.append(dialog);
    return open;
}

QPushButton *ButtonNamed(QWidget *root, const QString &name)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->accessibleName() == name)
            return button;
    return nullptr;
}

// Parses a server answer as seen from running version 1.0.0. A parse failure is recorded, and an
// empty answer is returned so the test can go on.
TukServerData Answer(const char *json)
{
    NormalizedVersion running;
    EXPECT_TRUE(TryVersion(u"1.0.0", running));
    const std::optional<TukServerData> answer = LoadConfig4Json(QByteArray(json), running);
    EXPECT_TRUE(answer) << json;
    return answer.value_or(TukServerData {});
}

class UpdatePromptTest : public ::testing::Test
{
protected:
    QWidget window;
    QStringList opened;
    // The callback records the URL it is handed, so the tests can check what "立即更新" passes on.
    UpdatePrompt prompt {&window, QStringLiteral("1.0.0"), QStringLiteral("https://tuk.example/"),
                         [this](const QString &url) {
                             opened.append(url);
                         }};
};

TEST_F(UpdatePromptTest, AForcedAnswerOpensOneDialogAndEnterOrEscMeanLater)
{
    const TukServerData forced = Answer(
        R"({"state":true,"config":{"ver.latest":"1.2","ver.warn":"1.0.0","ver.msg":"修复了若干问题。"}})");
    // This answer, with ver.warn at the running version, counts as a forced update.
    ASSERT_TRUE(UpdateNoticeView::From(forced, QStringLiteral("1.0.0")).ForceUpdateDialog);

    QCoro::Task<bool> first = prompt.ShowAsync(forced);
    ASSERT_EQ(OpenDialogs().size(), 1);
    EXPECT_TRUE(prompt.IsOpen());
    // Asked again while it is open (a click on the footer's version text): nothing new opens.
    EXPECT_FALSE(QCoro::waitFor(prompt.ShowAsync(forced)));
    UpdateDialog *dialog = OpenDialogs().value(0);
    ASSERT_EQ(OpenDialogs().size(), 1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("发现新版本"));
    // The "1.2" from the answer is shown normalised as "1.2.0".
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("update-heading"))->text(),
              QStringLiteral("发现新版本 1.2.0"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("update-message"))->text(),
              QStringLiteral("修复了若干问题。"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage image = dialog->grab().toImage();
    image.save(QDir::temp().filePath(QStringLiteral("tukpress-update.png")));
    QPushButton *now = ButtonNamed(dialog, QStringLiteral("立即更新"));
    EXPECT_EQ(image.pixelColor(now->mapTo(dialog, now->rect().center() - QPoint(30, 0))).rgb(),
              QColor(0x00, 0x67, 0xC0).rgb())
        << "the primary button";

    // Return, like Escape below, means later: the task gives false and no page is opened.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_FALSE(QCoro::waitFor(std::move(first)));
    EXPECT_FALSE(prompt.IsOpen());
    EXPECT_TRUE(opened.isEmpty());

    QCoro::Task<bool> second = prompt.ShowAsync(forced);
    ASSERT_EQ(OpenDialogs().size(), 1);
    QTest::keyClick(OpenDialogs()[0], Qt::Key_Escape);
    EXPECT_FALSE(QCoro::waitFor(std::move(second)));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdatePromptTest, UpdateNowOpensThePageAndNoNewerVersionShowsNothing)
{
    // "v2.0" is newer than the running 1.0.0. With no ver.msg in the answer, the dialog shows its
    // fallback text.
    const TukServerData newer = Answer(R"({"state":true,"config":{"ver.latest":"v2.0"}})");
    QCoro::Task<bool> shown = prompt.ShowAsync(newer);
    ASSERT_EQ(OpenDialogs().size(), 1);
    UpdateDialog *dialog = OpenDialogs()[0];
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("update-message"))->text(),
              QStringLiteral("服务器未提供本次更新说明。"));
    QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("立即更新")), Qt::LeftButton);
    // Accepting gives true and hands on the base URL the prompt was built with.
    EXPECT_TRUE(QCoro::waitFor(std::move(shown)));
    EXPECT_EQ(opened, QStringList {QStringLiteral("https://tuk.example/")});

    const TukServerData current = Answer(R"({"state":true,"config":{"ver.latest":"1.0"}})");
    // "1.0" is not newer than the running version, so ShowAsync gives false without opening a
    // dialog.
    EXPECT_FALSE(QCoro::waitFor(prompt.ShowAsync(current)));
    EXPECT_TRUE(OpenDialogs().isEmpty());
}

} // namespace
} // namespace tuk::ui
