#include "brenvik_app/src/cloud/token_save_chain.h"

#include "platform/async/wakeup.h"

namespace brenvik {

struct TokenSaveChain::Step {
    bool finished = false;
    platform::Wakeup wakeup;
};

// Shared with the running saves, which may outlive the chain's owner.
struct TokenSaveChain::State {
    std::shared_ptr<StoredSignIn> stored;
    std::shared_ptr<Step> tail; // the last save started, while it runs
};

TokenSaveChain::TokenSaveChain(std::shared_ptr<StoredSignIn> stored)
    : _state(std::make_shared<State>()) {
    _state->stored = std::move(stored);
}

bool TokenSaveChain::saving() const {
    return _state->tail != nullptr;
}

QCoro::Task<void> TokenSaveChain::saveTokens(std::optional<Tokens> tokens) {
    std::shared_ptr<Step> previous = _state->tail;
    auto self = std::make_shared<Step>();
    _state->tail = self;
    co_await runStep(_state, std::move(previous), std::move(self), std::move(tokens));
}

QCoro::Task<void> TokenSaveChain::runStep(std::shared_ptr<State> state, std::shared_ptr<Step> previous,
                                          std::shared_ptr<Step> self, std::optional<Tokens> tokens) {
    std::exception_ptr failure;
    try {
        while (previous && !previous->finished)
            co_await previous->wakeup.wait();
        previous.reset();
        if (tokens) {
            co_await state->stored->saveRefreshToken(tokens->refreshToken);
            co_await state->stored->saveAccessToken(tokens->accessToken, tokens->expiresAt);
        } else {
            co_await state->stored->saveRefreshToken(std::nullopt);
            co_await state->stored->saveAccessToken(std::nullopt, std::nullopt);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    self->finished = true;
    self->wakeup.wake();
    if (state->tail == self)
        state->tail.reset();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace brenvik
