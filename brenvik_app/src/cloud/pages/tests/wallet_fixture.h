#pragma once

// The business wallet section over a real cloud session on the stand-in (with its TLS pages, for the
// top-ups' checkouts), offscreen, its browser links going to a recording opener.

#include "brenvik_app/src/cloud/pages/wallet/business_wallet_section.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::wallet_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("acct_owner");
inline const QString kAdmin = QStringLiteral("acct_admin");
inline const QString kWalletPath = QStringLiteral("/api/t/biz_bakery/wallet");
inline const QString kControlsPath = QStringLiteral("/api/t/biz_bakery/wallet/controls");
inline const QString kPurchasePath = QStringLiteral("/api/auth/purchase-browser");

class WalletSectionTest : public AccountViewTest {
protected:
    WalletSectionTest() {
        // The purchase links lead to the stand-in's payment pages, which it serves over TLS only.
        serveCheckoutPages();
        _previousOpener = setBrowserOpener([this](const QUrl& link) {
            opened.push_back(link);
            return openerAnswer ? openerAnswer(link) : true;
        });
    }
    ~WalletSectionTest() override { setBrowserOpener(_previousOpener); }

    BusinessWalletSectionState* section() const { return modelOf<BusinessWalletSectionState>(_view); }

    // A session of the account in the bakery; the record starts empty.
    void signInToBakery(const QString& account) { signInToWorkspace(account, QStringLiteral("biz_bakery")); }

    // The section over the signed-in session, once its first load has ended.
    BusinessWalletSectionState* showSection(const QString& wording = QStringLiteral("en"), Look look = {},
                                            bool compact = false, bool canBuy = true,
                                            QSize size = {900, 1500}) {
        _view = show(QStringLiteral("BusinessWalletSection"), wording, look, size);
        if (_view) {
            _view->setProperty("compact", compact);
            _view->setProperty("canBuy", canBuy);
        }
        BusinessWalletSectionState* state = section();
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        EXPECT_TRUE(settled());
        harness->grab();
        return state;
    }

    QQuickItem* view() const { return _view; }

    // No load runs and the section shows a load's outcome.
    bool settled() {
        BusinessWalletSectionState* state = section();
        return state && waitOn(*state, [&] {
                   return !state->loading() && state->status() != QStringLiteral("loading") &&
                          !state->topup()->busy() && !state->limits()->busy();
               });
    }

    // Lays members over the bakery's money state.
    Json moneyControl(Json body) {
        body["business"] = "biz_bakery";
        return cloud->control("POST", QStringLiteral("/_standin/money"), body);
    }

    int walletLoads() { return int(sent("GET", kWalletPath).size()); }

    // What the section's browser was asked to open, oldest first.
    std::vector<QUrl> opened;
    // How the browser answers; true (opened) when unset.
    std::function<bool(const QUrl&)> openerAnswer;

private:
    QQuickItem* _view = nullptr;
    platform::UrlOpener _previousOpener{};
};

} // namespace brenvik::wallet_testing
