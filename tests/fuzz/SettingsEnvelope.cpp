// The settings file's outer record: any bytes give an envelope, nothing, or json::TypeError; an
// envelope that was read writes out to JSON that reads back as the same envelope.
#include "JsonRoundTrip.h"

#include "storage/ConfigEnvelope.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::requireJsonRoundTrip(
        fuzz::bytes(data, size),
        [](const QByteArray &json) { return ConfigEnvelope::fromJson(json); },
        [](const ConfigEnvelope &envelope) { return envelope.toJson(); }, "envelope round trip");
    return 0;
}
