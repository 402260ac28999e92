// Runs blocking core work on the app's worker pool and awaits it on the calling (UI) thread,
// carrying any exception back to the awaiting coroutine.
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tuk {

// A pool of its own, so long encodes never starve the threads the core itself uses.
QThreadPool &BackgroundPool();

// The message of a failure for the user: a TukError's text, else a generic description.
QString FailureMessage(const std::exception_ptr &error);

template<typename F>
auto RunInBackground(F work) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        std::exception_ptr error = co_await QtConcurrent::run(
            &BackgroundPool(), [work = std::move(work)]() mutable -> std::exception_ptr {
                try {
                    work();
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            });
        if (error)
            std::rethrow_exception(error);
    } else {
        struct Outcome
        {
            std::optional<R> value;
            std::exception_ptr error;
        };
        Outcome outcome
            = co_await QtConcurrent::run(&BackgroundPool(), [work = std::move(work)]() mutable {
                  Outcome result;
                  try {
                      result.value.emplace(work());
                  } catch (...) {
                      result.error = std::current_exception();
                  }
                  return result;
              });
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return std::move(*outcome.value);
    }
}

} // namespace tuk
