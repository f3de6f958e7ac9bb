#pragma once

// The account header, the place switcher and the menu button over a real accounts controller: a token keeper
// signed in to the cloud stand-in's fixture accounts, their saved accounts in the real store, and a role
// scope of the test's own. The views load offscreen.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/modes/mode_controller.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>

#include <memory>

namespace brenvik::header_testing {

using harlune::ui::testing::ViewHarness;
using session_testing::runTask;

inline const QString ownerId = QStringLiteral("acct_owner");
inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");
inline const QString driverId = QStringLiteral("acct_driver");
inline const QString driverEmail = QStringLiteral("dina.driver@example.test");

class HeaderTest : public session_testing::SessionTest {
protected:
    HeaderTest() {
        // A hold is recognised quickly, so a test presses no longer than it must.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(80);
    }
    ~HeaderTest() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
    }

    // Signs in to a fixture account and records it as the saved account in use; `name` replaces the
    // cloud's name for it.
    void useAccount(const QString& id, const QString& email, const QString& name) {
        runTask(auth->setTokens(signInAs(*authApi, id).tokens));
        Account account;
        account.id = id;
        account.email = email;
        account.name = name;
        runTask(auth->accounts().remember(account));
    }

    // Another saved account whose session is parked, ready to switch back to.
    void parkAccount(const QString& id, const QString& email, const QString& name) {
        useAccount(id, email, name);
        runTask(auth->park());
    }

    ViewHarness view{
        {QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Accounts"), QStringLiteral("Brenvik.Frame")}};
    ModeController modes{prefs, {AppMode::cloud}};
    int resets = 0;
    std::unique_ptr<AccountsController> controller =
        std::make_unique<AccountsController>(*auth, modes, [this] { ++resets; });
    RoleScope roles;
};

} // namespace brenvik::header_testing
