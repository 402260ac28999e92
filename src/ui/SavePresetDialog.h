// The save-preset dialog: a name, the sections to carry, the output path with its live
// preview, the three switches; saving runs the checks in their order and shows the first
// failing one's message inside the dialog.
#pragma once

#include "app/PresetSaveRules.h"
#include "app/Workspace.h"
#include "ui/Dialog.h"

#include <QCoroTask>
#include <QDateTime>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tuk {
class AppSession;
}

namespace tuk::ui {

class SavePresetDialog : public Dialog
{
    Q_OBJECT

public:
    enum Answer { Saved = 1, Cancelled };

    // `source` is the task whose options the preset captures (the first editable selected one).
    SavePresetDialog(QWidget *owner, AppSession &session, Selection selection, JobPtr source);

private:
    PresetSaveChoices Choices() const;
    void ShowPreview();
    void OnReplaceClicked();
    void Save();

    AppSession &m_session;
    Selection m_selection;
    JobPtr m_source;
    QDateTime m_openedAt;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_video = nullptr;
    QCheckBox *m_audio = nullptr;
    QCheckBox *m_other = nullptr;
    QCheckBox *m_path = nullptr;
    QLineEdit *m_pathText = nullptr;
    QLabel *m_preview = nullptr;
    QCheckBox *m_overwrite = nullptr;
    QCheckBox *m_replace = nullptr;
    QCheckBox *m_checkFrames = nullptr;
    QLabel *m_error = nullptr;
};

// Opens the dialog when the selection can be edited; the workspace refreshes afterwards however
// it closes. Completes once the dialog is closed.
QCoro::Task<> ShowSavePresetAsync(QWidget *owner, AppSession &session, Selection selection);

} // namespace tuk::ui
