// The active-time time-out: paused time does not count, the caller's token is forwarded.
#include "core/ActiveTimeout.h"
#include "core/RunControl.h"

#include "FakeTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using tuk::ActiveTimeout;
using tuk::RunControl;
using tuk::test::eventually;

TEST(ActiveTimeout, FiresAfterTheLimitOfActiveTime)
{
    ActiveTimeout timeout({}, 300ms, nullptr);
    EXPECT_FALSE(timeout.token().stop_requested());
    EXPECT_TRUE(eventually([&] { return timeout.token().stop_requested(); }, 5s));
}

TEST(ActiveTimeout, PausedTimeIsNotCounted)
{
    RunControl control;
    control.Toggle();
    ActiveTimeout timeout({}, 300ms, &control);
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(timeout.token().stop_requested());
    control.Toggle();
    EXPECT_TRUE(eventually([&] { return timeout.token().stop_requested(); }, 5s));
}

TEST(ActiveTimeout, ForwardsTheCallersCancellation)
{
    std::stop_source outer;
    ActiveTimeout timeout(outer.get_token(), 1h, nullptr);
    outer.request_stop();
    EXPECT_TRUE(timeout.token().stop_requested());

    std::stop_source cancelled;
    cancelled.request_stop();
    ActiveTimeout late(cancelled.get_token(), 1h, nullptr);
    EXPECT_TRUE(late.token().stop_requested());
}

TEST(ActiveTimeout, DisposedTimeoutNeverFires)
{
    std::stop_source outer;
    ActiveTimeout timeout(outer.get_token(), 200ms, nullptr);
    const auto token = timeout.token();
    timeout.Dispose();
    timeout.Dispose();
    outer.request_stop();
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(token.stop_requested());
}
