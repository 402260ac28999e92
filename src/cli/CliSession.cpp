// Opening the store and the start-up maintenance of the settings, as the window does.
#include "cli/CliSession.h"

#include "core/ProcessRunner.h"
#include "platform/TukError.h"

namespace tuk::cli {

CliSession::CliSession(const CliOptions &options, Console &console)
{
    m_store = options.SettingsDir.isEmpty() ? std::make_unique<UsageStore>()
                                            : std::make_unique<UsageStore>(options.SettingsDir);
    const QString notice = m_store->Notice();
    if (!notice.isEmpty()) {
        console.Err(notice);
        m_store->ClearNotice();
    }
    m_settings = m_store->LoadSettings();
    bool changed = ProcessRunner::ClearLegacyToolDefaults(m_settings.Ffmpeg, m_settings.Ffprobe);
    changed = m_settings.InitializeDefaultPaths() || changed;
    if (changed)
        m_store->SaveSettings(m_settings);
    if (!options.Ffmpeg.isEmpty())
        m_settings.Ffmpeg = options.Ffmpeg;
    if (!options.Ffprobe.isEmpty())
        m_settings.Ffprobe = options.Ffprobe;
}

QString CliSession::Ffmpeg() const
{
    try {
        return ProcessRunner::FindTool(m_settings.Ffmpeg, QStringLiteral("ffmpeg"));
    } catch (const TukError &e) {
        throw UsageError(e.message());
    }
}

QString CliSession::Ffprobe() const
{
    try {
        return ProcessRunner::FindTool(m_settings.Ffprobe, QStringLiteral("ffprobe"));
    } catch (const TukError &e) {
        throw UsageError(e.message());
    }
}

} // namespace tuk::cli
