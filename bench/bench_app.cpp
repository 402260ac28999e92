// App-layer figures: adding 1,000 copies of one tiny file (the cost beyond the bare ffprobe runs,
// per file), and a model of 10,000 tasks (memory per task, select-all with the edit state).
#include "app/AppSession.h"
#include "app/SelectionView.h"
#include "core/ProcessRunner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace tuk;

namespace {

class SilentPrompts : public Prompts
{
public:
    QCoro::Task<bool> ConfirmReplacementAsync(ReplacementConfirmation) override { co_return false; }
    QCoro::Task<> ShowMessageAsync(QString, QString) override { co_return; }
    QCoro::Task<> ShowTrialResultAsync(const EncodeResult &) override { co_return; }
};

QString Tool(const char *name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tool/") + QLatin1String(name);
}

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
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int tasks = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess make;
    make.start(Tool("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                QStringLiteral("aac"), QStringLiteral("-shortest"), source});
    make.waitForFinished(-1);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.mp4").arg(i));
        QFile::copy(source, copy);
        paths.append(copy);
    }

    // Bare ffprobe runs through the same process runner, one after the other, alternating in
    // rounds with the adding so a change in the machine's load falls on both. Adding probes side
    // by side, so the ratio shows what that gains beyond the app's own work.
    SilentPrompts prompts;
    AppSessionOptions options;
    options.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
    options.DefaultFolders = {dir.path(), dir.path()};
    AppSession session(prompts, options);
    Workspace &workspace = session.Workspace();
    TaskEditor &editor = session.Editor();
    FileAdder &adder = session.Adder();
    TaskActions &actions = session.Actions();
    const QString ffprobe = Tool("ffprobe");
    AppSettings settings = session.Settings();
    settings.Ffprobe = ffprobe;
    session.UseUnsavedSettings(settings);
    constexpr int round = 50;
    double bareMs = 0;
    double addMs = 0;
    JobList added;
    QElapsedTimer timer;
    for (int first = 0; first < files; first += round) {
        const QStringList batch = paths.mid(first, round);
        timer.start();
        for (const QString &path : batch)
            ProcessRunner::Run(ffprobe,
                               {QStringLiteral("-v"), QStringLiteral("error"),
                                QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                                QStringLiteral("-of"), QStringLiteral("json"), path},
                               {});
        bareMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        added += QCoro::waitFor(adder.AddFilesAsync(batch));
        addMs += double(timer.nsecsElapsed()) / 1e6;
    }
    int probed = 0;
    for (const JobPtr &job : added)
        probed += job->Info() ? 1 : 0;
    std::printf("add files: %d files (%d probed)\n", files, probed);
    std::printf("  bare ffprobe total %.0f ms, AddFilesAsync total %.0f ms\n", bareMs, addMs);
    std::printf("add %d files: %.3f (adding / sequential bare probes; goal <= 0.25)\n", files,
                addMs / bareMs);

    // A model of many tasks, all probed, as after a big drop.
    const MediaInfo info
        = added.isEmpty() || !added.first()->Info() ? MediaInfo {} : *added.first()->Info();
    actions.ClearList();
    const long before = ResidentKb();
    JobList many;
    many.reserve(tasks);
    for (int i = 0; i < tasks; ++i) {
        auto job = std::make_shared<MediaJob>(QStringLiteral("/media/folder/clip%1.mp4").arg(i));
        job->Probed(info, EncodeOptions {}, {});
        many.append(job);
    }
    timer.restart();
    workspace.Tasks().Insert(0, many);
    const double insertMs = double(timer.nsecsElapsed()) / 1e6;
    const long after = ResidentKb();
    std::printf("model: %d tasks, %.1f KB resident per task, insert %.1f ms\n", tasks,
                double(after - before) / tasks, insertMs);

    timer.restart();
    const Selection all {workspace.Tasks().Jobs(), workspace.Tasks().At(0)};
    const bool editable = workspace.IsEditable(all);
    const SelectionView view = DescribeSelection(all.Tasks, editable, {}, false);
    const double selectMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    editor.Edit(all, [](EncodeOptions &o) { o.SetQuality(27, false); });
    const double editMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("  select all + edit state %.1f ms (%.2f us per task; preset index %d)\n", selectMs,
                selectMs * 1000 / tasks, view.PresetChooser.Index);
    std::printf("  one edit applied to all %.1f ms (%.2f us per task)\n", editMs,
                editMs * 1000 / tasks);
    return 0;
}
