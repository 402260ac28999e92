// The save-preset dialog.
#include "ui/SavePresetDialog.h"
#include "ui/PlainToolTip.h"

#include "app/AppSession.h"
#include "app/RunSettings.h"
#include "platform/TukError.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Stack.h"
#include "ui/WrapText.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// A plain two-state check box that uses its visible text as its accessible name.
QCheckBox *Box(const QString &name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(name);
    box->setAccessibleName(text);
    box->setChecked(checked);
    return box;
}

} // namespace

// The opening time is captured once, and each preview uses it, so redrawing gives the same date
// and time values for as long as the dialog is open.
SavePresetDialog::SavePresetDialog(QWidget *owner, AppSession &session, Selection selection,
                                   JobPtr source)
    : Dialog(owner, tr("保存压缩预设"), 560, 620)
    , m_session(session)
    , m_selection(std::move(selection))
    , m_source(std::move(source))
    , m_openedAt(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("save-preset-dialog"));
    // Dereferences m_source, so the source task must not be null; ShowSavePresetAsync returns
    // before construction when it is.
    const PresetSaveChoices initial = PresetSaveChoices::InitialFor(m_source->Options());

    auto *content = new QWidget;
    QVBoxLayout *stack = VerticalStack(content, 12, 24);
    stack->addWidget(Heading(tr("保存压缩预设"), true));

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("preset-name"));
    m_name->setAccessibleName(tr("预设名称"));
    m_name->setPlaceholderText(tr("预设名称"));
    AddClass(m_name, QStringLiteral("tall"));
    stack->addWidget(Row(tr("预设名称"), m_name));

    m_video = Box(QStringLiteral("preset-video"), tr("导出视频参数"), initial.Video);
    m_audio = Box(QStringLiteral("preset-audio"), tr("导出音频参数"), initial.Audio);
    m_other = Box(QStringLiteral("preset-other"), tr("其他配置"), initial.Other);
    stack->addWidget(m_video);
    stack->addWidget(m_audio);
    stack->addWidget(m_other);

    auto *separator = new QFrame;
    separator->setObjectName(QStringLiteral("preset-path-separator"));
    AddClass(separator, QStringLiteral("preset-separator"));
    separator->setFixedHeight(1);
    auto *separatorBox = new QWidget;
    auto *separatorLayout = new QVBoxLayout(separatorBox);
    separatorLayout->setContentsMargins(0, 4, 0, 4);
    separatorLayout->addWidget(separator);
    stack->addWidget(separatorBox);

    auto *pathRow = new QWidget;
    QGridLayout *pathGrid = Grid(QStringLiteral("112,*"));
    pathRow->setLayout(pathGrid);
    m_path = Box(QStringLiteral("preset-path"), tr("导出路径"), initial.Path);
    m_pathText = new QLineEdit(initial.PathText);
    m_pathText->setObjectName(QStringLiteral("preset-path-input"));
    m_pathText->setAccessibleName(tr("导出路径"));
    AddClass(m_pathText, QStringLiteral("tall"));
    // Cursor at 0 so a long path shows its beginning rather than its end.
    m_pathText->setCursorPosition(0);
    pathGrid->addWidget(m_path, 0, 0);
    pathGrid->addWidget(m_pathText, 0, 1);
    stack->addWidget(pathRow);

    m_preview = SingleLineText(QString(), 12, colors::Muted);
    m_preview->setObjectName(QStringLiteral("preset-path-preview"));
    // The left margin of 112 matches the first column of the "112,*" grid, lining the preview up
    // under the path field.
    m_preview->setContentsMargins(112, 0, 0, 0);
    stack->addWidget(m_preview);

    auto *switches = new QWidget;
    auto *switchRow = new QHBoxLayout(switches);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(16);
    m_overwrite = Box(QStringLiteral("preset-overwrite"), tr("覆盖同名文件"), initial.Overwrite);
    m_replace = Box(QStringLiteral("preset-replace"), tr("替换原文件"), initial.ReplaceSource);
    m_checkFrames = Box(QStringLiteral("preset-check-frames"), tr("画面检查"), initial.CheckFrames);
    // Whether frame checking can be toggled comes from the initial choices; OnReplaceClicked
    // updates it later.
    m_checkFrames->setEnabled(initial.CheckFramesEnabled());
    switchRow->addWidget(m_overwrite);
    switchRow->addWidget(m_replace);
    switchRow->addWidget(m_checkFrames);
    switchRow->addStretch(1);
    stack->addWidget(switches);

    m_error = Text(QString(), 12, colors::Danger);
    m_error->setObjectName(QStringLiteral("preset-error"));
    // Hidden until Save catches an error.
    m_error->setVisible(false);
    stack->addWidget(m_error);
    stack->addStretch(1);

    GlyphButton *cancel = AnswerButton(tr("取消"), Cancelled);
    GlyphButton *save = Button(tr("保存预设"));
    save->setAccessibleName(tr("保存预设"));
    AddClass(save, QStringLiteral("primary"));
    // As the default button, Save is triggered by Enter, for example in the name field.
    save->setDefault(true);
    // Save is a plain button rather than an answer button, so the dialog closes only once saving
    // succeeds.
    connect(save, &QPushButton::clicked, this, &SavePresetDialog::Save);
    SetBody(content, {cancel, save});

    // Editing the path or toggling its box redraws the preview and enables or disables the path
    // field.
    connect(m_pathText, &QLineEdit::textChanged, this, &SavePresetDialog::ShowPreview);
    connect(m_path, &QCheckBox::clicked, this, &SavePresetDialog::ShowPreview);
    // Clicks on "替换原文件" go through OnReplaceClicked, which may change the frame-check box before
    // the preview is redrawn.
    connect(m_replace, &QCheckBox::clicked, this, &SavePresetDialog::OnReplaceClicked);
    // Run once here so the path field's enabled state and the preview match the initial choices
    // before any edit.
    ShowPreview();
}

