// The trial range's time text. Any text parses to a non-negative number or nothing; whatever
// Format gives (for any double) parses again and formats to the same text.
#include "FuzzSupport.h"

#include "core/TrialRange.h"
#include "platform/TukError.h"

#include <cmath>
#include <cstring>

using namespace tuk;

namespace {

void checkFormat(double seconds)
{
    const QString formatted = TrialRange::Format(seconds);
    const auto parsed = TrialRange::TryParse(formatted);
    fuzz::require(parsed.has_value(), "formatted time parses", formatted);
    fuzz::require(TrialRange::Format(*parsed) == formatted, "formatted time is stable", formatted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    if (const auto seconds = TrialRange::TryParse(text)) {
        fuzz::require(std::isfinite(*seconds) && *seconds >= 0, "parsed time is a duration", text);
        checkFormat(*seconds);
        const TrialRange range = TrialRange::Default(*seconds);
        try {
            range.Validate(*seconds);
        } catch (const TukError &) { }
    }

    // The raw bytes as doubles, so every value (infinite, not a number, huge) is formatted.
    for (std::size_t offset = 0; offset + sizeof(double) <= size; offset += sizeof(double)) {
        double value;
        std::memcpy(&value, data + offset, sizeof value);
        checkFormat(value);
        const TrialRange range = TrialRange::Default(value);
        try {
            range.Validate(value);
        } catch (const TukError &) { }
    }
    return 0;
}
