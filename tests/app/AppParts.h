// The app layer assembled as a front end assembles it, and tasks that look probed, for tests.
#pragma once

#include "FakePrompts.h"
#include "app/FileAdder.h"
#include "app/ReplacementArming.h"
#include "app/TaskActions.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"

#include <memory>

namespace tuk::test {

// Declared in this order so each piece is destroyed before what it refers to.
struct AppParts
{
    FakePrompts prompts;
    Workspace workspace {prompts};
    TaskEditor editor {workspace};
    ReplacementArming arming {workspace};
    FileAdder adder {workspace};
    TaskActions actions {workspace};
};

// A task whose probe found a 160x96, 2 s source, waiting to run.
inline JobPtr ProbedJob(const QString &path, bool hasVideo = true, int audioCount = 1)
{
    auto job = std::make_shared<MediaJob>(path);
    MediaInfo info;
    info.Path = job->Path;
    info.HasVideo = hasVideo;
    info.AudioCount = audioCount;
    info.Width = 160;
    info.Height = 96;
    info.Duration = 2;
    job->Info = info;
    job->Status = QStringLiteral("待处理");
    return job;
}

} // namespace tuk::test
