// Encode run cost: EncoderService::Encode replacing its source with ShareLarge on libx264
// (frame check off, then on) against a bare ffmpeg running the same encode arguments, alternately
// on a generated 1080p clip. Every child of the run goes through a timing shim, so the run's wall
// time splits into its phases (probe, encode, full decode, SSIM) and the commit after the last
// child; our own code is measured as this process's own CPU time (getrusage of the process)
// against the CPU of every child it reaped in the run (the tools, through their shims).
//
// The batch figure: six 1080p 6 s clips of mixed difficulty (from clean to the grain ShareLarge
// still passes the frame check with) with
// stereo AAC through the queue runner of an app session, as many encodes at once as it decides
// (ShareLarge on libx264; frame check on with replacement, then off with the outputs beside the
// sources), against the same six ffmpeg encodes run one after another as a shell loop runs them,
// measured just before and just after each batch (their mean, so a machine whose speed drifts
// during a round weighs on both sides alike); printed as "batch vs bare loop, check on: R" and
// "batch vs bare loop, check off: R" with the load average of the machine.
//
// What keeping a replaced file's identity and its recording's metadata adds to the replacing
// batch: the same calls the run makes for it (the source's attributes read when the run begins
// and again by the replacement, the temporary narrowed to the source's permissions and given its
// whole identity, the probes' recording facts compared, the summary line), timed on the batch's
// files right after each replacing batch; printed as "replacement identity cost: R", the batch's
// wall time over that time less this work.
//
// With "timeline" as third argument, one batch of each kind first runs its children through the
// timing shims and prints where its wall time went (phases, encodes at once, start and tail).
//
// Usage: bench_encode [pairs] [batch rounds] [timeline]   (defaults 3 and 3; "bench_encode 0 3"
// runs only the batch figure, "bench_encode 3 0" only the single-run figures)
#include "app/AppSession.h"
#include "core/EncodeProof.h"
#include "core/EncodeRun.h"
#include "core/EncoderArguments.h"
#include "core/KeptMetadata.h"
#include "core/MediaProbe.h"
#include "core/ProcessRunner.h"
#include "platform/FileAttributes.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ffmpeg started with posix_spawn, its output thrown away, then reaped: the bare encode.
double bareRun(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0)
        waitpid(pid, &status, 0);
    const double elapsed = seconds(start, Clock::now());
    return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

// A shell shim that records each child's start and end (CLOCK_REALTIME, microseconds) and its
// arguments, one line per child, then passes its exit code on.
QString writeShim(const QString &folder, const QString &name, const QString &real,
                  const QString &record)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("#!/bin/bash\nstart=$EPOCHREALTIME\n'%1' \"$@\"\nrc=$?\n"
                              "echo \"$start $EPOCHREALTIME %2 $*\" >> '%3'\nexit $rc\n")
                   .arg(real, name, record)
                   .toUtf8());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

struct ChildSpan
{
    double start = 0, end = 0; // seconds since the epoch
    QString phase;
};

std::vector<ChildSpan> readSpans(const QString &record)
{
    std::vector<ChildSpan> spans;
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return spans;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3)
            continue;
        ChildSpan span {parts[0].toDouble(), parts[1].toDouble(), QString()};
        if (parts[2] == QStringLiteral("ffprobe"))
            span.phase = QStringLiteral("probe");
        else if (line.contains(QStringLiteral("ssim=stats_file")))
            span.phase = QStringLiteral("SSIM");
        else if (line.contains(QStringLiteral(" -xerror ")))
            span.phase = QStringLiteral("full decode");
        else if (line.contains(QStringLiteral(" -progress ")))
            span.phase = QStringLiteral("encode");
        else
            span.phase = QStringLiteral("other child");
        spans.push_back(span);
    }
    return spans;
}

double epochNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct RunTiming
{
    double wall = 0;
    std::map<QString, double> phases; // child phases and "commit"
    double ownCpu = 0; // seconds of this process's CPU during the run
    double childCpu = 0; // seconds of CPU of the children reaped during the run
};

double cpuSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto s = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// One batch's children on a time line: the time each phase's children ran (summed, and how
// much of the wall some child of that phase ran), how long 0, 1, 2… encodes ran at once, the
// start before the first encode and the tail after the last one, and the cores the children kept
// busy on average.
void printTimeline(const char *label, std::vector<ChildSpan> spans, double start, double end,
                   double childCpu)
{
    const double wall = end - start;
    std::printf("\ntimeline, batch %s: wall %.2f s, %zu children, children's CPU %.1f s = %.2f "
                "cores on average\n",
                label, wall, spans.size(), childCpu, childCpu / wall);
    std::map<QString, std::vector<std::pair<double, double>>> byPhase;
    for (const ChildSpan &span : spans)
        byPhase[span.phase].push_back({span.start, span.end});
    const auto covered = [](std::vector<std::pair<double, double>> ranges) {
        std::sort(ranges.begin(), ranges.end());
        double total = 0, from = 0, to = -1;
        for (const auto &[a, b] : ranges) {
            if (a > to) {
                total += std::max(0.0, to - from);
                from = a;
                to = b;
            } else {
                to = std::max(to, b);
            }
        }
        return total + std::max(0.0, to - from);
    };
    for (const auto &[phase, ranges] : byPhase) {
        double sum = 0;
        for (const auto &[a, b] : ranges)
            sum += b - a;
        std::printf("  %-12s %2zu runs, %6.2f s in all (%.2f s each), some running %5.1f %% of the "
                    "wall\n",
                    qPrintable(phase), ranges.size(), sum, sum / double(ranges.size()),
                    100 * covered(ranges) / wall);
    }
    // Encodes at once, over the wall.
    std::vector<std::pair<double, int>> edges;
    double firstEncode = end, lastEncode = start, lastChild = start;
    for (const auto &[a, b] : byPhase[QStringLiteral("encode")]) {
        edges.push_back({a, +1});
        edges.push_back({b, -1});
        firstEncode = std::min(firstEncode, a);
        lastEncode = std::max(lastEncode, b);
    }
    for (const ChildSpan &span : spans)
        lastChild = std::max(lastChild, span.end);
    std::sort(edges.begin(), edges.end());
    std::map<int, double> atOnce;
    int running = 0;
    double at = start;
    for (const auto &[time, step] : edges) {
        atOnce[running] += time - at;
        at = time;
        running += step;
    }
    atOnce[running] += end - at;
    std::printf("  encodes at once:");
    for (const auto &[count, time] : atOnce)
        std::printf("  %d: %.2f s", count, time);
    std::printf("\n  before the first encode %.2f s (adding the files included); after the last "
                "encode %.2f s, of which after the last child %.2f s\n",
                firstEncode - start, end - lastEncode, end - lastChild);
}

class SilentPrompts : public tuk::Prompts
{
public:
    QCoro::Task<bool> ConfirmReplacementAsync(tuk::ReplacementConfirmation) override
    {
        co_return false;
    }
    QCoro::Task<> ShowMessageAsync(QString, QString) override { co_return; }
    QCoro::Task<> ShowTrialResultAsync(const tuk::EncodeResult &) override { co_return; }
};

// Copies the pristine clips over the sources and removes everything else from their folder.
void restoreSources(const QString &folder, const QStringList &pristine, const QStringList &sources)
{
    QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(entry);
    for (qsizetype i = 0; i < sources.size(); ++i)
        QFile::copy(pristine.at(i), sources.at(i));
}

