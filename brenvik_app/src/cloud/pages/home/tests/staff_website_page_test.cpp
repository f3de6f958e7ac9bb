#include "brenvik_app/src/cloud/pages/home/staff_website_page.h"
#include "brenvik_app/src/cloud/pages/home/tests/home_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::home_testing {
namespace {

using namespace std::chrono_literals;

// Remembers the page loaded last; the helpers read its model afresh on each call, so they stay
// right after showPage() loads the page again.
class StaffWebsite : public HomeTest {
protected:
    StaffWebsitePageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        _view = show(QStringLiteral("StaffWebsitePage"), wording, look, {640, 640});
        if (_view)
            _view->setHeight(600);
        return page();
    }
    StaffWebsitePageState* page() const { return modelOf<StaffWebsitePageState>(_view); }
    QVariantMap view() const { return page() ? page()->view() : QVariantMap(); }
    // The switch buttons in order: their keys and labels.
    QStringList switchKeys() const {
        // Takes the keys in the order of the view's list, without sorting, because the order
        // itself is under test. No view or no switches gives an empty list.
        QStringList keys;
        for (const QVariant& entry : view().value(QStringLiteral("switches")).toList())
            keys << entry.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }
    bool idle() {
        // busy() names the running action, such as "open", and tests as false when none runs.
        return waitUntil([&] { return page() && !page()->busy(); });
    }

private:
    QQuickItem* _view = nullptr;
};

TEST_F(StaffWebsite, StaffWhoManageNothingOpenTheirWebsiteOrSignOut) {
    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showPage());
    EXPECT_EQ(textOf(QStringLiteral("staff-title")), QStringLiteral("Your team uses Brenvik on the web"));
    EXPECT_EQ(
        textOf(QStringLiteral("staff-text")),
        QStringLiteral("Open your business website to work with your team. Drivers continue to use Brenvik "
                       "Delivery."));
    EXPECT_EQ(textOf(QStringLiteral("staff-open-website")), QStringLiteral("Open your website"));
    EXPECT_EQ(textOf(QStringLiteral("staff-sign-out")), QStringLiteral("Sign out"));
    // This person manages no business, so there is nothing to switch to and the page offers just
    // the website and signing out.
    EXPECT_TRUE(switchKeys().isEmpty());
    savePicture(QStringLiteral("staff-website"));

    ASSERT_TRUE(press(QStringLiteral("staff-open-website")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), QUrl(kKitchenUrl));
    EXPECT_EQ(countOf("POST", kBakeryLink), 1);
    // Lets the open action finish before the page is loaded again in another look.
    ASSERT_TRUE(idle());

    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("staff-website-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("fa"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("staff-open-website")),
              QStringLiteral("باز کردن وب‌سایت شما"));
    EXPECT_EQ(textOf(QStringLiteral("staff-sign-out")), QStringLiteral("خروج از حساب"));
    savePicture(QStringLiteral("staff-website-fa"));

    ASSERT_TRUE(press(QStringLiteral("staff-sign-out")));
    // Signing out is asynchronous. Once the person is gone, the workspace has to be gone too.
    ASSERT_TRUE(waitUntil([&] { return !session->me().has_value(); }));
    EXPECT_FALSE(session->workspace().has_value());
}

TEST_F(StaffWebsite, EveryBusinessThePersonManagesIsOfferedInTheSessionsOrder) {
    // Five memberships lead to three buttons: the bakery is the current business, "biz_terms" is
    // only viewed, and the cafe, "biz_steps" and "biz_overdue" are managed.
    seedPeople({QStringLiteral("acct_t_many")},
               Json::array({membership("acct_t_many", kBakery, "member", {{"section", "kitchen"}}),
                            membership("acct_t_many", kCafe, "admin"),
                            membership("acct_t_many", QStringLiteral("biz_terms"), "viewer"),
                            membership("acct_t_many", QStringLiteral("biz_steps"), "admin"),
                            membership("acct_t_many", QStringLiteral("biz_overdue"), "owner")}));
    enterAs(QStringLiteral("acct_t_many"), kBakery);
    ASSERT_TRUE(showPage());
    // The session's order of the businesses managed as owner or admin; the current one and the one only
    // viewed are not among them.
    QStringList expected;
    // The expected order is taken from the session and not written down here, so the test checks
    // that the page keeps that order. An owner has to pass isAdmin() as well, or "biz_overdue"
    // would be missing from the count of three.
    for (const Workspace& managed : session->managedWorkspaces()) {
        if (managed.isAdmin())
            expected << QStringLiteral("staff-manage-") + managed.id;
    }
    // Without this check, two empty lists would compare equal and the test would pass with no
    // buttons at all.
    ASSERT_EQ(expected.size(), 3);
    EXPECT_EQ(switchKeys(), expected);
    const struct {
        const char* key;
        const char* english;
        const char16_t* persian;
    } labels[] = {
        {"staff-manage-biz_cafe", "Manage \u2068Harbour Cafe\u2069 as Admin",
         u"مدیریت \u2068Harbour Cafe\u2069 به‌عنوان مدیر"},
        {"staff-manage-biz_steps", "Manage \u2068Stella's Steps\u2069 as Admin",
         u"مدیریت \u2068Stella's Steps\u2069 به‌عنوان مدیر"},
        {"staff-manage-biz_overdue", "Manage \u2068Overdue Pantry\u2069 as Owner",
         u"مدیریت \u2068Overdue Pantry\u2069 به‌عنوان مالک"},
    };
    // Buttons are found by key, so the rows of this table need not follow the order of the page.
    for (const auto& label : labels)
        EXPECT_EQ(textOf(QString::fromLatin1(label.key)), QString::fromUtf8(label.english)) << label.key;
    savePicture(QStringLiteral("staff-website-switches"));
    // Tab walks the buttons top to bottom.
    item(QStringLiteral("staff-open-website"))->forceActiveFocus();
    // The walk starts on the website button, which already has the focus. Four Tab presses then
    // cover the three switches and the sign-out button.
    QStringList order{QStringLiteral("staff-open-website")};
    for (int step = 0; step < 4; ++step) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        QQuickItem* focused = harness->window()->activeFocusItem();
        // A lost focus adds an empty name, so it shows up as a difference in the comparison
        // instead of a crash.
        order << (focused ? focused->objectName() : QString());
    }
    EXPECT_EQ(order, QStringList{QStringLiteral("staff-open-website")} + expected +
                         QStringList{QStringLiteral("staff-sign-out")});
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    // The keys do not depend on the language, so the same table serves for the Persian labels.
    for (const auto& label : labels)
        EXPECT_EQ(textOf(QString::fromLatin1(label.key)), QString::fromUtf16(label.persian)) << label.key;
    savePicture(QStringLiteral("staff-website-switches-fa"));

    ASSERT_TRUE(press(QStringLiteral("staff-manage-biz_cafe")));
    // Switching is done when the session reports the cafe as its workspace. The page must then be
    // idle again and must not have shown a message.
    ASSERT_TRUE(waitUntil([&] { return session->workspaceId() == kCafe; }));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();
}

