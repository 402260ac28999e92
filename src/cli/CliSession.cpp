// Opening the app layer for a command, with the command line's tool overrides.
#include "cli/CliSession.h"

#include "core/ProcessRunner.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tuk::cli {

// Members are initialised in declaration order, so m_prompts exists before the AppSession below is
// built with a reference to it, and the tool options are stored so that FindTool can name the
// option that gave a missing path.
CliSession::CliSession(const CliOptions &options, Console &console)
    : m_prompts(console, options.Yes)
    , m_ffmpegOption(options.Ffmpeg)
    , m_ffprobeOption(options.Ffprobe)
{
    AppSessionOptions sessionOptions;
    // Only a non-empty --settings-dir replaces the session's default settings directory.
    if (!options.SettingsDir.isEmpty())
        sessionOptions.SettingsDirectory = options.SettingsDir;
    m_app = std::make_unique<AppSession>(m_prompts, sessionOptions);
    // The store's pending notice goes to standard error and is then cleared, so it is printed once
    // for this session.
    const QString notice = m_app->StoreNotice();
    if (!notice.isEmpty()) {
        console.Err(notice);
        m_app->ClearStoreNotice();
    }
    // Settings are copied and replaced only when at least one run override was given; with none,
    // the saved settings stay in force as loaded.
    if (!options.Ffmpeg.isEmpty() || !options.Ffprobe.isEmpty() || options.KeepDates
        || options.TrashOriginals || options.Jobs || options.PauseOnBattery) {
        AppSettings settings = m_app->Settings();
        if (!options.Ffmpeg.isEmpty())
            settings.Ffmpeg = options.Ffmpeg;
        if (!options.Ffprobe.isEmpty())
            settings.Ffprobe = options.Ffprobe;
        if (options.KeepDates)
            settings.KeepDates = *options.KeepDates;
        // These two flags can only switch a setting on; leaving them out keeps the saved value,
        // whereas KeepDates, being optional, can force either true or false.
        if (options.TrashOriginals)
            settings.TrashOriginals = true;
        if (options.Jobs)
            settings.ParallelEncodes = *options.Jobs;
        if (options.PauseOnBattery)
            settings.PauseOnBattery = true;
        // The edited copy is used for this run only, so the override never reaches the saved
        // settings.
        m_app->UseUnsavedSettings(settings);
    }
}

QString CliSession::FindTool(const QString &name, const QString &option, const QString &given) const
{
    // A path given on the command line must be an existing file: for example, --ffmpeg pointing at
    // a deleted file is refused here and the option is named, before any search.
    if (!given.isEmpty() && !QFileInfo(given).isFile())
        throw UsageError(QCoreApplication::translate("CliSession", "%1 指定的 %2 不存在：%3")
                             .arg(option, name, given));
    try {
        // The search starts from the settings path, which already carries any --ffmpeg/--ffprobe
        // override applied in the constructor.
        return ProcessRunner::FindTool(name == u"ffmpeg" ? Settings().Ffmpeg : Settings().Ffprobe,
                                       name);
    } catch (const TukError &e) {
        // A failed search becomes a UsageError, so the command stops as bad usage and nothing
        // runs.
        throw UsageError(e.message());
    }
}

QString CliSession::Ffmpeg() const
{
    return FindTool(QStringLiteral("ffmpeg"), QStringLiteral("--ffmpeg"), m_ffmpegOption);
}

QString CliSession::Ffprobe() const
{
    return FindTool(QStringLiteral("ffprobe"), QStringLiteral("--ffprobe"), m_ffprobeOption);
}

} // namespace tuk::cli
