// "probe": the media facts of each file, as text or one JSON object per line.
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/JsonLine.h"
#include "cli/TerminalText.h"
#include "core/MediaDescription.h"
#include "core/MediaProbe.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tuk::cli {

int ProbeCommand(const CliOptions &options, Console &console)
{
    // The file list is checked before a session is opened, so bad usage does not open the settings
    // store.
    if (options.Files.isEmpty())
        throw UsageError(QCoreApplication::translate("ProbeCommand", "请给出要探测的文件。"));
    CliSession session(options, console);
    // Without ffmpeg a length ffprobe can only estimate stays the estimate.
    QString ffmpeg;
    // Only a UsageError (a missing ffmpeg) is swallowed, which leaves ffmpeg empty.
    try {
        ffmpeg = session.Ffmpeg();
    } catch (const UsageError &) { }
    // Ffprobe is not caught: without ffprobe the whole command stops as bad usage before any file
    // is probed.
    const MediaProbe probe(session.Ffprobe(), MediaProbe::DefaultActiveLimit, ffmpeg);
    int exitCode = 0;
    for (const QString &file : options.Files) {
        // Every result and every error is reported under the full path rather than as typed.
        const QString path = PathTemplates::FullPath(file);
        try {
            // A missing file is raised as a TukError, so it takes the same per-file error output
            // as a probe failure.
            if (!QFileInfo(path).isFile())
                throw TukError(
                    TukError::Kind::FileNotFound,
                    QCoreApplication::translate("ProbeCommand", "文件不存在或已经被移动：\n")
                        + path);
            const MediaInfo info = probe.Read(path);
            if (options.Json) {
                console.Out(JsonLine().AddMedia(info).Text());
            } else {
                console.Out(TerminalText(path));
                console.Out(MediaDescription::Describe(info, true));
            }
        } catch (const TukError &e) {
            // A failure sets the exit code but the loop goes on; for example, with three files of
            // which one is missing, two results and one error are printed and the command returns
            // 1.
            exitCode = 1;
            if (options.Json)
                console.Out(JsonLine().Add("Path", path).Add("Error", e.message()).Text());
            else
                console.Out(TerminalText(path)
                            + QCoreApplication::translate("ProbeCommand", "\n探测失败：")
                            + e.message());
        } catch (const OperationCanceled &) {
            // A cancelled probe is reported as a timeout and counts as a failure, just like a
            // TukError.
            exitCode = 1;
            const QString message = QCoreApplication::translate("ProbeCommand", "读取媒体超时。");
            if (options.Json)
                console.Out(JsonLine().Add("Path", path).Add("Error", message).Text());
            else
                console.Out(TerminalText(path)
                            + QCoreApplication::translate("ProbeCommand", "\n探测失败：")
                            + message);
        }
    }
    return exitCode;
}

} // namespace tuk::cli