// Read fresh from the widgets on every call, so the preview, the replace rule and saving all see
// what is on screen at that moment.
PresetSaveChoices SavePresetDialog::Choices() const
{
    PresetSaveChoices choices;
    choices.Name = m_name->text();
    choices.Video = m_video->isChecked();
    choices.Audio = m_audio->isChecked();
    choices.Other = m_other->isChecked();
    choices.Path = m_path->isChecked();
    choices.PathText = m_pathText->text();
    choices.Overwrite = m_overwrite->isChecked();
    choices.ReplaceSource = m_replace->isChecked();
    choices.CheckFrames = m_checkFrames->isChecked();
    return choices;
}

void SavePresetDialog::ShowPreview()
{
    const PresetSaveChoices choices = Choices();
    m_pathText->setEnabled(choices.PathTextEnabled());
    const PresetPathPreview preview = DescribePresetPath(
        *m_source, choices, PathVariablesFrom(m_session.Settings()), m_openedAt);
    m_preview->setText(preview.Text);
    // The tool tip is built from paths, so it goes through SetPlainToolTip.
    SetPlainToolTip(m_preview, preview.ToolTip);
}

void SavePresetDialog::OnReplaceClicked()
{
    PresetSaveChoices choices = Choices();
    // The rule is applied to a copy of the choices, and the frame-check box then takes both its
    // enabled and checked state from the result, keeping the widget in step with the rule before
    // the preview runs.
    choices.SetReplaceSource(m_replace->isChecked());
    m_checkFrames->setEnabled(choices.CheckFramesEnabled());
    m_checkFrames->setChecked(choices.CheckFrames);
    ShowPreview();
}

void SavePresetDialog::Save()
{
    try {
        // Only TukError is caught here: its message stays visible in the dialog, which stays open
        // for another try.
        m_session.SaveUserPreset(m_selection, Choices(), m_source->Options());
    } catch (const TukError &error) {
        m_error->setText(error.message());
        m_error->setVisible(true);
        return;
    }
    // Reached only after SaveUserPreset returned without throwing.
    done(Saved);
}

QCoro::Task<> ShowSavePresetAsync(QWidget *owner, AppSession &session, Selection selection)
{
    // With no task to capture options from, no dialog is opened.
    const JobPtr source = PresetSaveSource(session.Workspace(), selection);
    if (!source)
        co_return;
    // Guarded so the refresh is skipped if the workspace is destroyed while the dialog is open.
    QPointer<Workspace> workspace(&session.Workspace());
    // Named: a temporary converted into the coroutine's parameter is not safe with GCC 12.
    const QPointer<Dialog> dialog
        = new SavePresetDialog(owner, session, std::move(selection), source);
    co_await ShowDialogAsync(dialog);
    // Runs for a saved and a cancelled dialog alike.
    if (workspace)
        workspace->RefreshSelection();
}

} // namespace tuk::ui
