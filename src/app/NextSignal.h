// Awaits the next emission of a signal that may be emitted many times in a row.
//
// qCoro(sender, signal) resumes through a queued call and only disconnects once that call runs:
// a second emission queued before it still reaches its slot after the awaiting frame, and the
// awaiter in it, are gone. Here every queued call shares one flag with the awaiter; only the
// first resumes, and an awaiter destroyed before any emission (its coroutine dropped) turns the
// later calls into nothing.
#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

namespace tuk {

template<typename Sender, typename Signal>
class NextSignal
{
public:
    NextSignal(Sender *sender, Signal signal)
        : m_sender(sender)
        , m_signal(signal)
    { }
    // Movable before it is awaited (GCC 12 moves the operand of co_await).
    NextSignal(NextSignal &&other) noexcept
        : m_sender(other.m_sender)
        , m_signal(other.m_signal)
        , m_state(std::move(other.m_state))
    { }
    NextSignal &operator=(NextSignal &&) = delete;
    ~NextSignal()
    {
        if (m_state) {
            m_state->over = true;
            QObject::disconnect(m_state->connection);
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_state = std::make_shared<State>();
        m_state->connection = QObject::connect(
            m_sender, m_signal, m_sender,
            [state = m_state, awaiting]() {
                if (state->over)
                    return;
                state->over = true;
                QObject::disconnect(state->connection);
                awaiting.resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }

private:
    struct State
    {
        bool over = false;
        QMetaObject::Connection connection;
    };

    Sender *m_sender;
    Signal m_signal;
    std::shared_ptr<State> m_state;
};

} // namespace tuk