TEST_F(StaffWebsite, AFailedOrUnusableLinkLeavesThePageAsItWas) {
    // Staff without a screen of their own are refused by the service.
    enterAs(QStringLiteral("acct_baker"), kBakery);
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(press(QStringLiteral("staff-open-website")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Only staff with a section screen can open it.")))
        << snackText().toStdString();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(item(QStringLiteral("staff-open-website"))->isEnabled());
    savePicture(QStringLiteral("staff-website-refused"));

    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showPage());
    // The link is well formed but uses plain http, so the page must turn it down before the
    // browser is offered anything.
    laySectionLink(kBakery, Json{{"url", "http://olivias-bakery.brenvik.test/"}});
    replaceSnack();
    ASSERT_TRUE(press(QStringLiteral("staff-open-website")));
    EXPECT_TRUE(waitSnack(kUnreadable)) << snackText().toStdString();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(offered.empty());
    // A failed link must not move the person out of the business they were in.
    EXPECT_EQ(session->workspaceId(), kBakery);
}

TEST_F(StaffWebsite, OneActionAtATime) {
    enterAs(QStringLiteral("acct_section"), kBakery);
    ASSERT_TRUE(showPage());
    // The answer is held for 1500 ms, so the checks below run while the open action is still busy.
    cloud->fault(holdAnswers(kBakeryLink, 1500ms, "POST"));
    ASSERT_TRUE(press(QStringLiteral("staff-open-website")));
    ASSERT_TRUE(waitUntil([&] { return page()->busy() == QStringLiteral("open"); }));
    EXPECT_FALSE(item(QStringLiteral("staff-sign-out"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("staff-open-website"))->isEnabled());
    // Asked straight, the page still waits for the running action.
    page()->signOut(item(QStringLiteral("staff-sign-out")));
    page()->openWebsite(item(QStringLiteral("staff-open-website")));
    // Unlike a change of business, waiting does not cancel the action: the held link still opens
    // once it arrives.
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    ASSERT_TRUE(idle());
    // The person is still signed in and there was a single POST, so neither of the two direct
    // calls had an effect.
    EXPECT_TRUE(session->me().has_value());
    EXPECT_EQ(countOf("POST", kBakeryLink), 1);
    EXPECT_TRUE(item(QStringLiteral("staff-sign-out"))->isEnabled());
}

TEST_F(StaffWebsite, MarkupAndDirectionMarksInNamesStayPlainText) {
    // Markup, a right-to-left override and 10,000 letters in one name. The escape ends after its
    // four hex digits, so the "e" after it is part of the text.
    const std::string name = "<i>Night</i> \u202Eetalp " + std::string(10'000, 'y');
    Json businesses = Json::array();
    businesses.push_back(Json{{"id", "biz_t_night"}, {"slug", "night-plate"}, {"name", name}});
    seedPeople({QStringLiteral("acct_t_night")},
               Json::array({membership("acct_t_night", kBakery, "member", {{"section", "counter"}}),
                            membership("acct_t_night", QStringLiteral("biz_t_night"), "admin")}),
               businesses);
    enterAs(QStringLiteral("acct_t_night"), kBakery);
    ASSERT_TRUE(showPage());
    // The whole name has to arrive unchanged between the two isolates, which stop the override
    // inside it from turning the words "as Admin" around.
    EXPECT_EQ(textOf(QStringLiteral("staff-manage-biz_t_night")), QStringLiteral("Manage \u2068") +
                                                                      QString::fromStdString(name) +
                                                                      QStringLiteral("\u2069 as Admin"));
    savePicture(QStringLiteral("staff-website-long-name"));
    ASSERT_TRUE(press(QStringLiteral("staff-open-website")));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    // The website button still belongs to the current business, so it opens the bakery's counter
    // and not the business named on the switch.
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://olivias-bakery.brenvik.test/staff/counter")));
}

} // namespace
} // namespace brenvik::home_testing
