// Shared pieces of the window tests: a main window on a settings folder of its own, tasks that
// look probed, and a place for the screenshots a person looks at.
#pragma once

#include "app/AppSession.h"
#include "core/MediaJob.h"
#include "core/PathTemplates.h"
#include "support/MediaJobBuilder.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tuk::test {

struct WindowFixture
{
    QTemporaryDir folder;
    std::unique_ptr<ui::MainWindow> window;

    explicit WindowFixture(bool show = true)
    {
        ui::MainWindowOptions options;
        options.SettingsDirectory = folder.filePath(QStringLiteral("settings"));
        options.RegisterOpen = false;
        window = std::make_unique<ui::MainWindow>(options);
        if (show)
            window->show();
    }

    Workspace &Work() { return window->Session().Workspace(); }
    QString Path(const QString &name) const { return folder.filePath(name); }
};

// A task whose probe found a 1920×1080 clip with one audio track, waiting to run.
inline JobPtr ProbedTask(const QString &path, qint64 bytes = 48'000'000)
{
    MediaInfo info;
    info.Path = PathTemplates::FullPath(path);
    info.HasVideo = true;
    info.AudioCount = 1;
    info.Width = 1920;
    info.Height = 1080;
    info.Duration = 62;
    return MediaJobBuilder(path)
        .Info(info)
        .SourceBytes(bytes)
        .Status(TaskStatus::Pending())
        .Build();
}

// Saves the picture into TUK_SCREENSHOT_DIR when that is set (the docs' screenshots).
inline void KeepScreenshot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("TUK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

} // namespace tuk::test
