#pragma once

#include <coroutine>
#include <deque>
#include <memory>

namespace brenvik {

// Runs changes one at a time, in the order they asked: `auto turn = co_await turns.next();` waits until
// every earlier turn has ended, and the turn ends when `turn` goes. Waiters resume on a later turn of the
// event loop. Once the owner closes (or destroys) the queue every waiter resumes with a turn that is not
// `held()`, and must then leave without touching its owner.
class ChangeTurns {
    struct State {
        bool busy = false;
        bool closed = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    class Turn {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<State> state)
            : _state(std::move(state)) {}
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { release(); }

        bool held() const { return _state != nullptr; }

    private:
        void release();
        std::shared_ptr<State> _state;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiter) { state->waiting.push_back(waiter); }
        Turn await_resume() noexcept;
    };

    ChangeTurns() = default;
    ~ChangeTurns() { close(); }
    ChangeTurns(const ChangeTurns&) = delete;
    ChangeTurns& operator=(const ChangeTurns&) = delete;

    Awaiter next() { return Awaiter{_state}; }
    // A turn is held now.
    bool busy() const { return _state->busy; }
    // The turns still waiting.
    int waiting() const { return int(_state->waiting.size()); }
    void close();

private:
    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace brenvik
