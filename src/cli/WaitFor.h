// Runs a command's coroutine to its end on a local event loop and passes on its exception
// (QCoro::waitFor alone never returns when the coroutine throws).
#pragma once

#include <QCoroTask>

#include <exception>

namespace tuk::cli {

namespace detail {

struct Guarded
{
    int code = 0;
    std::exception_ptr error;
};

inline QCoro::Task<Guarded> Guard(QCoro::Task<int> task)
{
    Guarded result;
    try {
        result.code = co_await task;
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}

} // namespace detail

inline int WaitForExitCode(QCoro::Task<int> task)
{
    const detail::Guarded result = QCoro::waitFor(detail::Guard(std::move(task)));
    if (result.error)
        std::rethrow_exception(result.error);
    return result.code;
}

} // namespace tuk::cli
