// What every command starts with: the app layer opened as the window opens it (the store's
// pending notice printed once), with this run's tool overrides in force, and the tools.
#pragma once

#include "app/AppSession.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/TerminalPrompts.h"
#include "storage/UsageStore.h"

#include <memory>

namespace tuk::cli {

class CliSession
{
public:
    CliSession(const CliOptions &options, Console &console);

    AppSession &App() { return *m_app; }
    UsageStore &Store() { return m_app->Store(); }
    TerminalPrompts &Dialogs() { return m_prompts; }
    // The saved settings with --ffmpeg and --ffprobe applied (never saved).
    const AppSettings &Settings() const { return m_app->Settings(); }
    // The tool paths; a missing tool is bad usage (nothing runs), named by the option that gave
    // it when one did.
    QString Ffmpeg() const;
    QString Ffprobe() const;

private:
    QString FindTool(const QString &name, const QString &option, const QString &given) const;

    TerminalPrompts m_prompts;
    QString m_ffmpegOption;
    QString m_ffprobeOption;
    std::unique_ptr<AppSession> m_app;
};

} // namespace tuk::cli