int runBatch(const QString &ffmpeg, const QString &ffprobe, int rounds, bool timeline)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("batch"));
    QDir().mkpath(folder);
    QStringList pristine;
    QStringList sources;
    constexpr int clips = 6;
    std::printf("generating %d 1920x1080, 6 s, 25 fps clips of mixed grain with stereo AAC…\n",
                clips);
    for (int i = 0; i < clips; ++i) {
        const QString made = dir.filePath(QStringLiteral("pristine%1.mp4").arg(i));
        const auto result = tuk::ProcessRunner::Run(
            ffmpeg,
            {"-v",
             "error",
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("testsrc2=s=1920x1080:r=25:d=6,noise=alls=%1:allf=t+u:all_seed=%2")
                 .arg(i * 8 / 5)
                 .arg(17 + i),
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("sine=f=%1:d=6").arg(330 + 110 * i),
             "-ac",
             "2",
             "-c:v",
             "libx264",
             "-preset",
             "ultrafast",
             "-crf",
             "12",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "aac",
             "-b:a",
             "192k",
             "-y",
             made},
            {});
        if (result.ExitCode != 0) {
            std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(result.Error));
            return 1;
        }
        pristine.append(made);
        sources.append(folder + QStringLiteral("/clip%1.mp4").arg(i));
    }
    restoreSources(folder, pristine, sources);

    tuk::EncodeOptions options;
    options.ApplyPreset(tuk::Preset::ShareLarge);
    options.Engine = tuk::Engine::Cpu;
    std::vector<QStringList> bareArguments;
    const QString bareOutput = dir.filePath(QStringLiteral("bare.mp4"));
    for (const QString &source : sources)
        bareArguments.push_back(tuk::EncoderService::BuildArguments(
            tuk::MediaProbe(ffprobe).Read(source), options, QStringLiteral("libx264"), bareOutput,
            std::nullopt, std::nullopt));
    // From the pristine sources: a replacing batch leaves its outputs in their place.
    const auto bareSum = [&] {
        restoreSources(folder, pristine, sources);
        double sum = 0;
        for (const QStringList &arguments : bareArguments) {
            const double one = bareRun(ffmpeg, arguments);
            QFile::remove(bareOutput);
            if (one <= 0)
                return -1.0;
            sum += one;
        }
        return sum;
    };

    SilentPrompts prompts;
    tuk::AppSessionOptions sessionOptions;
    sessionOptions.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
    sessionOptions.DefaultFolders = {dir.path(), dir.path()};
    tuk::AppSession session(prompts, sessionOptions);
    tuk::AppSettings settings = session.Settings();
    settings.Ffmpeg = ffmpeg;
    settings.Ffprobe = ffprobe;
    session.UseUnsavedSettings(settings);
    // The files are added first, as a user adds them before pressing start; the run is timed
    // from its start to its closing summary.
    const auto batch = [&](bool check) {
        restoreSources(folder, pristine, sources);
        session.Actions().ClearList();
        const tuk::JobList added = QCoro::waitFor(session.Adder().AddFilesAsync(sources));
        session.Editor().Edit({added, nullptr}, [&options, check](tuk::EncodeOptions &o) {
            o = options;
            o.ReplaceSource = check;
            o.CheckFrames = check;
        });
        const auto start = Clock::now();
        QCoro::waitFor(session.Runner().RunJobsAsync());
        const double wall = seconds(start, Clock::now());
        const tuk::RunSummary &summary = session.Runner().LastSummary();
        if (summary.Processed != clips || summary.Successes() != clips
            || summary.Replaced != (check ? clips : 0)) {
            std::fprintf(stderr, "the batch did not end as expected: %s\n",
                         qPrintable(session.Workspace().StatusText()));
            for (const tuk::JobPtr &job : added)
                std::fprintf(stderr, "  %s: %s %s\n", qPrintable(job->Path()),
                             qPrintable(job->Status()), qPrintable(job->Error()));
            return -1.0;
        }
        return wall;
    };

    // The identity and metadata work of one replacing batch, on the files it has just replaced.
    const QString scratch = dir.filePath(QStringLiteral("scratch.mp4"));
    const auto identityWork = [&] {
        double total = 0;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const tuk::MediaInfo before = tuk::MediaProbe(ffprobe).Read(pristine.at(i));
            const tuk::MediaInfo after = tuk::MediaProbe(ffprobe).Read(sources.at(i));
            QFile::remove(scratch);
            QFile::copy(sources.at(i), scratch);
            const auto start = Clock::now();
            const tuk::FileAttributes attributes = tuk::FileAttributeOps::Read(pristine.at(i));
            tuk::FileAttributeOps::Read(pristine.at(i));
            tuk::FileAttributeOps::NarrowMode(scratch, attributes);
            const QStringList unkept = tuk::FileAttributeOps::GiveIdentity(scratch, attributes);
            const QStringList lost = tuk::KeptMetadata::Lost(before, after);
            tuk::EncodeProof proof;
            proof.MetadataLost = lost;
            const QString line = proof.Text();
            total += seconds(start, Clock::now());
            if (!unkept.isEmpty() || line.isEmpty())
                std::fprintf(stderr, "identity not fully kept: %s\n",
                             qPrintable(unkept.join(u',')));
        }
        QFile::remove(scratch);
        return total;
    };

    if (timeline) {
        // Every child through a shim that records its span: where the batch's wall time goes.
        const QString record = dir.filePath(QStringLiteral("batch-children.txt"));
        settings.Ffmpeg = writeShim(dir.path(), QStringLiteral("ffmpeg"), ffmpeg, record);
        settings.Ffprobe = writeShim(dir.path(), QStringLiteral("ffprobe"), ffprobe, record);
        session.UseUnsavedSettings(settings);
        for (const bool check : {true, false}) {
            QFile::remove(record);
            const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
            const double startEpoch = epochNow();
            const double wall = batch(check);
            const double endEpoch = epochNow();
            const double childCpu = cpuSeconds(RUSAGE_CHILDREN) - childBefore;
            if (wall <= 0)
                return 1;
            printTimeline(check ? "check on" : "check off", readSpans(record), startEpoch, endEpoch,
                          childCpu);
        }
        settings.Ffmpeg = ffmpeg;
        settings.Ffprobe = ffprobe;
        session.UseUnsavedSettings(settings);
    }

    if (rounds == 0)
        return 0;
    std::vector<double> ratioOn, ratioOff, identityCost;
    double bareBefore = bareSum();
    for (int round = 0; round < rounds; ++round) {
        const double on = batch(true);
        const double identity = identityWork();
        if (on > identity)
            identityCost.push_back(on / (on - identity));
        const double bareBetween = bareSum();
        const double off = batch(false);
        const double bareAfter = bareSum();
        if (bareBefore <= 0 || bareBetween <= 0 || bareAfter <= 0 || on <= 0 || off <= 0)
            return 1;
        const double bareOn = (bareBefore + bareBetween) / 2;
        const double bareOff = (bareBetween + bareAfter) / 2;
        ratioOn.push_back(on / bareOn);
        ratioOff.push_back(off / bareOff);
        std::printf("round %d: bare sum %.2f s, batch check on %.2f s; bare sum %.2f s, batch "
                    "check off %.2f s\n",
                    round + 1, bareOn, on, bareOff, off);
        bareBefore = bareAfter;
    }
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("\nShareLarge on libx264, %d x 1920x1080 6 s clips of mixed grain + stereo AAC, "
                "%d rounds, %d cores, load average %.2f %.2f %.2f at the end\n",
                clips, rounds, QThread::idealThreadCount(), load[0], load[1], load[2]);
    std::printf("batch vs bare loop, check off: %.3f (medians; wall time of the verified "
                "TukPress batch, outputs beside the sources / the same %d ffmpeg encodes one "
                "after another)\n",
                median(ratioOff), clips);
    std::printf("batch vs bare loop, check on: %.3f (medians; the batch replacing its sources "
                "after the per-second frame check / the same %d bare encodes one after another)\n",
                median(ratioOn), clips);
    std::printf("replacement identity cost: %.4f (target <= 1.01)\n", median(identityCost));
    return 0;
}

} // namespace

