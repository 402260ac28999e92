// Pause, resume and the current children of one queue run. Pausing suspends every running child
// at operating-system level and holds back the start of every further child until resumed.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

namespace tuk {

namespace platform {
class Process;
}

class RunControl
{
public:
    RunControl() = default;
    RunControl(const RunControl &) = delete;
    RunControl &operator=(const RunControl &) = delete;

    bool IsPaused() const;
    // Pauses when running, resumes when paused. Throws TukError when the child cannot be
    // suspended or resumed; the pause state is then left as it was.
    void Toggle();
    // Returns at once when not paused, otherwise when resumed or cancelled; then throws
    // OperationCanceled if `token` is cancelled.
    void WaitWhilePaused(std::stop_token token) const;
    // Adds `child` to the current children; suspends it at once when the run is paused.
    void Attach(platform::Process *child);
    // Forgets `child` if it is a current one.
    void Detach(const platform::Process *child);

private:
    // Released once, when the pause it stands for ends.
    struct PauseGate
    {
        std::mutex lock;
        std::condition_variable_any released;
        bool open = false;
    };

    mutable std::mutex m_lock;
    // Usually one; two while an output is probed and decoded side by side.
    std::vector<platform::Process *> m_children;
    std::shared_ptr<PauseGate> m_gate;
};

} // namespace tuk
