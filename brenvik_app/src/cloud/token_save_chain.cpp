/*
 * Runs token writes one at a time by linking each to the one before it. saveTokens and settled put
 * a new Step at the tail of the shared State and hand the old tail to runStep, which waits for it,
 * does its work and then wakes its successor. The tail is swapped before anything is awaited, so
 * two calls never wait for the same step.
 */
#include "brenvik_app/src/cloud/token_save_chain.h"

#include "platform/async/wakeup.h"

#include <QHash>

#include <utility>

namespace brenvik {

struct TokenSaveChain::Step {
    bool finished = false;
    platform::Wakeup wakeup;
};

// Shared by the chains of one stored sign-in and with the running saves, which may outlive the chains.
struct TokenSaveChain::State {
    std::shared_ptr<Step> tail; // the last save started, while it runs
};

// What one step writes: the tokens, or none to remove them.
struct TokenSaveChain::Work {
    std::optional<Tokens> tokens;
};

// Chains with the same key get the same State while one of its holders lives. Entries whose State
// has gone are swept out on each call, so the table does not grow with old keys.
std::shared_ptr<TokenSaveChain::State> TokenSaveChain::sharedState(const QString& key) {
    static QHash<QString, std::weak_ptr<State>> states;
    for (auto entry = states.begin(); entry != states.end();)
        entry = entry->expired() ? states.erase(entry) : std::next(entry);
    std::shared_ptr<State> state = states.value(key).lock();
    if (!state) {
        state = std::make_shared<State>();
        states.insert(key, state);
    }
    return state;
}

TokenSaveChain::TokenSaveChain(std::shared_ptr<StoredSignIn> stored)
    : _stored(std::move(stored))
    , _state(sharedState(_stored->laneKey())) {}

bool TokenSaveChain::saving() const {
    return _state->tail != nullptr;
}

QCoro::Task<void> TokenSaveChain::saveTokens(std::optional<Tokens> tokens) {
    std::shared_ptr<Step> previous = _state->tail;
    auto self = std::make_shared<Step>();
    _state->tail = self;
    std::optional<Work> work = Work{std::move(tokens)};
    auto step = runStep(_state, std::move(previous), std::move(self), _stored, std::move(work));
    co_await std::move(step);
}

QCoro::Task<void> TokenSaveChain::settled() {
    std::shared_ptr<Step> previous = _state->tail;
    if (!previous)
        co_return;
    // A step of its own, so that every step keeps its one waiter: the step after it.
    auto self = std::make_shared<Step>();
    _state->tail = self;
    auto step = runStep(_state, std::move(previous), std::move(self), _stored, std::nullopt);
    co_await std::move(step);
}

QCoro::Task<void> TokenSaveChain::runStep(std::shared_ptr<State> state, std::shared_ptr<Step> previous,
                                          std::shared_ptr<Step> self, std::shared_ptr<StoredSignIn> stored,
                                          std::optional<Work> work) {
    std::exception_ptr failure;
    try {
        // The flag is looked at before waiting, because a step that has already finished will not
        // wake anyone again.
        while (previous && !previous->finished)
            co_await previous->wakeup.wait();
        previous.reset();
        if (work && work->tokens) {
            co_await stored->saveRefreshToken(work->tokens->refreshToken);
            co_await stored->saveAccessToken(work->tokens->accessToken, work->tokens->expiresAt);
        } else if (work) {
            co_await stored->saveRefreshToken(std::nullopt);
            co_await stored->saveAccessToken(std::nullopt, std::nullopt);
        }
    } catch (...) {
        // Held back until the step is marked finished and its successor woken; thrown straight
        // away, it would leave later saves waiting forever.
        failure = std::current_exception();
    }
    self->finished = true;
    self->wakeup.wake();
    // A later call may have put its own step here by now, and clearing that would let the next
    // save start beside it.
    if (state->tail == self)
        state->tail.reset();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik
