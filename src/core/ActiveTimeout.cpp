// Pause-aware time-out: a 100 ms ticker that adds the time since the previous tick unless the
// run is paused.
#include "core/ActiveTimeout.h"

#include "core/RunControl.h"

#include <condition_variable>

namespace tuk {

ActiveTimeout::ActiveTimeout(std::stop_token outer, std::chrono::milliseconds limit,
                             const RunControl *control)
    : m_limit(limit)
    , m_control(control)
    , m_previous(Clock::now())
{
    m_link.emplace(std::move(outer), Forward {m_source});
    m_timer = std::jthread([this](std::stop_token stop) {
        std::mutex sleepLock;
        std::condition_variable_any sleeper;
        std::unique_lock guard(sleepLock);
        auto next = Clock::now() + TickInterval;
        while (!sleeper.wait_until(guard, stop, next, [] { return false; })) {
            if (stop.stop_requested())
                return;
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
    const auto now = Clock::now();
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
