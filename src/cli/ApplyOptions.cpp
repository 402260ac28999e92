// The run-style options applied through the window's edit rules.
#include "cli/ApplyOptions.h"

#include "app/FileAdder.h"
#include "app/UserPresetApply.h"
#include "platform/TukError.h"
#include "storage/UserPresetOptions.h"

#include <QCoreApplication>

#include <exception>
#include <memory>

namespace tuk::cli {

namespace {

bool WantsFrames(const CliOptions &options)
{
    return std::any_of(options.Edits.cbegin(), options.Edits.cend(), [](const OptionEdit &e) {
        return e.Option == QStringLiteral("--check-frames");
    });
}

// What every option but the preset and the replacement changes, in the order given.
void ApplyEdits(CliSession &session, const CliOptions &options, const Selection &all)
{
    AppSession &app = session.App();
    Workspace &workspace = app.Workspace();
    TaskEditor &editor = app.Editor();
    for (const OptionEdit &edit : options.Edits)
        editor.Edit(all, edit.Change);
    if (WantsFrames(options) && !options.ReplaceSource) {
        // Only a user preset that replaces the source can have armed the replacement.
        const JobList editable = workspace.EditableSelection(all);
        if (std::any_of(editable.cbegin(), editable.cend(),
                        [](const JobPtr &j) { return !j->Options().ReplaceSource; }))
            throw UsageError(FrameCheckRefusal());
    }

    if (options.Audio) {
        editor.Edit(all, [](EncodeOptions &o) { o.Audio = true; });
        const QString refusal = editor.AudioRefusal(all, *options.Audio);
        if (!refusal.isEmpty())
            throw UsageError(refusal);
        editor.SetAudio(all, *options.Audio);
    }
    if (options.Transform) {
        const VideoTransform transform = *options.Transform;
        editor.Edit(all, [transform](EncodeOptions &o) { o.Transform = transform; });
    }
    for (const auto &[lut, first] :
         {std::pair {&options.Lut1, true}, std::pair {&options.Lut2, false}}) {
        if (!*lut)
            continue;
        const LutChoice choice = **lut;
        // This run's table, never saved.
        AppSettings settings = app.Settings();
        (first ? settings.Lut1 : settings.Lut2) = choice.Path;
        app.UseUnsavedSettings(settings);
        // A copy: clang 14 cannot capture a structured binding.
        const bool isFirst = first;
        editor.Edit(all, [choice, isFirst](EncodeOptions &o) {
            (isFirst ? o.LoadLut1 : o.LoadLut2) = true;
            if (choice.Strength)
                (isFirst ? o.Lut1Strength : o.Lut2Strength) = *choice.Strength;
        });
    }
}

// The user preset --user-preset names: the last of several of one name, as the chooser would
// list it last; -1 when there is none of that name.
qsizetype UserPresetIndex(const QList<LoadedUserPreset> &presets, const CliOptions &options)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < presets.size(); ++i)
        if (presets.at(i).Value.Name == options.UserPreset.trimmed())
            index = i;
    return index;
}

// How a coroutine its caller does not wait for ended.
struct Finished
{
    bool Done = false;
    std::exception_ptr Error;
};

QCoro::Task<> AwaitInto(QCoro::Task<> task, std::shared_ptr<Finished> finished)
{
    try {
        co_await task;
    } catch (...) {
        finished->Error = std::current_exception();
    }
    finished->Done = true;
}

} // namespace

bool AppliesToEachArrivingTask(CliSession &session, const CliOptions &options)
{
    bool replaces = options.ReplaceSource;
    if (!options.UserPreset.isEmpty()) {
        const QList<LoadedUserPreset> &presets = session.App().UserPresets();
        const qsizetype index = UserPresetIndex(presets, options);
        // An unknown preset is refused once every file is listed, as before any ran.
        if (index < 0)
            return false;
        const UserPresetFile &preset = presets.at(index).Value;
        replaces = replaces || (preset.Sections && preset.Sections->ReplaceSource.value_or(false));
    }
    // The replacement's one question names how many tasks it arms, the first of them and the
    // folders their outputs go to: it can only be asked once every file is probed, and no file
    // may run before it is answered. --yes answers it before the first probe.
    return !replaces || options.Yes;
}

