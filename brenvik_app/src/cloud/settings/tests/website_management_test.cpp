/*
 * Checks the management page, which lists a business's sites and opens one by asking the cloud for
 * a link and handing it to the browser. The fixture's browser fetches each address it is given, so
 * the tests can count visits and read their status. A press leads to a POST to kLink, a check of
 * the returned address and then the visit, with the state's opening() true meanwhile. The
 * remaining tests vary the account, the cloud's answers and the look.
 */
#include "brenvik_app/src/cloud/settings/tests/website_fixture.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace brenvik::website_testing {
namespace {

const QString kSites = QStringLiteral("/api/t/biz_bakery/sites");
// Belongs to site 7, so it goes together with presses on "open-site-7"; opening another site would
// not meet faults set here.
const QString kLink = QStringLiteral("/api/t/biz_bakery/sites/7/manage-link");

class WebsiteManagementTest : public WebsiteViewTest {
protected:
    // Shows the page and waits for its site list to load or fail. Callers that need a loaded list
    // must check loaded() themselves.
    ManagementPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("ManagementPage"), wording, look, {760, 620});
        ManagementPageState* state = modelOf<ManagementPageState>(view);
        EXPECT_NE(state, nullptr);
        // An account that may not see the sites never requests them, so neither condition would
        // come true and the wait would run out.
        if (state && state->sitesShown()) {
            EXPECT_TRUE(waitOn(*state, [&] { return state->loaded() || !state->errorText().isEmpty(); }));
        }
        return state;
    }
};

TEST_F(WebsiteManagementTest, OpeningASiteHandsAFreshSignedInLinkToTheBrowserAndPushesNoPage) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    ManagementPageState* state = showPage();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->rows().size(), 2);
    // The owner may manage the website, but without the business hub here the short page shows.
    EXPECT_TRUE(shownNow(QStringLiteral("management-customers")));
    EXPECT_EQ(textOf(QStringLiteral("site-host-7")), QStringLiteral("olivias-bakery.brenvik.test"));
    EXPECT_EQ(textOf(QStringLiteral("management-explain")),
              QStringLiteral("The website’s orders and bookings. It opens here, signed in as you."));
    savePicture(QStringLiteral("website-management-light"));

    // Taken before the press as a baseline: a page pushed onto the window would raise the number
    // of its direct children.
    const int pagesBefore = int(harness->window()->contentItem()->childItems().size());
    ASSERT_TRUE(press(QStringLiteral("open-site-7")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.visits().size() == 1; }, 10'000));
    // The visit and the end of opening are separate events, so both are waited for before the page
    // is used again.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->opening(); }));
    const auto visit = fetching.visits().at(0);
    EXPECT_EQ(visit.address.path(), QStringLiteral("/sites/manage"));
    // No part was asked for, so the address carries no fragment.
    EXPECT_EQ(visit.address.fragment(), QString());
    // The stand-in's one-time page took the visit; the same link is spent now.
    EXPECT_EQ(visit.status, 200);
    EXPECT_EQ(sent("POST", kLink).size(), 1u);
    EXPECT_EQ(int(harness->window()->contentItem()->childItems().size()), pagesBefore);
    EXPECT_EQ(item(QStringLiteral("management-browser")), nullptr);
    EXPECT_TRUE(snackText().isEmpty());

    // Opening again asks for a new link.
    ASSERT_TRUE(press(QStringLiteral("open-site-7")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetching.visits().size() == 2; }, 10'000));
    // A link kept from the first press would repeat the address, so the difference shows that the
    // second press fetched its own.
    EXPECT_NE(fetching.visits().at(1).address, visit.address);
    EXPECT_EQ(fetching.visits().at(1).status, 200);
    const QString token = QUrlQuery(visit.address).queryItemValue(QStringLiteral("token"));
    // The token is searched for below; an empty one would make that search meaningless.
    ASSERT_FALSE(token.isEmpty());
    expectNowhere({token, visit.address.toString()});
}

TEST_F(WebsiteManagementTest, APartBecomesTheLinksEncodedFragment) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    QQuickItem* view = show(QStringLiteral("ManagementPage"), QStringLiteral("en"), {}, {760, 620});
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* part;
        const char* fragment;
    };
    // The colons are percent-encoded, so "order:4:17" must end the link as "#order%3A4%3A17".
    const Case cases[] = {{"t:orders", "t%3Aorders"}, {"order:4:17", "order%3A4%3A17"}};
    std::vector<QString> links;
    // Takes the place of the step that opens the link and only records it. The lambda refers to
    // the local list; the fixture's destructor puts the former opener back, so it is not left
    // behind for later tests.
    ManagementPage::open = [&links](QPointer<QQuickItem>, QString link, QString title,
                                    ManagementPage::Relink) -> QCoro::Task<void> {
        EXPECT_EQ(title, QStringLiteral("Order 17"));
        links.push_back(link);
        co_return;
    };
    // Each call runs to its end before the next starts, which keeps links[i] paired with cases[i].
    for (const Case& c : cases)
        runTask(ManagementPage::openSite(view, session.get(), 7, QStringLiteral("Order 17"),
                                         QString::fromLatin1(c.part)));
    ASSERT_EQ(links.size(), 2u);
    for (size_t i = 0; i < links.size(); ++i)
        EXPECT_TRUE(links[i].endsWith(u'#' + QString::fromLatin1(cases[i].fragment)))
            << links[i].toStdString();
    EXPECT_TRUE(fetching.visits().isEmpty());
}

TEST_F(WebsiteManagementTest, ALinkThatIsNotHttpsOrTheServicesOwnIsNeverOpened) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    ManagementPageState* state = showPage();
    ASSERT_NE(state, nullptr);
    // A script, a local file, plain http to a foreign host and ftp to the loopback address: none
    // may reach the browser.
    const char* links[] = {"javascript:alert(document.cookie)", "file:///etc/passwd",
                           "http://evil.example/manage?token=x", "ftp://127.0.0.1/manage"};
    // Requests are not cleared between links, so the expected number of POSTs grows by one each
    // round: three by the third link.
    size_t asked = 0;
    for (const char* link : links) {
        cloud->clearFaults();
        // The cloud answers 200, so the failure can come only from the page's own check of the
        // address.
        cloud->fault(answerWith(kLink, 200, Json{{"url", link}}, "POST"));
        ASSERT_TRUE(press(QStringLiteral("open-site-7")));
        ++asked;
        // Both parts are needed: opening() may still be false just after the press, and the POST
        // is recorded before its answer has been handled.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sent("POST", kLink).size() == asked && !state->opening(); }, 10'000))
            << link;
        EXPECT_TRUE(waitSnack(QStringLiteral("Could not complete that. Please try again."))) << link;
        EXPECT_TRUE(enabledNow(QStringLiteral("open-site-7")));
    }
    EXPECT_TRUE(fetching.visits().isEmpty());
    expectNowhere({QStringLiteral("evil.example")});
}

