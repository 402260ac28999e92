// What every slow core operation is given: the caller's cancellation and the run's pause control.
#pragma once

#include <stop_token>

namespace tuk {

class RunControl;

struct RunContext
{
    std::stop_token token;
    // The control of the queue run this work belongs to; null outside a queue run.
    RunControl *control = nullptr;
};

} // namespace tuk
