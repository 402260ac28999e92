// The app session on a real settings folder: the start-up maintenance and what it saves, the
// pending notice, settings changes through the session, presets, and a store that cannot load.
#include "app/AppSession.h"
#include "FakePrompts.h"
#include "support/MediaJobBuilder.h"

#include "platform/TukError.h"
#include "storage/UsageStore.h"
#include "storage/UserPresetStore.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::FakePrompts;

namespace {

// Each test gets a fresh temporary root holding the settings folder and both default folders.
class Session : public ::testing::Test
{
protected:
    QString Settings() const { return root.filePath(QStringLiteral("settings")); }
    QString SettingsFile() const { return Settings() + QStringLiteral("/AppSetting.Json"); }

    // Opens are counted only when registerOpen is true; the default folders point into the
    // temporary root.
    AppSessionOptions Options(bool registerOpen = false) const
    {
        AppSessionOptions options;
        options.SettingsDirectory = Settings();
        options.RegisterOpen = registerOpen;
        options.DefaultFolders
            = {root.filePath(QStringLiteral("documents")), root.filePath(QStringLiteral("videos"))};
        return options;
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // ASSERT_TRUE in a void helper returns from the helper only; the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir root;
    FakePrompts prompts;
};

} // namespace

TEST_F(Session, StartUpMaintenanceIsSavedAndOpensCountOnlyWhenAsked)
{
    {
        // The scope destroys the store before the session reads the same folder.
        UsageStore store(Settings());
        AppSettings old;
        old.Ffmpeg = QStringLiteral("C:\\ffmpeg\\ffmpeg.exe");
        old.Ffprobe = QStringLiteral("/opt/ffprobe");
        store.SaveSettings(old);
    }
    {
        // Building the session does the maintenance: it clears the Windows-style ffmpeg path,
        // keeps the ffprobe path, sets the default folders, creates the second one and saves the
        // result.
        AppSession session(prompts, Options());
        const AppSettings saved = UsageStore(Settings()).LoadSettings();
        EXPECT_EQ(session.Settings(), saved);
        EXPECT_TRUE(saved.Ffmpeg.isEmpty());
        EXPECT_EQ(saved.Ffprobe, QStringLiteral("/opt/ffprobe"));
        EXPECT_TRUE(saved.DefaultPathsInitialized);
        EXPECT_EQ(saved.DefaultPath1, root.filePath(QStringLiteral("documents/视频")));
        EXPECT_EQ(saved.DefaultPath2, root.filePath(QStringLiteral("videos/Tuk视频压缩输出")));
        EXPECT_TRUE(QDir(saved.DefaultPath2).exists());
        // No open is counted because registerOpen is false.
        EXPECT_EQ(session.Store().Read().Opens, 0);
        EXPECT_FALSE(session.DebugMode());
    }
    // Nothing left to maintain: the file is not written again, but a normal start counts.
    const QByteArray before = Read(SettingsFile());
    {
        AppSession session(prompts, Options());
        // Equal bytes show the second start did not rewrite the file.
        EXPECT_EQ(Read(SettingsFile()), before);
    }
    // A debug.txt file in the settings folder turns debug mode on.
    Write(Settings() + QStringLiteral("/debug.txt"), "Qrx58174263\n");
    AppSession session(prompts, Options(true));
    // registerOpen true counts this start, the first counted one.
    EXPECT_EQ(session.Store().Read().Opens, 1);
    EXPECT_TRUE(session.DebugMode());
}

TEST_F(Session, SettingsChangeThroughTheSessionAndAFailedSaveChangesNothing)
{
    AppSession session(prompts, Options());
    QSignalSpy changed(&session, &AppSession::SettingsChanged);

    AppSettings edited = session.Settings();
    edited.Custom1 = QStringLiteral("片段");
    // One save updates the workspace and the file and emits SettingsChanged once with the new
    // settings.
    session.SaveSettings(edited);
    EXPECT_EQ(session.Workspace().Settings(), edited);
    EXPECT_EQ(UsageStore(Settings()).LoadSettings(), edited);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).value<AppSettings>(), edited);

    // Overrides for this session only never reach the file.
    AppSettings overridden = edited;
    overridden.Ffmpeg = QStringLiteral("/elsewhere/ffmpeg");
    // UseUnsavedSettings changes what the session uses but not the file.
    session.UseUnsavedSettings(overridden);
    EXPECT_EQ(session.Settings().Ffmpeg, QStringLiteral("/elsewhere/ffmpeg"));
    EXPECT_EQ(UsageStore(Settings()).LoadSettings(), edited);
    // Clearing the spy leaves only what the failed save might emit.
    changed.clear();

    // A settings file damaged with no backup left: the save fails and nothing changes.
    QFile::remove(SettingsFile() + QStringLiteral(".bak"));
    Write(SettingsFile(), "{ damaged");
    AppSettings refused = overridden;
    refused.Custom2 = QStringLiteral("never");
    // The failed save throws TukError, keeps the overridden settings and emits nothing.
    EXPECT_THROW(session.SaveSettings(refused), TukError);
    EXPECT_EQ(session.Settings(), overridden);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(Session, RecoveryNoticeIsKeptUntilCleared)
{
    {
        UsageStore store(Settings());
        store.SaveSettings(AppSettings {}); // leaves a backup
    }
    // Only the main file is damaged, so starting the session recovers from the backup and leaves a
    // notice.
    Write(SettingsFile(), "{ damaged");
    AppSession session(prompts, Options());
    EXPECT_TRUE(
        session.StoreNotice().startsWith(QStringLiteral("配置校验失败，已从上一次有效备份恢复。")))
        << session.StoreNotice().toStdString();
    // The notice stays until ClearStoreNotice empties it.
    session.ClearStoreNotice();
    EXPECT_TRUE(session.StoreNotice().isEmpty());
}

