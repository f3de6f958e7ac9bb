// The transport policy against the cloud stand-in's faults: time-outs, resets, a refused port and a TLS
// certificate nobody trusts, with one diagnostic per failed attempt.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// A request of a resend case, and how often the stand-in may see it.
struct ResendCase {
    QByteArray method;
    QString path;
    bool resendable;
};

const std::vector<ResendCase>& resendCases() {
    static const std::vector<ResendCase> cases = {
        {"GET", "/api/me", true},
        {"DELETE", "/api/auth/device-credential/cred-1", true},
        // The password sign-in is the one POST that may go twice.
        {"POST", "/api/auth/login", true},
        {"POST", "/api/auth/stream-ticket", false},
        {"POST", "/api/auth/logout", false},
        {"PATCH", "/api/me", false},
    };
    return cases;
}

class StandinTransport : public StandinClientTest {
protected:
    void SetUp() override {
        const SignedIn owner = signInAs(*apiAt(cloud->url()), ownerId);
        access = owner.tokens.accessToken;
        cloud->clearRequests();
    }

    std::unique_ptr<ControlApi> signedInApi(const QUrl& base, std::chrono::milliseconds timeout) {
        auto api = apiAt(base, timeout);
        const QString token = access;
        api->tokenSource = [token] { return standinAccessToken(token); };
        return api;
    }

    void faultOn(const ResendCase& c, CloudStandin::FaultKind kind, std::optional<int> count) {
        cloud->clearFaults();
        CloudStandin::Fault fault;
        fault.method = c.method;
        fault.path = c.path;
        fault.kind = kind;
        fault.count = count;
        cloud->fault(fault);
    }

    static RequestOptions optionsFor(const ResendCase& c) {
        RequestOptions options;
        if (c.method == "POST" || c.method == "PATCH")
            options.body = Json::object();
        return options;
    }

    QString access;
};

} // namespace

TEST_F(StandinTransport, TimeOutsAreSentTwiceOnlyWhereThatIsSafe) {
    auto api = signedInApi(cloud->url(), 300ms);
    for (const ResendCase& c : resendCases()) {
        SCOPED_TRACE((c.method + " ").toStdString() + c.path.toStdString());
        faultOn(c, CloudStandin::FaultKind::hang, std::nullopt);
        StandinDiagnostics diagnostics;
        const ApiException error = standinRefusal(api->send(c.method, c.path, optionsFor(c)));
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.code(), "timeout");
        EXPECT_EQ(error.message(), "Brenvik took too long to respond. Please try again.");
        EXPECT_EQ(error.details(), Json::object());
        const std::vector<std::string> expected = c.resendable
                                                      ? std::vector<std::string>{"timeout#1", "timeout#2"}
                                                      : std::vector<std::string>{"timeout#1"};
        EXPECT_EQ(diagnostics.summary(), expected);
        const std::vector<Json> seen = recorded(c.method, c.path);
        EXPECT_EQ(seen.size(), c.resendable ? 2u : 1u);
        for (const Json& request : seen)
            EXPECT_EQ(request.value("status", -1), 0) << "a hung request was answered";
        cloud->clearRequests();
    }
}

TEST_F(StandinTransport, AResetIsResentOnceOnlyWhereThatIsSafe) {
    auto api = signedInApi(cloud->url(), 5s);
    for (const ResendCase& c : resendCases()) {
        SCOPED_TRACE((c.method + " ").toStdString() + c.path.toStdString());
        // Only the first request of its kind is reset; a second one gets the stand-in's real answer.
        faultOn(c, CloudStandin::FaultKind::reset, 1);
        StandinDiagnostics diagnostics;
        std::optional<ApiException> error;
        try {
            runTask(api->send(c.method, c.path, optionsFor(c)), 20s);
        } catch (const ApiException& failure) {
            error = failure;
        }
        const std::vector<Json> seen = recorded(c.method, c.path);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front().value("status", -1), 0);
        if (c.resendable) {
            // Sent once more and answered by the route: a success, or the route's own refusal.
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_NE(seen.back().value("status", 0), 0);
            if (error) {
                EXPECT_EQ(error->status(), seen.back().value("status", 0));
            }
            // Qt's network access may resend an idempotent request itself before the transport sees the
            // reset; then there is no failed attempt to record.
            EXPECT_LE(diagnostics.seen.size(), 1u);
            if (!diagnostics.seen.empty()) {
                EXPECT_EQ(diagnostics.summary(), std::vector<std::string>{"connection#1"});
            }
        } else {
            EXPECT_EQ(seen.size(), 1u) << "a request that may not go twice was sent again";
            if (!error || error->status() != 0) {
                ADD_FAILURE() << "answered by the route after a resend";
                cloud->clearRequests();
                continue;
            }
            EXPECT_EQ(error->code(), "connection");
            EXPECT_EQ(
                error->message(),
                "A connection to Brenvik could not be established. Check your connection and try again.");
            EXPECT_EQ(diagnostics.summary(), std::vector<std::string>{"connection#1"});
        }
        cloud->clearRequests();
    }
}

TEST_F(StandinTransport, RefusedAndUntrustedConnectionsAreNeverResent) {
    CloudStandin secure(standinOptions(true));
    // The port the stand-in listened on a moment ago: nothing accepts there now.
    const QUrl refusedBase = cloud->url();
    cloud->stop();

    struct Case {
        const char* name;
        QUrl base;
        QString code;
        QString message;
    };
    const std::vector<Case> cases = {
        {"refused", refusedBase, "connection",
         "A connection to Brenvik could not be established. Check your connection and try again."},
        {"certificate nobody trusts", secure.tlsUrl(), "tls",
         "A secure connection to Brenvik could not be established. Please try again. If this continues, "
         "contact support."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = signedInApi(c.base, 5s);
        StandinDiagnostics diagnostics;
        const ApiException error = standinRefusal(api->send("GET", "/api/me"));
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(diagnostics.summary(), std::vector<std::string>{c.code.toStdString() + "#1"});
    }
    // The handshake failed before any request: the bearer token never left the client.
    for (const Json& request : secure.requests())
        ADD_FAILURE() << "the TLS port took a request: " << request.dump();
}
