// Editing the output path of the selected tasks: every keystroke in the output-path field, a
// template chosen from the popup, a picked folder, and the display-form rewrite on Enter.
#pragma once

#include "app/OutputBarView.h"
#include "app/TaskEditor.h"
#include "app/Workspace.h"
#include "core/PathTemplates.h"

#include <QString>

#include <optional>

namespace tuk {

// `pathTemplate` moved into `folder`: the folder joined with the template's file-name part
// (after the last separator of its display form), so the naming pattern stays.
QString TemplateInFolder(const QString &pathTemplate, const QString &folder,
                         PathStyle style = PathTemplates::NativeStyle());

struct EditorText
{
    QString Text;
    int Caret = 0;
    friend bool operator==(const EditorText &, const EditorText &) = default;
};

// The output-path field's text in display form, on Enter or when the field loses the focus;
// the caret stays where it was when the new text is long enough. Empty when nothing changes:
// `allowed` is false (a refresh is in progress or the selection cannot be edited), the text is
// empty or "{多个路径}", or it already is in display form.
std::optional<EditorText> NormalizePathEditor(const QString &text, int caret, bool allowed,
                                              PathStyle style = PathTemplates::NativeStyle());

class OutputPathEditor
{
public:
    OutputPathEditor(Workspace &workspace, TaskEditor &editor);

    // The text the field shows or last applied; re-showing it is not an edit.
    QString LastPathText() const { return m_lastPathText; }
    // A refresh put `view` into the field.
    void Shown(const PathFieldView &view) { m_lastPathText = view.Text; }

    // A change of the field's text. Writes the text as the template of every editable selected
    // task (no validation: the preview shows errors) and returns true; the caller then updates
    // the preview. Returns false for a change that is not an edit.
    bool TextChanged(const Selection &selection, const QString &text, bool refreshing);
    // A template chosen in the popup.
    void ChooseTemplate(const Selection &selection, const QString &pathTemplate);
    // A folder chosen with the folder picker: each task keeps its own file-name pattern.
    void PickFolder(const Selection &selection, const QString &folder);

private:
    Workspace &m_workspace;
    TaskEditor &m_editor;
    QString m_lastPathText;
};

} // namespace tuk