int run(int argc, char **argv)
{
    const int asked = argc > 1 ? atoi(argv[1]) : 3;
    const int pairs = asked <= 0 ? 0 : std::max(3, asked);
    const int batchRounds = argc > 2 ? std::max(0, atoi(argv[2])) : 3;
    const QString ffmpeg = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffmpeg"));
    const QString ffprobe = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe"));
    const bool timeline = argc > 3 && qstrcmp(argv[3], "timeline") == 0;
    if (batchRounds > 0 || timeline) {
        if (const int failed = runBatch(ffmpeg, ffprobe, batchRounds, timeline))
            return failed;
    }
    if (pairs == 0)
        return 0;
    QTemporaryDir dir;
    const QString clips = dir.filePath(QStringLiteral("clips"));
    QDir().mkpath(clips);
    const QString pristine = dir.filePath(QStringLiteral("pristine.mp4"));
    const QString sourcePath = clips + QStringLiteral("/clip.mp4");
    std::printf("generating a 1920x1080, 20 s, 25 fps clip with stereo AAC…\n");
    const auto made = tuk::ProcessRunner::Run(ffmpeg, {"-v",       "error",
                                                       "-f",       "lavfi",
                                                       "-i",       "testsrc2=s=1920x1080:r=25:d=20",
                                                       "-f",       "lavfi",
                                                       "-i",       "sine=f=440:d=20",
                                                       "-ac",      "2",
                                                       "-c:v",     "libx264",
                                                       "-preset",  "veryfast",
                                                       "-crf",     "18",
                                                       "-pix_fmt", "yuv420p",
                                                       "-c:a",     "aac",
                                                       "-b:a",     "192k",
                                                       "-y",       pristine},
                                              {});
    if (made.ExitCode != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(made.Error));
        return 1;
    }
    QFile::copy(pristine, sourcePath);
    const tuk::MediaInfo source = tuk::MediaProbe(ffprobe).Read(sourcePath);

    const QString record = dir.filePath(QStringLiteral("children.txt"));
    tuk::EncodeEnvironment environment;
    environment.Ffmpeg = writeShim(dir.path(), QStringLiteral("ffmpeg"), ffmpeg, record);
    environment.Ffprobe = writeShim(dir.path(), QStringLiteral("ffprobe"), ffprobe, record);
    environment.SettingsDirectory = dir.filePath(QStringLiteral("settings"));
    tuk::EncoderService::EncoderTestCache cache;
    environment.Encoders = &cache;

    tuk::EncodeOptions options;
    options.ApplyPreset(tuk::Preset::ShareLarge);
    options.Engine = tuk::Engine::Cpu;

    const QString bareOutput = clips + QStringLiteral("/bare.mp4");
    const QStringList bareArguments = tuk::EncoderService::BuildArguments(
        source, options, QStringLiteral("libx264"), bareOutput, std::nullopt, std::nullopt);

    auto ourRun = [&](bool checkFrames) {
        // Both runs replace the source (the frame check is only offered with replacement), so
        // each starts from a fresh copy of it.
        tuk::EncodeOptions runOptions = options;
        runOptions.ReplaceSource = true;
        runOptions.CheckFrames = checkFrames;
        QFile::remove(sourcePath);
        QFile::copy(pristine, sourcePath);
        QFile::remove(record);
        tuk::ClaimedOutputs claimed;
        const double startEpoch = epochNow();
        const double ownBefore = cpuSeconds(RUSAGE_SELF);
        const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
        const auto start = Clock::now();
        const tuk::EncodeResult result = tuk::EncoderService::Encode({.Environment = environment,
                                                                      .Source = source,
                                                                      .Options = runOptions,
                                                                      .QueuedSources = {sourcePath},
                                                                      .Claimed = &claimed});
        const double endEpoch = epochNow();
        RunTiming timing;
        timing.wall = seconds(start, Clock::now());
        timing.ownCpu = cpuSeconds(RUSAGE_SELF) - ownBefore;
        timing.childCpu = cpuSeconds(RUSAGE_CHILDREN) - childBefore;
        double lastChildEnd = startEpoch;
        for (const ChildSpan &span : readSpans(record)) {
            timing.phases[span.phase] += span.end - span.start;
            lastChildEnd = std::max(lastChildEnd, span.end);
        }
        timing.phases[QStringLiteral("commit")] = endEpoch - lastChildEnd;
        if (!result.SourceReplaced)
            std::fprintf(stderr, "the run kept the source: %s\n", qPrintable(result.Note));
        return timing;
    };

    std::vector<double> bare, off, on, ratioOff, ratioOn, ownOff, ownOn;
    std::map<QString, std::vector<double>> sharesOn, sharesOff;
    for (int i = 0; i < pairs; ++i) {
        const double b = bareRun(ffmpeg, bareArguments);
        QFile::remove(bareOutput);
        const RunTiming withoutCheck = ourRun(false);
        const RunTiming withCheck = ourRun(true);
        if (b <= 0) {
            std::fprintf(stderr, "the bare ffmpeg encode failed\n");
            return 1;
        }
        bare.push_back(b);
        off.push_back(withoutCheck.wall);
        on.push_back(withCheck.wall);
        ratioOff.push_back(withoutCheck.wall / b);
        ratioOn.push_back(withCheck.wall / b);
        ownOff.push_back(withoutCheck.ownCpu / (withoutCheck.ownCpu + withoutCheck.childCpu));
        ownOn.push_back(withCheck.ownCpu / (withCheck.ownCpu + withCheck.childCpu));
        for (const auto &[phase, value] : withCheck.phases)
            sharesOn[phase].push_back(value / withCheck.wall);
        for (const auto &[phase, value] : withoutCheck.phases)
            sharesOff[phase].push_back(value / withoutCheck.wall);
        std::printf("pair %d: bare %.2f s, run %.2f s, run with frame check %.2f s\n", i + 1, b,
                    withoutCheck.wall, withCheck.wall);
    }

    std::printf("\nShareLarge on libx264, 1920x1080 20 s 25 fps + stereo AAC, %d pairs (medians)\n",
                pairs);
    std::printf("bare ffmpeg encode                    %7.2f s\n", median(bare));
    std::printf("encode run, frame check off           %7.2f s   ratio %.3f\n", median(off),
                median(ratioOff));
    std::printf("encode run, frame check on            %7.2f s   ratio %.3f\n", median(on),
                median(ratioOn));
    const QStringList order
        = {QStringLiteral("probe"), QStringLiteral("encode"), QStringLiteral("full decode"),
           QStringLiteral("SSIM"), QStringLiteral("commit")};
    for (const auto &[label, shares] :
         {std::pair {"frame check off", &sharesOff}, std::pair {"frame check on ", &sharesOn}}) {
        std::printf("phase shares, %s:", label);
        for (const QString &phase : order) {
            const auto found = shares->find(phase);
            if (found != shares->end())
                std::printf("  %s %.2f %%", qPrintable(phase), 100 * median(found->second));
        }
        std::printf("\n");
    }
    std::printf("own CPU share: %.3f %% (check off; TukPress's own CPU / its own + its children's "
                "CPU in the run; target <= 1 %%)\n",
                100 * median(ownOff));
    std::printf("own CPU share, check on: %.3f %% (the same with the frame check)\n",
                100 * median(ownOn));

    // The whole road once: the 1080p source compressed, verified and put in its own place.
    QFile::remove(sourcePath);
    QFile::copy(pristine, sourcePath);
    tuk::EncodeOptions replacing = options;
    replacing.ReplaceSource = true;
    replacing.CheckFrames = true;
    tuk::ClaimedOutputs claimed;
    const qint64 before = QFileInfo(sourcePath).size();
    const tuk::EncodeResult replaced = tuk::EncoderService::Encode({.Environment = environment,
                                                                    .Source = source,
                                                                    .Options = replacing,
                                                                    .QueuedSources = {sourcePath},
                                                                    .Claimed = &claimed});
    const QStringList journals
        = QDir(environment.SettingsDirectory + QStringLiteral("/replacements"))
              .entryList({QStringLiteral("*.log")}, QDir::Files);
    std::printf("\nreplace run: %s, %lld -> %lld bytes, source replaced: %s, journal files: %lld, "
                "note: %s\n",
                qPrintable(replaced.Output), static_cast<long long>(before),
                static_cast<long long>(replaced.Bytes), replaced.SourceReplaced ? "yes" : "no",
                static_cast<long long>(journals.size()), qPrintable(replaced.Note));
    return replaced.SourceReplaced ? 0 : 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const tuk::TukError &error) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error.message()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
    }
    return 1;
}
