#pragma once

#include <QCoroTask>

#include <exception>

namespace brenvik {

// What a finished piece of work threw; null when it ran to its end.
struct WorkOutcome {
    std::exception_ptr failure{};
};

// Runs `work` to its end and answers what it threw: a view that words every failure itself checks that it
// still lives before it looks at the answer.
inline QCoro::Task<WorkOutcome> outcomeOf(QCoro::Task<void> work) {
    WorkOutcome outcome;
    try {
        co_await std::move(work);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace brenvik
