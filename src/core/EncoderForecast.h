// What a path preview can know, before a run, of the encoder the run will choose: its template's
// codec label ("{ec}") then matches the file the run writes.
#pragma once

#include "core/EncodeOptions.h"
#include "core/EncoderChoice.h"

#include <QString>

#include <optional>

namespace tuk::EncoderService {

class EncoderForecast
{
public:
    // Nothing known: a hardware encoder is assumed wherever the options ask for one.
    EncoderForecast() = default;
    // From this machine's devices: software is certain when no hardware family has a device.
    static EncoderForecast FromDevices(const DevicePresence &devices);
    // From the devices this machine has.
    static EncoderForecast ForThisMachine();

    // A run chose `encoder` for `options` (after any fallback): whether hardware served the codec.
    void Learn(const EncodeOptions &options, const QString &encoder);

    // The encoder name to expand a template with: the software encoder where the run is known to
    // use it, else empty (the template's rule for a hardware encoder applies).
    QString ExpectedEncoder(const EncodeOptions &options) const;

private:
    // Per codec (H.264, H.265): does a hardware encoder serve it on this machine?
    std::optional<bool> m_hardware[2];
};

} // namespace tuk::EncoderService
