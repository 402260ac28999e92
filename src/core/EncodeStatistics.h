// Where an encode run records its attempts and successes; the application backs it with the
// settings store.
#pragma once

#include <cstdint>

namespace tuk {

class EncodeStatistics
{
public:
    virtual ~EncodeStatistics() = default;
    // Both throw TukError when the record cannot be written.
    virtual void RegisterAttempt() = 0;
    virtual void RegisterSuccess(std::int64_t sourceBytes, std::int64_t outputBytes) = 0;
};

} // namespace tuk
