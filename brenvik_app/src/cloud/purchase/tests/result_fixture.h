#pragma once

// The purchase result page over a real session on the stand-in, offscreen, its checks waiting on the
// test's manual clock, and an engine model that records the page it is asked to show.

#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_result_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "harlune_ui/state/testing/fake_app_model.h"

#include "platform/testing/fetching_url_opener.h"

#include <QHash>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::result_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kCheckouts = QStringLiteral("/api/t/biz_bakery/billing/checkout/");

class ResultPageTest : public AccountViewTest {
protected:
    ResultPageTest() {
        // Checkouts are settled on the stand-in's payment pages, which it serves over TLS only.
        serveCheckoutPages();
        cloudTab().set(CloudTab::general);
    }
    ~ResultPageTest() override { cloudTab().set(CloudTab::general); }

    // The owner in the bakery, as chosen on an earlier run; the record starts empty.
    void signInToBakery(const QString& account = QStringLiteral("acct_owner")) {
        signInToWorkspace(account, kBakery);
    }

    // The page for the checkout over the session; it asks at once.
    PurchaseResultPageState* showResult(const QString& checkoutId,
                                        const QString& wording = QStringLiteral("en"), Look look = {}) {
        _view = show(QStringLiteral("PurchaseResultPage"), wording, look, {560, 640});
        PurchaseResultPageState* state = modelOf<PurchaseResultPageState>(_view);
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useTimers(&timers);
        state->useModel(&engine);
        closes = std::make_unique<QSignalSpy>(state, &PurchaseResultPageState::closeRequested);
        _view->setProperty("checkoutId", checkoutId);
        return state;
    }

    // Waits until no check runs and the page shows an answer or a failure.
    bool answered() {
        PurchaseResultPageState* state = page();
        return state && waitUntil([&] { return !state->asking() && (state->result || state->error); });
    }

    PurchaseResultPageState* page() const { return modelOf<PurchaseResultPageState>(_view); }
    int checks(const QString& checkoutId) { return int(sent("GET", kCheckouts + checkoutId).size()); }

    // A checkout of the bakery made on the stand-in as if its link had been opened; its id.
    QString makeCheckout(const char* kind, const char* item, qint64 amountCents, const char* currency) {
        const Json made = cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                                         Json{{"business", "biz_bakery"},
                                              {"kind", kind},
                                              {"item", item},
                                              {"amountCents", amountCents},
                                              {"currency", currency}});
        const QString id = platform::toQString(made.value("id", std::string()));
        _pages.insert(id, QUrl(platform::toQString(made.value("url", std::string()))));
        return id;
    }
    // Settles it as a person would: opens its payment page in the browser and presses "pay", "decline" or
    // "cancel" there.
    void pressOnItsPage(const QString& id, const char* button) {
        const QUrl page = _pages.value(id);
        ASSERT_TRUE(page.isValid()) << id.toStdString();
        ASSERT_TRUE(browser.opener()(page));
        const platform::testing::FetchingUrlOpener::Visit pressed =
            browser.press(browser.visits().last(), QString::fromLatin1(button));
        ASSERT_EQ(pressed.status, 200) << pressed.error.toStdString();
    }
    // How many answers a paid checkout stays pending, then processing.
    void answerCounts(int pending, int processing) {
        cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                       Json{{"pendingAnswers", pending}, {"processingAnswers", processing}});
    }

    harlune::ui::testing::FakeAppModel engine;
    std::unique_ptr<QSignalSpy> closes;
    platform::testing::FetchingUrlOpener browser;

private:
    QQuickItem* _view = nullptr;
    QHash<QString, QUrl> _pages;
};

} // namespace brenvik::result_testing
