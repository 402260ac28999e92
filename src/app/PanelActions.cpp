// Control events of the parameters panel turned into edits.
#include "app/PanelActions.h"

#include "platform/TukError.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>

namespace tuk {

// The remembered target mode starts on only when the settings hold a non-empty PreferTargetSsim.
PanelActions::PanelActions(Workspace &workspace, TaskEditor &editor, SettingsSaver saveSettings)
    : m_workspace(workspace)
    , m_editor(editor)
    , m_saveSettings(std::move(saveSettings))
    , m_rememberedCrf(workspace.Settings().PreferCrf)
    , m_rememberedTarget(!workspace.Settings().PreferTargetSsim.isEmpty())
{ }

void PanelActions::RememberRateMode(int key, const Decimal &target)
{
    // The CRF and target tabs both count as CRF; only the bit rate tab clears it. Key 2 gives crf
    // true and target true.
    const bool crf = key != choices::BitrateTab;
    m_rememberedCrf = crf;
    m_rememberedTarget = key == choices::TargetTab;
    // Only the target tab stores its SSIM, as a compact string; the other tabs store an empty
    // string, which the constructor reads back as "not target".
    const QString targetText = m_rememberedTarget ? target.toCompactString() : QStringLiteral("");
    // When the settings already match, nothing is saved, so repeated clicks on the same tab cause
    // no writes.
    if (m_workspace.Settings().PreferCrf == crf
        && m_workspace.Settings().PreferTargetSsim == targetText)
        return;
    // The save works on a copy, and the saver puts it in force. The remembered fields above are
    // already set, so a failed save still leaves the mode in effect.
    AppSettings settings = m_workspace.Settings();
    settings.PreferCrf = crf;
    settings.PreferTargetSsim = targetText;
    try {
        m_saveSettings(settings);
    } catch (const TukError &error) {
        m_workspace.SetStatus(QCoreApplication::translate("PanelActions", "质量模式偏好保存失败：")
                              + error.message());
    }
}

void PanelActions::Choose(const Selection &selection, ChoiceGroup group, int key)
{
    switch (group) {
    case ChoiceGroup::Audio:
        // Audio and transform clicks go through the editor's own setters and return early, so the
        // generic edit at the end does not run for them.
        m_editor.SetAudio(selection, AudioMode(key));
        return;
    case ChoiceGroup::Transform:
        m_editor.SetTransform(selection, VideoTransform(key));
        return;
    case ChoiceGroup::RateMode: {
        // With an empty selection the options stay default-constructed. Applying the tab to a copy
        // of the first task's options yields the SSIM the tab would produce (the current one, or
        // LastTargetSsim), and that SSIM is what gets remembered.
        EncodeOptions first;
        if (const JobList jobs = m_workspace.Tasks().InListOrder(selection.Tasks); !jobs.isEmpty())
            first = jobs.first()->Options();
        choices::Apply(group, key, first);
        RememberRateMode(key, first.TargetSsim);
        break;
    }
    case ChoiceGroup::Target:
        // Target keys are thousandths: 980 becomes 0.980, which is saved as "0.98".
        RememberRateMode(choices::TargetTab, Decimal::fromUnscaled(key, 3));
        break;
    default:
        break;
    }
    // Every group other than Audio and Transform ends here, including RateMode and Target after
    // their mode has been remembered.
    m_editor.Edit(selection, [group, key](EncodeOptions &o) { choices::Apply(group, key, o); });
}

void PanelActions::RememberMinSaving(int percent)
{
    // An unchanged percent causes no save.
    if (m_workspace.Settings().MinSaving == percent)
        return;
    AppSettings settings = m_workspace.Settings();
    settings.MinSaving = percent;
    try {
        m_saveSettings(settings);
    } catch (const TukError &error) {
        m_workspace.SetStatus(QCoreApplication::translate("PanelActions", "节省比例偏好保存失败：")
                              + error.message());
    }
}

void PanelActions::Check(const Selection &selection, PanelCheck check, CheckState state)
{
    // The partially checked state counts as on.
    const bool on = state != CheckState::Unchecked;
    if (check == PanelCheck::MinSaving) {
        // Back on, the percent the settings remember, else the default.
        const int remembered = m_workspace.Settings().MinSaving;
        // With a remembered 15 the task gets 15, with a remembered 0 it gets 10, and off gives 0.
        const int percent = on ? (remembered > 0 ? remembered : DefaultMinSaving) : 0;
        m_editor.Edit(selection, [percent](EncodeOptions &o) { o.MinSaving = percent; });
        // Switching off saves 0, so switching back on later starts from DefaultMinSaving rather
        // than from the earlier percent.
        RememberMinSaving(percent);
        return;
    }
    // A pointer to a bool member picks the field, so a single Edit call below serves every plain
    // check box.
    bool EncodeOptions::*member = nullptr;
    switch (check) {
    case PanelCheck::Video:
        member = &EncodeOptions::Video;
        break;
    case PanelCheck::Audio:
        member = &EncodeOptions::Audio;
        break;
    case PanelCheck::Other:
        member = &EncodeOptions::Other;
        break;
    case PanelCheck::HdrToSdr:
        member = &EncodeOptions::HdrToSdr;
        break;
    case PanelCheck::LoadLut1:
        member = &EncodeOptions::LoadLut1;
        break;
    case PanelCheck::LoadLut2:
        member = &EncodeOptions::LoadLut2;
        break;
    case PanelCheck::Overwrite:
        member = &EncodeOptions::Overwrite;
        break;
    case PanelCheck::CheckFrames:
        member = &EncodeOptions::CheckFrames;
        break;
    // MinSaving is handled and returned from above; it is listed here so the switch names every
    // enumerator.
    case PanelCheck::MinSaving:
        return;
    }
    m_editor.Edit(selection, [member, on](EncodeOptions &o) { o.*member = on; });
}

void PanelActions::ChooseCustomAudioCodec(const Selection &selection, AudioCodec codec)
{
    // Choosing a codec also switches the audio mode to Custom, both in one edit.
    m_editor.Edit(selection, [codec](EncodeOptions &o) {
        o.AudioMode = AudioMode::Custom;
        o.CustomAudioCodec = codec;
    });
}

} // namespace tuk
