// How the settings and about dialogs look: a few colours the design fixes, read from grabbed
// pixels. With TUK_SCREENSHOT_DIR set the grabs are also written there for a person to look at.
#include "support/TestPrinters.h"
#include "ui/AboutDialog.h"
#include "ui/SettingsDialog.h"
#include "ui_support/DialogDriver.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

using testing::Awaited;
using testing::ButtonNamed;
using testing::OpenWindow;

// Grabs the widget as it is drawn now and returns that image. When TUK_SCREENSHOT_DIR is
// non-empty, the same image is also saved under that folder with the given file name.
QImage Grab(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    const QByteArray folder = qgetenv("TUK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
    return image;
}

QRgb PixelAt(const QImage &image, QWidget *window, QWidget *child, QPoint point)
{
    // Maps a point in the child's own coordinates into the window's grabbed image. It masks off
    // the alpha byte so that checks compare plain 0xRRGGBB values: an opaque 0xFF0067C0 reads as
    // 0x0067C0.
    return image.pixel(child->mapTo(window, point)) & 0xFFFFFF;
}

TEST(DialogLook, SettingsDialog)
{
    AppSettings current;
    current.DefaultPath1 = QStringLiteral("/home/user/Documents/视频");
    current.DefaultPath2 = QStringLiteral("/home/user/Videos/Tuk视频压缩输出");
    current.Custom1 = QStringLiteral("项目A");
    // The coroutine opens the dialog without waiting for it. OpenWindow then finds the dialog, and
    // Wait() reports whether the coroutine finished.
    Awaited<std::optional<AppSettings>> awaited([current] {
        return ShowSettingsAsync(nullptr, current,
                                 QStringLiteral("/home/user/Documents/TukPress/AppSetting.Json"),
                                 [](const AppSettings &) {});
    });
    SettingsDialog *dialog = OpenWindow<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(620, 760));
    const QImage image = Grab(dialog, QStringLiteral("settings.png"));
    // This grab of the scroll area's content only writes a screenshot; no assertion reads it.
    Grab(dialog->BodyArea()->widget(), QStringLiteral("settings-body.png"));

    QPushButton *save = ButtonNamed(dialog, QStringLiteral("保存"));
    // Samples 4 px in from the save button's left edge at its vertical middle, inside the button's
    // fill.
    EXPECT_EQ(PixelAt(image, dialog, save, {4, save->height() / 2}), 0x0067C0u);
    QWidget *body = dialog->BodyArea()->viewport();
    EXPECT_EQ(PixelAt(image, dialog, body, {4, 4}), 0xFFFFFFu);
    // Samples 8 px in from the dialog's bottom-left corner, outside the white body viewport.
    EXPECT_EQ(PixelAt(image, dialog, dialog, {8, dialog->height() - 8}), 0xF3F3F3u);
    // Closing the dialog lets the awaited coroutine finish.
    dialog->close();
    EXPECT_TRUE(awaited.Wait());
}

TEST(DialogLook, AboutDialog)
{
    Usage usage;
    usage.FirstRun = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 0));
    usage.Opens = 42;
    usage.Success = 17;
    usage.SavedKb = 3'276'800;
    // Awaited holds a value, so the coroutine returns true once the about dialog's task has
    // completed.
    Awaited<bool> awaited([usage]() -> QCoro::Task<bool> {
        co_await ShowAboutAsync(nullptr, usage, QStringLiteral("1.0.0"),
                                QStringLiteral("2026-12-17"));
        co_return true;
    });
    AboutDialog *dialog = OpenWindow<AboutDialog>();
    ASSERT_NE(dialog, nullptr);
    const QImage image = Grab(dialog, QStringLiteral("about.png"));

    // The card: white inside a #DFDFDF border, rows parted by #EEEEEE rules.
    auto *card = dialog->findChild<QFrame *>(QStringLiteral("about-statistics"));
    ASSERT_NE(card, nullptr);
    // Row 0 of the card is its top edge, where the border is drawn.
    EXPECT_EQ(PixelAt(image, dialog, card, {card->width() / 2, 0}), 0xDFDFDFu);
    QWidget *firstRow
        = dialog->findChild<QLabel *>(QStringLiteral("about-installed"))->parentWidget();
    // Checks the row's own interior.
    EXPECT_EQ(PixelAt(image, dialog, firstRow, {8, firstRow->height() / 2}), 0xFFFFFFu);
    // height() is one past the row's last pixel, so this point is the first pixel below the row,
    // where the rule lies.
    EXPECT_EQ(PixelAt(image, dialog, firstRow, {8, firstRow->height()}), 0xEEEEEEu);
    auto *picture = dialog->findChild<QLabel *>(QStringLiteral("about-maker-picture"));
    EXPECT_EQ(picture->size(), QSize(48, 48));
    // The picture's centre must not be plain white, so something is drawn there.
    EXPECT_NE(PixelAt(image, dialog, picture, {24, 24}), 0xFFFFFFu);
    dialog->close();
    EXPECT_TRUE(awaited.Wait());
}

} // namespace
} // namespace tuk::ui
