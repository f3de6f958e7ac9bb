#pragma once

// The real client against the real cloud stand-in, run as a child process: what the e2e_*_test.cpp files
// of this folder share.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::standin_client {

// Accounts of the stand-in's fixture (tools/standins/cloud/fixtures/cloud.json).
inline const QString ownerId = QStringLiteral("acct_owner");
inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");
inline const QString driverId = QStringLiteral("acct_driver");
inline const QString twoStepId = QStringLiteral("acct_twostep");
inline const QString twoStepEmail = QStringLiteral("tara.twostep@example.test");
// The fixed authenticator code of the two-step account.
inline const QString twoStepCode = QStringLiteral("246810");
// The two-step account that guards its settings with a fresh code, and its authenticator code.
inline const QString guardedId = QStringLiteral("acct_guarded");
inline const QString guardedCode = QStringLiteral("135790");
// Every password of the fixture: none may ever show up in what the client logs.
inline const QStringList fixturePasswords = {
    QStringLiteral("owner-test-password"), QStringLiteral("admin-test-password"),
    QStringLiteral("section-test-password"), QStringLiteral("driver-test-password"),
    QStringLiteral("twostep-test-password")};

inline platform::testing::CloudStandin::Options standinOptions(bool tls = false) {
    platform::testing::CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    options.tls = tls;
    return options;
}

inline QCoro::Task<std::optional<QString>> standinAccessToken(QString token) {
    co_return token;
}

// The headers of a recorded request that the client chose itself, by lower-case name; those the HTTP
// stack adds on its own are left out.
inline std::map<std::string, std::string> clientHeaders(const Json& recorded) {
    static const std::vector<std::string> stack = {"host", "connection", "accept-encoding", "user-agent",
                                                   "content-length"};
    std::map<std::string, std::string> own;
    for (const Json& field : recorded.value("headers", Json::array())) {
        const std::string name = field.at(0).get<std::string>();
        if (std::find(stack.begin(), stack.end(), name) == stack.end())
            own[name] = field.at(1).get<std::string>();
    }
    return own;
}

// Runs a call that must end in ApiException and hands the exception back.
template <typename T>
ApiException standinRefusal(QCoro::Task<T> task) {
    try {
        platform::testing::runTask(std::move(task), std::chrono::seconds(20));
    } catch (const ApiException& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "failed with another error: " << other.what();
        return ApiException(-1, QStringLiteral("other"), QString::fromUtf8(other.what()));
    }
    ADD_FAILURE() << "the call did not fail";
    return ApiException(-1, QStringLiteral("none"), QStringLiteral("none"));
}

inline QByteArray standinFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A stand-in of its own (seeded with the fixture, control prefix on), a manual clock that starts at the
// stand-in's time, a preferences file and an HTTP client.
class StandinClientTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::testing::CloudStandin> cloud =
        std::make_unique<platform::testing::CloudStandin>(standinOptions());
    platform::ManualClock clock{cloud->now()};
    platform::ClockTimers timers{clock};
    platform::http::HttpClient http;
    QTemporaryDir dir;
    QString prefsPath = dir.path() + QStringLiteral("/preferences.json");
    Prefs prefs{KeyValueStore::open(prefsPath)};

    ControlApi::Options apiOptions(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        ControlApi::Options options;
        options.client = &http;
        options.timeout = timeout;
        options.clock = &clock;
        return options;
    }

    std::unique_ptr<ControlApi> apiAt(const QUrl& base,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return std::make_unique<ControlApi>(base, apiOptions(timeout));
    }

    // A fresh sign-in of the account through an e-mail link the stand-in issued.
    SignedIn signInAs(ControlApi& api, const QString& account) {
        const QString link = cloud->loginLinkToken(account);
        return platform::testing::runTask(api.completeSignIn(link));
    }

    // A client on the stand-in that sends a fresh access token of the account.
    std::unique_ptr<ControlApi> signedInApi(const QString& account) {
        auto api = apiAt(cloud->url());
        const QString token = signInAs(*api, account).tokens.accessToken;
        api->tokenSource = [token] { return standinAccessToken(token); };
        return api;
    }

    // The one request the stand-in recorded since the last look.
    Json onlyRecorded() {
        const Json requests = cloud->requests();
        cloud->clearRequests();
        EXPECT_EQ(requests.size(), 1u) << requests.dump();
        return requests.empty() ? Json::object() : requests.back();
    }

    // The recorded requests to that method and path, oldest first.
    std::vector<Json> recorded(const QByteArray& method, const QString& path) {
        std::vector<Json> found;
        for (const Json& request : cloud->requests()) {
            if (request.value("method", std::string()) == method.toStdString() &&
                request.value("path", std::string()) == path.toStdString())
                found.push_back(request);
        }
        return found;
    }

    // Moves both clocks, then runs the client's timers that came due.
    void advanceBoth(std::chrono::seconds by) {
        cloud->advanceClock(by.count());
        clock.advance(by);
        timers.fireDue();
    }
};

// Keeps every diagnostic of failed attempts while it lives.
class StandinDiagnostics {
public:
    StandinDiagnostics()
        : _previous(
              setDiagnosticSink([this](const ApiDiagnostic& diagnostic) { seen.push_back(diagnostic); })) {}
    ~StandinDiagnostics() { setDiagnosticSink(std::move(_previous)); }
    StandinDiagnostics(const StandinDiagnostics&) = delete;
    StandinDiagnostics& operator=(const StandinDiagnostics&) = delete;

    // "kind#attempt" of each, in order.
    std::vector<std::string> summary() const {
        std::vector<std::string> lines;
        for (const ApiDiagnostic& diagnostic : seen)
            lines.push_back(diagnostic.kind.toStdString() + "#" + std::to_string(diagnostic.attempt));
        return lines;
    }

    std::vector<ApiDiagnostic> seen;

private:
    DiagnosticSink _previous;
};

} // namespace brenvik::standin_client
