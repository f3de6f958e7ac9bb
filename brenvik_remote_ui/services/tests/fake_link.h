/*
 * Stands in for the engine link in tests, without a socket for calls. Calls are recorded in `sent`
 * and take their results from `failure` or `answers`, which a test fills beforehand; state values
 * come from `state`. File transfers do use real HTTP through `client`, to addresses built from
 * `base`.
 */
#pragma once

#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/http/http_client.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace brenvik::testing {

// One call as the facade sent it.
struct SentCall {
    QString method{};
    // The positional arguments, an empty array when the caller gave none.
    Json a{};
    // The named arguments, an empty object when the caller gave none.
    Json n{};
};

// The link of a remote model as the facades see it: every call is kept and answered with the next queued
// answer (null once they run out) or fails with the queued failure; side calls go to `base`.
class FakeLink : public RemoteLink {
public:
    QCoro::Task<Json> call(QString method, Json args = Json::array(), Json named = Json::object(),
                           RpcEventHandler onEvent = {}, RpcAskHandler onAsk = {}) override {
        Q_UNUSED(onEvent);
        Q_UNUSED(onAsk);
        // Recorded before the failure is looked at, so a refused call shows up in `sent` too.
        sent.push_back({std::move(method), std::move(args), std::move(named)});
        if (failure) {
            // Copied before the reset, which destroys the stored one. The failure serves one call
            // and uses up no answer; the next call goes back to the queue.
            const RpcFailure thrown = *failure;
            failure.reset();
            throw thrown;
        }
        if (answers.empty())
            co_return Json();
        Json answer = std::move(answers.front());
        answers.pop_front();
        co_return answer;
    }
    void callUnawaited(QString method, Json args = Json::array(), Json named = Json::object()) override {
        // Takes neither an answer nor the queued failure, so both stay for the next awaited call.
        sent.push_back({std::move(method), std::move(args), std::move(named)});
    }
    Json stateValue(const QString& key) const override {
        const auto found = state.find(key);
        // A key that was not set reads as null, just like a state that has not arrived.
        return found == state.end() ? Json() : found->second;
    }
    QUrl uri(const QString& kind, const QString& path, const QUrlQuery& query) const override {
        QUrl out = base;
        out.setScheme(kind == QStringLiteral("ws") ? QStringLiteral("ws") : QStringLiteral("http"));
        QString basePath = base.path();
        // Avoids a doubled slash: "/api/t/shop/rpc/" and "/upload" give "/api/t/shop/rpc/upload".
        // The path must bring its own leading slash.
        if (basePath.endsWith(u'/'))
            basePath.chop(1);
        out.setPath(basePath + path);
        out.setQuery(query);
        return out;
    }
    QCoro::Task<QList<QPair<QByteArray, QByteArray>>> authHeaders() override {
        QList<QPair<QByteArray, QByteArray>> headers;
        // Without a token the list is empty, so no Authorization header is sent at all.
        if (token)
            headers.append({"Authorization", "Bearer " + token->toUtf8()});
        co_return headers;
    }
    platform::http::HttpClient& http() override { return client; }
    void toast(const QString& text) override { toasts.append(text); }
    void notifyModel() override { ++notified; }

    std::vector<SentCall> sent;
    std::deque<Json> answers;
    std::optional<RpcFailure> failure;
    std::map<QString, Json> state;
    QUrl base = QUrl(QStringLiteral("http://127.0.0.1:1/api/t/shop/rpc"));
    std::optional<QString> token = QStringLiteral("tok-1");
    QStringList toasts;
    int notified = 0;
    platform::http::HttpClient client;
};

} // namespace brenvik::testing
