// Waiting for a coroutine in a test: the one way tests block on a QCoro::Task. It runs a local
// event loop with a deadline, hands back the task's value, passes on what the task threw, and
// fails the test instead of hanging when the task does not finish in time.
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tuk::test {

namespace detail {

template<typename T>
struct AwaitState
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<> Capture(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value = true;
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// Runs `task` to its end on a local event loop and returns its value; rethrows its exception.
// Throws std::runtime_error (a test failure) when it has not ended within `limit`; the unfinished
// coroutine is then left alive, since destroying it under its pending awaits is undefined.
template<typename T>
T Await(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::minutes(3))
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    auto capture = std::make_unique<QCoro::Task<>>(detail::Capture(std::move(task), state));
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) {
        capture.release(); // deliberately kept: see above
        throw std::runtime_error("the coroutine did not finish within "
                                 + std::to_string(limit.count()) + " ms");
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

} // namespace tuk::test
