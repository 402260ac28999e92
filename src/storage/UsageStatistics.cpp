// Usage counter rules.
#include "storage/UsageStatistics.h"

#include "platform/TukError.h"

#include <QCoreApplication>

namespace tuk {

std::int64_t UsageStatistics::checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum;
    // The builtin stores the wrapped sum and returns true on overflow, so instead of returning a
    // wrapped value this throws.
    if (__builtin_add_overflow(a, b, &sum))
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("UsageStatistics",
                                                   "使用统计的计数已达上限，本次未写入任何更改。"));
    return sum;
}

std::int64_t UsageStatistics::savedKilobytes(std::int64_t sourceBytes, std::int64_t outputBytes)
{
    // Output that is equal or larger saves nothing, so a negative saving never enters the counter.
    if (outputBytes >= sourceBytes)
        return 0;
    std::int64_t saved;
    // Here sourceBytes is greater than outputBytes, but a negative outputBytes can still push the
    // difference out of range, e.g. INT64_MAX minus -1.
    if (__builtin_sub_overflow(sourceBytes, outputBytes, &saved))
        throw TukError(TukError::Kind::Overflow,
                       QCoreApplication::translate("UsageStatistics",
                                                   "使用统计的计数已达上限，本次未写入任何更改。"));
    // Integer division rounds down, so 2047 bytes saved counts as 1 KB.
    return saved / 1024;
}

void UsageStatistics::recordOpen(AppState &state, const QDateTime &now)
{
    state.RunCount = checkedAdd(state.RunCount, 1);
    state.LastRun = now;
}

void UsageStatistics::recordAttempt(AppState &state)
{
    state.Statistics.Total = checkedAdd(state.Statistics.Total, 1);
}

void UsageStatistics::recordSuccess(AppState &state, std::int64_t sourceBytes,
                                    std::int64_t outputBytes)
{
    // All arithmetic is done on a copy, and state changes only after every check has passed. An
    // overflow therefore leaves Statistics exactly as it was.
    const std::int64_t saved = savedKilobytes(sourceBytes, outputBytes);
    StatisticsSettings next = state.Statistics;
    next.Success = checkedAdd(next.Success, 1);
    next.SavedKb = checkedAdd(next.SavedKb, saved);
    state.Statistics = next;
}

Usage UsageStatistics::usageOf(const AppState &state)
{
    // Opens is taken from RunCount.
    return {state.FirstRun, state.RunCount, state.Statistics.Total, state.Statistics.Success,
            state.Statistics.SavedKb};
}

} // namespace tuk
