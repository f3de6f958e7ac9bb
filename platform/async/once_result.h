#pragma once

#include "platform/async/wakeup.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <vector>

namespace platform {

// The outcome of work that runs once while any number of callers wait for it: each waiter resumes on a
// later turn of the event loop when the work finishes, and a failure reaches every waiter, also later ones.
class OnceResult {
public:
    bool started() const { return _started; }
    void markStarted() { _started = true; }
    bool done() const { return _done; }

    void finish(std::exception_ptr error = nullptr) {
        _done = true;
        _error = error;
        for (const auto& waiter : std::exchange(_waiters, {}))
            waiter->wake();
    }

    QCoro::Task<void> wait() {
        if (!_done) {
            auto waiter = std::make_shared<Wakeup>();
            _waiters.push_back(waiter);
            co_await waiter->wait();
        }
        if (_error)
            std::rethrow_exception(_error);
    }

private:
    bool _started = false;
    bool _done = false;
    std::exception_ptr _error;
    std::vector<std::shared_ptr<Wakeup>> _waiters;
};

// Runs actions one at a time in the order they asked:
//
//     SerialQueue::Turn turn = queue.enter(); // takes a place at once
//     co_await turn.ready();                  // waits until every earlier turn has ended
//
// The turn ends when it is destroyed (also by an exception). Entering is not itself a coroutine: a move-only
// value returned through co_return is destroyed twice by g++ 12.
class SerialQueue {
    struct Gate {
        bool open = false;
        Wakeup wakeup;
    };

public:
    class Turn {
    public:
        Turn(std::shared_ptr<Gate> mine, std::shared_ptr<Gate> previous)
            : _mine(std::move(mine))
            , _previous(std::move(previous)) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() {
            _mine->open = true;
            _mine->wakeup.wake();
        }

        QCoro::Task<void> ready() {
            if (_previous && !_previous->open)
                co_await _previous->wakeup.wait();
            _previous.reset();
        }

    private:
        std::shared_ptr<Gate> _mine;
        std::shared_ptr<Gate> _previous;
    };

    Turn enter() {
        auto previous = std::exchange(_tail, std::make_shared<Gate>());
        return Turn(_tail, std::move(previous));
    }

private:
    std::shared_ptr<Gate> _tail;
};

} // namespace platform
