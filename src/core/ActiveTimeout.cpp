// Pause-aware time-out: a 100 ms ticker that adds the time since the previous tick unless the
// run is paused.
#include "core/ActiveTimeout.h"

#include "core/RunControl.h"

#include <condition_variable>

namespace tuk {

namespace {

class SteadyClock final : public TimeoutClock
{
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }

    bool WaitUntil(std::stop_token stop, TimePoint deadline) override
    {
        std::mutex sleepLock;
        std::condition_variable_any sleeper;
        std::unique_lock guard(sleepLock);
        sleeper.wait_until(guard, stop, deadline, [] { return false; });
        return !stop.stop_requested();
    }
};

} // namespace

TimeoutClock &TimeoutClock::Steady()
{
    static SteadyClock clock;
    return clock;
}

ActiveTimeout::ActiveTimeout(std::stop_token outer, std::chrono::milliseconds limit,
                             const RunControl *control, TimeoutClock &clock)
    : m_limit(limit)
    , m_control(control)
    , m_clock(clock)
    , m_previous(clock.Now())
{
    m_link.emplace(std::move(outer), Forward {m_source});
    m_timer = std::jthread([this, next = m_previous + TickInterval](std::stop_token stop) mutable {
        // Every wait that ends at its deadline is followed by a tick and the next wait, never by
        // leaving: a clock that a test moves knows when the ticks it caused are done.
        while (m_clock.WaitUntil(stop, next)) {
            tick();
            next += TickInterval;
        }
    });
}

ActiveTimeout::~ActiveTimeout()
{
    Dispose();
}

void ActiveTimeout::tick()
{
    std::lock_guard guard(m_lock);
    if (m_disposed)
        return;
    const auto now = m_clock.Now();
    if (!m_control || !m_control->IsPaused())
        m_active += now - m_previous;
    m_previous = now;
    if (m_active >= m_limit)
        m_source.request_stop();
}

void ActiveTimeout::Dispose()
{
    {
        std::lock_guard guard(m_lock);
        if (m_disposed)
            return;
        m_disposed = true;
    }
    // Joined outside the lock: a tick in progress takes it.
    m_timer.request_stop();
    if (m_timer.joinable() && m_timer.get_id() != std::this_thread::get_id())
        m_timer.join();
    m_link.reset();
}

} // namespace tuk
