// App-layer figures: adding 1,000 copies of one tiny file against the same probes run `nproc` at
// a time by `xargs -P` (once with a near-free stand-in probe that prints the real ffprobe's answer,
// so the figure is the app's own cost per file, once with the real ffprobe), how soon the first
// encode starts while those files are added, and a model of 10,000 tasks (memory per task,
// select-all with the edit state).
#include "app/AppSession.h"
#include "app/SelectionView.h"
#include "core/MediaProbe.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace tuk;

namespace {

// Answers every prompt without a user: any replacement confirmation is declined and messages and
// trial results are dropped, so no run ever waits on a dialog.
class SilentPrompts : public Prompts
{
public:
    QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation) override { co_return false; }
    QCoro::Task<> ShowMessageAsync(QString, QString) override { co_return; }
    QCoro::Task<> ShowTrialResultAsync(const EncodeResult &) override { co_return; }
};

// Builds the path of a bundled tool in the "tool" folder beside the executable; whether the file
// exists is not checked.
QString Tool(const char *name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tool/") + QLatin1String(name);
}

// The second field of /proc/self/statm is the resident size in pages, scaled here to KB; with
// 4096-byte pages, 5000 pages give 5000 × 4 = 20000 KB. An unreadable file gives 0.
long ResidentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the number of files to add (default 1000) and the second the number of
    // tasks in the model (default 10000).
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int tasks = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess make;
    // Makes a one-second 160x96 clip with a sine track; the -1 lets it take as long as it needs.
    make.start(Tool("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                QStringLiteral("aac"), QStringLiteral("-shortest"), source});
    make.waitForFinished(-1);
    QStringList paths;
    // Each copy is its own file, so every path added is distinct.
    for (int i = 0; i < files; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.mp4").arg(i));
        QFile::copy(source, copy);
        paths.append(copy);
    }

    // The real ffprobe's answer for the clip, printed by the stand-in whatever it is asked.
    const QString ffprobe = Tool("ffprobe");
    QProcess probeOnce;
    probeOnce.start(ffprobe, MediaProbe::Arguments(source));
    probeOnce.waitForFinished(-1);
    const QString answer = dir.filePath(QStringLiteral("answer.json"));
    const QString standIn = dir.filePath(QStringLiteral("probe-stand-in"));
    {
        QFile file(answer);
        file.open(QIODevice::WriteOnly);
        file.write(probeOnce.readAllStandardOutput());
        QFile script(standIn);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nexec cat '" + answer.toLocal8Bit() + "'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    SilentPrompts prompts;
    AppSessionOptions options;
    options.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
    options.DefaultFolders = {dir.path(), dir.path()};
    AppSession session(prompts, options);
    Workspace &workspace = session.Workspace();
    TaskEditor &editor = session.Editor();
    FileAdder &adder = session.Adder();
    TaskActions &actions = session.Actions();
    // hardware_concurrency may report 0, hence the floor of 1 parallel job.
    const QString jobs = QString::number(std::max(1u, std::thread::hardware_concurrency()));
    // xargs puts each path last, where the program puts it.
    QStringList probeArguments = MediaProbe::Arguments(QString());
    probeArguments.removeLast();

    // Rounds alternate between the two sides, so a change in the machine's load falls on both.
    JobList added;
    // Runs every file through both sides in rounds of 50: first xargs probes the round in
    // parallel, then the app adds the same paths. Returns both summed times and how many jobs of
    // the last round came back probed; with 1000 files that makes 20 rounds, and the count is out
    // of 50.
    const auto measure = [&](const QString &probe) {
        AppSettings settings = session.Settings();
        settings.Ffprobe = probe;
        session.UseUnsavedSettings(settings);
        actions.ClearList();
        constexpr int round = 50;
        double parallelMs = 0;
        double addMs = 0;
        QElapsedTimer timer;
        for (int first = 0; first < files; first += round) {
            const QStringList batch = paths.mid(first, round);
            QProcess xargs;
            // xargs's output goes to the null device so the probes' JSON never fills a pipe that
            // nobody reads.
            xargs.setStandardOutputFile(QProcess::nullDevice());
            xargs.start(QStringLiteral("xargs"),
                        QStringList {QStringLiteral("-0"), QStringLiteral("-P"), jobs,
                                     QStringLiteral("-n"), QStringLiteral("1"), probe}
                            + probeArguments);
            // The timer starts only once xargs is running, so the xargs side is measured from the
            // moment it receives work.
            xargs.waitForStarted(-1);
            timer.start();
            // Paths are joined by NUL to match -0, so spaces in a path never split it.
            xargs.write(batch.join(QChar(0)).toLocal8Bit());
            xargs.closeWriteChannel();
            xargs.waitForFinished(-1);
            parallelMs += double(timer.nsecsElapsed()) / 1e6;
            timer.restart();
            // added is replaced each round, so the probed count covers only the final batch.
            added = QCoro::waitFor(adder.AddFilesAsync(batch));
            addMs += double(timer.nsecsElapsed()) / 1e6;
        }
        int probed = 0;
        for (const JobPtr &job : added)
            probed += job->Info() ? 1 : 0;
        return std::tuple {parallelMs, addMs, probed};
    };
    const auto [standInParallel, standInAdd, standInProbed] = measure(standIn);
    // A ratio above 1 means adding through the app took longer than the bare parallel probes of
    // the same files.
    std::printf("add %d files vs parallel probes: %.3f (adding with a near-free stand-in probe / "
                "the same probes by xargs -P %s; %.0f ms / %.0f ms; last round %d of %d probed)\n",
                files, standInAdd / standInParallel, qPrintable(jobs), standInAdd, standInParallel,
                standInProbed, int(added.size()));
    const auto [realParallel, realAdd, realProbed] = measure(ffprobe);
    std::printf("add %d files vs parallel ffprobe: %.3f (adding with the real ffprobe / the same "
                "ffprobe runs by xargs -P %s; %.0f ms / %.0f ms; last round %d of %d probed)\n",
                files, realAdd / realParallel, qPrintable(jobs), realAdd, realParallel, realProbed,
                int(added.size()));

    // How soon the queue encodes when started with the first file probed: all the files added at
    // once, the run started as the first one is let go and stopped at its first encode.
    {
        AppSettings settings = session.Settings();
        settings.Ffprobe = standIn;
        settings.Ffmpeg = Tool("ffmpeg");
        session.UseUnsavedSettings(settings);
        actions.ClearList();
        QueueRunner &runner = session.Runner();
        std::optional<QCoro::Task<>> run;
        double firstEncodeMs = -1;
        QElapsedTimer sinceAdding;
        // The run starts at the first let-go task; because run is then set, later let-go signals
        // start nothing more.
        const QMetaObject::Connection letGo
            = QObject::connect(&workspace, &Workspace::TaskLetGo, &workspace, [&] {
                  if (!run)
                      run.emplace(runner.RunJobsAsync());
              });
        const QMetaObject::Connection started
            = QObject::connect(&runner, &QueueRunner::TaskStarted, &workspace, [&] {
                  if (firstEncodeMs >= 0)
                      return;
                  firstEncodeMs = double(sinceAdding.nsecsElapsed()) / 1e6;
                  runner.Stop();
                  adder.StopAdding();
              });
        sinceAdding.start();
        // Adding ends early once StopAdding is called, so the listed count shows how far it had
        // got.
        const JobList listed = QCoro::waitFor(adder.AddFilesAsync(paths));
        // Had no task been let go, no run exists and the figure prints as -1.
        if (run)
            QCoro::waitFor(std::move(*run));
        // Both connections are dropped so the model work below cannot start a run.
        QObject::disconnect(letGo);
        QObject::disconnect(started);
        std::printf("first encode after adding %d files: %.0f ms (a near-free stand-in probe; the "
                    "adding stopped there with %d listed)\n",
                    files, firstEncodeMs, int(listed.size()));
    }

    // A model of many tasks, all probed, as after a big drop.
    const MediaInfo info
        = added.isEmpty() || !added.first()->Info() ? MediaInfo {} : *added.first()->Info();
    actions.ClearList();
    // The jobs are built after this reading, so the difference covers both the jobs and their
    // insertion; 20000 KB over 10000 tasks prints 2.0 KB per task.
    const long before = ResidentKb();
    JobList many;
    many.reserve(tasks);
    for (int i = 0; i < tasks; ++i) {
        auto job = std::make_shared<MediaJob>(QStringLiteral("/media/folder/clip%1.mp4").arg(i));
        job->Probed(info, EncodeOptions {}, {});
        many.append(job);
    }
    QElapsedTimer timer;
    timer.start();
    workspace.Tasks().Insert(0, many);
    const double insertMs = double(timer.nsecsElapsed()) / 1e6;
    const long after = ResidentKb();
    std::printf("model: %d tasks, %.1f KB resident per task, insert %.1f ms\n", tasks,
                double(after - before) / tasks, insertMs);

    timer.restart();
    // Selects every task with the first as current; the timing covers the editability check and
    // building the selection's view.
    const Selection all {workspace.Tasks().Jobs(), workspace.Tasks().At(0)};
    const bool editable = workspace.IsEditable(all);
    const SelectionView view = DescribeSelection(all.Tasks, editable, {}, false);
    const double selectMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // Sets quality 27 on every selected task; the per-task figure is ms × 1000 / tasks in
    // microseconds.
    editor.Edit(all, [](EncodeOptions &o) { o.SetQuality(27, false); });
    const double editMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("  select all + edit state %.1f ms (%.2f us per task; preset index %d)\n", selectMs,
                selectMs * 1000 / tasks, view.PresetChooser.Index);
    std::printf("  one edit applied to all %.1f ms (%.2f us per task)\n", editMs,
                editMs * 1000 / tasks);
    return 0;
}
