// "presets": lists the user presets; with --save-preset NAME saves the run-style options as one.
#include "app/PresetSaveRules.h"
#include "app/Workspace.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/TerminalText.h"
#include "cli/WaitFor.h"
#include "platform/TukError.h"
#include "storage/UserPresetStore.h"

#include <QCoreApplication>
#include <QCoroTask>

namespace tuk::cli {

namespace {

QCoro::Task<int> SaveAsync(const CliOptions &options, Console &console, CliSession &session)
{
    Workspace &workspace = session.App().Workspace();
    // A task without media facts carries the options; the edit rules apply as in the window.
    auto carrier = std::make_shared<MediaJob>(QStringLiteral("preset"));
    EncodeOptions carried;
    // The quality mode starts from the PreferCrf setting before the command-line options are
    // applied, so an explicit option can still override it.
    carried.SetQualityMode(session.Settings().PreferCrf);
    carrier->Edit(std::move(carried));
    // The carrier is put into the workspace's task list before ApplyOptionsAsync runs, so the
    // option edits reach it; its options are read back afterwards.
    workspace.Tasks().Append(carrier);
    co_await ApplyOptionsAsync(session, options);
    const EncodeOptions &o = carrier->Options();
    // The dialog's choices: every section, the path only when a template was given.
    PresetSaveChoices choices = PresetSaveChoices::InitialFor(o);
    choices.Name = options.SavePreset;
    // The path is saved only when --template was among the edits, matched by the option's text.
    choices.Path
        = std::any_of(options.Edits.cbegin(), options.Edits.cend(),
                      [](const OptionEdit &e) { return e.Option == QStringLiteral("--template"); });
    // The preset is saved from the task list together with the carrier, into a store opened on the
    // app's preset directory, using the dialog's rules.
    const LoadedUserPreset saved
        = SaveUserPreset(workspace, {workspace.Tasks().Jobs(), carrier},
                         UserPresetStore(session.App().PresetDirectory()), choices, o);
    // The presets are reloaded so the session's list includes the preset just saved.
    session.App().ReloadUserPresets();
    console.Out(QCoreApplication::translate("PresetsCommand", "已保存预设：")
                + TerminalText(saved.Value.Name) + QStringLiteral("  ") + TerminalText(saved.Path));
    co_return 0;
}

} // namespace

int PresetsCommand(const CliOptions &options, Console &console)
{
    CliSession session(options, console);
    // WaitForExitCode blocks until the save coroutine has finished and returns its code.
    if (!options.SavePreset.isEmpty())
        return WaitForExitCode(SaveAsync(options, console, session));
    // Without --save-preset, a parameter option is refused rather than silently ignored.
    if (options.ChangesOptions())
        throw UsageError(
            QCoreApplication::translate("PresetsCommand", "参数选项需与 --save-preset 一起使用。"));
    const QList<LoadedUserPreset> presets = session.App().UserPresets();
    for (const LoadedUserPreset &preset : presets) {
        if (options.Json)
            console.Out(JsonLine().Add("Name", preset.Value.Name).Add("Path", preset.Path).Text());
        else
            console.Out(TerminalText(preset.Value.Name) + QStringLiteral("  ")
                        + TerminalText(preset.Path));
    }
    // The empty-list message is printed only in text mode; in JSON mode an empty list prints no
    // lines at all.
    if (presets.isEmpty() && !options.Json)
        console.Out(QCoreApplication::translate("PresetsCommand", "没有用户预设。"));
    return 0;
}

} // namespace tuk::cli
