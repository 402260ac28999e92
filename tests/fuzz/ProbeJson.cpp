// ffprobe's JSON reply as the probe reads it: any bytes give a MediaInfo or a TukError, and the
// number readings accept any text.
#include "FuzzSupport.h"

#include "core/MediaProbe.h"
#include "platform/TukError.h"

#include <cmath>

using namespace tuk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json = fuzz::bytes(data, size);
    try {
        const MediaInfo info = MediaProbe::Parse(QStringLiteral("/media/clip.mp4"), json);
        fuzz::require(info.Path == QStringLiteral("/media/clip.mp4"), "path kept");
    } catch (const TukError &) { }

    // The same bytes as a member's text, through every number reading.
    const QString text = fuzz::text(data, size);
    MediaProbe::ParseReal(text);
    MediaProbe::ParseInt64(text);
    MediaProbe::ParseInt32(text);
    MediaProbe::ParseFraction(text);
    if (const auto span = MediaProbe::ParseTimeSpan(text))
        fuzz::require(!std::isnan(*span), "time span is a number", text);
    return 0;
}
