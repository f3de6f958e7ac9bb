#pragma once

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include <QSet>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace brenvik::testing {

// One call as the facade made it.
struct SentCall {
    QString method{};
    Json a = Json::array();
    Json n = Json::object();
    bool awaited = true;
};

// A link whose answers the test gives: by method at once (a value, or an RpcFailure thrown by the answer
// function), or held until the test settles the call, so answers can come late and out of order.
class FakeLink : public RemoteLink {
public:
    using Answer = std::function<Json(const SentCall& sent)>;

    struct Held {
        SentCall sent{};
        std::optional<Json> value{};
        std::exception_ptr failure{};
        bool settled = false;
        std::coroutine_handle<> waiter{};
    };

    void answer(const QString& method, Json value) {
        _answers[method] = [value](const SentCall&) { return value; };
    }
    void answerWith(const QString& method, Answer answer) { _answers[method] = std::move(answer); }
    void fail(const QString& method, const QString& message, std::optional<QString> code = std::nullopt) {
        _answers[method] = [message, code](const SentCall&) -> Json {
            throw RpcFailure::answer(message, code);
        };
    }
    // Calls of this method wait until settle() or settleFailed().
    void hold(const QString& method) { _held.insert(method); }

    // The held calls in the order they were made.
    std::vector<std::shared_ptr<Held>>& heldCalls() { return _heldCalls; }
    void settle(const std::shared_ptr<Held>& held, Json value) {
        held->value = std::move(value);
        release(held);
    }
    void settleFailed(const std::shared_ptr<Held>& held, const QString& message) {
        held->failure = std::make_exception_ptr(RpcFailure::answer(message));
        release(held);
    }

    QCoro::Task<Json> call(QString method, Json args, Json named, RpcEventHandler, RpcAskHandler) override {
        SentCall sent{method, args, named, true};
        calls.push_back(sent);
        if (_held.contains(method)) {
            auto held = std::make_shared<Held>();
            held->sent = sent;
            _heldCalls.push_back(held);
            // A named awaiter: g++ 12 destroys a temporary one in a co_await twice.
            Wait wait{held};
            co_await wait;
            if (held->failure)
                std::rethrow_exception(held->failure);
            co_return *held->value;
        }
        const auto found = _answers.find(method);
        if (found == _answers.end())
            co_return Json();
        co_return found->second(sent);
    }

    void callUnawaited(QString method, Json args, Json named) override {
        calls.push_back(SentCall{method, args, named, false});
    }

    Json stateValue(const QString& key) const override {
        const auto found = state.find(key);
        return found == state.end() ? Json() : found->second;
    }

    QUrl uri(const QString&, const QString& path, const QUrlQuery&) const override {
        return QUrl(QStringLiteral("http://127.0.0.1") + path);
    }
    QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders() override { co_return {}; }
    platform::http::HttpClient& http() override { throw std::logic_error("no HTTP in these tests"); }

    void toast(const QString& text) override { toasts.append(text); }
    void notifyModel() override { ++notified; }

    // Every call made, in order.
    std::vector<SentCall> calls;
    std::map<QString, Json> state;
    QStringList toasts;
    int notified = 0;

private:
    struct Wait {
        std::shared_ptr<Held> held;
        bool await_ready() const noexcept { return held->settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiter = handle; }
        void await_resume() const noexcept {}
    };

    void release(const std::shared_ptr<Held>& held) {
        held->settled = true;
        if (const std::coroutine_handle<> waiter = std::exchange(held->waiter, {}))
            waiter.resume();
    }

    std::map<QString, Answer> _answers;
    QSet<QString> _held;
    std::vector<std::shared_ptr<Held>> _heldCalls;
};

} // namespace brenvik::testing
