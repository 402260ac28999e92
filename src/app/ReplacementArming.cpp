// The confirmation and warnings around replacing source files.
#include "app/ReplacementArming.h"

#include "app/ReplacementDestinations.h"
#include "app/RunSettings.h"
#include "core/PathTemplates.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace tuk {

ReplacementArming::ReplacementArming(Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_editor(workspace)
{ }

// Unchecking clears replacement at once; checking arms only when the selection has editable tasks
// and none of the selected tasks already has a replaced source, otherwise it just refreshes the
// selection.
QCoro::Task<> ReplacementArming::ChangeReplacementAsync(Selection selection, bool checked)
{
    // Both this object and the workspace may go while a prompt is open.
    QPointer<ReplacementArming> self(this);
    QPointer<Workspace> workspace(&m_workspace);
    const JobList editable = m_workspace.EditableSelection(selection);
    m_workspace.RefreshSelection();
    if (!checked) {
        // Frame checking is cleared along with replacement, since arming below sets the two
        // together.
        m_editor.Edit(selection, [](EncodeOptions &o) {
            o.ReplaceSource = false;
            o.CheckFrames = false;
        });
        co_return;
    }
    const bool anyReplaced = std::any_of(selection.Tasks.cbegin(), selection.Tasks.cend(),
                                         [](const JobPtr &j) { return j->SourceReplaced(); });
    // If any selected task has already replaced its source, nothing is armed and no prompt is
    // shown.
    if (!editable.isEmpty() && !anyReplaced) {
        const bool yes = co_await ConfirmReplacementAsync(editable);
        // Either object may have gone while the dialog was open, and using a member then would
        // touch freed memory, so both are checked before going on.
        if (!self || !workspace)
            co_return;
        if (yes) {
            for (const JobPtr &job : editable) {
                // The editable list was taken before the prompt, so a task that was removed,
                // already replaced or started in the meantime is left as it is.
                if (!m_workspace.Tasks().Contains(job.get()) || job->SourceReplaced()
                    || m_workspace.IsActive(*job))
                    continue;
                EncodeOptions options = job->Options();
                options.ReplaceSource = true;
                // Frame checking is turned on only when probed info exists, shows video, and the
                // options encode video; without info it stays off.
                options.CheckFrames = job->Info() && job->Info()->HasVideo && options.Video;
                job->Edit(std::move(options));
            }
            m_editor.RememberEditedOptions(selection);
            // The container warning comes only after the tasks are armed, and only for extensions
            // not yet warned about by this object.
            co_await WarnSpecialReplacementExtensionsAsync(editable);
            if (!self || !workspace)
                co_return;
        }
    }
    m_workspace.RefreshSelection();
}

QCoro::Task<bool> ReplacementArming::ConfirmReplacementAsync(JobList tasks)
{
    // One yes per object's lifetime is enough: later arming skips the dialog.
    if (m_replacementConfirmed)
        co_return true;
    QPointer<ReplacementArming> self(this);
    ReplacementConfirmation confirmation;
    confirmation.Count = int(tasks.size());
    for (const JobPtr &job : std::as_const(tasks))
        confirmation.Paths.append(job->Path());
    confirmation.OtherFolders = OtherReplacementFolders(
        tasks, PathVariablesFrom(m_workspace.Settings()), QDateTime::currentDateTime());
    const bool yes = co_await m_workspace.Dialogs().ConfirmReplacementAsync(confirmation);
    // A no is never remembered, and a yes is remembered only while this object still exists.
    if (yes && self)
        m_replacementConfirmed = true;
    co_return yes;
}

QCoro::Task<> ReplacementArming::WarnSpecialReplacementExtensionsAsync(JobList tasks)
{
    QStringList extensions;
    for (const JobPtr &job : std::as_const(tasks)) {
        const QString extension = PathTemplates::ExtensionOf(job->Path());
        // Files with no extension or with a common container need no warning.
        if (extension.isEmpty() || PathTemplates::IsCommonReplacementContainer(job->Path()))
            continue;
        // Case-folding makes ".MKV" and ".mkv" count as one extension, while the message shows the
        // spelling of the first file found.
        const QString key = extension.toCaseFolded();
        if (m_warnedExtensions.contains(key))
            continue;
        m_warnedExtensions.insert(key);
        extensions.append(extension);
    }
    if (extensions.isEmpty())
        co_return;
    co_await m_workspace.Dialogs().ShowMessageAsync(
        QCoreApplication::translate("ReplacementArming", "特殊封装格式提醒"),
        QCoreApplication::translate("ReplacementArming", "以下扩展名不是常用的视频输出封装：")
            + extensions.join(QCoreApplication::translate("ReplacementArming", "、"))
            + QCoreApplication::translate(
                "ReplacementArming",
                "\n\n替换时会保持原文件名和扩展名，但视频、音频编码仍严格使用当前任务设置。"
                "若该封装不支持当前编码，FFmpeg会停止任务，原文件不会被删除。"));
}

} // namespace tuk
