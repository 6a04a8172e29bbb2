#pragma once
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/async/worker_pool.h"

namespace kestrova {

namespace detail {
template <typename Result>
QCoro::Task<Result> finishOffThread(QFuture<std::optional<Result>> future, std::shared_ptr<std::exception_ptr> failure) {
    std::optional<Result> result = co_await future;
    if (*failure) std::rethrow_exception(*failure);
    co_return std::move(*result);
}
}  // namespace detail

// Runs `work` on the program's worker pool and resumes the caller with its result on the caller's
// thread; whatever `work` throws is thrown again there. For pure work on values it owns: it must
// touch no QObject of the caller's thread.
//
// GCC 12 destroys a temporary with a destructor twice when it sits in a co_await expression, so
// callers pass a named work object (`co_await offThread(std::move(read))`), and this function is
// no coroutine and takes it by reference: no temporary of it exists in the caller's expression.
template <typename Work>
QCoro::Task<std::invoke_result_t<std::decay_t<Work>>> offThread(Work&& work) {
    using Result = std::invoke_result_t<std::decay_t<Work>>;
    auto failure = std::make_shared<std::exception_ptr>();
    auto guarded = [work = std::forward<Work>(work), failure]() mutable -> std::optional<Result> {
        try {
            return work();
        } catch (...) {
            *failure = std::current_exception();
            return std::nullopt;
        }
    };
    return detail::finishOffThread<Result>(QtConcurrent::run(&workerPool(), std::move(guarded)), std::move(failure));
}

}  // namespace kestrova
