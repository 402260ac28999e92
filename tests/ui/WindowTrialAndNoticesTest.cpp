// The window's trial from the task menu on a real file, and the footer and update dialog fed by
// a real local web service.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "online/TestService.h"
#include "storage/UsageStore.h"
#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::Click;
using testing::OpenWindow;

void TypeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

QAction *MenuItem(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Runs one trial of the first task as a user does: right-click, "试压一段…", type the times,
// "试压", then close the result dialog.
QString TrialFromMenu(WindowFixture &f)
{
    ui::TaskListView *list = f.window->Queue()->List();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, row.center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr);
    if (!menu)
        return {};
    QAction *trial = MenuItem(menu, QStringLiteral("试压一段…"));
    EXPECT_TRUE(trial && trial->isEnabled());
    menu->setActiveAction(trial);
    QTest::keyClick(menu, Qt::Key_Return);

    QDialog *dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = OpenWindow<QDialog>()) != nullptr; }));
    if (!dialog)
        return {};
    TypeInto(dialog->findChild<QLineEdit *>(QStringLiteral("trial-start")),
             QStringLiteral("00:00:01"));
    TypeInto(dialog->findChild<QLineEdit *>(QStringLiteral("trial-end")),
             QStringLiteral("00:00:02"));
    Click(dialog, QStringLiteral("试压"));

    QDialog *result = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            result = OpenWindow<QDialog>();
            return result && result->windowTitle() == QStringLiteral("试压完成");
        },
        60000));
    if (!result)
        return {};
    QString output;
    for (QLabel *label : result->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("(试压)")))
            output = label->text();
    Click(result, QStringLiteral("关闭"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window->Session().Runner().IsRunning(); }, 20000));
    return output;
}

TEST(WindowTrial, TwoTrialsFromTheMenuLeaveTheTaskPendingAndNumberTheSecondFile)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const QString clip = GenerateMedia(
        f.folder.path(),
        MediaRecipe {QStringLiteral("clip.mp4"),
                     {QStringLiteral("testsrc2=s=160x96:r=25:d=3"), QStringLiteral("sine=d=3")},
                     {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                      QStringLiteral("aac"), QStringLiteral("-shortest")}});
    Await(f.window->AddFilesAsync({clip}));
    ASSERT_EQ(f.Work().Tasks().Count(), 1);
    const JobPtr task = f.Work().Tasks().At(0);
    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) { o.SetEncoding(2); })
        .Build(); // software x264: no hardware encoder test on this machine

    const QString first = TrialFromMenu(f);
    const QString second = TrialFromMenu(f);
    EXPECT_TRUE(first.endsWith(QStringLiteral(" (试压).mp4"))) << first.toStdString();
    EXPECT_EQ(second, first.chopped(4) + QStringLiteral(" (1).mp4"));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(clip));
    EXPECT_EQ(task->Status(), QStringLiteral("待处理"));
    EXPECT_FALSE(task->Completed());
    EXPECT_FALSE(task->SourceReplaced());
}

// The site address for the windows of one test.
struct SiteOverride
{
    QByteArray old = qgetenv("TUKPRESS_SITE_URL");
    bool had = qEnvironmentVariableIsSet("TUKPRESS_SITE_URL");

    explicit SiteOverride(const QString &site) { qputenv("TUKPRESS_SITE_URL", site.toUtf8()); }
    ~SiteOverride()
    {
        if (had)
            qputenv("TUKPRESS_SITE_URL", old);
        else
            qunsetenv("TUKPRESS_SITE_URL");
    }
};

// A window as a normal start opens it: it counts the open and talks to the web service.
struct NormalStart
{
    QTemporaryDir folder;
    std::unique_ptr<ui::MainWindow> window;

    NormalStart()
    {
        ui::MainWindowOptions options;
        options.SettingsDirectory = folder.filePath(QStringLiteral("settings"));
        options.RegisterOpen = true;
        window = std::make_unique<ui::MainWindow>(options);
        window->show();
    }
    QLabel *Label(const char *name) const
    {
        return window->findChild<QLabel *>(QString::fromLatin1(name));
    }
};

