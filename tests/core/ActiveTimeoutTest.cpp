// The active-time time-out: paused time does not count, the caller's token is forwarded. The
// clock moves only when a test moves it.
#include "core/ActiveTimeout.h"
#include "core/RunControl.h"

#include "ManualClock.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using tuk::ActiveTimeout;
using tuk::RunControl;
using tuk::test::ManualClock;

// The manual clock counts waiters; waiting for one makes sure the time-out is already waiting on
// the clock before time moves.
TEST(ActiveTimeout, FiresAfterTheLimitOfActiveTime)
{
    ManualClock clock;
    ActiveTimeout timeout({}, 300ms, nullptr, clock);
    ASSERT_TRUE(clock.AwaitWaiters(1));
    clock.Advance(200ms);
    EXPECT_FALSE(timeout.token().stop_requested());
    // 200 ms and 100 ms add up to exactly the 300 ms limit, which is enough to fire.
    clock.Advance(100ms);
    EXPECT_TRUE(timeout.token().stop_requested());
}

TEST(ActiveTimeout, PausedTimeIsNotCounted)
{
    RunControl control;
    // The first Toggle pauses before the time-out exists, so the 800 ms below pass while paused
    // and count for nothing.
    control.Toggle();
    ManualClock clock;
    ActiveTimeout timeout({}, 300ms, &control, clock);
    ASSERT_TRUE(clock.AwaitWaiters(1));
    clock.Advance(800ms);
    EXPECT_FALSE(timeout.token().stop_requested());
    // Resumed: from here 200 ms and 100 ms reach the limit of 300 ms.
    control.Toggle();
    clock.Advance(200ms);
    EXPECT_FALSE(timeout.token().stop_requested());
    clock.Advance(100ms);
    EXPECT_TRUE(timeout.token().stop_requested());
}

TEST(ActiveTimeout, ForwardsTheCallersCancellation)
{
    std::stop_source outer;
    // No clock is passed, and the hour-long limit cannot fire during the test, so only the
    // caller's stop can set the token.
    ActiveTimeout timeout(outer.get_token(), 1h, nullptr);
    outer.request_stop();
    EXPECT_TRUE(timeout.token().stop_requested());

    std::stop_source cancelled;
    cancelled.request_stop();
    // A token that is already stopped when the time-out is built shows up as stopped at once.
    ActiveTimeout late(cancelled.get_token(), 1h, nullptr);
    EXPECT_TRUE(late.token().stop_requested());
}

TEST(ActiveTimeout, DisposedTimeoutNeverFires)
{
    std::stop_source outer;
    ManualClock clock;
    ActiveTimeout timeout(outer.get_token(), 200ms, nullptr, clock);
    ASSERT_TRUE(clock.AwaitWaiters(1));
    const auto token = timeout.token();
    // A second Dispose is allowed; after disposal neither the caller's stop nor the passing time
    // reaches the token taken earlier.
    timeout.Dispose();
    timeout.Dispose();
    outer.request_stop();
    clock.Advance(400ms);
    EXPECT_FALSE(token.stop_requested());
}

// The steady clock drives a time-out of its own, as every production time-out is driven.
TEST(ActiveTimeout, TheSteadyClockFiresItToo)
{
    ActiveTimeout timeout({}, 300ms, nullptr);
    EXPECT_TRUE(tuk::test::eventually([&] { return timeout.token().stop_requested(); }, 10s));
}
