// Probe cost: MediaProbe (runner, reader threads, time-out, JSON reading) against a bare
// ffprobe process on the same file, run alternately; prints the medians and their ratio.
#include "core/MediaProbe.h"
#include "core/ProcessRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts ffprobe with posix_spawn, reads its standard output to the end and reaps it: the
// least a caller can do to get the same answer.
double bareProbe(const QByteArray &ffprobe, const QByteArray &file)
{
    const auto start = Clock::now();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const char *argv[]
        = {ffprobe.constData(), "-v",   "error", "-show_streams", "-show_format", "-of", "json",
           file.constData(),    nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, ffprobe.constData(), &actions, nullptr,
                               const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[65536];
    while (read(fds[0], buffer, sizeof buffer) > 0) { }
    close(fds[0]);
    if (rc == 0)
        waitpid(pid, nullptr, 0);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(20, atoi(argv[1])) : 30;
    const QString ffmpeg = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffmpeg"));
    const QString ffprobe = tuk::ProcessRunner::FindTool(QString(), QStringLiteral("ffprobe"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mp4"));
    const auto made = tuk::ProcessRunner::RunAsync(
        ffmpeg,
        {"-v", "error", "-f", "lavfi", "-i", "testsrc2=s=160x96:r=25:d=3", "-f", "lavfi", "-i",
         "sine=d=3", "-c:v", "libx264", "-c:a", "aac", "-shortest", "-y", file},
        {});
    if (made.ExitCode != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(made.Error));
        return 1;
    }

    const tuk::MediaProbe probe(ffprobe);
    const QByteArray ffprobeBytes = QFile::encodeName(ffprobe);
    const QByteArray fileBytes = QFile::encodeName(file);
    // Warm the page cache and the dynamic loader for both.
    probe.ReadAsync(file);
    bareProbe(ffprobeBytes, fileBytes);

    std::vector<double> viaProbe;
    std::vector<double> bare;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        probe.ReadAsync(file);
        viaProbe.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        bare.push_back(bareProbe(ffprobeBytes, fileBytes));
    }
    const double a = median(viaProbe);
    const double b = median(bare);
    std::printf("probe cost, median of %d runs each, alternating\n", rounds);
    std::printf("  MediaProbe::ReadAsync  %8.2f ms\n", a);
    std::printf("  bare ffprobe process   %8.2f ms\n", b);
    std::printf("  ratio MediaProbe/bare  %8.3f (target <= 1.10)\n", a / b);
    return 0;
}
