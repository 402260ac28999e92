// Which ffmpeg encoder runs a job: a hardware encoder (NVENC, Quick Sync, AMF) proven by a tiny
// test encode and remembered for the queue run, else the software encoder.
#pragma once

#include "core/ActiveTimeout.h"
#include "core/EncodeOptions.h"
#include "core/RunContext.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace tuk::EncoderService {

// Whether a hardware encoder family ("nvenc", "qsv", "amf") has a device it could run on.
using DevicePresence = std::function<bool(QStringView family)>;

// The outcomes of encoder tests during one queue run, keyed by encoder name + ":" + quality in
// its stored form (case-sensitive). Not saved.
class EncoderTestCache
{
public:
    // Asks this machine which hardware devices exist.
    EncoderTestCache();
    explicit EncoderTestCache(DevicePresence devices);

    // A family without a device fails its test without starting ffmpeg.
    bool DeviceMayExist(QStringView family) const { return m_devices(family); }
    std::optional<bool> Lookup(const QString &key) const;
    void Store(const QString &key, bool works);

private:
    DevicePresence m_devices;
    mutable std::mutex m_lock;
    QHash<QString, bool> m_entries;
};

struct EncoderChoice
{
    QString Encoder;
    // "10bit422留档自动使用CPU", "硬件不可用，已回退CPU" or empty.
    QString Note;

    friend bool operator==(const EncoderChoice &, const EncoderChoice &) = default;
};

// "libx265" for H.265, else "libx264".
QString SoftwareEncoder(const EncodeOptions &options);

// The arguments of the two-frame test encode of one encoder.
QStringList EncoderTestArguments(const EncodeOptions &options, const QString &encoder);

// How long one encoder test may run, in active (non-paused) time.
constexpr std::chrono::milliseconds DefaultTestLimit = std::chrono::seconds(15);

// Chooses the encoder for these options, testing hardware encoders not yet in the cache (each
// under `testLimit` of active time as `clock` measures it; a test that runs out counts as a failed
// one). Blocks; run it on a worker thread. Throws OperationCanceled when the caller's token is
// cancelled and TukError when ffmpeg cannot be started.
EncoderChoice ChooseEncoder(const QString &ffmpegPath, const EncodeOptions &options,
                            EncoderTestCache &cache, const RunContext &context,
                            std::chrono::milliseconds testLimit = DefaultTestLimit,
                            TimeoutClock &clock = TimeoutClock::Steady());

// How many encodes with these options a queue may run at once on `cores` cores: one where a
// hardware encoder may be chosen (the device is the limit), else as many as the cores a
// software encoder leaves idle allow. x264 keeps about five of eight cores busy on 1080p and
// x265 caps its pools at four threads, so two such encodes on eight cores gain a third to a half
// of the throughput, while on four cores or fewer a second one only competes for the same cores.
// An audio-only encode runs on one thread.
int ParallelEncodes(const EncodeOptions &options, const EncoderTestCache &cache, int cores);

} // namespace tuk::EncoderService
