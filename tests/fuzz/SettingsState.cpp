// The state inside the settings envelope: any bytes give a state, nothing, or json::TypeError;
// a state that was read writes out to JSON that reads back as the same state.
#include "FuzzSupport.h"

#include "storage/AppStateJson.h"
#include "storage/JsonSupport.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    AppStateJson::Result result;
    try {
        result = AppStateJson::read(fuzz::bytes(data, size));
    } catch (const json::TypeError &) {
        return 0;
    }
    if (!result.State)
        return 0;
    const QByteArray written = AppStateJson::write(*result.State);
    AppStateJson::Result again;
    try {
        again = AppStateJson::read(written);
    } catch (const json::TypeError &error) {
        fuzz::fail("written state reads back", error.message());
    }
    fuzz::require(again.State.has_value() && *again.State == *result.State, "state round trip",
                  QString::fromUtf8(written));
    return 0;
}
