#pragma once

// What the referral card's tests share: the owner of the bakery signed in on the cloud stand-in, and the
// stand-in's control of the three referral answers ("/_standin/referral"). Without a laid answer the owner
// may refer with the link kReferralLink and holds no vouchers. The test program defines PAGE_QML_MODULE and
// PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::referral_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::runTask;

inline const QString kReferralTenant = QStringLiteral("biz_bakery");
inline const QString kReferralOwner = QStringLiteral("acct_owner");
inline const QString kReferralLink = QStringLiteral("https://brenvik.co.uk/for-restaurants/join?ref=ROWNER");
inline const QStringList kReferralPaths{QStringLiteral("/api/market/me/referral"),
                                        QStringLiteral("/api/market/me/vouchers"),
                                        QStringLiteral("/api/market/growth/conditions")};

class ReferralTest : public AccountViewTest {
protected:
    ~ReferralTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }

    // The owner's session; the record starts empty.
    void readyOwner() { signInToWorkspace(kReferralOwner, kReferralTenant); }

    // What the three routes answer the owner from now on; a member left out keeps the stand-in's own.
    void layReferral(const std::optional<Json>& referral, const std::optional<Json>& vouchers = std::nullopt,
                     const std::optional<Json>& conditions = std::nullopt, const QString& fail = {}) {
        Json body{{"account", kReferralOwner.toStdString()}};
        if (referral)
            body["referral"] = *referral;
        if (vouchers)
            body["vouchers"] = *vouchers;
        if (conditions)
            body["conditions"] = *conditions;
        if (!fail.isEmpty())
            body["fail"] = fail.toStdString();
        cloud->control("POST", QStringLiteral("/_standin/referral"), body);
    }

    // How many GETs of each referral path the stand-in saw.
    std::vector<size_t> referralCalls() {
        std::vector<size_t> counts;
        for (const QString& path : kReferralPaths)
            counts.push_back(sent("GET", path).size());
        return counts;
    }
};

// A referral object that may refer with `link`.
inline Json referralWith(const QString& link, const Json& business = Json::object()) {
    Json all{{"enabled", true}, {"joined", 3}, {"earned_pence", 1250}};
    for (auto member = business.begin(); member != business.end(); ++member)
        all[member.key()] = member.value();
    return Json{{"business", all}, {"business_link", link.toStdString()}};
}

inline Json referralVoucher(const char* state, qint64 remaining, const std::optional<QString>& expires = {}) {
    Json voucher{{"id", "v_" + std::string(state)},
                 {"kind", "referral_referrer"},
                 {"state", state},
                 {"remaining_pence", remaining}};
    if (expires)
        voucher["expires_at"] = expires->toStdString();
    return voucher;
}

} // namespace brenvik::referral_testing
