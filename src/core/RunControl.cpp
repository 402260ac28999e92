// Pause gate and whole-group suspend and resume of the current children.
#include "core/RunControl.h"

#include "platform/Process.h"
#include "platform/TukError.h"

#include <QCoreApplication>

namespace tuk {

namespace {

// Suspends or resumes `child` unless it has already ended; raises the system's error otherwise.
void signalChild(platform::Process *child, bool suspend)
{
    if (!child || child->hasExited())
        return;
    const int error = suspend ? child->suspend() : child->resume();
    if (error != 0 && !child->hasExited()) {
        const QString code = QString::number(uint(error), 16).toUpper().rightJustified(8, u'0');
        throw TukError::io(QCoreApplication::translate("RunControl", "无法%1编码（0x%2）。")
                               .arg(suspend ? QCoreApplication::translate("RunControl", "暂停")
                                            : QCoreApplication::translate("RunControl", "继续"),
                                    code));
    }
}

// Suspends or resumes every child; when one fails, those already changed are changed back so the
// children stay as they were.
void signalChildren(const std::vector<platform::Process *> &children, bool suspend)
{
    for (std::size_t done = 0; done < children.size(); ++done) {
        try {
            signalChild(children[done], suspend);
        } catch (...) {
            for (std::size_t back = 0; back < done; ++back) {
                try {
                    signalChild(children[back], !suspend);
                } catch (...) {
                    // The first failure is the one reported.
                }
            }
            throw;
        }
    }
}

} // namespace

bool RunControl::IsPaused() const
{
    std::lock_guard guard(m_lock);
    return m_gate != nullptr;
}

void RunControl::Toggle()
{
    std::lock_guard guard(m_lock);
    if (m_gate) {
        signalChildren(m_children, false);
        {
            std::lock_guard gateGuard(m_gate->lock);
            m_gate->open = true;
        }
        m_gate->released.notify_all();
        m_gate.reset();
    } else {
        signalChildren(m_children, true);
        m_gate = std::make_shared<PauseGate>();
    }
}

void RunControl::WaitWhilePaused(std::stop_token token) const
{
    std::shared_ptr<PauseGate> gate;
    {
        std::lock_guard guard(m_lock);
        gate = m_gate;
    }
    if (gate) {
        std::unique_lock gateLock(gate->lock);
        gate->released.wait(gateLock, token, [&] { return gate->open; });
    }
    if (token.stop_requested())
        throw OperationCanceled();
}

void RunControl::Attach(platform::Process *child)
{
    std::lock_guard guard(m_lock);
    m_children.push_back(child);
    if (m_gate)
        signalChild(child, true);
}

void RunControl::Detach(const platform::Process *child)
{
    std::lock_guard guard(m_lock);
    std::erase(m_children, child);
}

} // namespace tuk
