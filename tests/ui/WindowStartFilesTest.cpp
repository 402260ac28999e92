// Files given when the window starts, beside a kept list that still holds files being read when
// it was saved: both are added, the saved ones first.
#include "WindowTestSupport.h"

#include "storage/QueueFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

TEST(WindowStartFiles, FilesGivenAtTheStartJoinTheSavedFilesStillToBeRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString settings = folder.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const auto file = [&](const char *name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not media");
        return path;
    };
    const QString saved = file("saved-while-reading.mp4");
    const QString given = file("given.mp4");
    MediaJobRecord reading;
    reading.Path = saved;
    reading.Phase = TaskPhase::AwaitingProbe;
    QueueFile(settings).Save({reading});

    ui::MainWindowOptions options;
    options.SettingsDirectory = settings;
    options.RegisterOpen = false;
    options.KeepTaskList = true;
    options.StartFiles = {given};
    ui::MainWindow window(options);
    window.show();
    Workspace &work = window.Session().Workspace();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.Tasks().Count() == 2 && !work.IsAdding(); }))
        << work.Tasks().Count();
    EXPECT_EQ(work.Tasks().At(0)->Path(), saved);
    EXPECT_EQ(work.Tasks().At(1)->Path(), given);
}

} // namespace
} // namespace tuk::test
