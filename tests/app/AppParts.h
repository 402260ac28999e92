// The app layer assembled as a front end assembles it, on a settings folder of its own, and
// tasks that look probed, for tests.
#pragma once

#include "FakePrompts.h"
#include "app/AppSession.h"
#include "core/EncodeResult.h"
#include "core/PathTemplates.h"
#include "storage/UsageStore.h"
#include "support/MediaFixtures.h"
#include "support/MediaJobBuilder.h"

#include <QTemporaryDir>

#include <memory>

namespace tuk {

struct WorkspaceTestAccess
{
    static void SetRunState(Workspace &workspace, bool running, bool paused, JobPtr current)
    {
        workspace.SetRunState(running, paused, std::move(current));
    }
    static void SetAdding(Workspace &workspace, bool adding) { workspace.SetAdding(adding); }
};

} // namespace tuk

namespace tuk::test {

// Declared in this order so each piece is destroyed before what it refers to.
struct AppParts
{
    QTemporaryDir settingsRoot;
    FakePrompts prompts;
    AppSession session {prompts, Options(settingsRoot)};
    Workspace &workspace = session.Workspace();
    TaskEditor &editor = session.Editor();
    ReplacementArming &arming = session.Arming();
    FileAdder &adder = session.Adder();
    TaskActions &actions = session.Actions();
    QueueRunner &runner = session.Runner();

    // The queue runs `current` (or nothing), without a run.
    void SetRunState(bool running, bool paused, JobPtr current)
    {
        WorkspaceTestAccess::SetRunState(workspace, running, paused, std::move(current));
    }

    void SetAdding(bool adding) { WorkspaceTestAccess::SetAdding(workspace, adding); }

    // Settings in force for the test; never saved.
    void ChangeSettings(const std::function<void(AppSettings &)> &change)
    {
        AppSettings settings = session.Settings();
        change(settings);
        session.UseUnsavedSettings(settings);
    }

    // The settings name the real ffmpeg and ffprobe.
    void UseRealTools()
    {
        ChangeSettings([](AppSettings &settings) {
            settings.Ffmpeg = FfmpegPath();
            settings.Ffprobe = FfprobePath();
        });
    }

    static AppSessionOptions Options(const QTemporaryDir &root)
    {
        AppSessionOptions options;
        options.SettingsDirectory = root.filePath(QStringLiteral("settings"));
        options.DefaultFolders
            = {root.filePath(QStringLiteral("documents")), root.filePath(QStringLiteral("videos"))};
        return options;
    }
};

// A task whose probe found a 160x96, 2 s source, waiting to run.
inline JobPtr ProbedJob(const QString &path, bool hasVideo = true, int audioCount = 1)
{
    MediaInfo info;
    info.Path = PathTemplates::FullPath(path);
    info.HasVideo = hasVideo;
    info.AudioCount = audioCount;
    info.Width = 160;
    info.Height = 96;
    info.Duration = 2;
    return MediaJobBuilder(path).Info(info).Status(TaskStatus::Pending()).Build();
}

// One task in each state the window's views tell apart; "running" is only named so, the test
// sets the run state it needs.
struct TaskInEachState
{
    JobPtr eligible, running, completed, replaced, skipped, unprobed;

    static TaskInEachState Make()
    {
        TaskInEachState t {ProbedJob(QStringLiteral("/media/a.mp4")),
                           ProbedJob(QStringLiteral("/media/b.mp4")),
                           ProbedJob(QStringLiteral("/media/c.mp4")),
                           ProbedJob(QStringLiteral("/media/d.mp4")),
                           ProbedJob(QStringLiteral("/media/e.mp4")),
                           std::make_shared<MediaJob>(QStringLiteral("/media/f.mp4"))};
        MediaJobBuilder(t.completed).Completed(true).Build();
        MediaJobBuilder(t.replaced).SourceReplaced(true).Build();
        MediaJobBuilder(t.skipped).Skipped(true).Build();
        return t;
    }
};

// What an encode that placed `bytes` at `output` returns.
inline EncodeResult PlacedResult(const QString &output, std::int64_t bytes)
{
    EncodeResult result;
    result.Output = output;
    result.Bytes = bytes;
    result.Info.Path = output;
    return result;
}

} // namespace tuk::test
