#pragma once

// The gates over a root state whose sign-in talks to a cloud stand-in of its own, seeded with accounts that
// meet each gate.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/signed_in.h"
#include "brenvik_app/src/root/tests/root_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <memory>

namespace brenvik::gates_testing {

// Accounts beside the stand-in's fixture: one of the customer app only, and two business accounts whose
// terms are missing or old.
inline Json gateAccounts() {
    return Json::parse(R"({"accounts": [
        {"id": "acct_outsider", "email": "otto.outsider@example.test", "apps": ["customer"],
         "appTerms": {"customer": "2026-01-01"}},
        {"id": "acct_unagreed", "email": "una.agreed@example.test", "apps": ["business"],
         "appTerms": {"business": null}},
        {"id": "acct_behind", "email": "bea.behind@example.test", "apps": ["business"],
         "appTerms": {"business": "2025-05-01"}}]})");
}

inline platform::testing::CloudStandin::Options gateStandin() {
    platform::testing::CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    return options;
}

class GatesTest : public testing::RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        cloud->seed(gateAccounts(), false);
        setBuildApiBaseForTesting(cloud->url().toString());
    }

    // The root, started and signed in as `account` through an e-mail link, holding the account the sign-in
    // answered; the stand-in's record of requests starts empty.
    BrenvikAppState& signedInRoot(const QString& account) {
        startState();
        ControlApi::Options options;
        options.app = QStringLiteral("business");
        options.clock = &clock;
        ControlApi plain(cloud->url(), options);
        const SignedIn signedIn =
            platform::testing::runTask(plain.completeSignIn(cloud->loginLinkToken(account)));
        platform::testing::runTask(state->auth().setTokens(signedIn.tokens));
        state->_sawAccount(signedIn.account);
        cloud->clearRequests();
        return *state;
    }

    std::vector<std::string> requestLines() {
        std::vector<std::string> lines;
        for (const Json& request : cloud->requests())
            lines.push_back(request.value("method", std::string()) + " " +
                            request.value("path", std::string()));
        return lines;
    }

    std::unique_ptr<platform::testing::CloudStandin> cloud =
        std::make_unique<platform::testing::CloudStandin>(gateStandin());
};

} // namespace brenvik::gates_testing
