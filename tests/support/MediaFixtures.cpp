// ffmpeg/ffprobe helpers for tests.
#include "support/MediaFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace tuk::test {

// The tools come from a fixed folder under the test binaries, chosen at build time; nothing is
// looked up on PATH.
QString FfmpegPath()
{
    return QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffmpeg");
}

QString FfprobePath()
{
    return QStringLiteral(TUK_TEST_BIN_DIR "/tool/ffprobe");
}

// Builds the failure report for a run: the command line, whether it failed to start or timed out,
// the exit code, and only the last 4000 bytes of stderr, so a long log does not flood the test
// output.
QString ToolRun::Describe() const
{
    QString text = Program + u' ' + Arguments.join(u' ');
    if (!Started)
        text += QStringLiteral("\n(could not start)");
    if (TimedOut)
        text += QStringLiteral("\n(timed out)");
    text += QStringLiteral("\nexit code %1\n").arg(ExitCode) + QString::fromUtf8(Error.right(4000));
    return text;
}

namespace {

// RunTools calls this with a timeout of 0 once it has judged the process done. A process still
// running at that point is counted as timed out, killed, and given up to 5 s to exit.
void finish(QProcess &process, ToolRun &run, int timeoutMs)
{
    if (!run.Started)
        return;
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs)) {
        run.TimedOut = true;
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash or kill is recorded as -1, whatever exitCode() holds for an abnormal exit.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = process.readAllStandardOutput();
    run.Error = process.readAllStandardError();
}

// Standard input comes from the null device, so a tool that reads input sees end of file instead
// of waiting on the test's terminal.
void start(QProcess &process, ToolRun &run)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(run.Program, run.Arguments);
    // If the process has not started within 30 s, finish returns at once and ExitCode keeps its
    // default.
    run.Started = process.waitForStarted(30000);
}

} // namespace

ToolRun RunTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    return RunTools({ToolCall {program, arguments}}, 1, timeoutMs).first();
}

// The result list keeps the order of `calls`. Each pass of the outer loop first fills free slots
// up to `parallel`, then polls every running process once.
QList<ToolRun> RunTools(const QList<ToolCall> &calls, int parallel, int timeoutMs)
{
    QList<ToolRun> runs;
    for (const ToolCall &call : calls) {
        ToolRun run;
        run.Program = call.Program;
        run.Arguments = call.Arguments;
        runs << run;
    }
    struct Running
    {
        qsizetype index;
        std::unique_ptr<QProcess> process;
        QElapsedTimer clock;
    };
    std::vector<Running> running;
    qsizetype next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && qsizetype(running.size()) < parallel) {
            Running entry {next, std::make_unique<QProcess>(), {}};
            entry.clock.start();
            start(*entry.process, runs[next]);
            running.push_back(std::move(entry));
            ++next;
        }
        for (auto it = running.begin(); it != running.end();) {
            // With several processes running, each is waited on for only 5 ms, so one slow process
            // does not hold up the others; with four running, a full sweep takes about 20 ms. Each
            // process has its own clock, so one started late still gets the full timeoutMs.
            const bool done = !runs[it->index].Started
                || it->process->waitForFinished(running.size() > 1 ? 5 : 100)
                || it->process->state() == QProcess::NotRunning || it->clock.elapsed() > timeoutMs;
            if (!done) {
                ++it;
                continue;
            }
            finish(*it->process, runs[it->index], 0);
            it = running.erase(it);
        }
    }
    return runs;
}

// Each recipe becomes one ffmpeg call: its lavfi inputs, then its output arguments, then the
// target path. -y overwrites an existing file.
QStringList GenerateMedia(const QString &folder, const QList<MediaRecipe> &recipes)
{
    QDir().mkpath(folder);
    QList<ToolCall> calls;
    QStringList paths;
    for (const MediaRecipe &recipe : recipes) {
        QStringList args {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-nostdin"),
                          QStringLiteral("-y")};
        for (const QString &input : recipe.LavfiInputs)
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << input;
        const QString path = QDir(folder).filePath(recipe.FileName);
        args << recipe.OutputArguments << path;
        calls << ToolCall {FfmpegPath(), args};
        paths << path;
    }
    const QList<ToolRun> runs = RunTools(calls);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (!runs[i].Ok()) {
            ADD_FAILURE() << "could not generate " << recipes[i].FileName.toStdString() << ":\n"
                          << runs[i].Describe().toStdString();
            // A failure is reported without stopping the test, and its path is left empty, so the
            // result stays index-aligned with `recipes`.
            paths[i].clear();
        }
    }
    return paths;
}

QString GenerateMedia(const QString &folder, const MediaRecipe &recipe)
{
    return GenerateMedia(folder, QList<MediaRecipe> {recipe}).first();
}

// Gives one object per path, in order. The object is empty when the probe failed or its output is
// not a JSON object.
QList<QJsonObject> ProbeJson(const QStringList &paths)
{
    QList<ToolCall> calls;
    for (const QString &path : paths)
        calls << ToolCall {FfprobePath(),
                           {QStringLiteral("-v"), QStringLiteral("error"),
                            QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                            QStringLiteral("-of"), QStringLiteral("json"), path}};
    QList<QJsonObject> results;
    for (const ToolRun &run : RunTools(calls))
        results << (run.Ok() ? QJsonDocument::fromJson(run.Output).object() : QJsonObject());
    return results;
}

QJsonObject ProbeJson(const QString &path)
{
    return ProbeJson(QStringList {path}).first();
}

} // namespace tuk::test
