// Encoder selection with the per-run test cache.
#include "core/EncoderChoice.h"

#include "core/ActiveTimeout.h"
#include "core/EncoderArguments.h"
#include "core/ProcessRunner.h"
#include "platform/HardwareDevices.h"
#include "platform/TukError.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>

namespace tuk::EncoderService {

namespace {

// True when the encoder works; false when it exits non-zero or runs out of active time.
bool testEncoder(const QString &ffmpegPath, const EncodeOptions &options, const QString &encoder,
                 const RunContext &context, std::chrono::milliseconds limit, TimeoutClock &clock)
{
    // The timeout's token stops on either the caller's cancellation or the end of the active time
    // limit, and it is disposed on both the success and the cancel path.
    ActiveTimeout timeout(context.token, limit, context.control, clock);
    try {
        const ProcessResult result
            = ProcessRunner::Run(ffmpegPath, EncoderTestArguments(options, encoder),
                                 RunContext {timeout.token(), context.control});
        timeout.Dispose();
        return result.ExitCode == 0;
    } catch (const OperationCanceled &) {
        timeout.Dispose();
        // Only the caller's own cancellation propagates; a stop that comes from the time limit
        // alone counts as an encoder that does not work.
        if (context.token.stop_requested())
            throw;
        return false;
    }
}

} // namespace

EncoderTestCache::EncoderTestCache()
    : m_devices(hardwareDeviceMayExist)
{ }

EncoderTestCache::EncoderTestCache(DevicePresence devices)
    : m_devices(std::move(devices))
{ }

std::optional<bool> EncoderTestCache::Lookup(const QString &key) const
{
    // m_lock serialises Lookup and Store, so one cache can be shared by runs on several threads.
    std::lock_guard locker(m_lock);
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

void EncoderTestCache::Store(const QString &key, bool works)
{
    std::lock_guard locker(m_lock);
    // Storing a key again overwrites the earlier verdict.
    m_entries.insert(key, works);
}

QString SoftwareEncoder(const EncodeOptions &options)
{
    return options.Codec == VideoCodec::H265 ? QStringLiteral("libx265")
                                             : QStringLiteral("libx264");
}

QStringList EncoderTestArguments(const EncodeOptions &options, const QString &encoder)
{
    QStringList args {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                      QStringLiteral("error"),        QStringLiteral("-nostdin"),
                      QStringLiteral("-f"),           QStringLiteral("lavfi"),
                      QStringLiteral("-i"),           QStringLiteral("color=black:s=640x360:r=25"),
                      QStringLiteral("-frames:v"),    QStringLiteral("2"),
                      QStringLiteral("-an")};
    args << VideoArguments(options, encoder);
    args << QStringLiteral("-pix_fmt")
         << (encoder.endsWith(u"_qsv") ? QStringLiteral("nv12") : QStringLiteral("yuv420p"));
    args << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return args;
}

EncoderChoice ChooseEncoder(const QString &ffmpegPath, const EncodeOptions &options,
                            EncoderTestCache &cache, const RunContext &context,
                            std::chrono::milliseconds testLimit, TimeoutClock &clock)
{
    const QString software = SoftwareEncoder(options);
    // The early returns come first: audio-only, ArchiveHigh with its note, and the CPU engine all
    // use software without testing any hardware.
    if (!options.Video)
        return {software, {}};
    if (options.Preset == Preset::ArchiveHigh)
        return {software, QCoreApplication::translate("EncoderChoice", "10bit422留档自动使用CPU")};
    if (options.Engine == Engine::Cpu)
        return {software, {}};

    const QString prefix
        = options.Codec == VideoCodec::H265 ? QStringLiteral("hevc_") : QStringLiteral("h264_");
    // Families are tried in the order nvenc, qsv, amf, and the first that works wins. The key
    // includes the quality because the test uses VideoArguments, as in "hevc_nvenc:23"; a cached
    // false skips the family without a retest.
    for (const char *suffix : {"nvenc", "qsv", "amf"}) {
        const QString family = QString::fromLatin1(suffix);
        const QString name = prefix + family;
        const QString key = name + u':' + options.Quality.toString();
        if (const auto known = cache.Lookup(key)) {
            if (*known)
                return {name, {}};
            continue;
        }
        if (context.token.stop_requested())
            throw OperationCanceled();
        // No test runs when device presence rules the family out, and that false verdict is cached
        // as well.
        const bool works = cache.DeviceMayExist(family)
            && testEncoder(ffmpegPath, options, name, context, testLimit, clock);
        cache.Store(key, works);
        if (works)
            return {name, {}};
    }
    // Reached only when no family works; the note tells the user that the CPU is used instead.
    return {software, QCoreApplication::translate("EncoderChoice", "硬件不可用，已回退CPU")};
}

int ParallelEncodes(const EncodeOptions &options, const EncoderTestCache &cache, int cores)
{
    // The core count is raised to at least 1. Audio-only runs use half the cores within 1 to 8, so
    // 12 cores give 6.
    cores = std::max(1, cores);
    if (!options.Video)
        return std::clamp(cores / 2, 1, 8);
    const bool software = options.Engine == Engine::Cpu || options.Preset == Preset::ArchiveHigh;
    if (!software) {
        const QString prefix
            = options.Codec == VideoCodec::H265 ? QStringLiteral("hevc_") : QStringLiteral("h264_");
        for (const char *suffix : {"nvenc", "qsv", "amf"}) {
            const QString family = QString::fromLatin1(suffix);
            const std::optional<bool> known
                = cache.Lookup(prefix + family + u':' + options.Quality.toString());
            // A single parallel encode is used when any hardware family is known to work, or is
            // untested but its device may exist. Otherwise a quarter of the cores within 1 to 4 is
            // used: 12 cores give 3, 2 give 1 and 32 give 4.
            if (known ? *known : cache.DeviceMayExist(family))
                return 1;
        }
    }
    return std::clamp(cores / 4, 1, 4);
}

} // namespace tuk::EncoderService
