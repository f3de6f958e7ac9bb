#pragma once

// The sign-in details, the identity re-check and the e-mail change over a real cloud session on the
// stand-in, inside a snack messenger, with what the logs said collected for the secrets checks.

#include "brenvik_app/src/cloud/account/credentials/account_credentials.h"
#include "brenvik_app/src/cloud/account/credentials/change_email_panel.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in/tests/oauth_window_fixture.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_environment/server_region.h"

#include <QUrlQuery>

#include <memory>

namespace brenvik::credentials_testing {

using account_testing::keepLog;
using account_testing::loggedLines;
using account_testing::logLock;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

class CredentialsTest : public account_testing::AccountViewTest {
protected:
    CredentialsTest() { setCurrentRegion(ServerRegion::uk); }
    ~CredentialsTest() override { clearCurrentRegionForTesting(); }

    // The code of the latest re-check e-mail.
    QString lastReauthCode() {
        const Json answer = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        QString code;
        for (const Json& message : answer.value("messages", Json::array())) {
            if (message.value("kind", std::string()) == "reauth")
                code = platform::stringOf(message["code"]);
        }
        return code;
    }

    // What the provider does at its next start.
    void scriptProvider(const char* provider, const char* account) {
        cloud->control("POST", QStringLiteral("/_standin/oauth"),
                       Json{{"provider", provider}, {"account", account}});
    }
    // Sign-in windows over the test's browser.
    OAuthWindowMaker testWindows() {
        return [this](QQuickItem*) -> std::unique_ptr<OAuthWindow> {
            auto window = std::make_unique<SystemOAuthWindow>();
            window->facilities.open = browser.opener();
            return window;
        };
    }

    oauth_testing::TestBrowser browser;
};

} // namespace brenvik::credentials_testing
