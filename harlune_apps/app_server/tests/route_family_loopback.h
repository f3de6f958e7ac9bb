/*
 * Runs the app's real API router behind a loopback HTTP server, so tests exercise sign-in headers,
 * routing and failure handling through real requests. A test builds the server from a database, a
 * clock and a team in JSON, asks it for the headers of one kind of caller, and sends a request
 * with them. Member cookies come from the same staff store the router is built with, so they match
 * the team written at construction. The JSON helpers turn the answer into something a test can
 * compare.
 */
#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/staff_sign_in.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace harlune::testing::route_family_loopback {

using api_loopback::Answer;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

inline const QByteArray kFamilyPin = "4321";

// A staff member as the staff store keeps one.
inline Json staffEntry(qint64 id, const char* name, const char* role, Json sections) {
    return Json{{"id", id},       {"name", name},         {"email", "m" + std::to_string(id) + "@site.test"},
                {"role", role},   {"sections", sections}, {"active", true},
                {"hash", ""},     {"salt", ""},           {"version", 1},
                {"created", 1000}};
}

// The real router with route families added, on 127.0.0.1 behind the server's failure handling, and a
// client that asks with the manager's PIN, as a staff member (by name, optionally in a section) or as a
// visitor.
class FamilyServer {
public:
    using DataOf = std::function<AppData&()>;

    FamilyServer(Db& db, platform::Clock& clock, const Json& team, DataOf data, FailureLog log = {})
        : _data(std::move(data))
        , _log(std::move(log)) {
        // The team is written under the key for id 1 before the store for that same id is built,
        // so it is there whenever the store reads it.
        db.setSetting(StaffStore::settingKey(1), platform::dumpJsonQ(team));
        staff = std::make_unique<StaffStore>(db, 1, QStringLiteral("table-key-of-the-app-0123456789abcdef"),
                                             clock);
        guards = std::make_unique<RequestGuards>(clock);
        signIn = std::make_unique<StaffSignIn>(*guards, *staff);
        // The callback returns the same bytes that as("pin") puts in x-key.
        router = std::make_unique<ApiRouter>(*guards, *staff, *signIn,
                                             [] { return QString::fromLatin1(kFamilyPin); });
        // One route for everything that reads its own body, as the app server's does.
        platform::http::Router routes;
        platform::http::RouteOptions options;
        options.handlerReadsBody = true;
        routes.any(
            QStringLiteral("/{path...}"),
            [this](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
                SiteHandler handler = [this](platform::http::Request inner,
                                             SiteReply reply) -> QCoro::Task<void> {
                    // mid(5) cuts "/api/", so "/api/orders/3" reaches the router as "orders/3".
                    // _data() is called anew for each request, so a test may change which AppData
                    // it returns.
                    const bool answered = co_await router->api(inner, reply, inner.path().mid(5), _data());
                    if (!answered)
                        sendJson(reply, 404, Json{{"error", "Not found"}});
                };
                co_return co_await answerGuarded(std::move(request), std::move(handler),
                                                 QStringLiteral("Site"), _log);
            },
            options);
        server = std::make_unique<platform::http::HttpServer>(std::move(routes));
        // Port 0 lets the system pick a free port, which port() then reports.
        EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0)) << server->errorString().toStdString();
    }

    ~FamilyServer() {
        // The server goes first because its handler uses the router, _data and _log. Left to
        // member order, _data and _log would be destroyed before it.
        server.reset();
        router.reset();
        signIn.reset();
        guards.reset();
        staff.reset();
    }

    // "pin", "visitor", or a member's name.
    Headers as(const char* who, const char* section = nullptr) {
        Headers headers;
        const std::string name = who;
        if (name == "pin") {
            headers.emplace_back("x-key", kFamilyPin);
        } else if (name != "visitor") {
            bool found = false;
            // There is no break, so a name shared by two members would add two cookies; names in
            // the team need to be unique.
            for (const StaffMember& each : platform::testing::runTask(staff->all())) {
                if (each.name == QString::fromUtf8(who)) {
                    headers.emplace_back("Cookie", "hl_staff=" + staff->token(each).toUtf8());
                    found = true;
                }
            }
            // An unknown name fails the test but still returns headers without a cookie.
            EXPECT_TRUE(found) << "no member " << who;
        }
        // The section goes with any caller, the PIN and the visitor included.
        if (section)
            headers.emplace_back("x-section", section);
        return headers;
    }

    quint16 port() const { return server->port(); }

    // One request through a real client; a body is sent as JSON.
    Answer send(const QByteArray& method, const QString& path, const Headers& headers,
                const Json& body = Json()) {
        // A null body sends no bytes, while an empty object sends "{}".
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return api_loopback::sendRequest(QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port()) +
                                              QStringLiteral("/api/") + path),
                                         method, headers, bytes);
    }

    std::unique_ptr<StaffStore> staff;
    std::unique_ptr<RequestGuards> guards;
    std::unique_ptr<StaffSignIn> signIn;
    std::unique_ptr<ApiRouter> router;
    std::unique_ptr<platform::http::HttpServer> server;

private:
    DataOf _data;
    FailureLog _log;
};

inline Json jsonOf(const Answer& answer) {
    // With exceptions off, malformed text gives a discarded value, which is_object() in errorOf
    // then rejects.
    return Json::parse(answer.body.toStdString(), nullptr, false);
}

// Gives an empty string unless the body is an object whose "error" is a string.
inline std::string errorOf(const Answer& answer) {
    const Json body = jsonOf(answer);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    return {};
}

} // namespace harlune::testing::route_family_loopback
