// The parameter stack of the parameters card: the preset chooser, the sections "视频", "音频"
// and "其他" with their controls, and the LUT rows. A refresh pushes the app layer's
// SelectionView into the controls with the refreshing guard set; every control event outside
// a refresh becomes one change through PanelActions or the task editor.
#pragma once

#include "app/PanelActions.h"
#include "app/SelectionView.h"
#include "ui/ChoiceToggles.h"
#include "ui/CustomValueBox.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QPushButton;
class QVBoxLayout;

namespace tuk {
class AppSession;
}

namespace tuk::ui {

class DisclosureSection;
class LutRow;
class SelectionCheckBox;

class ParametersPanel : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The window's selection now.
        std::function<Selection()> CurrentSelection;
        // Runs an awaited operation the window's way (failures in the status line and a dialog).
        std::function<void(QCoro::Task<>)> RunUi;
    };

    ParametersPanel(AppSession &session, Hooks hooks, QWidget *parent = nullptr);
    ~ParametersPanel() override;

    // Brings every control up to date with the selection (the panel's part of the window's
    // RefreshSelection).
    void Refresh(const Selection &selection);
    bool Refreshing() const { return m_refreshing; }
    // Refills the preset chooser from the session's user presets.
    void ReloadChooser();
    const SelectionView &LastView() const { return m_view; }
    // The window's switches outside the panel edit through the same actions.
    PanelActions &Actions() { return *m_actions; }

protected:
    bool event(QEvent *event) override;

private:
    // A custom value under its listed values: the "自定" toggle is built with the values, the
    // row with its field when first shown (a click on the toggle, a refresh showing it, or the
    // window idle after its first frame).
    enum class CustomSlot { Bitrate, Crf, Target, FrameRate };
    struct CustomPart
    {
        QPushButton *Toggle = nullptr;
        // With Row: none until built.
        CustomValueBox *Box = nullptr;
        QWidget *Row = nullptr;
        // The block the row goes to the end of.
        QVBoxLayout *Block = nullptr;
    };
    // The three blocks under the rate tabs: the selected one is built when first shown.
    enum class QualityBlock { Bitrate, Crf, Target };

    QWidget *BuildChooser();
    QWidget *BuildVideo();
    QWidget *BuildQuality();
    QWidget *BuildQualityBlock(bool crf);
    QWidget *BuildTargetBlock();
    QWidget *BuildFrameRate();
    QWidget *BuildAudio();
    QWidget *BuildAudioQuality();
    void BuildCustomAudioRow();
    QWidget *BuildOther();
    QWidget *BuildTransforms();
    QWidget *CustomRow(const QString &label, CustomValueBox *box);
    CustomValueBox *CustomBox(CustomFieldKind kind, const QString &name, const QString &placeholder,
                              const QString &unit);
    QPushButton *CustomToggle(CustomSlot slot);
    // The listed values with the "自定" toggle of `slot` beside them (grid `columns`), above
    // the place of the slot's custom row.
    QWidget *CustomBlock(QWidget *values, const QString &columns, CustomSlot slot);
    CustomPart &Custom(CustomSlot slot) { return m_custom[int(slot)]; }
    const CustomView &CustomViewOf(CustomSlot slot) const;
    // Builds what is not built yet; each shows the panel's current view once built.
    void EnsureCustomRow(CustomSlot slot);
    void EnsureQualityBlock(QualityBlock block);
    void EnsureCustomAudioRow();
    // Builds every part still waiting for its first showing.
    void BuildDeferred();
    SelectionCheckBox *Switch(const QString &text, PanelCheck check);
    void WireLut(LutRow *row);
    void WireLutFlyout(LutRow *row);

    // What the custom fields ask of the panel: the selection, and whether a refresh runs.
    CustomValueBox::Context CustomContext();

    // Control events: each does nothing while a refresh runs.
    // The toggles of a choice table (one widget per row), clicks going to Choose.
    QList<QWidget *> ChoiceRows(const ChoiceTable &table, ChoiceList &toggles,
                                const QString &namePrefix = {});
    QWidget *ChoiceRow(const ChoiceTable &table, ChoiceList &toggles);
    void Choose(ChoiceGroup group, int key);
    void OnCheck(SelectionCheckBox *box, PanelCheck check);
    void OnCustomToggle(CustomSlot slot);
    void OnCommitted(CustomValueBox *box, const CustomCommit &commit);
    void OnPreset(int index);
    void OnSlider(LutRow *row, int value);
    QCoro::Task<> PickLutAsync(int n);

    // Shows m_view in every built control, building the parts it shows for the first time.
    void ShowView();
    void ShowCustom(CustomSlot slot);
    void ShowLutLinks(bool enabled);

    AppSession &m_session;
    Hooks m_hooks;
    std::unique_ptr<PanelActions> m_actions;
    SelectionView m_view;
    bool m_refreshing = false;
    // Parts built later show the view only once there is one.
    bool m_viewShown = false;

    QComboBox *m_preset = nullptr;
    SelectionCheckBox *m_video = nullptr;
    SelectionCheckBox *m_audio = nullptr;
    SelectionCheckBox *m_other = nullptr;
    SelectionCheckBox *m_hdr = nullptr;
    ChoiceList m_codecs, m_rateTabs, m_qualities, m_sizes, m_frameRates, m_audioModes, m_transforms;
    ChoiceList m_targets;
    CustomPart m_custom[4];
    QVBoxLayout *m_qualityLayout = nullptr;
    // Each none until built.
    QWidget *m_bitrateBlock = nullptr;
    QWidget *m_crfBlock = nullptr;
    QWidget *m_targetBlock = nullptr;
    SelectionCheckBox *m_minSaving = nullptr;
    CustomValueBox *m_minSavingPercent = nullptr;
    QVBoxLayout *m_audioBlock = nullptr;
    // With the codec and the bitrate: none until built.
    QWidget *m_customAudioRow = nullptr;
    QComboBox *m_audioCodec = nullptr;
    CustomValueBox *m_audioBitrate = nullptr;
    QWidget *m_otherPanel = nullptr;
    bool m_deferredScheduled = false;
    LutRow *m_lut1 = nullptr;
    LutRow *m_lut2 = nullptr;
};

} // namespace tuk::ui
