// The about and settings dialogs in the self-test.
#include "selftest/SmokeDialogs.h"

#include "app/AppSession.h"
#include "selftest/SmokeRun.h"
#include "storage/BuildInfo.h"
#include "storage/UsageStore.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QLabel>

namespace tuk::selftest {

namespace {

// Milliseconds that each dialog gets to open or to close before the wait stops with its own
// message; the about check, the settings check and CloseWith all use it.
constexpr int openLimitMs = 5000;

// Whether the picture has anything drawn but white and transparent.
bool HasDrawing(const QPixmap &pixmap)
{
    // Converting to ARGB32 first gives every pixel the same 0xAARRGGBB layout, so alpha and colour
    // can be tested directly whatever format the label's pixmap had; an empty pixmap has no rows,
    // so the loops never run and the result is false.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts as drawn when it is not fully transparent and its low 24 colour bits
            // are not all set: opaque black 0xFF000000 passes, while opaque white 0xFFFFFFFF and
            // any pixel with alpha 0 do not.
            if (qAlpha(pixel) > 0 && (pixel & 0xFFFFFF) != 0xFFFFFF)
                return true;
        }
    return false;
}

// Clicks `button` in the dialog titled `title`, called `name` in messages, and waits until the
// dialog has closed.
QCoro::Task<> CloseWith(WindowDriver &driver, QDialog *dialog, QString title, QString name,
                        QString button)
{
    // The missing-button message joins `name` and `button`, so a failure names both the dialog and
    // the button it lacked.
    WindowDriver::Click(driver.RequireButton(
        button, name + QStringLiteral("没有“") + button + QStringLiteral("”按钮"), dialog));
    // The wait looks the dialog up again by `title` rather than testing the `dialog` pointer, so
    // it ends only when no open dialog has that title.
    auto pending
        = WindowDriver::WaitUntil([title] { return WindowDriver::OpenDialog(title) == nullptr; },
                                  QStringLiteral("点击“") + button + QStringLiteral("”后") + name
                                      + QStringLiteral("没有关闭"),
                                  openLimitMs);
    // Awaiting here keeps the caller suspended until the dialog is gone, so the next self-test
    // step never starts while it is still on screen.
    co_await pending;
}

} // namespace

SmokeDialogs::SmokeDialogs(SmokeRun &run)
    : m_run(run)
{ }

// Opens the about dialog from the toolbar, checks its version, count and picture, saves its
// picture, writes the bundled-tools report and closes it; each failed Check carries the text that
// was actually shown.
QCoro::Task<> SmokeDialogs::CheckAboutAsync()
{
    WindowDriver &driver = m_run.Driver();
    QAbstractButton *about
        = driver.RequireButton(QStringLiteral("关于"), QStringLiteral("找不到工具栏的“关于”"));
    WindowDriver::Click(about);
    auto pending1 = WindowDriver::WaitForDialog(QStringLiteral("关于 TukPress"),
                                                QStringLiteral("点击“关于”后没有打开关于对话框"),
                                                openLimitMs);
    // The dialog returned by the wait scopes every label lookup below, so labels with the same
    // object names elsewhere are not picked up.
    QDialog *dialog = co_await pending1;

    const QString buildDate = BuildInfo::Date();
    auto *version = driver.Named<QLabel>(QStringLiteral("about-version"), dialog);
    // Passes only when the label exists, the build date is not "未知", the label contains that date,
    // and the label contains no "未知" anywhere else either.
    Check(version && buildDate != QStringLiteral("未知") && version->text().contains(buildDate)
              && !version->text().contains(QStringLiteral("未知")),
          QStringLiteral("关于对话框的构建日期未知：")
              + (version ? version->text() : QStringLiteral("找不到版本行")));

    // The expected count is read from the session's usage store at the moment of the check; with 3
    // successes, for example, the label must read exactly "3 个".
    const std::int64_t successes = m_run.Session().Store().Read().Success;
    auto *count = driver.Named<QLabel>(QStringLiteral("about-encoded"), dialog);
    Check(count && count->text() == QString::number(successes) + QStringLiteral(" 个"),
          QStringLiteral("关于对话框的编码文件数不是%1 个：").arg(successes)
              + (count ? count->text() : QStringLiteral("找不到")));

    auto *avatar = driver.Named<QLabel>(QStringLiteral("about-maker-picture"), dialog);
    Check(avatar && HasDrawing(avatar->pixmap()), QStringLiteral("关于对话框的头像没有显示"));

    // The picture is saved before the report is written and before the dialog is closed; the
    // report receives the build date and the tool paths that SmokeRun gives for ffmpeg and
    // ffprobe.
    WindowDriver::Render(dialog, m_run.File(QStringLiteral("native-about.png")));
    m_run.Report().WriteBundledTools(buildDate, m_run.Tool(QStringLiteral("ffmpeg")),
                                     m_run.Tool(QStringLiteral("ffprobe")));
    auto pending2 = CloseWith(driver, dialog, QStringLiteral("关于 TukPress"),
                              QStringLiteral("关于对话框"), QStringLiteral("关闭"));
    co_await pending2;
}

// Opens the settings dialog from the toolbar, checks that four labels are shown, saves its picture
// and leaves it with 取消.
QCoro::Task<> SmokeDialogs::CheckSettingsAsync()
{
    WindowDriver &driver = m_run.Driver();
    QAbstractButton *settings
        = driver.RequireButton(QStringLiteral("设置"), QStringLiteral("找不到工具栏的“设置”"));
    WindowDriver::Click(settings);
    auto pending3 = WindowDriver::WaitForDialog(
        QStringLiteral("设置"), QStringLiteral("点击“设置”后没有打开设置对话框"), openLimitMs);
    QDialog *dialog = co_await pending3;
    // Splitting the visible texts on newlines and testing list membership requires whole-line
    // matches, so "LUT1" must be a line of its own and not part of a longer line.
    const QStringList shown = WindowDriver::VisibleTexts(dialog).split(u'\n');
    // Each of the four labels is checked on its own, but they all share one failure message.
    for (const QString &label : {QStringLiteral("默认路径1"), QStringLiteral("默认路径2"),
                                 QStringLiteral("LUT1"), QStringLiteral("LUT2")})
        Check(shown.contains(label), QStringLiteral("默认输出路径或LUT设置缺失"));
    WindowDriver::Render(dialog, m_run.File(QStringLiteral("native-settings.png")));
    auto pending4 = CloseWith(driver, dialog, QStringLiteral("设置"), QStringLiteral("设置对话框"),
                              QStringLiteral("取消"));
    co_await pending4;
}

} // namespace tuk::selftest
