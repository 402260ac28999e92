// User preset files: any bytes give a preset, nothing, or json::TypeError; a preset that was
// read writes out to JSON that reads back as the same preset.
#include "FuzzSupport.h"

#include "platform/TukError.h"
#include "storage/JsonSupport.h"
#include "storage/UserPresetFile.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::optional<UserPresetFile> preset;
    try {
        preset = UserPresetFile::fromJson(fuzz::bytes(data, size));
    } catch (const json::TypeError &) {
        return 0;
    }
    if (!preset)
        return 0;
    const QByteArray written = preset->toJson();
    std::optional<UserPresetFile> again;
    try {
        again = UserPresetFile::fromJson(written);
    } catch (const json::TypeError &error) {
        fuzz::fail("written preset reads back",
                   error.message() + u' ' + QString::fromUtf8(written));
    }
    fuzz::require(again.has_value() && *again == *preset, "preset round trip",
                  QString::fromUtf8(written));
    return 0;
}
