// The counting rules of the usage statistics: checked additions that never wrap, and the whole
// kilobytes one encode saved.
#pragma once

#include "storage/AppState.h"
#include "storage/Usage.h"

#include <cstdint>

namespace tuk {

class UsageStatistics
{
public:
    // a + b, or an Overflow error when the sum would pass the 64-bit range.
    static std::int64_t checkedAdd(std::int64_t a, std::int64_t b);
    // Whole kilobytes saved when `sourceBytes` became `outputBytes`; 0 when nothing shrank.
    static std::int64_t savedKilobytes(std::int64_t sourceBytes, std::int64_t outputBytes);

    // One program open at `now`.
    static void recordOpen(AppState &state, const QDateTime &now);
    // One encode attempt.
    static void recordAttempt(AppState &state);
    // One successful encode.
    static void recordSuccess(AppState &state, std::int64_t sourceBytes, std::int64_t outputBytes);
    static Usage usageOf(const AppState &state);
};

} // namespace tuk
