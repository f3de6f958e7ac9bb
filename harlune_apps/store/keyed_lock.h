#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace harlune {

// The keys a call chain holds, handed down the calls explicitly: an action run under a KeyedLock gets
// one, and code it calls passes it back to run() to re-enter a key it already holds instead of waiting
// for itself. A value (copy it into work that outlives the call).
class LockHold {
public:
    bool holds(const void* lock, quint64 token) const {
        for (const auto& [heldLock, heldToken] : _held) {
            if (heldLock == lock && heldToken == token)
                return true;
        }
        return false;
    }
    LockHold with(const void* lock, quint64 token) const {
        LockHold more = *this;
        more._held.append({lock, token});
        return more;
    }

private:
    QList<std::pair<const void*, quint64>> _held;
};

namespace detail {

// Completes once; the one coroutine waiting on it resumes on a later turn of the event loop.
struct LockSignal {
    bool done = false;
    std::coroutine_handle<> waiter;

    void complete() {
        done = true;
        if (auto next = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
    }
    struct Awaiter {
        std::shared_ptr<LockSignal> signal;
        bool await_ready() const noexcept { return signal->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { signal->waiter = handle; }
        void await_resume() const noexcept {}
    };
};

template <typename>
struct LockTaskResult;
template <typename T>
struct LockTaskResult<QCoro::Task<T>> {
    using type = T;
};

} // namespace detail

// An asynchronous lock with one queue per key. For one key, actions run one after another in the order
// run() was called; different keys never wait for each other; a failing action releases its key and its
// error reaches its caller. Re-entrant through the LockHold an action gets. A key's entries go when its
// last action ends. Used on the event loop only; the lock must outlive the actions run under it.
template <typename Key>
class KeyedLock {
public:
    KeyedLock() = default;
    KeyedLock(const KeyedLock&) = delete;
    KeyedLock& operator=(const KeyedLock&) = delete;

    // Runs `action` (const LockHold& -> QCoro::Task<T>) under `key`. `held` is the hold of the caller when it
    // runs under this or another KeyedLock: when it holds this key already, the action runs at once.
    template <typename Action>
    auto run(Key key, Action action, const LockHold* held = nullptr) -> QCoro::Task<
        typename detail::LockTaskResult<std::invoke_result_t<Action&, const LockHold&>>::type> {
        using T = typename detail::LockTaskResult<std::invoke_result_t<Action&, const LockHold&>>::type;
        const LockHold outer = held ? *held : LockHold{};
        if (const auto holder = _holders.find(key);
            holder != _holders.end() && outer.holds(this, holder->second))
            co_return co_await action(outer);

        auto mine = std::make_shared<detail::LockSignal>();
        std::shared_ptr<detail::LockSignal> before;
        if (const auto tail = _tails.find(key); tail != _tails.end())
            before = std::exchange(tail->second, mine);
        else
            _tails.emplace(key, mine);
        if (before) {
            // Named first: g++ 12 releases a temporary made inside a co_await operand twice.
            detail::LockSignal::Awaiter waiting{before};
            co_await waiting;
        }

        const quint64 token = ++_lastToken;
        _holders[key] = token;
        const LockHold inner = outer.with(this, token);
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await action(inner);
                result = true;
            } else {
                result.emplace(co_await action(inner));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        _holders.erase(key);
        if (const auto tail = _tails.find(key); tail != _tails.end() && tail->second == mine)
            _tails.erase(tail);
        mine->complete();
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*result);
    }

    // Keys that have a holder or a waiter.
    qsizetype keysInUse() const { return qsizetype(_tails.size()); }

private:
    std::map<Key, std::shared_ptr<detail::LockSignal>> _tails;
    std::map<Key, quint64> _holders;
    quint64 _lastToken = 0;
};

} // namespace harlune
