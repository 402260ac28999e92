// The settings file's outer record: any bytes give an envelope, nothing, or json::TypeError; an
// envelope that was read writes out to JSON that reads back as the same envelope.
#include "FuzzSupport.h"

#include "storage/ConfigEnvelope.h"
#include "storage/JsonSupport.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::optional<ConfigEnvelope> envelope;
    try {
        envelope = ConfigEnvelope::fromJson(fuzz::bytes(data, size));
    } catch (const json::TypeError &) {
        return 0;
    }
    if (!envelope)
        return 0;
    const QByteArray written = envelope->toJson();
    std::optional<ConfigEnvelope> again;
    try {
        again = ConfigEnvelope::fromJson(written);
    } catch (const json::TypeError &error) {
        fuzz::fail("written envelope reads back", error.message());
    }
    fuzz::require(again.has_value() && *again == *envelope, "envelope round trip",
                  QString::fromUtf8(written));
    return 0;
}
