// The state inside the settings envelope: any bytes give a state, nothing, or json::TypeError;
// a state that was read writes out to JSON that reads back as the same state.
#include "JsonRoundTrip.h"

#include "storage/AppStateJson.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::requireJsonRoundTrip(
        fuzz::bytes(data, size),
        [](const QByteArray &json) { return AppStateJson::read(json).State; },
        [](const AppState &state) { return AppStateJson::write(state); }, "state round trip");
    return 0;
}