void ApplyToArrivingTask(CliSession &session, const CliOptions &options, const JobPtr &task)
{
    Q_ASSERT(AppliesToEachArrivingTask(session, options));
    // Nothing here waits: the terminal answers each question before its coroutine returns, and
    // --yes has answered the replacement's. So the task's options are in place before a run may
    // take it; one that could not be is not run.
    const auto finished = std::make_shared<Finished>();
    const QCoro::Task<> applying = AwaitInto(ApplyOptionsAsync(session, options, {task}), finished);
    if (!finished->Done)
        throw TukError::invalidOperation(QCoreApplication::translate(
            "ApplyOptions", "选项未能在任务开始前应用完，没有执行该任务。"));
    if (finished->Error)
        std::rethrow_exception(finished->Error);
}

QString TemplateForArrivingTasks(CliSession &session, const CliOptions &options)
{
    AppSession &app = session.App();
    EncodeOptions carrier;
    carrier.OutputTemplate = app.Adder().TemplateForNewFile();
    if (options.BuiltInPreset) {
        carrier.ApplyPreset(*options.BuiltInPreset);
    } else if (!options.UserPreset.isEmpty()) {
        const qsizetype index = UserPresetIndex(app.UserPresets(), options);
        if (index >= 0 && app.UserPresets().at(index).Value.Sections)
            UserPresetOptions::ApplyCompatible(*app.UserPresets().at(index).Value.Sections,
                                               carrier);
    }
    for (const OptionEdit &edit : options.Edits)
        edit.Change(carrier);
    return carrier.OutputTemplate;
}

QCoro::Task<> ApplyOptionsAsync(CliSession &session, const CliOptions &options)
{
    return ApplyOptionsAsync(session, options, session.App().Workspace().Tasks().Jobs());
}

QCoro::Task<> ApplyOptionsAsync(CliSession &session, const CliOptions &options, JobList tasks)
{
    AppSession &app = session.App();
    Workspace &workspace = app.Workspace();
    TaskEditor &editor = app.Editor();
    ReplacementArming &arming = app.Arming();
    TerminalPrompts &prompts = session.Dialogs();
    const Selection all {tasks, nullptr};
    if (tasks.isEmpty())
        co_return;

    if (options.BuiltInPreset) {
        const Preset preset = *options.BuiltInPreset;
        editor.Edit(all, [preset](EncodeOptions &o) { o.ApplyPreset(preset); });
    } else if (!options.UserPreset.isEmpty()) {
        const QList<LoadedUserPreset> presets = app.UserPresets();
        const qsizetype index = UserPresetIndex(presets, options);
        if (index < 0)
            throw UsageError(QCoreApplication::translate("ApplyOptions", "找不到用户预设：")
                             + options.UserPreset);
        const UserPresetApplied applied
            = co_await ApplyUserPresetAsync(workspace, editor, arming, all, presets, int(index));
        if (applied == UserPresetApplied::Declined)
            throw UsageError(
                prompts.ConfirmationUnavailable()
                    ? QCoreApplication::translate(
                        "ApplyOptions", "该预设会替换原文件：请在终端上确认，或加 --yes 确认。")
                    : QCoreApplication::translate("ApplyOptions",
                                                  "未确认替换原文件，没有执行任何任务。"));
    }

    ApplyEdits(session, options, all);
    if (options.ReplaceSource) {
        co_await arming.ChangeReplacementAsync(all, true);
        const JobList editable = workspace.EditableSelection(all);
        const bool armed = std::all_of(editable.cbegin(), editable.cend(),
                                       [](const JobPtr &j) { return j->Options().ReplaceSource; });
        if (!armed)
            throw UsageError(
                prompts.ConfirmationUnavailable()
                    ? QCoreApplication::translate(
                        "ApplyOptions", "替换原文件需要确认：请在终端上运行，或加 --yes 确认。")
                    : QCoreApplication::translate("ApplyOptions",
                                                  "未确认替换原文件，没有执行任何任务。"));
        // An explicit --check-frames given with --replace-source stays on for video tasks.
        if (WantsFrames(options))
            editor.Edit(all, [](EncodeOptions &o) { o.CheckFrames = true; });
    }
}

} // namespace tuk::cli
