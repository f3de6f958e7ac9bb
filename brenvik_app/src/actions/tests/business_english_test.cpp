/*
 * Tests where a person's choice of English for a business is kept, and that it is kept only for a
 * business in Iran. Each test brings a session into one state, makes the choice through it, and
 * then reads the preferences and the count of change notices.
 */
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using session_testing::runTask;

class BusinessEnglish : public session_testing::SessionTest {
protected:
    // The owner's own business in that country, opened as the app opens it.
    CloudSession& ownerOfBusinessIn(const char* country) {
        cloud->seed(Json{{"businesses", Json::array({Json{{"id", "biz_home"},
                                                          {"name", "Home Kitchen"},
                                                          {"country", country},
                                                          {"plan", "growth"}}})},
                         {"memberships", Json::array({Json{{"account", "acct_fresh"},
                                                           {"business", "biz_home"},
                                                           {"role", "owner"},
                                                           {"tourDone", true}}})}},
                    false);
        CloudSession& signedIn = signedInAs(QStringLiteral("acct_fresh"));
        // EXPECT lets the helper go on, and ASSERT cannot be used in a function that returns a
        // value, so the check below keeps a missing workspace from being read. The tests assert
        // the workspace again for themselves.
        EXPECT_TRUE(signedIn.workspace().has_value());
        if (signedIn.workspace()) {
            EXPECT_EQ(signedIn.workspace()->country, QString::fromLatin1(country));
        }
        return signedIn;
    }

    // Ends in the account id and the business id seeded above, so it has to change with them.
    static constexpr const char* key = "brenvik.business.english.acct_fresh.biz_home";
};

TEST_F(BusinessEnglish, ABusinessInIranKeepsTheChoicePerAccountAndWorkspace) {
    CloudSession& signedIn = ownerOfBusinessIn("IR");
    ASSERT_TRUE(signedIn.workspace());
    // Counted after signing in, so only the notices of the choice itself are compared.
    const int before = notices;
    runTask(signedIn.setBusinessUsesEnglish(true));
    EXPECT_EQ(prefs.server().getBool(key), std::optional<bool>(true));
    EXPECT_TRUE(prefs.businessEnglish(QStringLiteral("acct_fresh"), QStringLiteral("biz_home")));
    EXPECT_EQ(notices, before + 1);

    // Turning the choice off stores false instead of removing the key, and gives a notice of its
    // own.
    runTask(signedIn.setBusinessUsesEnglish(false));
    EXPECT_EQ(prefs.server().getBool(key), std::optional<bool>(false));
    EXPECT_EQ(notices, before + 2);
    // Kept under the preferences' region, never in the plain key.
    EXPECT_EQ(prefs.store().getBool(prefs.server().scopedKey(key)), std::optional<bool>(false));
}

TEST_F(BusinessEnglish, ABusinessElsewhereStoresNothing) {
    CloudSession& signedIn = ownerOfBusinessIn("GB");
    ASSERT_TRUE(signedIn.workspace());
    const int before = notices;
    runTask(signedIn.setBusinessUsesEnglish(true));
    // Asks for the key and not its value, so a stored false would fail too.
    EXPECT_FALSE(prefs.server().containsKey(key));
    EXPECT_EQ(notices, before);
}

TEST_F(BusinessEnglish, WithoutASignedInPersonNothingIsStored) {
    CloudSession& signedOut = makeSession();
    restore();
    runTask(signedOut.setBusinessUsesEnglish(true));
    // Searches all stored keys for the common part, so a choice kept under whatever account or
    // region would be found.
    EXPECT_TRUE(prefs.store().keys().filter(QStringLiteral("brenvik.business.english")).isEmpty());
}

} // namespace
} // namespace brenvik
