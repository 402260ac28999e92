// A time-out clock that moves only when the test moves it. Advance returns once every ticker the
// step woke has done its work and waits again, so what a test asserts next sees the effect of
// exactly the time it let pass, however busy the machine is.
#pragma once

#include "core/ActiveTimeout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace tuk::test {

class ManualClock final : public TimeoutClock
{
public:
    TimePoint Now() const override
    {
        std::lock_guard guard(m_lock);
        return m_now;
    }

    bool WaitUntil(std::stop_token stop, TimePoint deadline) override
    {
        std::unique_lock guard(m_lock);
        // The waiter is back from the work its previous deadline started.
        m_working.erase(std::this_thread::get_id());
        const auto waiting = m_waiting.insert(deadline);
        m_changed.notify_all();
        m_changed.wait(guard, stop, [&] { return m_now >= deadline; });
        m_waiting.erase(waiting);
        const bool reached = !stop.stop_requested();
        if (reached)
            m_working.insert(std::this_thread::get_id());
        m_changed.notify_all();
        return reached;
    }

    // Waits until `count` waiters wait for a deadline still to come (a time-out's ticker has
    // started); false after ten seconds.
    bool AwaitWaiters(std::size_t count)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10),
                                  [&] { return m_waiting.size() >= count && Idle(); });
    }

    // Moves the time on by `step` and returns once every waiter whose deadline came has done
    // its work and waits for a later one (or has ended).
    void Advance(std::chrono::milliseconds step)
    {
        std::unique_lock guard(m_lock);
        m_now += step;
        m_changed.notify_all();
        if (!m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return Idle(); }))
            ADD_FAILURE() << "a ticker did not finish the work of the time it was given";
    }

private:
    bool Idle() const
    {
        return m_working.empty() && (m_waiting.empty() || *m_waiting.begin() > m_now);
    }

    mutable std::mutex m_lock;
    std::condition_variable_any m_changed;
    TimePoint m_now {};
    std::multiset<TimePoint> m_waiting;
    std::set<std::thread::id> m_working;
};

} // namespace tuk::test