TEST(WindowNotices, FooterShowsNoticesAndNewVersionAndAForcedAnswerOpensTheDialogOnce)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        return Answer {
            QHttpServerResponder::StatusCode::Ok,
            R"({"state":true,"config":{"push_1":"新教程","url_1":"https://tuk.example/guide",
                       "push_2":"活动","url_2":"ftp://tuk.example/event",
                       "ver.latest":"9.1.0","ver.warn":"9.0.0"}})"};
    };
    SiteOverride site(service.url());
    NormalStart start;
    ui::MainWindow &window = *start.window;
    QDialog *dialog = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (dialog = OpenWindow<QDialog>()) != nullptr; }, 15000));
    EXPECT_EQ(service.seen().size(), 1u);
    auto label = [&](const char *name) {
        return start.Label(name);
    };
    // A notice shows its link as the tool tip; one without a web link is plain text.
    EXPECT_EQ(label("notice-link-1")->toolTip(), QStringLiteral("https://tuk.example/guide"));
    EXPECT_EQ(label("notice-link-1")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label("notice-link-1")->isVisible());
    EXPECT_TRUE(label("notice-link-2")->isVisible());
    EXPECT_EQ(label("notice-link-2")->text(), QStringLiteral("活动"));
    EXPECT_EQ(label("notice-link-2")->toolTip(), QString());
    EXPECT_EQ(label("notice-link-2")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(label("version-text")->text(), QStringLiteral("发现新版本！(9.1.0)"));
    QTest::keyClick(dialog, Qt::Key_Escape); // "暂不更新"
    EXPECT_TRUE(QTest::qWaitFor([&] { return OpenWindow<QDialog>() == nullptr; }));
    // The dialog opens again only when the user clicks the version text, not from anything its
    // dismissal set off.
    ASSERT_TRUE(testing::Settle());
    EXPECT_EQ(OpenWindow<QDialog>(), nullptr);
    QTest::mouseClick(label("version-text"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenWindow<QDialog>() != nullptr; }));
    QTest::keyClick(OpenWindow<QDialog>(), Qt::Key_Escape);
    window.close();
    // The reporter's loops and the dialog's waiter end once the event loop runs again.
    processEventsFor(300);
}

TEST(WindowNotices, WindowClosedDuringTheRequestAppliesNothingAndClosesAtOnce)
{
    TestService service;
    service.answer = [](const SeenRequest &) {
        return Answer {QHttpServerResponder::StatusCode::Ok, R"({"state":true,"config":{}})", -1};
    };
    SiteOverride site(service.url());
    NormalStart start;
    std::unique_ptr<ui::MainWindow> &window = start.window;
    ASSERT_TRUE(waitUntil([&] { return service.seen().size() == 1; }, 15000));
    QElapsedTimer closing;
    closing.start();
    window->close();
    window.reset();
    EXPECT_LT(closing.elapsed(), 5000);
    // Whatever the closing set off has happened once the events have settled.
    ASSERT_TRUE(testing::Settle());
    EXPECT_EQ(OpenWindow<QDialog>(), nullptr);
}

// A start counts once in the settings, written after the window's first frame is on screen and
// never later than the window's end, however early that comes.
TEST(WindowStartCount, CountsEachStartOnceAfterTheFirstFrameOrAtTheEnd)
{
    struct Case
    {
        const char *Name;
        bool Show;
        bool AwaitFirstFrame;
        bool Close;
    };
    const Case cases[] = {
        {"painted, then closed", true, true, true},
        {"painted, then gone without a close", true, true, false},
        {"closed before its first frame", true, false, true},
        {"never shown, closed", false, false, true},
        {"never shown, gone without a close", false, false, false},
    };
    SiteOverride site {QString()};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.Name);
        QTemporaryDir folder;
        const QString settings = folder.filePath(QStringLiteral("settings"));
        const auto opens = [&] {
            return UsageStore(settings).Read().Opens;
        };
        ui::MainWindowOptions options;
        options.SettingsDirectory = settings;
        options.RegisterOpen = true;
        auto window = std::make_unique<ui::MainWindow>(options);
        // Building the window writes nothing: the count waits for the disk.
        EXPECT_EQ(opens(), 0);
        if (test.Show)
            window->show();
        if (test.AwaitFirstFrame)
            EXPECT_TRUE(QTest::qWaitFor([&] { return opens() == 1; }, 15000));
        if (test.Close)
            EXPECT_TRUE(window->close());
        window.reset();
        ASSERT_TRUE(testing::Settle());
        EXPECT_EQ(opens(), 1);
    }
}

TEST(WindowNotices, NoSiteAddressSendsNothing)
{
    TestService service;
    SiteOverride site {QString()};
    NormalStart start;
    ui::MainWindow &window = *start.window;
    processEventsFor(500);
    EXPECT_TRUE(service.seen().empty());
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("version-text"))->text(),
              QStringLiteral("版本: 1.0.0"));
    window.close();
    processEventsFor(300);
}

} // namespace
} // namespace tuk::test
