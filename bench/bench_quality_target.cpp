// Target-quality search against the encode it steers, on a static (testsrc2) and a noisy
// (mandelbrot with grain) generated clip, libx264, target SSIM 0.98:
//   target search cost: R   = the search's wall time ÷ the full encode's wall time at the CRF
//                             it chose;
//   target accuracy: D      = |mean SSIM of that full encode (every frame) − 0.98|;
//   target saving vs CRF 25: S = its output size ÷ the CRF-25 output size, with both mean SSIMs.
//
// Usage: bench_quality_target [seconds] [height] [folder] [static|noisy]
//   defaults 60 and 1080 (the width is 16:9); the clips are made in `folder` and kept there, and
//   clips already there (static.mp4, noisy.mp4) are used again, so repeated runs skip the slow
//   making of the noisy clip. Each line ends with the load average: the ratios are only as
//   good as the machine was quiet. A clip's name as the fourth argument measures that one only.
#include "core/EncoderArguments.h"
#include "core/MediaProbe.h"
#include "core/ProcessRunner.h"
#include "core/QualityTarget.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

using namespace tuk;

namespace {

QString tool(const char *name)
{
    return ProcessRunner::FindTool(QString(), QString::fromLatin1(name));
}

void runOrDie(const QStringList &arguments)
{
    const ProcessResult result = ProcessRunner::Run(tool("ffmpeg"), arguments, {});
    if (result.ExitCode != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(result.Error.right(2000)));
        std::exit(1);
    }
}

