// Output-path edits: keystrokes written straight into the tasks, templates and folders through
// the common edit path.
#include "app/OutputPathEditor.h"

namespace tuk {

namespace {

// Windows style joins with a backslash, every other style with a forward slash.
QChar SeparatorOf(PathStyle style)
{
    return style == PathStyle::Windows ? u'\\' : u'/';
}

} // namespace

QString TemplateInFolder(const QString &pathTemplate, const QString &folder, PathStyle style)
{
    const QChar separator = SeparatorOf(style);
    const QString display = PathTemplates::NormalizeForDisplay(pathTemplate, style);
    // When the template has no separator, lastIndexOf gives -1, so the +1 starts at 0 and the
    // whole display form is the file name. For example, "{name}.mp4" moved into "D:\out" gives
    // "D:\out\{name}.mp4".
    const QString fileName = display.mid(display.lastIndexOf(separator) + 1);
    QString joined = PathTemplates::NormalizeForDisplay(folder, style);
    // The separator is added only when missing, so a folder given as "/videos/" joins as
    // "/videos/x", not "/videos//x".
    if (!joined.endsWith(separator))
        joined += separator;
    return joined + fileName;
}

std::optional<EditorText> NormalizePathEditor(const QString &text, int caret, bool allowed,
                                              PathStyle style)
{
    // The multiple-paths marker stands for a mixed selection rather than a path, so it is never
    // rewritten.
    if (!allowed || text.isEmpty() || text == MultiplePathsMarker())
        return std::nullopt;
    const QString display = PathTemplates::NormalizeForDisplay(text, style);
    if (display == text)
        return std::nullopt;
    // The caret is clamped because the display form can be shorter: a caret at 12 in text that
    // becomes 10 characters long lands at 10.
    return EditorText {display, std::min(caret, int(display.size()))};
}

OutputPathEditor::OutputPathEditor(Workspace &workspace, TaskEditor &editor)
    : m_workspace(workspace)
    , m_editor(editor)
{ }

bool OutputPathEditor::TextChanged(const Selection &selection, const QString &text, bool refreshing)
{
    // A refresh, an unchanged text (the one put there by Shown or the last edit) and the marker
    // all return false with no task touched.
    if (refreshing || !m_workspace.IsEditable(selection) || text == m_lastPathText
        || text == MultiplePathsMarker())
        return false;
    // Recorded before the writes, so a repeat of the same text is ignored.
    m_lastPathText = text;
    for (const JobPtr &job : m_workspace.EditableSelection(selection)) {
        EncodeOptions options = job->Options();
        // Besides setting the template, each task's user preset id is cleared.
        options.UserPresetId.clear();
        options.OutputTemplate = text;
        job->Edit(std::move(options));
    }
    // The tasks are written directly here rather than through m_editor.Edit, so the editor is told
    // about the edit afterwards.
    m_editor.RememberEditedOptions(selection);
    return true;
}

void OutputPathEditor::ChooseTemplate(const Selection &selection, const QString &pathTemplate)
{
    m_editor.Edit(selection, [pathTemplate](EncodeOptions &o) { o.OutputTemplate = pathTemplate; });
}

void OutputPathEditor::PickFolder(const Selection &selection, const QString &folder)
{
    if (folder.isEmpty())
        return;
    // The lambda runs per task, so each task joins the folder with its own template's file-name
    // part, using the native path style.
    m_editor.Edit(selection, [folder](EncodeOptions &o) {
        o.OutputTemplate = TemplateInFolder(o.OutputTemplate, folder);
    });
}

} // namespace tuk
