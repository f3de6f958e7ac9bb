#pragma once

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace brenvik {

// One fetch of an order's thread in flight: the page hands it to every refresh asked for meanwhile, and an
// action waits for it before its own reload. Those waiting resume at once when it is over, in the order they
// began to wait, before whoever ended it goes on.
class OrderContactLoad {
public:
    bool done() const { return _done; }

    void finish() {
        if (_done)
            return;
        _done = true;
        for (std::coroutine_handle<> waiting : std::exchange(_waiting, {}))
            waiting.resume();
    }

    // co_await over(load): continues once the load is over (at once when it is already).
    struct Over {
        std::shared_ptr<OrderContactLoad> load{};
        bool await_ready() const noexcept { return !load || load->_done; }
        void await_suspend(std::coroutine_handle<> waiting) { load->_waiting.push_back(waiting); }
        void await_resume() const noexcept {}
    };

private:
    bool _done = false;
    std::vector<std::coroutine_handle<>> _waiting{};
};

} // namespace brenvik
