#pragma once

// The billing page over a real cloud session on the stand-in, offscreen, with its timers on the test's
// manual clock, its money seeded through the stand-in's control route and links opened by a recording
// browser that fetches them once.

#include "brenvik_app/src/cloud/pages/billing/billing_page.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/fetching_url_opener.h"

#include <QGuiApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::billing_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kOwner = QStringLiteral("acct_owner");
inline const QString kAdmin = QStringLiteral("acct_admin");
inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kBakeryBilling = QStringLiteral("/api/t/biz_bakery/billing");
inline const QString kBakeryUsage = QStringLiteral("/api/t/biz_bakery/billing/usage");
inline const QString kBakeryCancel = QStringLiteral("/api/t/biz_bakery/billing/cancel");
inline const QString kPlans = QStringLiteral("/api/billing/plans");
inline const QString kPacks = QStringLiteral("/api/billing/minute-packs");

// A plan of the current catalogue, as the stand-in's catalogue has it.
inline Json currentPlan(const char* code = "growth", const char* name = "Growth", qint64 cents = 4900) {
    return Json{{"code", code},
                {"name", name},
                {"currency", "gbp"},
                {"interval", "month"},
                {"priceCents", cents},
                {"includedMinutes", 500},
                {"catalogVersion", 20261019},
                {"overageCentsPerMinute", 25}};
}

// A plan of the earlier catalogue.
inline Json earlierPlan() {
    return Json{{"code", "starter_2025"},    {"name", "Starter"},  {"currency", "gbp"},
                {"interval", "month"},       {"priceCents", 1900}, {"includedMinutes", 100},
                {"catalogVersion", 20250101}};
}

// A browser that fetches what it is asked to open (unless told not to), and keeps the links.
class RecordingBrowser {
public:
    RecordingBrowser() {
        _previous = setBrowserOpener([this](const QUrl& link) {
            opened.push_back(link);
            if (refuse)
                return false;
            return fetch ? browser.opener()(link) : true;
        });
    }
    ~RecordingBrowser() { setBrowserOpener(_previous); }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    std::vector<QUrl> opened;
    platform::testing::FetchingUrlOpener browser;
    bool refuse = false;
    // Off: the links are only kept, for another browser to take.
    bool fetch = true;

private:
    platform::UrlOpener _previous;
};

class BillingPageTest : public AccountViewTest {
protected:
    BillingPageTest() {
        // Foreground, as an application in use is; the page notes the state as it is made.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    }

    BillingPageState* page() const { return modelOf<BillingPageState>(_view); }

    // A session of the account in the bakery; the record starts empty.
    void signInToBakery(const QString& account) { signInToWorkspace(account, kBakery); }

    // The page over the signed-in session, once its first load has ended (unless told not to wait).
    BillingPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                               QSize size = {1000, 2600}, bool wait = true) {
        _view = show(QStringLiteral("BillingPage"), wording, look, size);
        BillingPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useClock(&clock, &timers);
        if (wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    // Waits until no load runs and the page shows a load's outcome.
    bool settled() {
        BillingPageState* state = page();
        return state && QTest::qWaitFor(
                            [&] {
                                return !state->loading() &&
                                       (state->data().has_value() || !state->loadError().isEmpty());
                            },
                            10'000);
    }

    // Lays members over the bakery's money on the stand-in.
    void money(Json body) {
        body["business"] = "biz_bakery";
        cloud->control("POST", QStringLiteral("/_standin/money"), body);
    }

    int answered(const char* method, const QString& path) { return int(sent(method, path).size()); }

    QVariantMap view() { return page() ? page()->view() : QVariantMap(); }

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::billing_testing
