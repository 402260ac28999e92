// Finds the external tools and runs one of them as a child process, streaming its output line
// by line to optional listeners while collecting it.
#pragma once

#include "core/ProcessResult.h"
#include "core/RunContext.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tuk {

class ProcessRunner
{
public:
    // Called with each line on a reader thread; must post to the interface thread itself.
    using LineListener = std::function<void(const QString &line)>;

    // A collected text stops growing once it has this many characters.
    static constexpr qsizetype CollectLimit = 2'000'000;

    // The full path of `toolName` ("ffmpeg" or "ffprobe"): the configured path when it is not
    // blank, else the "tool" folder beside the program. Throws TukError (FileNotFound).
    static QString FindTool(const QString &configuredPath, const QString &toolName);
    // The same with an explicit program folder.
    static QString FindTool(const QString &configuredPath, const QString &toolName,
                            const QString &programDir);

    // Clears the tool paths that older versions filled in by default ("C:\ffmpeg\<tool>.exe");
    // returns whether anything changed.
    static bool ClearLegacyToolDefaults(QString &ffmpegPath, QString &ffprobePath);

    // Runs `program` with `arguments` and returns its exit code and collected output. Blocks;
    // run it on a worker thread. Waits first while the run is paused. Throws OperationCanceled
    // when the token is cancelled (the child is killed and partial output dropped), TukError when
    // the child cannot be started. A non-zero exit code is returned, not thrown.
    static ProcessResult Run(const QString &program, const QStringList &arguments,
                             const RunContext &context, LineListener onOutput = {},
                             LineListener onError = {});
};

} // namespace tuk
