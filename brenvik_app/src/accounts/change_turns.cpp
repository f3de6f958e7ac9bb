/*
 * Passes a single turn from coroutine to coroutine through a State shared by the queue, its
 * awaiters and the turns. A coroutine that finds the state idle takes the turn without suspending;
 * others wait in a deque and are resumed from a zero timer, with busy left set during the
 * handover. The shared pointer keeps the state alive after the queue is gone.
 */
#include "brenvik_app/src/accounts/change_turns.h"

#include <QTimer>

#include <utility>

namespace brenvik {

namespace {

void resumeLater(std::coroutine_handle<> waiter) {
    QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

} // namespace

ChangeTurns::Turn& ChangeTurns::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        release();
        _state = std::exchange(other._state, nullptr);
    }
    return *this;
}

void ChangeTurns::Turn::release() {
    const std::shared_ptr<State> state = std::exchange(_state, nullptr);
    if (!state || state->closed)
        return;
    if (state->waiting.empty()) {
        state->busy = false;
        return;
    }
    // Handed straight to the next waiter: nobody can slip in between.
    const std::coroutine_handle<> next = state->waiting.front();
    state->waiting.pop_front();
    resumeLater(next);
}

bool ChangeTurns::Awaiter::await_ready() noexcept {
    if (state->closed)
        return true;
    if (state->busy)
        return false;
    state->busy = true;
    return true;
}

ChangeTurns::Turn ChangeTurns::Awaiter::await_resume() noexcept {
    // Checked again on resuming, because the queue can close after the handover but before the
    // timer fires.
    if (state->closed)
        return Turn();
    return Turn(state);
}

void ChangeTurns::close() {
    if (_state->closed)
        return;
    _state->closed = true;
    for (const std::coroutine_handle<> waiter : std::exchange(_state->waiting, {}))
        resumeLater(waiter);
}

} // namespace brenvik
