// Runner throughput: a child writes 100 MB of lines to standard error; prints MB/s through
// ProcessRunner::Run (listener called per line, text collected up to its cap), the same
// for a bare read of the pipe, and how much the process's peak memory grew.
#include "BareSpawn.h"
#include "core/ProcessRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr long long floodBytes = 100'000'000;

// Peak resident memory of this process in kB (VmHWM).
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The tool's standard error drained by a bare pipe reader, in seconds.
double bareRead(const QByteArray &tool)
{
    return tuk::bench::bareSpawnSeconds({tool}, 2);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("flood"));
    {
        QFile script(tool);
        script.open(QIODevice::WriteOnly);
        // Lines like ffmpeg's progress and log lines: about 80 characters.
        script.write("#!/bin/sh\nyes 'frame=  123 fps= 25 q=28.0 size=    1024kB time=00:00:05.00 "
                     "bitrate=1677.7kbits/s' | head -c "
                     + QByteArray::number(floodBytes) + " >&2\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Alternating rounds, so caches and CPU frequency treat both alike; medians reported.
    constexpr int rounds = 5;
    std::vector<double> bare;
    std::vector<double> runner;
    long long lines = 0;
    long long characters = 0;
    qsizetype collected = 0;
    int exitCode = -1;
    const long before = peakKb();
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(bareRead(QFile::encodeName(tool)));
        lines = characters = 0;
        const auto start = Clock::now();
        const auto result = tuk::ProcessRunner::Run(tool, {}, {}, {}, [&](const QString &line) {
            ++lines;
            characters += line.size() + 1;
        });
        runner.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        collected = result.Error.size();
        exitCode = result.ExitCode;
    }
    const long after = peakKb();
    const double seconds = median(runner);
    const double bareSeconds = median(bare);

    const double mb = double(floodBytes) / 1e6;
    std::printf("runner flood: %.0f MB on standard error, %lld lines, exit %d, median of %d\n", mb,
                lines, exitCode, rounds);
    std::printf("  Run             %8.1f MB/s (%.3f s)\n", mb / seconds, seconds);
    std::printf("  bare pipe read  %8.1f MB/s (%.3f s)\n", mb / bareSeconds, bareSeconds);
    std::printf("  ratio Run/target(100 MB/s) %6.2f (target >= 1.00)\n", mb / seconds / 100.0);
    std::printf("  ratio Run/bare             %6.2f\n", bareSeconds / seconds);
    std::printf("  collected %lld characters (cap %lld); peak memory %ld kB -> %ld kB (+%.1f MB)\n",
                (long long)collected, (long long)tuk::ProcessRunner::CollectLimit, before, after,
                double(after - before) / 1024.0);
    return characters == floodBytes ? 0 : 1;
}
