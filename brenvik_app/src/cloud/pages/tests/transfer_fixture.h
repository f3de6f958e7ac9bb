#pragma once

// The owner's transfer panel and the offers panel over a real cloud session on the stand-in, offscreen,
// with the account pages' text form and identity re-check installed as the account page installs them, and
// a second client for the other side of a transfer.

#include "brenvik_app/src/cloud/account/credentials/transfer_dialogs.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/cloud/pages/transfer/give_business_panel.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_asks.h"
#include "brenvik_app/src/cloud/pages/transfer/transfer_offers.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_environment/server_region.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::transfer_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("acct_owner");
inline const QString kAdmin = QStringLiteral("acct_admin");
inline const QString kAdminEmail = QStringLiteral("adam.admin@example.test");
inline const QString kOwnerPassword = QStringLiteral("owner-test-password");
inline const QString kCafeTransfer = QStringLiteral("/api/t/biz_cafe/transfer");
inline const QString kLri = QStringLiteral("\u2066");
inline const QString kPdi = QStringLiteral("\u2069");

// The account pages' dialogs, as the account page hands them to the transfer panel.
class TransferTest : public AccountViewTest {
protected:
    TransferTest() {
        setCurrentRegion(ServerRegion::uk);
        _previousAsks = setTransferAsks(accountTransferAsks());
        _previousOpener = setBrowserOpener([this](const QUrl& link) {
            opened.push_back(link);
            return true;
        });
        pendingTransferLink().reset();
    }
    ~TransferTest() override {
        pendingTransferLink().reset();
        setBrowserOpener(_previousOpener);
        setTransferAsks(_previousAsks);
        clearCurrentRegionForTesting();
    }

    // A session of the account in that business; the record starts empty.
    void signInTo(const QString& account, const QString& business,
                  const std::optional<QString>& totp = std::nullopt) {
        storeSignIn(account, totp);
        runTask(prefs.setTenant(business));
        makeSession();
        restore();
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        ASSERT_TRUE(session->workspace().has_value()) << account.toStdString();
        ASSERT_EQ(session->workspace()->id, business);
        cloud->clearRequests();
    }

    // A client of another account, beside the session (the other side of a transfer).
    std::unique_ptr<ControlApi> clientOf(const QString& account) {
        const SignedIn signedIn =
            runTask(authApi->completeSignIn(cloud->loginLinkToken(account), {}, std::nullopt, std::nullopt));
        return makeControlApi(*authApi, signedIn.tokens.accessToken);
    }

    GiveBusinessPanelState* showGive(const QString& wording = QStringLiteral("en"), Look look = {},
                                     QSize size = {640, 620}) {
        _view = show(QStringLiteral("TransferGivePanel"), wording, look, size);
        GiveBusinessPanelState* state = modelOf<GiveBusinessPanelState>(_view);
        EXPECT_NE(state, nullptr);
        if (state) {
            EXPECT_TRUE(waitOn(*state, [state] { return !state->loading(); }));
        }
        return state;
    }

    TransferOffersState* showOffers(const QString& wording = QStringLiteral("en"), Look look = {},
                                    QSize size = {640, 620}) {
        _view = show(QStringLiteral("TransferOffersPanel"), wording, look, size);
        TransferOffersState* state = modelOf<TransferOffersState>(_view);
        EXPECT_NE(state, nullptr);
        if (state) {
            // The offers' dates are on the stand-in's clock, which the tests move.
            state->now = [this] { return QDateTime::fromMSecsSinceEpoch(clock.nowMs()); };
            EXPECT_TRUE(waitOn(*state, [state] { return !state->loading(); }));
        }
        return state;
    }

    // The latest message of that kind in the stand-in's outbox.
    Json lastMessage(const char* kind) {
        const Json answer = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        Json found = Json::object();
        for (const Json& message : answer.value("messages", Json::array())) {
            if (message.value("kind", std::string()) == kind)
                found = message;
        }
        return found;
    }

    // The owner gives the cafe to the admin through `owner` and confirms by the e-mailed link: the offer's
    // id, and its e-mail's link noted as the app notes a transfer link it was opened with.
    QString offerCafe(ControlApi& owner) {
        runTask(owner._request("POST", QStringLiteral("/api/me/reauth/code"),
                               RequestOptions{Json{{"for", "transfer"}}}));
        const Json code = lastMessage("reauth")["code"];
        const Json started =
            runTask(owner._request("POST", kCafeTransfer,
                                   RequestOptions{Json{{"toEmail", kAdminEmail.toStdString()},
                                                       {"password", kOwnerPassword.toStdString()},
                                                       {"method", "email"},
                                                       {"code", code}}}));
        const QString id = platform::stringOf(started["transfer"]["id"]);
        const Json confirmation = lastMessage("transfer_confirm");
        runTask(owner._request("POST", QStringLiteral("/api/transfers/") + id + QStringLiteral("/confirm"),
                               RequestOptions{Json{{"token", confirmation["token"]}}}));
        return id;
    }

    // The e-mailed offer link, as the app receives it.
    EmailLink offerLink() {
        const std::optional<EmailLink> link =
            EmailLink::fromUri(QUrl(platform::stringOf(lastMessage("transfer")["link"])));
        EXPECT_TRUE(link.has_value());
        return link.value_or(EmailLink{});
    }

    void moveClockDays(int days) {
        cloud->control("POST", QStringLiteral("/_standin/clock"), Json{{"advance", days * 86400}});
        clock.setNowMs(cloud->now());
    }

    QQuickItem* view() const { return _view; }
    std::vector<QUrl> opened;

private:
    QQuickItem* _view = nullptr;
    TransferAsks _previousAsks{};
    platform::UrlOpener _previousOpener{};
};

} // namespace brenvik::transfer_testing
