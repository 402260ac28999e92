// Usage counters kept in the settings file.
#pragma once

#include <cstdint>

namespace tuk {

struct StatisticsSettings
{
    // Encode attempts.
    std::int64_t Total = 0;
    // Encodes that finished and were placed; never more than Total.
    std::int64_t Success = 0;
    // Whole kilobytes saved by successful encodes.
    std::int64_t SavedKb = 0;

    bool operator==(const StatisticsSettings &) const = default;
};

} // namespace tuk
