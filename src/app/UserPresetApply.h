// Applying a user preset to the editable selection: the replacement confirmation when the
// preset arms replacement, the carried values through the common edit path, and the extension
// warning afterwards. The window's preset chooser and the command line's "--user-preset" share it.
#pragma once

#include "app/ReplacementArming.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"
#include "storage/UserPresetFile.h"

#include <QCoroTask>
#include <QList>

namespace tuk {

enum class UserPresetApplied {
    Applied,
    // No such preset, or nothing selected for editing: only a refresh.
    NothingToApply,
    // The replacement confirmation was declined: nothing changed.
    Declined,
};

// `index` into `presets` (the chooser's entry minus 5). Every reference must outlive the
// returned task unless the workspace or the arming object is destroyed first, which ends it.
QCoro::Task<UserPresetApplied> ApplyUserPresetAsync(Workspace &workspace, TaskEditor &editor,
                                                    ReplacementArming &arming, Selection selection,
                                                    QList<LoadedUserPreset> presets, int index);

// An entry chosen in the preset chooser: 0–3 apply that built-in preset, 4 ("（自定义）") only
// refreshes so the chooser shows what the tasks hold again, 5 + n applies user preset n.
QCoro::Task<> ChoosePresetAsync(Workspace &workspace, TaskEditor &editor, ReplacementArming &arming,
                                Selection selection, QList<LoadedUserPreset> presets,
                                int chooserIndex);

} // namespace tuk
