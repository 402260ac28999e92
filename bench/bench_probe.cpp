// Probe cost: MediaProbe (runner, reader threads, time-out, JSON reading) against a bare
// ffprobe process on the same file, run alternately; prints the medians and their ratio.
#include "BareSpawn.h"
#include "core/MediaProbe.h"
#include "core/ProcessRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// A bare ffprobe with the same arguments, in milliseconds.
double bareProbe(const QByteArray &ffprobe, const QByteArray &file)
{
    // The helper reports seconds, so the result is scaled by 1000 to milliseconds to match the
    // MediaProbe timings.
    return 1000.0
        * tuk::bench::bareSpawnSeconds(
               {ffprobe, "-v", "error", "-show_streams", "-show_format", "-of", "json", file}, 1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Odd counts take the middle value; even counts average the two middle ones, e.g. {4, 1, 3, 2}
    // sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A given count is raised to at least 20: "5" or a non-number (atoi gives 0) becomes 20, while
    // "50" stays 50.
    const int rounds = argc > 1 ? std::max(20, atoi(argv[1])) : 30;
    const QString ffmpeg = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffmpeg"));
    const QString ffprobe = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    // A 3-second clip with both a video and an audio stream, so each probe reads two streams plus
    // the format.
    const auto made = tuk::ProcessRunner::Run(
        ffmpeg,
        {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x96:r=25:d=3", "-f", "lavfi", "-i",
         "sine=d=3", "-c:v", "libx264", "-c:a", "aac", "-shortest", "-y", file},
        {});
    if (made.ExitCode != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(made.Error));
        return 1;
    }

    const tuk::MediaProbe probe(ffprobe);
    // Both paths are converted once to local 8-bit bytes for the bare spawn, so that conversion
    // stays outside the timed loop.
    const QByteArray ffprobeBytes = QFile::encodeName(ffprobe);
    const QByteArray fileBytes = QFile::encodeName(file);
    // Warm the page cache and the dynamic loader for both.
    probe.Read(file);
    bareProbe(ffprobeBytes, fileBytes);

    std::vector<double> viaProbe;
    std::vector<double> bare;
    // Each round runs one of each, back to back, so drifts in load or CPU frequency fall on both
    // series alike.
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        probe.Read(file);
        viaProbe.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        bare.push_back(bareProbe(ffprobeBytes, fileBytes));
    }
    const double a = median(viaProbe);
    const double b = median(bare);
    std::printf("probe cost, median of %d runs each, alternating\n", rounds);
    std::printf("  MediaProbe::Read  %8.2f ms\n", a);
    std::printf("  bare ffprobe process   %8.2f ms\n", b);
    // Above 1 means MediaProbe costs more than the bare process, e.g. 11 ms against 10 ms prints
    // 1.100.
    std::printf("  ratio MediaProbe/bare  %8.3f (target <= 1.10)\n", a / b);
    return 0;
}
