// The save-preset checks, preview and save.
#include "app/PresetSaveRules.h"

#include "platform/TukError.h"
#include "storage/UserPresetOptions.h"
#include "storage/UserPresetStore.h"

#include <QCoreApplication>

namespace tuk {

PresetSaveChoices PresetSaveChoices::InitialFor(const EncodeOptions &options, PathStyle style)
{
    PresetSaveChoices choices;
    // The path text starts in display form for the given style.
    choices.PathText = PathTemplates::NormalizeForDisplay(options.OutputTemplate, style);
    choices.Overwrite = options.Overwrite;
    choices.ReplaceSource = options.ReplaceSource;
    // The frame check starts on only when replacing the source is on too, matching
    // CheckFramesEnabled.
    choices.CheckFrames = options.ReplaceSource && options.CheckFrames;
    return choices;
}

void PresetSaveChoices::SetReplaceSource(bool on)
{
    ReplaceSource = on;
    // Turning replace on leaves CheckFrames as it was, so it has to be checked again by hand.
    if (!on)
        CheckFrames = false;
}

JobPtr PresetSaveSource(const Workspace &workspace, const Selection &selection)
{
    // An uneditable selection gives null; otherwise the first task of the editable selection is
    // used.
    if (!workspace.IsEditable(selection))
        return nullptr;
    return workspace.EditableSelection(selection).first();
}

PresetPathPreview DescribePresetPath(const MediaJob &task, const PresetSaveChoices &choices,
                                     const PathVariables &variables, const QDateTime &openedAt,
                                     PathStyle style)
{
    const QString prefix = QCoreApplication::translate("PresetSaveRules", "完整路径：");
    // An unchosen path is reported before an unprobed task; both cases leave the tool tip empty.
    if (!choices.Path)
        return {prefix + QCoreApplication::translate("PresetSaveRules", "未包含导出路径"), {}};
    if (!task.Info())
        return {prefix + QCoreApplication::translate("PresetSaveRules", "媒体尚未探测"), {}};
    // A copy of the task's options gets the dialog's path and switches, so the preview shows what
    // the preset would produce without touching the task.
    EncodeOptions options = task.Options();
    options.OutputTemplate = choices.PathText;
    options.Overwrite = choices.Overwrite;
    options.ReplaceSource = choices.ReplaceSource;
    options.CheckFrames = choices.CheckFrames;
    QString result;
    // An expansion error becomes both the preview text and its tool tip instead of propagating.
    try {
        result = PathTemplates::Expand(*task.Info(), options, variables, openedAt, {}, style);
    } catch (const TukError &error) {
        result = error.message();
    }
    return {prefix + result, result};
}

QString PresetNameRefusal(const QString &name)
{
    // The name is trimmed before the length check: "  a  " counts as 1 character, and an all-space
    // name fails.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 80)
        return QCoreApplication::translate("PresetSaveRules", "预设名称长度必须为 1～80 个字符。");
    QStringList reserved;
    // The reserved list holds every built-in preset's display name plus "（自定义）", and it is
    // compared without regard to case.
    for (Preset preset : AllPresets)
        reserved << PresetDisplayName(preset);
    reserved << QCoreApplication::translate("PresetSaveRules", "（自定义）");
    if (reserved.contains(trimmed, Qt::CaseInsensitive))
        return QCoreApplication::translate("PresetSaveRules",
                                           "该名称由软件内置预设使用，请换一个名称。");
    return {};
}

QString PresetSaveRefusal(const PresetSaveChoices &choices, PathStyle style)
{
    // The checks run in order: the name, then at least one section, then a non-empty path only
    // when the path is included.
    if (const QString refusal = PresetNameRefusal(choices.Name); !refusal.isEmpty())
        return refusal;
    if (!choices.Video && !choices.Audio && !choices.Other && !choices.Path)
        return QCoreApplication::translate("PresetSaveRules", "请至少选择一项预设范围。");
    // The path is tested in trimmed display form, so text that is only whitespace is refused.
    if (choices.Path
        && PathTemplates::NormalizeForDisplay(choices.PathText, style).trimmed().isEmpty())
        return QCoreApplication::translate("PresetSaveRules", "导出路径不能为空。");
    return {};
}

UserPresetFile CapturePresetChoices(const PresetSaveChoices &choices, const EncodeOptions &options,
                                    PathStyle style)
{
    // A null path tells CapturePreset that the preset carries no output path.
    const std::optional<QString> path = choices.Path
        ? std::optional(PathTemplates::NormalizeForDisplay(choices.PathText, style))
        : std::nullopt;
    // The name is saved trimmed, just as it was checked.
    return UserPresetOptions::CapturePreset(choices.Name.trimmed(), options, choices.Video,
                                            choices.Audio, choices.Other, path, choices.Overwrite,
                                            choices.ReplaceSource, choices.CheckFrames);
}

LoadedUserPreset SaveUserPreset(Workspace &workspace, const Selection &selection,
                                const UserPresetStore &store, const PresetSaveChoices &choices,
                                const EncodeOptions &options, PathStyle style)
{
    // A refusal is thrown as an invalid operation before anything is written.
    if (const QString refusal = PresetSaveRefusal(choices, style); !refusal.isEmpty())
        throw TukError::invalidOperation(refusal);
    // If the store's save throws, no task is marked and the status line is left unchanged.
    const LoadedUserPreset saved = store.Save(CapturePresetChoices(choices, options, style));
    // Each editable selected task is marked with the saved file's path.
    for (const JobPtr &job : workspace.EditableSelection(selection))
        job->SetUserPreset(saved.Path);
    workspace.SetStatus(QCoreApplication::translate("PresetSaveRules", "已保存预设：")
                        + saved.Value.Name);
    return saved;
}

} // namespace tuk
