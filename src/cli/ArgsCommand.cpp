// "args": the ffmpeg arguments one encode of the file would run, with the target before
// numbering as its output.
#include "app/Background.h"
#include "app/RunSettings.h"
#include "cli/ApplyOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/TemplateCheck.h"
#include "cli/WaitFor.h"
#include "core/EncoderArguments.h"
#include "core/EncoderChoice.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QFileInfo>

namespace tuk::cli {

namespace {

QCoro::Task<int> ArgsAsync(const CliOptions &options, Console &console, CliSession &session)
{
    // The same checks as ArgsCommand, repeated for a caller that reaches the coroutine directly.
    if (options.Files.size() != 1)
        throw UsageError(
            QCoreApplication::translate("ArgsCommand", "args 需要且只能给出一个文件。"));
    if (!QFileInfo(options.Files.first()).isFile())
        throw UsageError(QCoreApplication::translate("ArgsCommand", "文件不存在：")
                         + options.Files.first());
    const QString ffmpeg = session.Ffmpeg();
    FileAdder &adder = session.App().Adder();
    // The file is added through FileAdder, so it gets the same probe and starting options as in
    // the window. Only the first task added is used.
    const JobList added = co_await adder.AddFilesAsync(options.Files);
    const JobPtr job = added.value(0);
    // A missing task or one without media info is a probe failure. It prints the task's error, if
    // any, and ends with exit code 1 rather than throwing.
    if (!job || !job->Info()) {
        console.Err(QCoreApplication::translate("ArgsCommand", "探测失败：")
                    + (job ? job->Error() : QString()));
        co_return 1;
    }
    std::optional<TrialRange> trial;
    if (options.Trial)
        trial = TrialRange {options.Trial->first, options.Trial->second};
    // The options are applied to every listed task, which here is the one just added.
    co_await ApplyOptionsAsync(session, options);

    const MediaInfo info = *job->Info();
    EncodeOptions encodeOptions = job->Options();
    // A trial encode never replaces the source, checks frames or overwrites. The printed arguments
    // reflect that, whatever the options asked for.
    if (trial) {
        encodeOptions.ReplaceSource = false;
        encodeOptions.CheckFrames = false;
        encodeOptions.Overwrite = false;
    }
    QString encoder = options.Encoder;
    if (encoder.isEmpty()) {
        // Without --encoder, the encoder is chosen with a fresh test cache on a background task.
        // The lambda captures ffmpeg and the options by value.
        auto choose = [ffmpeg, encodeOptions] {
            EncoderService::EncoderTestCache cache;
            return EncoderService::ChooseEncoder(ffmpeg, encodeOptions, cache, {});
        };
        QCoro::Task<EncoderService::EncoderChoice> choosing = RunInBackground(std::move(choose));
        const EncoderService::EncoderChoice chosen = co_await choosing;
        encoder = chosen.Encoder;
    }
    // The template is expanded with the current time and the chosen encoder. This gives the target
    // before any numbering.
    QString target
        = PathTemplates::Expand(info, encodeOptions, PathVariablesFrom(session.Settings()),
                                QDateTime::currentDateTime(), encoder);
    if (trial)
        target = PathTemplates::InsertBeforeExtension(
            target, QCoreApplication::translate("ArgsCommand", " (试压)"));
    QStringList arguments;
    try {
        arguments = EncoderService::BuildArguments(info, encodeOptions, encoder, target,
                                                   LutFilesFrom(session.Settings()), trial);
    } catch (const TukError &e) {
        // Options or a trial segment the encode would refuse: nothing would run.
        if (e.kind() == TukError::Kind::InvalidOperation)
            throw UsageError(e.message());
        throw;
    }
    if (options.Json) {
        // JSON mode prints the whole argument list as one array line; otherwise each argument goes
        // on its own line.
        console.Out(JsonLine::Array(arguments));
    } else {
        for (const QString &argument : arguments)
            console.Out(argument);
    }
    co_return 0;
}

} // namespace

int ArgsCommand(const CliOptions &options, Console &console)
{
    if (options.Files.size() != 1)
        throw UsageError(
            QCoreApplication::translate("ArgsCommand", "args 需要且只能给出一个文件。"));
    if (!QFileInfo(options.Files.first()).isFile())
        throw UsageError(QCoreApplication::translate("ArgsCommand", "文件不存在：")
                         + options.Files.first());
    // The file is checked before the session is built. Both tool paths and the output template are
    // resolved before the coroutine starts, and WaitForExitCode blocks until it returns.
    CliSession session(options, console);
    session.Ffmpeg();
    session.Ffprobe();
    CheckTemplate(options, session.Settings(), options.Files.first());
    return WaitForExitCode(ArgsAsync(options, console, session));
}

} // namespace tuk::cli
