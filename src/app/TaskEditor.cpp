// One edit applied across a selection, and the choices that may be refused.
#include "app/TaskEditor.h"

#include <algorithm>

#include <QCoreApplication>

namespace tuk {

TaskEditor::TaskEditor(Workspace &workspace)
    : m_workspace(workspace)
{ }

void TaskEditor::Edit(const Selection &selection,
                      const std::function<void(EncodeOptions &)> &change)
{
    // While files are added, only tasks the adding holds back for its caller take edits (the
    // command line's options, applied to each task before a run may take it); the window's
    // edits wait for the adding to end.
    const RunFlags flags = m_workspace.Flags();
    // One task that is null, unprobed or not arriving refuses the whole edit, not just that task.
    if (flags.Adding
        && !std::all_of(selection.Tasks.cbegin(), selection.Tasks.cend(), [&](const JobPtr &job) {
               return job && job->Info() && flags.IsArriving(job.get());
           }))
        return;
    const JobList editable = m_workspace.EditableSelection(selection);
    QList<EncodeOptions> copies;
    copies.reserve(editable.size());
    // Clearing UserPresetId before the change means every edited task ends with no user preset
    // unless the change itself sets one.
    for (const JobPtr &job : editable) {
        EncodeOptions copy = job->Options();
        copy.UserPresetId.clear();
        change(copy);
        copies.append(std::move(copy));
    }
    // The corrections below run after the change and override it; their order matters.
    for (int i = 0; i < editable.size(); ++i) {
        MediaJob &job = *editable.at(i);
        EncodeOptions &copy = copies[i];
        const MediaInfo *info = job.Info() ? &*job.Info() : nullptr;
        // Copy on a probed source with no audio track falls back to Aac320. For example,
        // AudioCount 0 with Copy chosen gives Aac320, and the ArchiveHigh rule below then does not
        // apply, since it needs AudioCount > 0.
        if (copy.Audio && info && info->AudioCount <= 0 && copy.AudioMode == AudioMode::Copy)
            copy.AudioMode = AudioMode::Aac320;
        // With video on and ArchiveHigh, a source that has audio always gets Copy, whatever the
        // change chose.
        if (copy.Video && copy.Audio && copy.Preset == Preset::ArchiveHigh && info
            && info->AudioCount > 0)
            copy.AudioMode = AudioMode::Copy;
        // The frame check survives only for a video replacement of a probed source that has video;
        // every other case turns it off.
        if (!(copy.ReplaceSource && copy.Video && info && info->HasVideo))
            copy.CheckFrames = false;
        job.Edit(std::move(copy));
    }
    // This runs once after all tasks are edited, so it sees their corrected options.
    RememberEditedOptions(selection);
    m_workspace.RefreshSelection();
}

// These refusals mirror the corrections in Edit, so the choice is turned down with a status
// message instead of being silently rewritten. Unprobed tasks never count as lacking audio.
QString TaskEditor::AudioRefusal(const Selection &selection, AudioMode mode) const
{
    const JobList editable = m_workspace.EditableSelection(selection);
    if (mode == AudioMode::Copy
        && std::any_of(editable.cbegin(), editable.cend(),
                       [](const JobPtr &j) { return j->Info() && j->Info()->AudioCount <= 0; }))
        return QCoreApplication::translate("TaskEditor", "部分文件没有源音轨，无法直拷。");
    if (mode != AudioMode::Copy
        && std::any_of(editable.cbegin(), editable.cend(), [](const JobPtr &j) {
               return j->Options().Video && j->Options().Preset == Preset::ArchiveHigh;
           }))
        return QCoreApplication::translate("TaskEditor", "高档留档保留音频直拷，请先修改预设。");
    return {};
}

void TaskEditor::SetAudio(const Selection &selection, AudioMode mode)
{
    const QString refusal = AudioRefusal(selection, mode);
    if (!refusal.isEmpty()) {
        m_workspace.SetStatus(refusal);
        m_workspace.RefreshSelection();
        return;
    }
    Edit(selection, [mode](EncodeOptions &o) { o.AudioMode = mode; });
}

void TaskEditor::SetTransform(const Selection &selection, VideoTransform transform)
{
    const JobList &selected = selection.Tasks;
    // If every selected task already has this transform, choosing it again sets None for all;
    // otherwise all get it. An empty selection sets it. The check uses the whole selection, not
    // just the editable tasks.
    const bool allActive = !selected.isEmpty()
        && std::all_of(selected.cbegin(), selected.cend(), [transform](const JobPtr &j) {
               return j->Options().Transform == transform;
           });
    const VideoTransform value = allActive ? VideoTransform::None : transform;
    Edit(selection, [value](EncodeOptions &o) { o.Transform = value; });
}

// Returns the current task if it is editable, else the last editable task, else null.
JobPtr TaskEditor::PrimaryTask(const Selection &selection, const JobList &editable)
{
    if (selection.Current && editable.contains(selection.Current))
        return selection.Current;
    return editable.isEmpty() ? nullptr : editable.last();
}

// Only the primary task's options and its source's stream kinds are remembered, not those of every
// edited task.
void TaskEditor::RememberEditedOptions(const Selection &selection)
{
    const JobPtr primary = PrimaryTask(selection, m_workspace.EditableSelection(selection));
    if (primary)
        m_workspace.RememberEditedOptions(primary->Options(),
                                          SourceStreamKinds::Of(primary->Info()));
}

} // namespace tuk
