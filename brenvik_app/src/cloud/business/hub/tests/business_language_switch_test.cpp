/*
 * Shows the business language switch offscreen for a signed-in owner and checks what it displays,
 * stores and announces. A case first seeds a business in one country and signs in, then loads the
 * view; the state and the checked flag are read from the view loaded last, while the stored choice
 * is read from the preferences. In Iran the switch appears and keeps its choice under a key for
 * the account and the business. In Great Britain it collapses to nothing and leaves the
 * preferences untouched.
 */
#include "brenvik_app/src/cloud/business/hub/business_language_switch.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

class LanguageSwitch : public AccountViewTest {
protected:
    // The owner's own business in that country, opened as the app opens it.
    void ownBusinessIn(const char* country) {
        // The account and business ids seeded here also end kKey, so a change to either has to be
        // made in both places.
        cloud->seed(Json{{"businesses", Json::array({Json{{"id", "biz_home"},
                                                          {"name", "Home Kitchen"},
                                                          {"country", country},
                                                          {"plan", "growth"}}})},
                         {"memberships", Json::array({Json{{"account", "acct_fresh"},
                                                           {"business", "biz_home"},
                                                           {"role", "owner"},
                                                           {"tourDone", true}}})}},
                    false);
        signedInAs(QStringLiteral("acct_fresh"));
        ASSERT_TRUE(session->workspace());
        // The country decides whether the switch is offered, so it is confirmed on the session
        // before a view is loaded.
        ASSERT_EQ(session->workspace()->country, QString::fromLatin1(country));
    }
    QQuickItem* showSwitch(const QString& wording = QStringLiteral("en"), Look look = {}) {
        _view = show(QStringLiteral("BusinessLanguageSwitch"), wording, look, {560, 160});
        return _view;
    }
    BusinessLanguageSwitchState* state() const { return modelOf<BusinessLanguageSwitchState>(_view); }
    // Empty means that no choice was ever stored, which differs from a stored false.
    std::optional<bool> stored() const { return prefs.server().getBool(QString::fromLatin1(kKey)); }
    bool checked() { return item(QStringLiteral("business-use-english"))->property("checked").toBool(); }

    static constexpr const char* kKey = "brenvik.business.english.acct_fresh.biz_home";

private:
    QQuickItem* _view = nullptr;
};

TEST_F(LanguageSwitch, InIranTheChoiceIsKeptPerAccountAndWorkspace) {
    ownBusinessIn("IR");
    QQuickItem* view = showSwitch();
    ASSERT_TRUE(view);
    ASSERT_TRUE(state());
    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->implicitHeight(), 0);
    EXPECT_EQ(textOf(QStringLiteral("business-use-english-title")), QStringLiteral("Use English"));
    EXPECT_EQ(textOf(QStringLiteral("business-use-english-subtitle")),
              QStringLiteral("Turn off to use فارسی for this business."));
    EXPECT_FALSE(checked());
    savePicture(QStringLiteral("business-use-english"));

    // The notices counter is read just before the press, so that notices from signing in and
    // loading do not count as an answer to it.
    const int before = notices;
    ASSERT_TRUE(press(QStringLiteral("business-use-english-switch")));
    // The press takes effect later, so the test waits for the row to change. The stored value is
    // then read without another wait, so it must be in place by the time the row shows as checked.
    ASSERT_TRUE(waitUntil([&] { return checked(); }));
    EXPECT_EQ(stored(), std::optional<bool>(true));
    // Under the preferences' region, as every key.
    EXPECT_EQ(prefs.store().getBool(prefs.server().scopedKey(QString::fromLatin1(kKey))),
              std::optional<bool>(true));
    EXPECT_GT(notices, before);
    EXPECT_TRUE(item(QStringLiteral("business-use-english-switch"))->property("checked").toBool());

    // A tap on the row turns it off again.
    ASSERT_TRUE(press(QStringLiteral("business-use-english")));
    ASSERT_TRUE(waitUntil([&] { return !checked(); }));
    // Turning it off writes false and keeps the key, so the owner's choice stays distinct from
    // none made.
    EXPECT_EQ(stored(), std::optional<bool>(false));

    // The Persian wording keeps the English title, written left to right at the start (the right).
    ASSERT_TRUE(showSwitch(QStringLiteral("fa"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("business-use-english-title")), QStringLiteral("Use English"));
    // The effective alignment is the one left after mirroring; the declared alignment alone would
    // not show on which side the title is drawn.
    EXPECT_EQ(
        item(QStringLiteral("business-use-english-title"))->property("effectiveHorizontalAlignment").toInt(),
        int(Qt::AlignRight));
    EXPECT_EQ(textOf(QStringLiteral("business-use-english-subtitle")),
              QStringLiteral("برای نمایش فارسی، این گزینه را خاموش کنید."));
    savePicture(QStringLiteral("business-use-english-fa"));
    ASSERT_TRUE(showSwitch(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("business-use-english-dark"));
}

TEST_F(LanguageSwitch, ElsewhereItTakesNoSpaceAndStoresNothing) {
    ownBusinessIn("GB");
    QQuickItem* view = showSwitch();
    ASSERT_TRUE(view);
    ASSERT_TRUE(state());
    EXPECT_FALSE(view->isVisible());
    // Being invisible is not enough: a layout that adds up implicit sizes would still leave a gap
    // if these were not zero.
    EXPECT_DOUBLE_EQ(view->implicitHeight(), 0);
    EXPECT_DOUBLE_EQ(view->implicitWidth(), 0);
    // Even asked directly, the session keeps nothing outside Iran.
    const int before = notices;
    // Both ways in are tried, the view's state and the session itself, so hiding the switch cannot
    // be the one thing that prevents storing.
    state()->change(true);
    runTask(session->setBusinessUsesEnglish(true));
    // The key itself must be missing; a stored false would fail here too.
    EXPECT_FALSE(prefs.server().containsKey(QString::fromLatin1(kKey)));
    EXPECT_EQ(notices, before);
    EXPECT_FALSE(state()->value());
}

} // namespace
} // namespace brenvik
