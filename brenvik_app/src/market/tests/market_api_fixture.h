#pragma once

// The market client against the cloud stand-in: a client of its own, on the manual clock and its timers.

#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/market/market_api.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik::market::api_testing {

class MarketApiStandinTest : public standin_client::StandinClientTest {
protected:
    // A signed-out client by default; signIn() swaps in one that sends the account's access token.
    std::unique_ptr<ControlApi> control = apiAt(cloud->url());
    std::unique_ptr<MarketApi> market = makeMarket(*control);

    std::unique_ptr<MarketApi> makeMarket(ControlApi& api, AppMonitoring* monitoring = nullptr) {
        MarketApi::Options options;
        options.clock = &clock;
        options.timers = &timers;
        options.monitoring = monitoring;
        return std::make_unique<MarketApi>(api, prefs, options);
    }

    void signIn(const QString& account = standin_client::ownerId) {
        market.reset();
        control = signedInApi(account);
        market = makeMarket(*control);
        cloud->clearRequests();
    }

    // The recorded requests of a method to the paths that start with the prefix, oldest first.
    std::vector<Json> sent(const char* method, const std::string& prefix) {
        std::vector<Json> found;
        for (const Json& request : cloud->requests()) {
            if (request.value("method", std::string()) == method &&
                request.value("path", std::string()).rfind(prefix, 0) == 0)
                found.push_back(request);
        }
        return found;
    }

    bool hasAuthorization(const Json& request) {
        return standin_client::clientHeaders(request).count("authorization") != 0;
    }

    // Lays a browse challenge: the next `times` browse requests are refused with it.
    void layChallenge(int times, const Json& text, const char* on = "browse") {
        Json body{{"times", times}};
        if (!text.is_null())
            body["challenge"] = text;
        body["on"] = on;
        cloud->control("POST", QStringLiteral("/_standin/customer/challenge"), body);
    }

    // A stand-in fault that answers the route once with that JSON body.
    void answerOnce(const QByteArray& method, const QString& path, const Json& body, int status = 200) {
        platform::testing::CloudStandin::Fault fault;
        fault.method = method;
        fault.path = path;
        fault.kind = platform::testing::CloudStandin::FaultKind::answer;
        fault.count = 1;
        fault.status = status;
        fault.body = QByteArray::fromStdString(body.dump());
        cloud->fault(fault);
    }

    // Runs the event loop until the client's challenge wait is armed.
    bool waitForClientTimer() {
        return QTest::qWaitFor([this] { return timers.activeCount() > 0; }, 10'000);
    }
};

} // namespace brenvik::market::api_testing
