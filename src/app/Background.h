// Runs blocking core work on the app's worker pool and awaits it on the calling (UI) thread,
// carrying any exception back to the awaiting coroutine.
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace tuk {

// A pool of its own, so long encodes never starve the threads the core itself uses.
QThreadPool &BackgroundPool();

// The message of a failure for the user: a TukError's text, else a generic description.
QString FailureMessage(const std::exception_ptr &error);

namespace detail {

template<typename R>
struct Outcome
{
    std::optional<R> value;
    std::exception_ptr error;
};

// The coroutine takes the started work as a future: GCC 12 destroys a closure-typed coroutine
// parameter twice, so no lambda is ever passed to a coroutine by value.
template<typename R>
QCoro::Task<R> AwaitOutcome(QFuture<Outcome<R>> future)
{
    Outcome<R> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

inline QCoro::Task<> AwaitError(QFuture<std::exception_ptr> future)
{
    std::exception_ptr error = co_await future;
    if (error)
        std::rethrow_exception(error);
}

} // namespace detail

template<typename F>
auto RunInBackground(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        return detail::AwaitError(QtConcurrent::run(
            &BackgroundPool(), [work = std::move(work)]() mutable -> std::exception_ptr {
                try {
                    work();
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            }));
    } else {
        return detail::AwaitOutcome<R>(
            QtConcurrent::run(&BackgroundPool(), [work = std::move(work)]() mutable {
                detail::Outcome<R> result;
                try {
                    result.value.emplace(work());
                } catch (...) {
                    result.error = std::current_exception();
                }
                return result;
            }));
    }
}

} // namespace tuk
