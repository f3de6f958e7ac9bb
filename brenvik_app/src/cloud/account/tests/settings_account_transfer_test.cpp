/*
 * Checks the account page as host of the panels for giving a business away and for receiving one,
 * and the rule that says who may give. The page tests sign in with signInTo, show the page and
 * wait for its items; the rule is called directly, with neither page nor session.
 */
#include "brenvik_app/src/cloud/account/settings/account_page.h"
#include "brenvik_app/src/cloud/pages/tests/transfer_fixture.h"
#include "brenvik_app/src/workspace.h"

#include <gtest/gtest.h>

namespace brenvik::transfer_testing {
namespace {

// The transfer panels as the account page places them, with the dialogs the page installs itself.
class AccountPageTransferTest : public TransferTest {
protected:
    // Starts from empty asks, so that ready() in the first test can turn true through the page
    // alone.
    AccountPageTransferTest() { setTransferAsks({}); }

    // A failed ASSERT here leaves this helper and not the test, so the caller still waits for an
    // item before going on.
    void showAccountPage() {
        ASSERT_TRUE(show(QStringLiteral("AccountPage"), QStringLiteral("en"), {}, {900, 1600}));
    }
};

TEST_F(AccountPageTransferTest, TheOwnerStartsGivingTheBusinessThroughThePagesOwnDialogs) {
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    showAccountPage();
    ASSERT_TRUE(waitShown(QStringLiteral("give-start")));
    EXPECT_TRUE(transferAsks().ready());
    ASSERT_TRUE(press(QStringLiteral("give-start")));
    EXPECT_TRUE(waitShown(QStringLiteral("give-email")));
    EXPECT_FALSE(shownNow(QStringLiteral("transfer-offers")));
}

TEST_F(AccountPageTransferTest, AnOfferShowsOnTheReceiversPageAndNotTheGiversPanel) {
    // The giver acts through a separate client, and the offer exists before the receiver's page
    // loads. Its id is part of the names of the items looked up below.
    auto owner = clientOf(kOwner);
    const QString id = offerCafe(*owner);
    signInTo(kAdmin, QStringLiteral("biz_bakery"));
    showAccountPage();
    ASSERT_TRUE(waitShown(QStringLiteral("offer-") + id));
    EXPECT_EQ(textOf(QStringLiteral("offer-") + id + QStringLiteral("-title")),
              QStringLiteral("Harbour Cafe"));
    // An admin of the bakery gives nothing away.
    EXPECT_FALSE(shownNow(QStringLiteral("give-business")));
    savePicture(QStringLiteral("account-page-offer"));
}

TEST(AccountPageGiveRule, OnlyTheOwnerNotWorkingAsADriverGivesTheBusinessAway) {
    struct Case {
        const char* workspace;
        // The section chosen in the app; nullopt leaves the decision to the workspace's own
        // section.
        std::optional<QString> working;
        bool shown;
    };
    const Case cases[] = {
        {R"({"role": "owner"})", std::nullopt, true},
        {R"({"role": "owner", "section": "kitchen"})", std::nullopt, true},
        {R"({"role": "owner", "section": "driver"})", std::nullopt, false},
        // The section chosen in the app decides over the workspace's own.
        {R"({"role": "owner"})", QStringLiteral("driver"), false},
        {R"({"role": "owner", "section": "driver"})", QStringLiteral("counter"), true},
        {R"({"role": "admin"})", std::nullopt, false},
        {R"({"role": "member", "section": "driver"})", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Workspace workspace = Workspace::fromJson(Json::parse(c.workspace));
        // For example, an owner whose workspace says driver gives nothing away, but the same owner
        // working as counter does.
        EXPECT_EQ(givesBusinessAway(&workspace, c.working), c.shown)
            << c.workspace << " " << c.working.value_or(QString()).toStdString();
    }
    // Without a workspace there is nothing to give, and the rule must take the null pointer.
    EXPECT_FALSE(givesBusinessAway(nullptr, std::nullopt));
}

} // namespace
} // namespace brenvik::transfer_testing
