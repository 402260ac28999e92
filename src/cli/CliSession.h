// What every command starts with: the settings store opened as the window opens it (its
// pending notice printed once), the settings with this run's tool overrides, and the tools.
#pragma once

#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "storage/AppSettings.h"
#include "storage/UsageStore.h"

#include <memory>

namespace tuk::cli {

class CliSession
{
public:
    CliSession(const CliOptions &options, Console &console);

    UsageStore &Store() { return *m_store; }
    // The saved settings with --ffmpeg and --ffprobe applied (never saved).
    const AppSettings &Settings() const { return m_settings; }
    // The tool paths; a missing tool is bad usage (nothing runs).
    QString Ffmpeg() const;
    QString Ffprobe() const;

private:
    std::unique_ptr<UsageStore> m_store;
    AppSettings m_settings;
};

} // namespace tuk::cli
