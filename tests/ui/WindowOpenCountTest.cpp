// A normal start counts itself in the store once the window is on the screen; a store that
// cannot take the count ends the start the way a store that cannot be opened does.
#include "storage/AppState.h"
#include "storage/UsageStore.h"
#include "ui/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace tuk;

TEST(WindowOpenCount, CountsTheStartOnceShownOrReportsAStoreThatCannotCountIt)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "counter at its limit" : "fresh store");
        QTemporaryDir folder;
        const QString settings = folder.filePath(QStringLiteral("settings"));
        if (full) {
            UsageStore store(settings);
            store.Change(
                [](AppState &state) { state.RunCount = std::numeric_limits<std::int64_t>::max(); });
        }
        ui::MainWindowOptions options;
        options.SettingsDirectory = settings;
        options.RegisterOpen = true;
        ui::MainWindow window(options);
        QString failure;
        bool opened = false;
        QObject::connect(&window, &ui::MainWindow::StoreFailed,
                         [&failure](const QString &text) { failure = text; });
        QObject::connect(&window, &ui::MainWindow::Opened, [&opened] { opened = true; });
        window.show();
        if (full) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !failure.isEmpty(); }));
            EXPECT_FALSE(opened);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
            EXPECT_EQ(window.Session().Store().Read().Opens, 1);
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        }
    }
}
