#pragma once

// The payment screen's state, and the screen itself offscreen inside a snack bar host, over a real session on
// the cloud stand-in that stands in the payment stage.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/payment_screen.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace brenvik::payment_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::runTask;

// Beside the shared fixture: an archived workspace whose billing each test lays over it, with its owner
// (who has no other workspace) and an admin.
inline const QString attic = QStringLiteral("biz_attic");
inline const QString atticOwner = QStringLiteral("acct_attic_owner");
inline const QString atticAdmin = QStringLiteral("acct_attic_admin");
// Owner of the archived biz_archived and of another workspace.
inline const QString lapsed = QStringLiteral("acct_lapsed");
inline const QString archived = QStringLiteral("biz_archived");

class PaymentTest : public session_testing::SessionTest {
protected:
    ~PaymentTest() override {
        state.reset();
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Adds the attic workspace with `billing` laid over its archived billing.
    void seedAttic(const Json& billing = Json::object()) {
        Json business{{"id", attic.toStdString()},
                      {"slug", "attic-kitchen"},
                      {"name", "Attic Kitchen"},
                      {"status", "archived"}};
        if (!billing.empty())
            business["billing"] = billing;
        cloud->seed(Json{{"accounts", Json::array({Json{{"id", atticOwner.toStdString()},
                                                        {"email", "otto.attic@example.test"},
                                                        {"name", "Otto Attic"}},
                                                   Json{{"id", atticAdmin.toStdString()},
                                                        {"email", "ada.attic@example.test"},
                                                        {"name", "Ada Attic"}}})},
                         {"businesses", Json::array({business})},
                         {"memberships", Json::array({Json{{"account", atticOwner.toStdString()},
                                                           {"business", attic.toStdString()},
                                                           {"role", "owner"}},
                                                      Json{{"account", atticAdmin.toStdString()},
                                                           {"business", attic.toStdString()},
                                                           {"role", "admin"}}})}},
                    false);
    }

    // `account` signed in, in its workspace `tenant`: the payment stage.
    CloudSession& inPayment(const QString& account, const QString& tenant) {
        storeSignIn(account);
        makeSession();
        restore();
        for (const Workspace& workspace : session->managedWorkspaces()) {
            if (workspace.id == tenant)
                runTask(session->enterWorkspace(workspace));
        }
        EXPECT_EQ(session->stage(), CloudStage::payment);
        EXPECT_EQ(session->workspaceId(), tenant);
        return *session;
    }

    // The state alone, as the view makes it, opening addresses into `opened`.
    PaymentScreenState& started(const QString& locale = QStringLiteral("en")) {
        state = std::make_unique<PaymentScreenState>();
        state->setLocale(locale);
        state->setSession(session.get());
        state->setOpener(recordingOpener());
        return *state;
    }

    platform::UrlOpener recordingOpener() {
        return [this](const QUrl& address) {
            opened.push_back(address);
            return true;
        };
    }

    // Waits on the state's changes until `done` holds; false after 10 s.
    bool waitState(PaymentScreenState& on, const std::function<bool()>& done) {
        QSignalSpy spy(&on, &PaymentScreenState::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    QString billingPath(const QString& tenant) const {
        return QStringLiteral("/api/t/") + tenant + QStringLiteral("/billing");
    }

    // The screen offscreen in a snack bar host, as the cloud app shows it.
    QQuickItem* mount(Look look = {}, const QString& locale = QStringLiteral("en")) {
        QQuickItem* page = view.load(
            QStringLiteral("SnackHost { id: host; objectName: \"payment-host\"; width: 868; height: 640\n"
                           "  PaymentScreen { anchors.fill: parent; session: shownSession\n"
                           "    appState: QtObject { property string locale: shownLocale;"
                           " property var messageArea: host } } }"),
            {900, 680}, look,
            {{QStringLiteral("shownSession"), QVariant::fromValue<QObject*>(session.get())},
             {QStringLiteral("shownLocale"), locale}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        if (!page)
            return nullptr;
        QQuickItem* screen = view.find(QStringLiteral("payment-screen"));
        viewState = screen
                        ? qobject_cast<PaymentScreenState*>(screen->property("screenState").value<QObject*>())
                        : nullptr;
        EXPECT_NE(viewState, nullptr);
        if (viewState)
            viewState->setOpener(recordingOpener());
        view.grab();
        return page;
    }

    QString savePng(const QString& name) { return sign_in_pictures::savePngOf(view, name); }

    std::unique_ptr<PaymentScreenState> state;
    std::vector<QUrl> opened;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
    PaymentScreenState* viewState = nullptr;
};

} // namespace brenvik::payment_testing
