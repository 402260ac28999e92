// What each control of the parameters panel and the output bar's two plain switches change:
// one change per control event, through the common edit path. The remembered rate mode lives
// here too: it follows the selection on every refresh and is saved only when a rate tab is
// clicked.
//
// A widget calls these from its control handlers (never while its refresh guard is set) and
// feeds every SelectionView it shows to Follow.
#pragma once

#include <functional>

#include "app/PanelChoices.h"
#include "app/SelectionView.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"

namespace tuk {

// The plain check boxes ("替换原文件" goes through ReplacementArming).
enum class PanelCheck {
    Video,
    Audio,
    Other,
    HdrToSdr,
    LoadLut1,
    LoadLut2,
    Overwrite,
    CheckFrames,
    // "节省不足时跳过": on takes the default percent unless the task has one.
    MinSaving,
};

class PanelActions
{
public:
    // Saves the settings and puts them in force (AppSession::SaveSettings); throws TukError.
    using SettingsSaver = std::function<void(const AppSettings &)>;

    // The remembered rate mode starts from the settings' PreferCrf.
    PanelActions(Workspace &workspace, TaskEditor &editor, SettingsSaver saveSettings);

    bool RememberedCrf() const { return m_rememberedCrf; }
    bool RememberedTarget() const { return m_rememberedTarget; }
    // A refresh showed `view`: the mode follows a selection whose tasks all use one mode.
    void Follow(const SelectionView &view)
    {
        m_rememberedCrf = view.RememberedCrf;
        m_rememberedTarget = view.RememberedTarget;
    }

    // A click on the toggle with `key` (PanelChoices.h). A rate tab also becomes the remembered
    // mode and is saved with the settings when it differs from them; a failed save is reported in
    // the status line and the mode still applies.
    void Choose(const Selection &selection, ChoiceGroup group, int key);
    // A check box clicked into `state` (see NextCheckState).
    void Check(const Selection &selection, PanelCheck check, CheckState state);
    // An item chosen in "custom-audio-codec".
    void ChooseCustomAudioCodec(const Selection &selection, AudioCodec codec);
    // "节省不足时跳过" switched or its percent typed (0 is off): files added later take it too,
    // so it is saved with the settings as the remembered rate mode is.
    void RememberMinSaving(int percent);

    // The percent "节省不足时跳过" starts from when switched on for a task without one.
    static constexpr int DefaultMinSaving = 10;

private:
    // The rate tab `key`; with the target tab, `target` is its SSIM.
    void RememberRateMode(int key, const Decimal &target);

    Workspace &m_workspace;
    TaskEditor &m_editor;
    SettingsSaver m_saveSettings;
    bool m_rememberedCrf;
    bool m_rememberedTarget;
};

} // namespace tuk