// Mean "All" SSIM of every frame of `encoded` against `source`.
double meanSsim(const QString &source, const QString &encoded)
{
    double sum = 0;
    int count = 0;
    const QStringList arguments {QStringLiteral("-hide_banner"),
                                 QStringLiteral("-nostdin"),
                                 QStringLiteral("-v"),
                                 QStringLiteral("error"),
                                 QStringLiteral("-i"),
                                 encoded,
                                 QStringLiteral("-i"),
                                 source,
                                 QStringLiteral("-lavfi"),
                                 QStringLiteral("[0:v][1:v]ssim=stats_file=-"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("null"),
                                 QStringLiteral("-")};
    static const QRegularExpression all(QStringLiteral("\\bAll:([0-9.]+)"));
    ProcessRunner::Run(tool("ffmpeg"), arguments, {}, [&](const QString &line) {
        const auto match = all.match(line);
        if (match.hasMatch()) {
            sum += match.captured(1).toDouble();
            ++count;
        }
    });
    return count ? sum / count : 0;
}

// The first three fields of /proc/loadavg.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// CPU seconds of the children that ended so far: a hint of the cost that load does not change.
double childCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Encoded
{
    double Seconds = 0;
    double Cpu = 0;
    std::int64_t Bytes = 0;
    double Ssim = 0;
};

Encoded encodeAt(const MediaInfo &info, EncodeOptions options, const Decimal &crf,
                 const QString &output)
{
    options.SetQualityMode(true);
    options.SetQuality(crf, true);
    const QStringList arguments = EncoderService::BuildArguments(
        info, options, QStringLiteral("libx264"), output, std::nullopt, std::nullopt);
    QElapsedTimer clock;
    clock.start();
    const double cpu = childCpuSeconds();
    runOrDie(arguments);
    Encoded encoded;
    encoded.Seconds = clock.elapsed() / 1000.0;
    encoded.Cpu = childCpuSeconds() - cpu;
    encoded.Bytes = QFileInfo(output).size();
    encoded.Ssim = meanSsim(info.Path, output);
    return encoded;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int width = (height * 16 / 9) / 2 * 2;
    const Decimal target = Decimal::mustParse(u"0.98");
    QTemporaryDir temporary;
    const QString kept = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!kept.isEmpty())
        QDir().mkpath(kept);
    const QDir folder(kept.isEmpty() ? temporary.path() : kept);
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);

    const struct
    {
        const char *name;
        QString graph;
    } clips[] = {
        {"static", QStringLiteral("testsrc2=s=%1:r=30").arg(size)},
        {"noisy",
         QStringLiteral("mandelbrot=s=%1:r=30,format=yuv420p,noise=alls=20:allf=t+u").arg(size)},
    };
    try {
        for (const auto &clip : clips) {
            if (argc > 4 && qstrcmp(argv[4], clip.name) != 0)
                continue;
            const QString source = folder.filePath(QString::fromLatin1(clip.name) + ".mp4");
            if (!QFileInfo::exists(source))
                runOrDie({QStringLiteral("-hide_banner"), QStringLiteral("-v"),
                          QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), clip.graph, QStringLiteral("-t"),
                          QString::number(seconds), QStringLiteral("-c:v"),
                          QStringLiteral("libx264"), QStringLiteral("-preset"),
                          QStringLiteral("veryfast"), QStringLiteral("-crf"), QStringLiteral("8"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), source});
            const MediaInfo info = MediaProbe(tool("ffprobe")).Read(source);
            EncodeOptions options;
            options.ApplyPreset(Preset::ArchiveStandard);
            options.Codec = VideoCodec::H264;
            options.Engine = Engine::Cpu;
            options.Audio = false;
            options.SetTargetSsim(target);

            // When each probe started, from the search's start: the first is the references' cost.
            QElapsedTimer searchClock;
            QStringList starts;
            QualitySearchHooks hooks;
            hooks.Starting = [&](int) {
                starts << QString::number(searchClock.elapsed() / 1000.0, 'f', 1);
            };
            const double searchCpu = childCpuSeconds();
            searchClock.start();
            const QualitySearchResult found
                = QualityTarget::Search({tool("ffmpeg"), info, options, QStringLiteral("libx264"),
                                         std::nullopt, temporary.path()},
                                        hooks, {});
            const double searchCpuSeconds = childCpuSeconds() - searchCpu;
            QStringList steps;
            for (const QualityProbe &probe : found.Probes)
                steps << probe.Crf.toString() + u'=' + QString::number(probe.Ssim, 'f', 4);
            const QString probes = steps.join(u' ');
            const Encoded chosen
                = encodeAt(info, options, found.Crf, folder.filePath(QStringLiteral("t.mp4")));
            const Encoded crf25
                = encodeAt(info, options, 25, folder.filePath(QStringLiteral("c25.mp4")));
            const QString what = QStringLiteral("%1 %2x%3 %4 s, libx264, load %5")
                                     .arg(QString::fromLatin1(clip.name))
                                     .arg(width)
                                     .arg(height)
                                     .arg(seconds)
                                     .arg(loadAverage());
            std::printf("target search cost: %.3f (%s: search %.1f s with %d probes of %d "
                        "samples ÷ full encode at CRF %s %.1f s; probes %s)\n",
                        found.Seconds / chosen.Seconds, qPrintable(what), found.Seconds,
                        int(found.Probes.size()), int(found.Samples.size()),
                        qPrintable(found.Crf.toString()), chosen.Seconds, qPrintable(probes));
            std::printf("target accuracy: %.4f (%s: full encode mean SSIM %.4f, samples %.4f, "
                        "target 0.98)\n",
                        std::abs(chosen.Ssim - 0.98), qPrintable(what), chosen.Ssim, found.Ssim);
            std::printf("target saving vs CRF 25: %.3f (%s: %lld ÷ %lld bytes; mean SSIM %.4f "
                        "vs %.4f at CRF 25)\n",
                        double(chosen.Bytes) / double(crf25.Bytes), qPrintable(what),
                        static_cast<long long>(chosen.Bytes), static_cast<long long>(crf25.Bytes),
                        chosen.Ssim, crf25.Ssim);
            std::printf("target search cpu: %.3f (%s: search %.1f cpu-s ÷ full encode %.1f cpu-s; "
                        "probes started at %s s)\n",
                        searchCpuSeconds / chosen.Cpu, qPrintable(what), searchCpuSeconds,
                        chosen.Cpu, qPrintable(starts.join(u' ')));
            std::fflush(stdout);
        }
    } catch (const TukError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
