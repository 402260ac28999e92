// A time-out that counts only active time: its token is cancelled when the caller's token is, or
// when the time spent while the run was not paused reaches the limit.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tuk {

class RunControl;

// The time a time-out reads and waits by: the steady clock, or in a test one that moves only
// when the test moves it, so the test says how much time passed instead of sleeping through it.
class TimeoutClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~TimeoutClock() = default;
    virtual TimePoint Now() const = 0;
    // Returns true once `deadline` has come, false as soon as `stop` is requested.
    virtual bool WaitUntil(std::stop_token stop, TimePoint deadline) = 0;

    // The steady clock; it holds no state, so every time-out may share it.
    static TimeoutClock &Steady();
};

class ActiveTimeout
{
public:
    // `control` is the run's pause control (may be null: then all time counts).
    ActiveTimeout(std::stop_token outer, std::chrono::milliseconds limit, const RunControl *control,
                  TimeoutClock &clock = TimeoutClock::Steady());
    ~ActiveTimeout();
    ActiveTimeout(const ActiveTimeout &) = delete;
    ActiveTimeout &operator=(const ActiveTimeout &) = delete;

    std::stop_token token() const { return m_source.get_token(); }
    // Stops the timer and unlinks from the caller's token. Idempotent.
    void Dispose();

    static constexpr std::chrono::milliseconds TickInterval {100};

private:
    struct Forward
    {
        std::stop_source target;
        void operator()() const noexcept { target.request_stop(); }
    };

    void tick();

    std::stop_source m_source;
    const std::chrono::milliseconds m_limit;
    const RunControl *m_control;
    TimeoutClock &m_clock;
    std::mutex m_lock;
    bool m_disposed = false;
    std::chrono::steady_clock::duration m_active {};
    TimeoutClock::TimePoint m_previous;
    std::optional<std::stop_callback<Forward>> m_link;
    std::jthread m_timer;
};

} // namespace tuk
