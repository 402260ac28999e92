// Opening the store as a program start does, and building the parts in their order.
#include "app/AppSession.h"

#include "app/SettingsStatus.h"
#include "core/ProcessRunner.h"
#include "storage/UsageStore.h"
#include "storage/UserPresetStore.h"

namespace tuk {

// Members are built in declaration order. LoadSettings may throw before the workspace exists, and
// each later part takes a reference to the workspace, so the workspace must come first.
AppSession::AppSession(Prompts &prompts, const AppSessionOptions &options, QObject *parent)
    : QObject(parent)
    , m_store(std::make_shared<UsageStore>(options.SettingsDirectory))
    , m_presetStore(std::make_unique<UserPresetStore>(m_store->PresetDirectory()))
    , m_presets(m_presetStore->Load())
    , m_debugMode(m_store->DetectDebugMode())
    , m_workspace(
          std::make_unique<tuk::Workspace>(prompts, m_store, LoadSettings(*m_store, options)))
    , m_editor(std::make_unique<TaskEditor>(*m_workspace))
    , m_arming(std::make_unique<ReplacementArming>(*m_workspace))
    , m_adder(std::make_unique<FileAdder>(*m_workspace))
    , m_actions(std::make_unique<TaskActions>(*m_workspace))
    , m_runner(std::make_unique<QueueRunner>(*m_workspace, *m_arming))
{
    // In debug mode the runner stamps the log lines.
    m_runner->SetStampLogLines(m_debugMode);
    if (options.RegisterOpen)
        m_store->RegisterOpen();
    if (options.KeepTaskList) {
        // The task list is kept only after every part exists, and Restore runs at once, so the
        // restored tasks enter the fully built workspace.
        m_taskList = std::make_unique<QueuePersistence>(*m_workspace, m_store->Directory());
        m_taskList->Restore();
    }
}

AppSession::~AppSession() = default;

AppSettings AppSession::LoadSettings(UsageStore &store, const AppSessionOptions &options)
{
    AppSettings settings = store.LoadSettings();
    // `changed` collects both kinds of start-up maintenance, the legacy tool defaults and the
    // default paths. The settings are saved once if either of them changed anything.
    bool changed = ProcessRunner::ClearLegacyToolDefaults(settings.Ffmpeg, settings.Ffprobe);
    const bool initialized = options.DefaultFolders ? settings.InitializeDefaultPaths(
                                 options.DefaultFolders->Documents, options.DefaultFolders->Videos)
                                                    : settings.InitializeDefaultPaths();
    changed = initialized || changed;
    if (changed)
        store.SaveSettings(settings);
    return settings;
}

QString AppSession::StoreNotice() const
{
    return m_store->Notice();
}

void AppSession::ClearStoreNotice()
{
    m_store->ClearNotice();
}

void AppSession::SaveSettings(const AppSettings &settings)
{
    // The old settings are copied first so the status check can compare before with after. The
    // store saves before the workspace is updated, so a save that throws leaves the workspace
    // unchanged.
    const AppSettings before = m_workspace->Settings();
    m_store->SaveSettings(settings);
    UseUnsavedSettings(settings);
    // The status line changes only when the comparison yields a text.
    if (const std::optional<QString> status
        = StatusAfterSettingsChange(m_workspace->StatusText(), before, settings))
        m_workspace->SetStatus(*status);
}

void AppSession::UseUnsavedSettings(const AppSettings &settings)
{
    m_workspace->ReplaceSettings(settings);
    emit SettingsChanged(settings);
}

QString AppSession::PresetDirectory() const
{
    return m_presetStore->Directory();
}

QStringList AppSession::UserPresetIds() const
{
    QStringList ids;
    ids.reserve(m_presets.size());
    // A preset's id is its path, in the same order as m_presets.
    for (const LoadedUserPreset &preset : m_presets)
        ids.append(preset.Path);
    return ids;
}

void AppSession::ReloadUserPresets()
{
    m_presets = m_presetStore->Load();
    emit UserPresetsChanged();
}

LoadedUserPreset AppSession::SaveUserPreset(const UserPresetFile &preset)
{
    const LoadedUserPreset saved = m_presetStore->Save(preset);
    // Reloading from the store keeps the list in step with what was just saved and emits
    // UserPresetsChanged.
    ReloadUserPresets();
    return saved;
}

LoadedUserPreset AppSession::SaveUserPreset(const Selection &selection,
                                            const PresetSaveChoices &choices,
                                            const EncodeOptions &options)
{
    const LoadedUserPreset saved
        = tuk::SaveUserPreset(*m_workspace, selection, *m_presetStore, choices, options);
    ReloadUserPresets();
    return saved;
}

} // namespace tuk
