// A user preset applied through the edit rules.
#include "app/UserPresetApply.h"

#include "storage/UserPresetOptions.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace tuk {

QCoro::Task<UserPresetApplied> ApplyUserPresetAsync(Workspace &workspace, TaskEditor &editor,
                                                    ReplacementArming &arming, Selection selection,
                                                    QList<LoadedUserPreset> presets, int index)
{
    // While files are added, only the tasks the adding holds back for its caller take a preset
    // (the command line's, applied to each task before a run may take it), as edits go.
    const RunFlags flags = workspace.Flags();
    // Held for the caller means adding is under way, every selected task is probed and still
    // arriving, and at least one of them is editable.
    const bool heldForCaller = flags.Adding && !selection.Tasks.isEmpty()
        && std::all_of(selection.Tasks.cbegin(), selection.Tasks.cend(),
                       [&flags](const JobPtr &job) {
                           return job && job->Info() && flags.IsArriving(job.get());
                       })
        && !workspace.EditableSelection(selection).isEmpty();
    // A bad index or a selection that may not be edited only refreshes the selection view and
    // reports NothingToApply.
    if (index < 0 || index >= presets.size()
        || (!workspace.IsEditable(selection) && !heldForCaller)) {
        workspace.RefreshSelection();
        co_return UserPresetApplied::NothingToApply;
    }
    // The copy lives in the coroutine frame, so the edit lambda below can take it by reference
    // across the awaits.
    const LoadedUserPreset preset = presets.at(index);
    // A preset without sections, or with ReplaceSource unset, never asks for confirmation.
    const bool replaces
        = preset.Value.Sections && preset.Value.Sections->ReplaceSource.value_or(false);
    // The prompt may outlive the window's parts; the editor lives as long as the workspace.
    QPointer<Workspace> alive(&workspace);
    QPointer<ReplacementArming> armingAlive(&arming);
    if (replaces) {
        const JobList editable = workspace.EditableSelection(selection);
        // Confirmation is asked only when some editable task does not already replace its source.
        const bool anyNotReplacing
            = std::any_of(editable.cbegin(), editable.cend(),
                          [](const JobPtr &j) { return !j->Options().ReplaceSource; });
        if (anyNotReplacing) {
            const bool yes = co_await arming.ConfirmReplacementAsync(editable);
            // If the workspace or the arming helper went away during the prompt, neither is
            // touched again and the result is Declined.
            if (!alive || !armingAlive)
                co_return UserPresetApplied::Declined;
            if (!yes) {
                workspace.RefreshSelection();
                co_return UserPresetApplied::Declined;
            }
        }
    }
    // Edit applies the change to each editable task; the preset path is recorded even when the
    // preset has no sections.
    editor.Edit(selection, [&preset](EncodeOptions &o) {
        if (preset.Value.Sections)
            UserPresetOptions::ApplyCompatible(*preset.Value.Sections, o);
        o.UserPresetId = preset.Path;
    });
    if (replaces) {
        // The warning about special extensions comes after the edit, so it sees the tasks with the
        // preset already applied.
        co_await arming.WarnSpecialReplacementExtensionsAsync(
            workspace.EditableSelection(selection));
        // A workspace gone during the warning still counts as applied; only the status line is
        // skipped.
        if (!alive)
            co_return UserPresetApplied::Applied;
    }
    workspace.SetStatus(QCoreApplication::translate("UserPresetApply", "已应用预设：")
                        + preset.Value.Name);
    co_return UserPresetApplied::Applied;
}

QCoro::Task<> ChoosePresetAsync(Workspace &workspace, TaskEditor &editor, ReplacementArming &arming,
                                Selection selection, QList<LoadedUserPreset> presets,
                                int chooserIndex)
{
    // Indices inside AllPresets pick a built-in preset; from 5 up the rest map to user presets, so
    // chooser index 7 is user preset 2.
    if (chooserIndex >= 0 && chooserIndex < int(std::size(AllPresets))) {
        const Preset preset = AllPresets[chooserIndex];
        editor.Edit(selection, [preset](EncodeOptions &o) { o.ApplyPreset(preset); });
    } else if (chooserIndex >= 5) {
        co_await ApplyUserPresetAsync(workspace, editor, arming, std::move(selection),
                                      std::move(presets), chooserIndex - 5);
    } else {
        // A negative index applies nothing and only refreshes the selection view.
        workspace.RefreshSelection();
    }
}

} // namespace tuk
