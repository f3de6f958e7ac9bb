#pragma once

// The look-ups and pickers over a real signed-in client on the cloud stand-in, with the test's manual clock
// for the pickers' typing wait.

#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brenvik::partner_testing {

inline const QString companiesPath = QStringLiteral("/api/lookup/companies");
inline const QString ratingsPath = QStringLiteral("/api/lookup/food-ratings");

class LookupTest : public standin_client::StandinClientTest {
protected:
    // A client of the owner that gives each attempt `timeout`.
    std::unique_ptr<ControlApi> ownerApi(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto api = apiAt(cloud->url(), timeout);
        auto signing = apiAt(cloud->url());
        const QString token = signInAs(*signing, standin_client::ownerId).tokens.accessToken;
        api->tokenSource = [token] { return standin_client::standinAccessToken(token); };
        cloud->clearRequests();
        return api;
    }

    // The "q" (or "name" and "postcode") of each look-up the stand-in received, oldest first.
    std::vector<std::string> queries(const QString& path) {
        std::vector<std::string> seen;
        for (const Json& request : recorded("GET", path)) {
            const Json& query = request.value("query", Json::object());
            std::string line;
            for (auto entry = query.begin(); query.is_object() && entry != query.end(); ++entry)
                line += (line.empty() ? "" : "&") + entry.key() + "=" +
                        (entry.value().is_string() ? entry.value().get<std::string>() : entry.value().dump());
            seen.push_back(line);
        }
        return seen;
    }

    // A round trip to the stand-in on the event loop: whatever an answer that already came set going (its
    // posted events come first) has run by its end.
    void drainAnswers() { cloud->requests(); }

    // Moves the picker's clock and fires its due timers.
    void quiet(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }

    template <typename State>
    static bool waitOn(State& state, const std::function<bool()>& done, int ms = 10'000) {
        QSignalSpy spy(&state, &State::changed);
        while (!done()) {
            if (!spy.wait(ms))
                return done();
        }
        return true;
    }

    // A hung or late answer for the next `count` requests to the path.
    void holdNext(const QString& path, platform::testing::CloudStandin::FaultKind kind,
                  std::chrono::milliseconds delay = {}, std::optional<int> count = 1) {
        platform::testing::CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = path;
        fault.kind = kind;
        fault.delay = delay;
        fault.count = count;
        cloud->fault(fault);
    }

    void failNext(const QString& path, int status, const Json& body) {
        platform::testing::CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = path;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = QByteArray::fromStdString(body.dump());
        fault.count = 1;
        cloud->fault(fault);
    }
};

} // namespace brenvik::partner_testing
