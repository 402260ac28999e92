// Expanding the run's template for two stand-in sources.
#include "cli/TemplateCheck.h"

#include "app/RunSettings.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace tuk::cli {

namespace {

// The refusal of the template for one stand-in, or empty when it expands.
QString Refusal(const CliOptions &cli, const AppSettings &settings, const QString &folder,
                bool video)
{
    // The sample media is a file in the folder of the first file: clip.mp4 at 1920×1080 for video,
    // or clip.m4a at 0×0 for audio. Each has one audio stream and a 10 s duration.
    MediaInfo media;
    media.Path = folder + (video ? QStringLiteral("/clip.mp4") : QStringLiteral("/clip.m4a"));
    media.HasVideo = video;
    media.AudioCount = 1;
    media.Width = video ? 1920 : 0;
    media.Height = video ? 1080 : 0;
    media.Duration = 10;
    // The options a new file of this kind gets, then the command line's edits in its order.
    EncodeOptions options;
    options.Video = video;
    options.Audio = true;
    // The order matters. The quality mode comes from settings, then the built-in preset is
    // applied, then each edit in command-line order, so an edit overrides the preset. A given
    // --audio then forces audio on.
    options.SetQualityMode(settings.PreferCrf);
    if (cli.BuiltInPreset)
        options.ApplyPreset(*cli.BuiltInPreset);
    for (const OptionEdit &edit : cli.Edits)
        edit.Change(options);
    if (cli.Audio) {
        options.Audio = true;
        options.AudioMode = *cli.Audio;
    }
    options.ReplaceSource = cli.ReplaceSource;
    // Only an InvalidOperation error counts as a refusal. Other TukError kinds give an empty
    // result here, and other exception types propagate.
    try {
        PathTemplates::Expand(media, options, PathVariablesFrom(settings),
                              QDateTime::currentDateTime());
    } catch (const TukError &e) {
        if (e.kind() == TukError::Kind::InvalidOperation)
            return e.message();
    }
    return {};
}

} // namespace

void CheckTemplate(const CliOptions &cli, const AppSettings &settings, const QString &firstFile)
{
    // The edits are searched from the end, so the last --template given is the one checked. With
    // no --template, nothing is checked.
    const auto given
        = std::find_if(cli.Edits.crbegin(), cli.Edits.crend(), [](const OptionEdit &e) {
              return e.Option == QStringLiteral("--template");
          });
    if (given == cli.Edits.crend())
        return;
    // The edit is applied to a fresh EncodeOptions only to read back the template text for the
    // message.
    EncodeOptions carrier;
    given->Change(carrier);
    const QString folder = QFileInfo(firstFile).absolutePath();
    const QString forVideo = Refusal(cli, settings, folder, true);
    // The audio file is tried only when the video fails, and the check throws only when both fail.
    // The message quotes the video's refusal.
    if (forVideo.isEmpty() || Refusal(cli, settings, folder, false).isEmpty())
        return;
    throw UsageError(QCoreApplication::translate("TemplateCheck", "--template 的值无效：%1。%2")
                         .arg(carrier.OutputTemplate, forVideo));
}

} // namespace tuk::cli
