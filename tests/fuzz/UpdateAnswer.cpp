// The update service's answer: any bytes give an answer or none; an update is offered only for
// a version above the running one. The same text goes through the version and address readers.
#include "FuzzSupport.h"

#include "online/TukServerData.h"

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    NormalizedVersion running;
    running.Parts = {1, 0, 0, 0};
    const auto answer = LoadConfig4Json(fuzz::bytes(data, size), running);
    if (answer && answer->LatestVersion)
        fuzz::require(*answer->LatestVersion > running, "only newer versions are offered",
                      answer->LatestVersion->ToString());

    const QString text = fuzz::text(data, size);
    NormalizedVersion version;
    if (TryVersion(text, version)) {
        NormalizedVersion again;
        fuzz::require(TryVersion(version.ToString(), again) && again == version,
                      "a version prints to text that reads back", text);
    } else {
        fuzz::require(version == NormalizedVersion {}, "a refused version reads as zero", text);
    }
    IsWebUrl(text);
    return 0;
}
