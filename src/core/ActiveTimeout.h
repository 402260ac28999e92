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

class ActiveTimeout
{
public:
    // `control` is the run's pause control (may be null: then all time counts).
    ActiveTimeout(std::stop_token outer, std::chrono::milliseconds limit,
                  const RunControl *control);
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
    using Clock = std::chrono::steady_clock;

    void tick();

    std::stop_source m_source;
    const std::chrono::milliseconds m_limit;
    const RunControl *m_control;
    std::mutex m_lock;
    bool m_disposed = false;
    Clock::duration m_active {};
    Clock::time_point m_previous;
    std::optional<std::stop_callback<Forward>> m_link;
    std::jthread m_timer;
};

} // namespace tuk