TEST_F(Session, SettingsThatCannotLoadThrowTheStoresMessageAndStayUntouched)
{
    ASSERT_TRUE(QDir().mkpath(Settings()));
    Write(SettingsFile(), "{ damaged");
    try {
        // The constructor is expected to throw; FAIL runs only if it returns.
        AppSession session(prompts, Options(true));
        FAIL() << "the session was built on damaged settings";
    } catch (const TukError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("配置损坏且没有可用备份，请恢复文件：") + SettingsFile());
    }
    // The damaged file is left exactly as written.
    EXPECT_EQ(Read(SettingsFile()), QByteArray("{ damaged"));
}

TEST_F(Session, UserPresetsAreLoadedAndASavedOneJoinsThem)
{
    UserPresetFile preset;
    preset.Name = QStringLiteral("小文件");
    preset.Sections = UserPresetSections {};
    {
        UsageStore store(Settings());
        // The preset is written to the store's preset folder before the session starts, so the
        // session loads it.
        UserPresetStore(store.PresetDirectory()).Save(preset);
    }
    AppSession session(prompts, Options());
    ASSERT_EQ(session.UserPresets().size(), 1);
    // A preset's id is its file path.
    EXPECT_EQ(session.UserPresetIds(), QStringList {session.UserPresets()[0].Path});

    QSignalSpy changed(&session, &AppSession::UserPresetsChanged);
    preset.Name = QStringLiteral("存档");
    // Saving a preset file emits UserPresetsChanged once and adds it to the loaded list.
    const LoadedUserPreset saved = session.SaveUserPreset(preset);
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(session.UserPresets().size(), 2);
    EXPECT_TRUE(session.UserPresetIds().contains(saved.Path));

    // The dialog's save marks the editable selected tasks and refuses a built-in name.
    const JobPtr task = std::make_shared<MediaJob>(QStringLiteral("/videos/a.mp4"));
    session.Workspace().Tasks().Append(task);
    PresetSaveChoices choices = PresetSaveChoices::InitialFor(task->Options());
    // A built-in preset's name is refused with TukError, and the list stays at 2.
    choices.Name = QStringLiteral("原片留档（高）");
    EXPECT_THROW(session.SaveUserPreset({{task}, task}, choices, task->Options()), TukError);
    EXPECT_EQ(session.UserPresets().size(), 2);
    // Surrounding spaces are trimmed from the name that is saved.
    choices.Name = QStringLiteral("  分享  ");
    const LoadedUserPreset shared
        = session.SaveUserPreset({{task}, task}, choices, task->Options());
    EXPECT_EQ(shared.Value.Name, QStringLiteral("分享"));
    // The selected task's options now point at the new preset by its path.
    EXPECT_EQ(task->Options().UserPresetId, shared.Path);
    EXPECT_EQ(session.UserPresets().size(), 3);
    EXPECT_EQ(session.Workspace().StatusText(), QStringLiteral("已保存预设：分享"));
}
