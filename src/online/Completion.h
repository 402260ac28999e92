// A one-shot result that one coroutine awaits; it may be completed from any thread, and the
// waiting coroutine always resumes later on its own thread's event loop, never inside the
// call that completed it.
#pragma once

#include "platform/TukError.h"

#include <QObject>

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>

namespace tuk {

template<typename T>
class Completion
{
    // Declared ahead so the awaiter below can name it.
    struct State;

public:
    Completion()
        : m_state(std::make_shared<State>())
    { }

    // Sets the result; only the first completion or cancellation counts.
    bool Complete(T value) const { return Finish(std::move(value)); }
    // Ends the wait with OperationCanceled instead of a result.
    bool Cancel() const { return Finish(std::nullopt); }
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<State> state)
            : m_state(std::move(state))
        { }
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> waiter)
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->done)
                return false;
            // The resume is posted to an object of the waiting thread; it lives in this awaiter,
            // that is in the coroutine frame, until the coroutine has resumed.
            m_context = std::make_unique<QObject>();
            m_state->waiter = waiter;
            m_state->context = m_context.get();
            return true;
        }
        T await_resume()
        {
            std::lock_guard lock(m_state->mutex);
            m_state->context = nullptr;
            if (!m_state->value)
                throw OperationCanceled();
            return std::move(*m_state->value);
        }

    private:
        std::shared_ptr<State> m_state;
        std::unique_ptr<QObject> m_context;
    };

    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    struct State
    {
        std::mutex mutex;
        bool done = false;
        std::optional<T> value;
        std::coroutine_handle<> waiter;
        QObject *context = nullptr;
    };

    bool Finish(std::optional<T> value) const
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->done)
            return false;
        m_state->done = true;
        m_state->value = std::move(value);
        if (m_state->context) {
            QMetaObject::invokeMethod(
                m_state->context, [waiter = m_state->waiter] { waiter.resume(); },
                Qt::QueuedConnection);
        }
        return true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace tuk
