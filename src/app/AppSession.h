// The app layer assembled once for a front end (window, command line, self-test, tests,
// benchmarks): the settings store and its start-up maintenance, the user presets, and the
// workspace with the parts that drive it. Settings change only through here.
#pragma once

#include "app/FileAdder.h"
#include "app/PresetSaveRules.h"
#include "app/Prompts.h"
#include "app/QueuePersistence.h"
#include "app/QueueRunner.h"
#include "app/ReplacementArming.h"
#include "app/TaskActions.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"
#include "storage/AppSettings.h"
#include "storage/UserPresetFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tuk {

class UsageStore;
class UserPresetStore;

struct AppSessionOptions
{
    // The settings folder; none opens the default store (which also imports the older
    // program's store on its first start).
    std::optional<QString> SettingsDirectory;
    // A normal start of the program counts one open in the statistics.
    bool RegisterOpen = false;
    // The folders the first start derives the default output folders from; none: the user's
    // Documents and Videos folders.
    struct Folders
    {
        QString Documents;
        QString Videos;
    };
    std::optional<Folders> DefaultFolders;
    // The task list is restored from the settings folder and kept there as it changes.
    bool KeepTaskList = false;
};

class AppSession : public QObject
{
    Q_OBJECT

public:
    // Opens the store, loads the user presets and the settings (saving them at once when the
    // start-up maintenance changed them), and builds the parts. Throws TukError with the
    // store's message when the settings cannot be loaded; nothing is written then.
    explicit AppSession(Prompts &prompts, const AppSessionOptions &options = {},
                        QObject *parent = nullptr);
    ~AppSession() override;

    UsageStore &Store() const { return *m_store; }
    // A recovery or first-start import the user has not been told about yet; empty when none.
    QString StoreNotice() const;
    void ClearStoreNotice();
    bool DebugMode() const { return m_debugMode; }

    const AppSettings &Settings() const { return m_workspace->Settings(); }
    // Saves the settings; once the store has them, they are in force and SettingsChanged
    // tells the front ends. A failed save throws TukError and changes nothing.
    void SaveSettings(const AppSettings &settings);
    // Settings in force for this session only and never saved (command-line tool overrides).
    void UseUnsavedSettings(const AppSettings &settings);

    QString PresetDirectory() const;
    // The user presets as last loaded, ordered by path.
    const QList<LoadedUserPreset> &UserPresets() const { return m_presets; }
    // Their ids as tasks carry them (`EncodeOptions::UserPresetId`), in the same order.
    QStringList UserPresetIds() const;
    void ReloadUserPresets();
    // Saves one preset (replacing one of the same name) and reloads the list.
    LoadedUserPreset SaveUserPreset(const UserPresetFile &preset);
    // The save-preset dialog's save: its checks in order, the preset captured from `options`,
    // the editable selected tasks marked with it and the status line, then the list reloaded.
    // Throws TukError with the first failing check's or the store's message.
    LoadedUserPreset SaveUserPreset(const Selection &selection, const PresetSaveChoices &choices,
                                    const EncodeOptions &options);

    tuk::Workspace &Workspace() { return *m_workspace; }
    const tuk::Workspace &Workspace() const { return *m_workspace; }
    TaskEditor &Editor() { return *m_editor; }
    ReplacementArming &Arming() { return *m_arming; }
    FileAdder &Adder() { return *m_adder; }
    TaskActions &Actions() { return *m_actions; }
    QueueRunner &Runner() { return *m_runner; }
    // The kept task list, or null when the session does not keep one.
    QueuePersistence *TaskListFile() { return m_taskList.get(); }

signals:
    void SettingsChanged(const tuk::AppSettings &settings);
    void UserPresetsChanged();

private:
    static AppSettings LoadSettings(UsageStore &store, const AppSessionOptions &options);

    // Declared in the order of construction; each part is destroyed before what it uses. An
    // encode still running on a worker keeps the store alive through its own reference.
    std::shared_ptr<UsageStore> m_store;
    std::unique_ptr<UserPresetStore> m_presetStore;
    QList<LoadedUserPreset> m_presets;
    bool m_debugMode = false;
    std::unique_ptr<tuk::Workspace> m_workspace;
    std::unique_ptr<TaskEditor> m_editor;
    std::unique_ptr<ReplacementArming> m_arming;
    std::unique_ptr<FileAdder> m_adder;
    std::unique_ptr<TaskActions> m_actions;
    std::unique_ptr<QueueRunner> m_runner;
    // Last: it writes the list one final time while the workspace still exists.
    std::unique_ptr<QueuePersistence> m_taskList;
};

} // namespace tuk
