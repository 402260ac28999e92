// The about dialog on a fresh installation's counters and on used ones.
#include "ui/AboutDialog.h"
#include "storage/UsageStore.h"
#include "support/TestPrinters.h"
#include "ui_support/DialogDriver.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

using testing::Awaited;
using testing::OpenWindow;

QString Shown(QWidget *dialog, const char *name)
{
    const auto *label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(missing)");
}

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
    UsageStore store(dir.path(), dir.filePath(QStringLiteral("none.sqlite")));
    Awaited<bool> awaited = OpenAbout(store.Read());
    AboutDialog *dialog = OpenWindow<AboutDialog>();
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("关于 TukPress"));
    EXPECT_EQ(Shown(dialog, "about-version"), QStringLiteral("版本 1.0.0  ·  构建日期 2026-12-17"));
    EXPECT_EQ(Shown(dialog, "about-encoded"), QStringLiteral("0 个"));
    EXPECT_EQ(Shown(dialog, "about-opens"), QStringLiteral("0"));
    EXPECT_EQ(Shown(dialog, "about-saved"), QStringLiteral("0.00 KB"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(Shown(dialog, "about-installed"))
                    .hasMatch())
        << Shown(dialog, "about-installed").toStdString();

    testing::Click(dialog, QStringLiteral("关闭"));
    EXPECT_TRUE(awaited.Wait());
}

TEST(AboutDialog, SavedKilobytesMoveUpTheUnits)
{
    Usage usage;
    usage.FirstRun = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    usage.Opens = 12;
    usage.Success = 3;
    usage.SavedKb = 1536;
    Awaited<bool> awaited = OpenAbout(usage);
    AboutDialog *dialog = OpenWindow<AboutDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Shown(dialog, "about-installed"), QStringLiteral("2026-03-04 05:06:07"));
    EXPECT_EQ(Shown(dialog, "about-opens"), QStringLiteral("12"));
    EXPECT_EQ(Shown(dialog, "about-encoded"), QStringLiteral("3 个"));
    EXPECT_EQ(Shown(dialog, "about-saved"), QStringLiteral("1.50 MB"));
    dialog->close();
    EXPECT_TRUE(awaited.Wait());
}

} // namespace
} // namespace tuk::ui
