#pragma once

#include "platform/http/http_client.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace cloud_standin_tests {

// Two accounts without passwords (nothing to hash at seed) and one business.
inline Json controlFixture() {
    // The parsed value is dereferenced without a check, so the literal has to stay valid JSON.
    // Memberships refer to accounts and businesses by id, and an id changed in one place must be
    // changed in the other.
    return *platform::parseJson(QByteArrayLiteral(R"({
        "accounts": [{"id": "acc-ann", "email": "ann@example.com", "name": "Ann Owner"},
                     {"id": "acc-bob", "email": "bob@example.com", "name": "Bob Admin"}],
        "businesses": [{"id": "biz-north", "slug": "north", "name": "North Cafe"}],
        "memberships": [{"account": "acc-ann", "business": "biz-north", "role": "owner"},
                        {"account": "acc-bob", "business": "biz-north", "role": "admin"}]
    })"));
}

inline platform::testing::CloudStandin::Fault
standinFault(platform::testing::CloudStandin::FaultKind kind, QByteArray method, QString path,
             std::chrono::milliseconds delay = std::chrono::milliseconds(0),
             std::optional<int> count = std::nullopt) {
    platform::testing::CloudStandin::Fault fault;
    fault.kind = kind;
    fault.method = std::move(method);
    fault.path = std::move(path);
    fault.delay = delay;
    fault.count = count;
    return fault;
}

// A stand-in started for one test, seeded with controlFixture(), and a real client to talk to it.
class ControlStandinTest : public ::testing::Test {
protected:
    void startStandin(bool control = true, bool tls = false) {
        platform::testing::CloudStandin::Options options;
        options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        options.control = control;
        options.tls = tls;
        _standin = std::make_unique<platform::testing::CloudStandin>(options);
        if (control)
            _standin->seed(controlFixture());
    }
    platform::testing::CloudStandin& standin() { return *_standin; }

    platform::http::ClientRequest request(const QByteArray& method, const QString& path,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        platform::http::ClientRequest made;
        made.method = method;
        QUrl address = _standin->url();
        address.setPath(path);
        made.url = address;
        made.timeout = timeout;
        return made;
    }
    static void setJson(platform::http::ClientRequest& made, const Json& body) {
        made.body = QByteArray::fromStdString(platform::dumpJson(body));
        made.setHeader("content-type", "application/json");
    }
    // Each call on a client of its own, so that no kept-alive connection carries over between requests.
    platform::http::ClientResponse send(platform::http::ClientRequest made) {
        platform::http::HttpClient client;
        // The outer limit of 20 seconds is longer than the default request timeout of 10, so a
        // slow request normally ends by its own timeout first.
        return platform::testing::runTask(client.send(std::move(made)), std::chrono::seconds(20));
    }
    static Json jsonOf(const platform::http::ClientResponse& response) {
        // A body that is not JSON becomes a null value, which callers can test with is_object().
        return platform::parseJson(response.body).value_or(Json());
    }
    static std::string errorCode(const platform::http::ClientResponse& response) {
        const Json body = jsonOf(response);
        // Returns a text holding the body instead of failing, so a comparison with the expected
        // code prints what really came back.
        if (!body.is_object() || !body.contains("error") || !body["error"].is_object())
            return "(no error object: " + response.body.toStdString() + ")";
        return body["error"].value("code", std::string("(no code)"));
    }

    // Signs an account in through a one-time e-mail link: the answer's tokens.
    Json signIn(const QString& account) {
        const QString token = _standin->loginLinkToken(account);
        platform::http::ClientRequest made = request("POST", QStringLiteral("/api/auth/login-link/confirm"));
        setJson(made, Json{{"token", token.toStdString()}, {"confirm", true}});
        const platform::http::ClientResponse answer = send(std::move(made));
        // An ASSERT cannot be used in a method that returns a value. After a failure the caller
        // still gets the answer's body, so tests check the tokens they need themselves.
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return jsonOf(answer);
    }
    platform::http::ClientResponse getMe(const std::string& accessToken) {
        platform::http::ClientRequest made = request("GET", QStringLiteral("/api/me"));
        made.setHeader("authorization", QByteArray::fromStdString("Bearer " + accessToken));
        return send(std::move(made));
    }

private:
    // Created by startStandin() and not by the constructor, so that each test can choose its
    // options. It is destroyed with the fixture at the end of the test.
    std::unique_ptr<platform::testing::CloudStandin> _standin;
};

} // namespace cloud_standin_tests
