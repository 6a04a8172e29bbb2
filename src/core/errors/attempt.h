#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

#include "core/errors/user_message.h"

namespace kestrova {

// What a task ended with: its value, or the one user message of its failure.
template <class T>
struct Attempt {
    std::optional<T> value;
    QString error;  // set when `value` is not

    [[nodiscard]] explicit operator bool() const { return value.has_value(); }
    [[nodiscard]] T& operator*() { return *value; }
    [[nodiscard]] const T& operator*() const { return *value; }
};

// Awaits `task` and keeps its failure as data, for work whose failure becomes part of the page
// (an error card, a count of failed files, a refresh that must not end the action around it).
// An action that simply fails goes through PageState::run() instead.
template <class T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task) {
    Attempt<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = userMessage(std::current_exception());
    }
    co_return outcome;
}

}  // namespace kestrova
