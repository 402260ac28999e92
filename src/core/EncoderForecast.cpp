// The encoder a run is known to choose, for previews.
#include "core/EncoderForecast.h"

#include "platform/HardwareDevices.h"

namespace tuk::EncoderService {

namespace {

// Index into m_hardware: 1 for H.265, 0 for anything else.
int codecIndex(const EncodeOptions &options)
{
    return options.Codec == VideoCodec::H265 ? 1 : 0;
}

// A Gpu-engine video encode asks for hardware unless its preset is ArchiveHigh, which is always
// forecast with the software encoder.
bool asksForHardware(const EncodeOptions &options)
{
    return options.Video && options.Engine == Engine::Gpu && options.Preset != Preset::ArchiveHigh;
}

} // namespace

EncoderForecast EncoderForecast::FromDevices(const DevicePresence &devices)
{
    EncoderForecast forecast;
    // With no device in any family, both codecs are marked software; otherwise the entries stay
    // unknown, so hardware is assumed.
    const bool anyDevice = devices(u"nvenc") || devices(u"qsv") || devices(u"amf");
    if (!anyDevice)
        forecast.m_hardware[0] = forecast.m_hardware[1] = false;
    return forecast;
}

EncoderForecast EncoderForecast::ForThisMachine()
{
    return FromDevices(hardwareDeviceMayExist);
}

void EncoderForecast::Learn(const EncodeOptions &options, const QString &encoder)
{
    // Only runs that asked for hardware teach anything. A name starting "lib" (libx264, libx265)
    // means the run fell back to software.
    if (asksForHardware(options) && !encoder.isEmpty())
        m_hardware[codecIndex(options)] = !encoder.startsWith(u"lib");
}

QString EncoderForecast::ExpectedEncoder(const EncodeOptions &options) const
{
    if (!options.Video)
        return {};
    // An unknown entry compares unequal to false, so unknown and true both give the empty name.
    if (!asksForHardware(options) || m_hardware[codecIndex(options)] == false)
        return SoftwareEncoder(options);
    return {};
}

} // namespace tuk::EncoderService
