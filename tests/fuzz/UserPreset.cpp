// User preset files: any bytes give a preset, nothing, or json::TypeError; a preset that was
// read writes out to JSON that reads back as the same preset.
#include "JsonRoundTrip.h"

#include "storage/UserPresetFile.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::requireJsonRoundTrip(
        fuzz::bytes(data, size),
        [](const QByteArray &json) { return UserPresetFile::fromJson(json); },
        [](const UserPresetFile &preset) { return preset.toJson(); }, "preset round trip");
    return 0;
}
