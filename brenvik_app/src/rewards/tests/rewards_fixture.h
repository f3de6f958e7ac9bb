#pragma once

// What the rewards tests share: the owner's cloud session on the bakery of the cloud stand-in, with rewards
// scanning turned on, a RewardsApi on it and the stand-in's rewards controls. The bakery's rewards start
// from the stand-in's seeds:
// - places "place_harbour" ("Harbour Kitchen", first) and "place_market" ("Market Hall"), each with a menu
//   of dish records {"id", "name", "category", "price" (pence), "price_pence", "tags"};
// - one card of every scope: "card_menu" (harbour, every 5, active), "card_item", "card_items",
//   "card_group" (harbour) and "card_category" (market, paused);
// - 120 customers "cust_001" to "cust_120": 105 from the product itself, 10 from the website, 5 guests; some
//   with Persian or Arabic names beside Latin ones; each one's rewards code is "RC" and its number
//   ("RC001"); "cust_001" (Ava) has a free item ready on "card_menu" and 120 orders (three pages).
// A sale's "sale_key" needs 8 or more characters at the stand-in. The test program defines
// PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/rewards/rewards_api.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::rewards_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;

inline const QString kRewardsTenant = QStringLiteral("biz_bakery");
inline const QString kRewardsOwner = QStringLiteral("acct_owner");
inline const QString kHarbourPlace = QStringLiteral("place_harbour");
inline const QString kMarketPlace = QStringLiteral("place_market");
// Ava's code: a free item ready on "card_menu" at the harbour.
inline const QString kReadyCode = QStringLiteral("RC001");
inline const QString kReadyCustomer = QStringLiteral("cust_001");
inline const QString kMenuCard = QStringLiteral("card_menu");

class RewardsTest : public AccountViewTest {
protected:
    ~RewardsTest() override {
        // The views go before the api and the session they use.
        harness.reset();
        _rewardsApi.reset();
        session.reset();
        runFrames();
    }

    // The account's session on the bakery (the owner's by default) with rewards scanning on; the record
    // starts empty.
    void readyRewards(const QString& account = kRewardsOwner) {
        signInToWorkspace(account, kRewardsTenant);
        layRewards(Json{{"enabled", true}});
        _rewardsApi = std::make_unique<RewardsApi>(session->api());
        cloud->clearRequests();
    }

    RewardsApi& rewardsApi() const { return *_rewardsApi; }

    // POST "/_standin/rewards" for the bakery: {"enabled"?, "codes"? ({"CODE": customer id}), "customers"?
    // (the business's whole customer list from now on), "fail_next_sale"?, "reset"? (the seeds again)}.
    Json layRewards(Json body) {
        body["business"] = kRewardsTenant.toStdString();
        return cloud->control("POST", QStringLiteral("/_standin/rewards"), body);
    }
    void layCode(const QString& code, const QString& customerId) {
        layRewards(Json{{"codes", Json{{code.toStdString(), customerId.toStdString()}}}});
    }
    // Customer records as the customer list answers them, plus "source" ("brenvik", "website", "guest"),
    // "cards" ({"card_id", "stamps", "rewards_ready"}) and "orders" (order records); missing members get
    // empty values.
    void layCustomers(const Json& customers) { layRewards(Json{{"customers", customers}}); }
    void setRewardsEnabled(bool on) { layRewards(Json{{"enabled", on}}); }
    // The next rewards sale answers 500 and changes nothing.
    void failNextSale() { layRewards(Json{{"fail_next_sale", true}}); }

    // The growth path of the bakery, as the client sends it.
    static QString growthPath(const QString& name) {
        return QStringLiteral("/api/t/") + kRewardsTenant + QStringLiteral("/growth/") + name;
    }

private:
    std::unique_ptr<RewardsApi> _rewardsApi;
};

} // namespace brenvik::rewards_testing
