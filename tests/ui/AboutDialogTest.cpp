// The about dialog on a fresh installation's counters and on used ones, and how its card looks.
#include "ui/AboutDialog.h"
#include "storage/UsageStore.h"
#include "support/TestPrinters.h"
#include "ui_support/DialogDriver.h"

#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

using testing::Awaited;
using testing::OpenWindow;
using testing::PixelAt;

// Returns the text of the dialog's QLabel with that object name. A missing label gives
// "(missing)", so a failed lookup shows up as a mismatched string in the expectation instead of a
// null dereference.
QString Shown(QWidget *dialog, const char *name)
{
    const auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(missing)");
}

// Runs ShowAboutAsync inside an Awaited coroutine with a fixed version and build date. The test
// can then find the open dialog with OpenWindow and later Wait for the coroutine to end. usage is
// captured by value so the coroutine does not refer to the caller's argument.
Awaited<bool> OpenAbout(const Usage &usage)
{
    return Awaited<bool>([usage]() -> QCoro::Task<bool> {
        co_await ShowAboutAsync(nullptr, usage, QStringLiteral("1.0.0"),
                                QStringLiteral("2026-12-17"));
        co_return true;
    });
}

TEST(AboutDialog, FreshInstallationShowsZeroCountsAndTheBuildDate)
{
    QTemporaryDir dir;
    // A store in an empty temporary directory gives the counters a fresh installation starts with:
    // zero opens, zero encoded, nothing saved.
    UsageStore store(dir.path(), dir.filePath(QStringLiteral("none.sqlite")));
    Awaited<bool> awaited = OpenAbout(store.Read());
    AboutDialog *dialog = OpenWindow<AboutDialog>();
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("关于 TukPress"));
    EXPECT_EQ(Shown(dialog, "about-version"), QStringLiteral("版本 1.0.0  ·  构建日期 2026-12-17"));
    EXPECT_EQ(Shown(dialog, "about-encoded"), QStringLiteral("0 个"));
    EXPECT_EQ(Shown(dialog, "about-opens"), QStringLiteral("0"));
    EXPECT_EQ(Shown(dialog, "about-saved"), QStringLiteral("0.00 KB"));
    // A fresh store's installation time is not fixed, so only its shape (date, space, time to the
    // second) is checked, and the actual text is printed on failure.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(Shown(dialog, "about-installed"))
                    .hasMatch())
        << Shown(dialog, "about-installed").toStdString();

    testing::Click(dialog, QStringLiteral("关闭"));
    // Wait returns true only once the coroutine reaches co_return, which shows the close button
    // ended the dialog.
    EXPECT_TRUE(awaited.Wait());
}

TEST(AboutDialog, UsedInstallationInTheStatisticsCard)
{
    Usage usage;
    usage.FirstRun = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 0));
    usage.Opens = 42;
    usage.Success = 17;
    // 3'276'800 KB / 1024 / 1024 = 3.125, which the card shows rounded to two decimals as 3.13 GB.
    usage.SavedKb = 3'276'800;
    Awaited<bool> awaited = OpenAbout(usage);
    AboutDialog *dialog = OpenWindow<AboutDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Shown(dialog, "about-installed"), QStringLiteral("2026-03-04 09:30:00"));
    EXPECT_EQ(Shown(dialog, "about-opens"), QStringLiteral("42"));
    EXPECT_EQ(Shown(dialog, "about-encoded"), QStringLiteral("17 个"));
    EXPECT_EQ(Shown(dialog, "about-saved"), QStringLiteral("3.13 GB"));

    // The card: white inside a #DFDFDF border, rows parted by #EEEEEE rules.
    const QImage image = testing::Grab(dialog, QStringLiteral("about.png"));
    auto *card = dialog->findChild<QFrame *>(QStringLiteral("about-statistics"));
    ASSERT_NE(card, nullptr);
    // The top row of the card, taken at mid-width, must be the border colour.
    EXPECT_EQ(PixelAt(image, dialog, card, {card->width() / 2, 0}), 0xDFDFDFu);
    QWidget *firstRow
        = dialog->findChild<QLabel *>(QStringLiteral("about-installed"))->parentWidget();
    // Eight pixels in and halfway down, the first row is card white. At y equal to the row's
    // height, just below the row, lies the separating rule.
    EXPECT_EQ(PixelAt(image, dialog, firstRow, {8, firstRow->height() / 2}), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, dialog, firstRow, {8, firstRow->height()}), 0xEEEEEEu);
    auto *picture = dialog->findChild<QLabel *>(QStringLiteral("about-maker-picture"));
    EXPECT_EQ(picture->size(), QSize(48, 48));
    // The 48×48 picture's centre (24, 24) must not be plain white, so an image was actually drawn
    // there.
    EXPECT_NE(PixelAt(image, dialog, picture, {24, 24}), 0xFFFFFFu);
    // Closing the window directly, not through the button, must also let the coroutine finish.
    dialog->close();
    EXPECT_TRUE(awaited.Wait());
}

} // namespace
} // namespace tuk::ui