TEST_F(WebsiteManagementTest, WhileASiteOpensEveryOpenWaitsAndARefusalIsShown) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    ManagementPageState* state = showPage();
    ASSERT_NE(state, nullptr);
    cloud->fault(holdAnswers(kLink, std::chrono::milliseconds(500), "POST"));
    ASSERT_TRUE(press(QStringLiteral("open-site-7")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->opening(); }));
    EXPECT_FALSE(enabledNow(QStringLiteral("open-site-7")));
    // Opening blocks the whole page and not just one row: site 12 is disabled although only site 7
    // was pressed.
    EXPECT_FALSE(enabledNow(QStringLiteral("open-site-12")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->opening(); }));
    EXPECT_EQ(fetching.visits().size(), 1);
    EXPECT_TRUE(enabledNow(QStringLiteral("open-site-7")));
    EXPECT_TRUE(enabledNow(QStringLiteral("open-site-12")));

    // Removes the hold first, so that the next press meets the refusal alone.
    cloud->clearFaults();
    cloud->fault(answerWith(kLink, 403, Json{{"error", {{"code", "forbidden"}, {"message", "Not for you."}}}},
                            "POST"));
    ASSERT_TRUE(press(QStringLiteral("open-site-7")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Not for you.")));
    ASSERT_TRUE(waitOn(*state, [&] { return !state->opening(); }));
    EXPECT_TRUE(enabledNow(QStringLiteral("open-site-7")));
    // Still the visit from the first half; the refused press added none.
    EXPECT_EQ(fetching.visits().size(), 1);
}

TEST_F(WebsiteManagementTest, WhatThePageShowsFollowsThePersonsPermissions) {
    struct Case {
        const char* account;
        bool customers;
        bool sites;
        const char* explainStart;
    };
    // The two accounts are opposites: one sees the sites but not the customers, the other the
    // customers but not the sites.
    const Case cases[] = {
        {"acct_section", false, true, "Your section’s screen"},
        {"acct_viewer", true, false, nullptr},
    };
    for (const Case& c : cases) {
        readyIn(QString::fromLatin1(c.account), QStringLiteral("biz_bakery"));
        ManagementPageState* state = showPage();
        ASSERT_NE(state, nullptr) << c.account;
        EXPECT_EQ(state->customersShown(), c.customers) << c.account;
        EXPECT_EQ(shownNow(QStringLiteral("management-customers")), c.customers) << c.account;
        EXPECT_EQ(shownNow(QStringLiteral("management-sites")), c.sites) << c.account;
        // A null text marks the account without sites. For it the test checks that the list was
        // not even requested, since hiding it after loading would not be enough.
        if (c.explainStart) {
            // The expected text holds a curly apostrophe, which takes several bytes in UTF-8;
            // reading it as Latin-1 would turn it into several characters and the comparison would
            // fail.
            EXPECT_TRUE(state->explain().startsWith(QString::fromUtf8(c.explainStart))) << c.account;
        } else {
            EXPECT_TRUE(sent("GET", kSites).empty()) << c.account;
        }
        runTask(session->signOut());
        session.reset();
    }
}

TEST_F(WebsiteManagementTest, AFailedLoadShowsItsErrorWithTryAgainAndAnEmptyListSaysSo) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    cloud->fault(
        answerWith(kSites, 500, Json{{"error", {{"code", "down"}, {"message", "Sites are resting."}}}}));
    ManagementPageState* state = showPage();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(textOf(QStringLiteral("management-error")), QStringLiteral("Sites are resting."));
    EXPECT_FALSE(shownNow(QStringLiteral("management-loading")));
    savePicture(QStringLiteral("website-management-error"));

    // A list that cannot be read: still the error alone.
    cloud->clearFaults();
    // The answer is a 200 with valid JSON, but its entry has only a host, so the failure arises in
    // reading the list and not in the request.
    cloud->fault(
        answerWith(kSites, 200, Json{{"sites", Json::array({Json{{"host", "no-number.example"}}})}}));
    ASSERT_TRUE(press(QStringLiteral("management-retry")));
    // The first error is still set when the retry is pressed, so waiting for an error could end at
    // once. The second GET and the end of loading mark the retry itself.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sent("GET", kSites).size() == 2 && !state->loading(); }, 10'000));
    EXPECT_FALSE(state->errorText().isEmpty());
    EXPECT_FALSE(state->loaded());

    cloud->clearFaults();
    // An empty list is a successful load: it clears the error and shows its own text without a
    // retry button.
    cloud->fault(answerWith(kSites, 200, Json{{"sites", Json::array()}}));
    ASSERT_TRUE(press(QStringLiteral("management-retry")));
    ASSERT_TRUE(waitOn(*state, [&] { return state->loaded(); }));
    EXPECT_TRUE(state->errorText().isEmpty());
    EXPECT_TRUE(waitShown(QStringLiteral("management-empty")));
    EXPECT_FALSE(shownNow(QStringLiteral("management-retry")));

    // A later failure shows its error above what was shown before.
    cloud->clearFaults();
    cloud->fault(answerWith(kSites, 500, Json::object()));
    // Called directly because the retry button went away with the successful load.
    state->load();
    ASSERT_TRUE(waitOn(*state, [&] { return !state->errorText().isEmpty(); }));
    // A failed reload leaves loaded() true, which is why the empty text stays next to the new
    // error.
    EXPECT_TRUE(state->loaded());
    EXPECT_TRUE(shownNow(QStringLiteral("management-empty")));
    EXPECT_TRUE(shownNow(QStringLiteral("management-error")));
}

TEST_F(WebsiteManagementTest, ThePageInLightDarkAndPersian) {
    readyIn(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    struct Shot {
        const char* name;
        Look look;
        const char* wording;
        const char16_t* title;
    };
    const Shot shots[] = {
        {"website-management-dark", {.dark = true}, "en", u"Website management"},
        {"website-management-fa", {.rtl = true}, "faDigits", u"مدیریت وب‌سایت"},
    };
    for (const Shot& s : shots) {
        ManagementPageState* state = showPage(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(state, nullptr);
        // showPage also accepts a failed load, which must not be saved as this shot's picture.
        ASSERT_TRUE(state->loaded()) << s.name;
        EXPECT_EQ(textOf(QStringLiteral("management-title")), QString::fromUtf16(s.title));
        savePicture(QString::fromLatin1(s.name));
    }
}

} // namespace
} // namespace brenvik::website_testing
