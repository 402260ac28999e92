// Tool lookup and the child-process run: wait at the pause gate, start, attach, collect, reap.
#include "core/ProcessRunner.h"

#include "core/RunControl.h"
#include "platform/Process.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace tuk {

namespace {

// One stream's listener and its collected text; touched only by that stream's reader thread.
struct Collector
{
    ProcessRunner::LineListener listener;
    QString collected;

    // A piece of a long line is collected without a break after it: the collected text keeps
    // the tool's lines whole (ffprobe writes a long tag value on one line of its JSON).
    void add(const QString &text, bool lineEnds)
    {
        if (listener)
            listener(text);
        if (collected.size() < ProcessRunner::CollectLimit) {
            collected += text;
            if (lineEnds)
                collected += u'\n'; // the platform's own line break: texts reach users and logs
        }
    }
};

bool isLegacyDefault(const QString &path, const QString &toolName)
{
    QString normalized = path;
    normalized.replace(u'/', u'\\');
    return normalized.trimmed().compare(QStringLiteral("C:\\ffmpeg\\") + toolName
                                            + QStringLiteral(".exe"),
                                        Qt::CaseInsensitive)
        == 0;
}

} // namespace

QString ProcessRunner::FindTool(const QString &configuredPath, const QString &toolName)
{
    return FindTool(configuredPath, toolName, QCoreApplication::applicationDirPath());
}

QString ProcessRunner::FindTool(const QString &configuredPath, const QString &toolName,
                                const QString &programDir)
{
    if (!configuredPath.trimmed().isEmpty()) {
        const QFileInfo configured(configuredPath);
        if (configured.isFile())
            return configured.absoluteFilePath();
        throw TukError(TukError::Kind::FileNotFound,
                       QCoreApplication::translate("ProcessRunner", "设置中的%1不存在：%2")
                           .arg(toolName, configuredPath));
    }
    const QString candidate
        = QDir::cleanPath(QDir(programDir)
                              .absoluteFilePath(QStringLiteral("tool/") + toolName
                                                + platform::Process::executableSuffix()));
    if (QFileInfo(candidate).isFile())
        return QDir::toNativeSeparators(candidate);
    throw TukError(
        TukError::Kind::FileNotFound,
        QCoreApplication::translate(
            "ProcessRunner", "随附的%1不存在：%2。请完整解压程序及tool目录，或在设置中指定路径。")
            .arg(toolName, QDir::toNativeSeparators(candidate)));
}

bool ProcessRunner::ClearLegacyToolDefaults(QString &ffmpegPath, QString &ffprobePath)
{
    bool changed = false;
    if (isLegacyDefault(ffmpegPath, QStringLiteral("ffmpeg"))) {
        ffmpegPath.clear();
        changed = true;
    }
    if (isLegacyDefault(ffprobePath, QStringLiteral("ffprobe"))) {
        ffprobePath.clear();
        changed = true;
    }
    return changed;
}

ProcessResult ProcessRunner::Run(const QString &program, const QStringList &arguments,
                                 const RunContext &context, LineListener onOutput,
                                 LineListener onError)
{
    if (context.control)
        context.control->WaitWhilePaused(context.token);
    if (context.token.stop_requested())
        throw OperationCanceled();

    // Declared before the child: its reader threads write into them until it is destroyed.
    Collector output {std::move(onOutput), {}};
    Collector error {std::move(onError), {}};
    const std::unique_ptr<platform::Process> child = platform::Process::start(
        program, arguments,
        [&output](const QString &text, bool lineEnds) { output.add(text, lineEnds); },
        [&error](const QString &text, bool lineEnds) { error.add(text, lineEnds); });
    // Destroyed in reverse order: detach, unregister, then the child is killed if still
    // running, reaped and its readers joined.
    std::stop_callback killOnCancel(context.token, [&child]() noexcept { child->kill(); });
    struct Detach
    {
        RunControl *control;
        const platform::Process *child;
        ~Detach()
        {
            if (control)
                control->Detach(child);
        }
    } detach {context.control, child.get()};
    if (context.control)
        context.control->Attach(child.get());

    const int exitCode = child->waitForExit();
    child->waitForStreams();
    if (context.token.stop_requested())
        throw OperationCanceled();
    if (const std::exception_ptr failure = child->handlerFailure())
        std::rethrow_exception(failure);
    return ProcessResult {exitCode, std::move(output.collected), std::move(error.collected)};
}

} // namespace tuk
