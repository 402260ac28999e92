// Opening the app layer for a command, with the command line's tool overrides.
#include "cli/CliSession.h"

#include "core/ProcessRunner.h"
#include "platform/TukError.h"

namespace tuk::cli {

CliSession::CliSession(const CliOptions &options, Console &console)
    : m_prompts(console, options.Yes)
{
    AppSessionOptions sessionOptions;
    if (!options.SettingsDir.isEmpty())
        sessionOptions.SettingsDirectory = options.SettingsDir;
    m_app = std::make_unique<AppSession>(m_prompts, sessionOptions);
    const QString notice = m_app->StoreNotice();
    if (!notice.isEmpty()) {
        console.Err(notice);
        m_app->ClearStoreNotice();
    }
    if (!options.Ffmpeg.isEmpty() || !options.Ffprobe.isEmpty()) {
        AppSettings settings = m_app->Settings();
        if (!options.Ffmpeg.isEmpty())
            settings.Ffmpeg = options.Ffmpeg;
        if (!options.Ffprobe.isEmpty())
            settings.Ffprobe = options.Ffprobe;
        m_app->UseUnsavedSettings(settings);
    }
}

QString CliSession::Ffmpeg() const
{
    try {
        return ProcessRunner::FindTool(Settings().Ffmpeg, QStringLiteral("ffmpeg"));
    } catch (const TukError &e) {
        throw UsageError(e.message());
    }
}

QString CliSession::Ffprobe() const
{
    try {
        return ProcessRunner::FindTool(Settings().Ffprobe, QStringLiteral("ffprobe"));
    } catch (const TukError &e) {
        throw UsageError(e.message());
    }
}

} // namespace tuk::cli
