// The encode run's statistics recorded in the settings store.
#pragma once

#include "core/EncodeStatistics.h"
#include "storage/UsageStore.h"

#include <memory>

namespace tuk {

// Passes each attempt, and each success with its source and output sizes in bytes, straight on to
// the shared usage store; it keeps no counts of its own.
class StoreStatistics : public EncodeStatistics
{
public:
    explicit StoreStatistics(std::shared_ptr<UsageStore> store)
        : m_store(std::move(store))
    { }
    void RegisterAttempt() override { m_store->RegisterAttempt(); }
    void RegisterSuccess(std::int64_t sourceBytes, std::int64_t outputBytes) override
    {
        m_store->RegisterSuccess(sourceBytes, outputBytes);
    }

private:
    std::shared_ptr<UsageStore> m_store;
};

} // namespace tuk
