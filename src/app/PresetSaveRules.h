// Saving the selection's parameters as a user preset: the save dialog's choices, its path
// preview, its checks in their order, and the save itself. The command line's "--save-preset"
// goes through the same checks and save.
#pragma once

#include "app/Workspace.h"
#include "core/PathSettings.h"
#include "core/PathTemplates.h"
#include "storage/UserPresetFile.h"

#include <QDateTime>
#include <QString>

namespace tuk {

class UserPresetStore;

// The dialog's controls: the name, the four section boxes with the path text, and the three
// switches.
struct PresetSaveChoices
{
    QString Name;
    bool Video = true;
    bool Audio = true;
    bool Other = true;
    bool Path = true;
    QString PathText;
    bool Overwrite = false;
    bool ReplaceSource = false;
    bool CheckFrames = false;

    friend bool operator==(const PresetSaveChoices &, const PresetSaveChoices &) = default;

    // The state the dialog opens with for a task's options.
    static PresetSaveChoices InitialFor(const EncodeOptions &options,
                                        PathStyle style = PathTemplates::NativeStyle());
    // "preset-check-frames" is enabled exactly while "preset-replace" is checked.
    bool CheckFramesEnabled() const { return ReplaceSource; }
    // "preset-replace" clicked: unchecking it unchecks the frame check too.
    void SetReplaceSource(bool on);
    // The path text box is enabled only while "preset-path" is checked.
    bool PathTextEnabled() const { return Path; }
};

// The task the dialog works on: the first of the editable selection, or null when the
// selection cannot be edited (the dialog does not open).
JobPtr PresetSaveSource(const Workspace &workspace, const Selection &selection);

// "preset-path-preview": "完整路径：" and the expanded path (or why it cannot be expanded);
// the tool tip is the path or message itself, none without a path.
struct PresetPathPreview
{
    QString Text;
    QString ToolTip;
    friend bool operator==(const PresetPathPreview &, const PresetPathPreview &) = default;
};
PresetPathPreview DescribePresetPath(const MediaJob &task, const PresetSaveChoices &choices,
                                     const PathVariables &variables, const QDateTime &openedAt,
                                     PathStyle style = PathTemplates::NativeStyle());

// Checks 1 and 2 (length, built-in names); empty when the name is acceptable.
QString PresetNameRefusal(const QString &name);
// Checks 1 to 4 in their order: the first failing check's message, empty when all pass.
QString PresetSaveRefusal(const PresetSaveChoices &choices,
                          PathStyle style = PathTemplates::NativeStyle());

// The preset the choices capture from `options` (the path in display form, when chosen).
UserPresetFile CapturePresetChoices(const PresetSaveChoices &choices, const EncodeOptions &options,
                                    PathStyle style = PathTemplates::NativeStyle());

// Checks, saves and marks the editable selected tasks with the saved preset, then sets the
// status line. Throws TukError: invalid operation with a check's message, or the store's
// input/output or data error. The caller reloads its preset list.
LoadedUserPreset SaveUserPreset(Workspace &workspace, const Selection &selection,
                                const UserPresetStore &store, const PresetSaveChoices &choices,
                                const EncodeOptions &options,
                                PathStyle style = PathTemplates::NativeStyle());

} // namespace tuk
