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

private:
    QWidget *BuildChooser();
    QWidget *BuildVideo();
    QWidget *BuildQuality();
    QWidget *BuildQualityBlock(bool crf);
    QWidget *BuildTargetBlock();
    QWidget *BuildFrameRate();
    QWidget *BuildAudio();
    QWidget *BuildAudioQuality();
    QWidget *BuildOther();
    QWidget *BuildTransforms();
    QWidget *CustomRow(const QString &label, CustomValueBox *box);
    CustomValueBox *CustomBox(CustomFieldKind kind, const QString &name, const QString &placeholder,
                              const QString &unit);
    QPushButton *CustomToggle(CustomValueBox *box, QWidget **row);
    // The listed values with the "自定" toggle beside them (grid `columns`), above the custom
    // row (`label`, `box`), which starts hidden and is stored in `row`.
    QWidget *CustomBlock(QWidget *values, const QString &columns, QPushButton *toggle,
                         const QString &label, CustomValueBox *box, QWidget **row);
    SelectionCheckBox *Switch(const QString &text, PanelCheck check);
    void WireLut(LutRow *row);

    // What the custom fields ask of the panel: the selection, and whether a refresh runs.
    CustomValueBox::Context CustomContext();

    // Control events: each does nothing while a refresh runs.
    // The toggles of a choice table (one widget per row), clicks going to Choose.
    QList<QWidget *> ChoiceRows(const ChoiceTable &table, ChoiceList &toggles,
                                const QString &namePrefix = {});
    QWidget *ChoiceRow(const ChoiceTable &table, ChoiceList &toggles);
    void Choose(ChoiceGroup group, int key);
    void OnCheck(SelectionCheckBox *box, PanelCheck check);
    void OnCustomToggle(QPushButton *toggle, CustomValueBox *box, QWidget *row);
    void OnCommitted(CustomValueBox *box, const CustomCommit &commit);
    void OnPreset(int index);
    void OnSlider(LutRow *row, int value);
    QCoro::Task<> PickLutAsync(int n);

    void ShowView(const SelectionView &view);
    void ShowCustom(const CustomView &view, QPushButton *toggle, CustomValueBox *box, QWidget *row);
    void ShowLutLinks(bool enabled);

    AppSession &m_session;
    Hooks m_hooks;
    std::unique_ptr<PanelActions> m_actions;
    SelectionView m_view;
    bool m_refreshing = false;

    QComboBox *m_preset = nullptr;
    SelectionCheckBox *m_video = nullptr;
    SelectionCheckBox *m_audio = nullptr;
    SelectionCheckBox *m_other = nullptr;
    SelectionCheckBox *m_hdr = nullptr;
    ChoiceList m_codecs, m_rateTabs, m_qualities, m_sizes, m_frameRates, m_audioModes, m_transforms;
    ChoiceList m_targets;
    QWidget *m_targetBlock = nullptr;
    CustomValueBox *m_target = nullptr;
    QPushButton *m_targetToggle = nullptr;
    QWidget *m_targetRow = nullptr;
    SelectionCheckBox *m_minSaving = nullptr;
    CustomValueBox *m_minSavingPercent = nullptr;
    QWidget *m_bitrateBlock = nullptr;
    QWidget *m_crfBlock = nullptr;
    CustomValueBox *m_bitrate = nullptr;
    CustomValueBox *m_crf = nullptr;
    CustomValueBox *m_frameRate = nullptr;
    CustomValueBox *m_audioBitrate = nullptr;
    QPushButton *m_bitrateToggle = nullptr;
    QPushButton *m_crfToggle = nullptr;
    QPushButton *m_frameRateToggle = nullptr;
    QWidget *m_bitrateRow = nullptr;
    QWidget *m_crfRow = nullptr;
    QWidget *m_frameRateRow = nullptr;
    QWidget *m_customAudioRow = nullptr;
    QComboBox *m_audioCodec = nullptr;
    QWidget *m_otherPanel = nullptr;
    LutRow *m_lut1 = nullptr;
    LutRow *m_lut2 = nullptr;
};

} // namespace tuk::ui
