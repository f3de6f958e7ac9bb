#pragma once

#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune::AppBuilder {

namespace detail {

// Thrown into a part's later tries once another part has failed; never reaches the caller.
struct PartsStopped {};

template <typename Result>
struct PartsState {
    std::vector<std::optional<Result>> results;
    std::exception_ptr failure;
};

// Asks the model unless another part has failed already, so no part starts a new try after the reading
// is lost.
template <typename Result>
QCoro::Task<QString> askUnlessFailed(AskFunction ask, std::shared_ptr<PartsState<Result>> state,
                                     QList<ChatMessage> messages, bool json, std::optional<QString> model) {
    if (state->failure)
        throw PartsStopped{};
    co_return co_await ask(std::move(messages), json, std::move(model));
}

template <typename Result>
QCoro::Task<void> settlePart(QCoro::Task<Result> reading, std::shared_ptr<PartsState<Result>> state,
                             std::size_t index) {
    try {
        state->results[index].emplace(co_await std::move(reading));
    } catch (const PartsStopped&) {
    } catch (...) {
        if (!state->failure)
            state->failure = std::current_exception();
    }
}

} // namespace detail

// Reads every part of a text at the same time and gives their results in part order, whatever order the
// model answers in. `readPart(ask, part)` starts the reading of one part; it must take what it keeps by
// value (a lambda that calls a coroutine function, not a coroutine lambda with captures).
//
// When one part fails the reading fails with that part's error: the other parts make no further tries,
// and the requests already sent are awaited, so nothing of the reading runs on after it has returned.
template <typename Result, typename ReadPart>
QCoro::Task<std::vector<Result>> readAllParts(AskFunction ask, std::vector<std::string> parts,
                                              ReadPart readPart) {
    auto state = std::make_shared<detail::PartsState<Result>>();
    state->results.resize(parts.size());
    const AskFunction guarded = [ask, state](QList<ChatMessage> messages, bool json,
                                             std::optional<QString> model) {
        return detail::askUnlessFailed<Result>(ask, state, std::move(messages), json, std::move(model));
    };
    std::vector<QCoro::Task<void>> running;
    running.reserve(parts.size());
    for (std::size_t index = 0; index < parts.size(); ++index) {
        try {
            running.push_back(
                detail::settlePart<Result>(readPart(guarded, std::move(parts[index])), state, index));
        } catch (...) {
            // A part that cannot even start fails the reading like any other part.
            if (!state->failure)
                state->failure = std::current_exception();
            break;
        }
    }
    for (QCoro::Task<void>& run : running)
        co_await run;
    if (state->failure)
        std::rethrow_exception(state->failure);
    std::vector<Result> results;
    results.reserve(state->results.size());
    for (std::optional<Result>& result : state->results)
        results.push_back(std::move(*result));
    co_return results;
}

} // namespace harlune::AppBuilder
