#include "brenvik_app/src/cloud/business/website/website_domains_screen.h"

#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;

const QString kDomainsViewTenant = QStringLiteral("biz_bakery");
// The tenant and the site number 12 in this path must match what showScreen sets on the view, what
// lay sends and what the hub test writes into its QML. If they drift apart, the lookups of sent
// requests find nothing and the fault is never hit.
const QString kDomainsViewPath = QStringLiteral("/api/t/biz_bakery/sites/12/domains");

class WebsiteDomainsViewTest : public AccountViewTest {
protected:
    // The harness goes first because its view works with the session, which the hub test hands
    // over as a bare pointer. Resetting the session first would leave live QML items pointing at a
    // destroyed object.
    ~WebsiteDomainsViewTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }
    // Returns null when the page fails to load, so callers assert on the result before using it.
    QQuickItem* showScreen(const QString& wording, Look look) {
        signInToWorkspace(QStringLiteral("acct_owner"), kDomainsViewTenant);
        QQuickItem* view = show(QStringLiteral("WebsiteDomainsScreen"), wording, look, {760, 1700});
        if (!view)
            return nullptr;
        view->setProperty("tenant", kDomainsViewTenant);
        view->setProperty("app", 12);
        // Either outcome ends the wait: a loaded document or an offered retry. That lets the
        // failed-load test use this helper too, instead of sitting out the ten seconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return state(view) && (state(view)->hasDocument() || state(view)->retryShown()); },
            10'000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state(view)->busy(); }, 10'000));
        return view;
    }
    // Gives null for a null view, and also when the property holds no object of this type, so it
    // can be polled while the page is still being set up.
    static WebsiteDomainsScreenState* state(QQuickItem* view) {
        return view ? view->property("state").value<WebsiteDomainsScreenState*>() : nullptr;
    }
    Json lay(const Json& members) {
        Json body{{"business", "biz_bakery"}, {"site", 12}};
        // Members are written over the defaults, so a caller that passes "business" or "site"
        // replaces the bakery or site 12.
        for (const auto& [key, value] : members.items())
            body[key] = value;
        return cloud->control("POST", QStringLiteral("/_standin/website"), body);
    }
    // One domain on its way with a problem, and one live main address.
    void layTwo() {
        const Json cname{
            {"type", "CNAME"}, {"name", "www"}, {"value", "edge.brenvik.site"}, {"optional", false}};
        const Json twin{{"type", "A"}, {"name", "@"}, {"value", "203.0.113.10"}, {"optional", true}};
        const Json order{
            {"type", "CNAME"}, {"name", "order"}, {"value", "edge.brenvik.site"}, {"optional", false}};
        // Array order decides the indexes in the item names: the pending www domain is card 0 and
        // the live main one is card 1. The www domain has two records, so "domain-record-0-1" is
        // its optional A record.
        lay(Json{{"domains", Json::array({Json{{"domain", "www.oliviasbakery.com"},
                                               {"status", "pending"},
                                               {"main", false},
                                               {"problem", {{"message", "The CNAME record is missing."}}},
                                               {"checked_at", "2026-03-04T10:00:00Z"},
                                               {"zone", "oliviasbakery.com"},
                                               {"records", Json::array({cname, twin})}},
                                          Json{{"domain", "order.oliviasbakery.com"},
                                               {"status", "live"},
                                               {"main", true},
                                               {"zone", "oliviasbakery.com"},
                                               {"records", Json::array({order})}}})}});
    }
};

TEST_F(WebsiteDomainsViewTest, TheDomainsInEveryLook) {
    layTwo();
    // The first Look flag goes with the dark picture and the second with the right-to-left one, so
    // {false, true} is light and mirrored.
    const struct {
        const char* wording;
        Look look;
        const char* picture;
    } looks[] = {
        {"en", Look{false, false}, "website-domains-light"},
        {"en", Look{true, false}, "website-domains-dark"},
        {"fa", Look{false, true}, "website-domains-fa-rtl"},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.picture);
        QQuickItem* view = showScreen(QString::fromLatin1(one.wording), one.look);
        ASSERT_TRUE(view);
        // Waiting for the last card means the list is built before the immediate checks below,
        // which do not wait.
        ASSERT_TRUE(waitShown(QStringLiteral("domain-card-1")));
        EXPECT_TRUE(shownNow(QStringLiteral("domains-use-site")));
        EXPECT_TRUE(shownNow(QStringLiteral("domain-problem-0")));
        // Neither domain offers to become the main one: the first is still pending and the second
        // already is.
        EXPECT_FALSE(shownNow(QStringLiteral("domain-make-main-0")));
        EXPECT_FALSE(shownNow(QStringLiteral("domain-make-main-1")));
        EXPECT_TRUE(shownNow(QStringLiteral("domain-main-1")));
        EXPECT_TRUE(shownNow(QStringLiteral("domain-record-0-1")));
        // The expected label is built with the same wording as the page, so the check holds for
        // "fa" as well as "en".
        EXPECT_EQ(textOf(QStringLiteral("domain-status-0")),
                  websiteDomainStatusLabel(QString::fromLatin1(one.wording), Json("pending")));
        EXPECT_FALSE(shownNow(QStringLiteral("domains-retry")));
        savePicture(QString::fromLatin1(one.picture));
        // Assigning a new harness destroys the old view before its session is dropped, the same
        // order as in the destructor. The next pass then signs in and loads from scratch, while
        // the domains laid before the loop are still served.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        session.reset();
        runFrames();
    }
}

TEST_F(WebsiteDomainsViewTest, ConnectingAndDisconnectingWithTheDialog) {
    QQuickItem* view = showScreen(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(QStringLiteral("domains-main")),
              QStringLiteral("Main address: olivias-bakery.brenvik.site"));
    EXPECT_FALSE(shownNow(QStringLiteral("domains-use-site")));
    type(QStringLiteral("domains-field"), QStringLiteral(" www.example.net "));
    ASSERT_TRUE(press(QStringLiteral("domains-connect")));
    ASSERT_TRUE(waitShown(QStringLiteral("domain-card-0")));
    EXPECT_EQ(sent("POST", kDomainsViewPath).back()["body"], (Json{{"domain", "www.example.net"}}));
    EXPECT_EQ(textOf(QStringLiteral("domains-field")), QStringLiteral(" www.example.net "));
    EXPECT_EQ(textOf(QStringLiteral("domain-record-0-0")),
              QStringLiteral("CNAME · Name: www · Value: edge.brenvik.site"));

    ASSERT_TRUE(press(QStringLiteral("domain-disconnect-0")));
    ASSERT_TRUE(waitShown(QStringLiteral("domains-confirm-title")));
    EXPECT_EQ(textOf(QStringLiteral("domains-confirm-title")), QStringLiteral("Disconnect www.example.net?"));
    // The page's own confirmation takes it off the top, and cancelling puts it back.
    EXPECT_FALSE(state(view)->onTop());
    ASSERT_TRUE(press(QStringLiteral("domains-confirm-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("domains-confirm-title")));
    EXPECT_TRUE(state(view)->onTop());
    // Cancelling must send nothing. This also makes the count of one at the end belong to the
    // confirmed attempt alone.
    EXPECT_TRUE(sent("DELETE", kDomainsViewPath + QStringLiteral("/www.example.net")).empty());

    ASSERT_TRUE(press(QStringLiteral("domain-disconnect-0")));
    ASSERT_TRUE(press(QStringLiteral("domains-confirm-yes")));
    ASSERT_TRUE(waitGone(QStringLiteral("domain-card-0")));
    EXPECT_EQ(sent("DELETE", kDomainsViewPath + QStringLiteral("/www.example.net")).size(), 1u);
}

TEST_F(WebsiteDomainsViewTest, TheHostsSheetsCoverTheScreenAndAFailedLoadOffersRetry) {
    CloudStandin::Fault refused = answerWith(
        kDomainsViewPath, 500, Json{{"error", {{"code", "down"}, {"message", "Domains are resting."}}}});
    // The fault is spent on the first load, so pressing retry reaches the normal answer.
    refused.count = 1;
    cloud->fault(refused);
    QQuickItem* view = showScreen(QStringLiteral("en"), Look{});
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitShown(QStringLiteral("domains-retry")));
    EXPECT_EQ(textOf(QStringLiteral("domains-error")), QStringLiteral("Domains are resting."));
    EXPECT_FALSE(shownNow(QStringLiteral("domains-main")));
    ASSERT_TRUE(press(QStringLiteral("domains-retry")));
    ASSERT_TRUE(waitShown(QStringLiteral("domains-main")));
    EXPECT_FALSE(shownNow(QStringLiteral("domains-retry")));
    EXPECT_FALSE(shownNow(QStringLiteral("domains-error")));

    // A sheet or dialog the hub opened over the page covers it.
    EXPECT_FALSE(state(view)->covered());
    // The list holds a bare 1, so an entry being there is enough to cover the page, whatever it
    // contains. The empty list below uncovers it again.
    view->setProperty("pages",
                      QVariant::fromValue(QVariantMap{{QStringLiteral("_sheets"), QVariantList{1}}}));
    EXPECT_TRUE(state(view)->covered());
    view->setProperty("pages", QVariant::fromValue(QVariantMap{{QStringLiteral("_sheets"), QVariantList{}}}));
    EXPECT_FALSE(state(view)->covered());
}

TEST_F(WebsiteDomainsViewTest, InTheHubAnotherPageOrADialogOverItCoversIt) {
    signInToWorkspace(QStringLiteral("acct_owner"), kDomainsViewTenant);
    harness = std::make_unique<ViewHarness>(QStringList{
        QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE), QStringLiteral("Brenvik.Hub")});
    // The functions on the host item let the test steer the hub by name from C++. The session
    // comes in as an argument, whereas tenant, site and wording are fixed in the text.
    const QString body = QStringLiteral(
        "Item {\n"
        "  id: host; objectName: \"host\"; width: 700; height: 900\n"
        "  function openDomains(session) { hub.openHubPage(\"Domains\", domainsPage, {\"session\": session,\n"
        "      \"tenant\": \"biz_bakery\", \"app\": 12, \"wording\": \"en\"}, 0, null) }\n"
        "  function openOther() { hub.openHubPage(\"Other\", otherPage, {}, 0, null) }\n"
        "  function openDialog() { hub.openHubDialog(otherPage, {}, 0, 0, null) }\n"
        "  function back() { return hub.back() }\n"
        "  HubPages { id: hub; anchors.fill: parent; home: Component { Item {} } }\n"
        "  Component { id: domainsPage; WebsiteDomainsScreen {} }\n"
        "  Component { id: otherPage; Item { objectName: \"other-page\"; implicitHeight: 40 } }\n"
        "}");
    ASSERT_TRUE(harness->load(body, {760, 980}, Look{})) << harness->errors().toStdString();
    QQuickItem* host = harness->find(QStringLiteral("host"));
    ASSERT_TRUE(host);
    // Untyped QML function parameters are QVariant to the meta-object system, so the session is
    // wrapped as a QObject pointer inside one; a plain pointer argument would not match. The
    // fixture keeps ownership.
    ASSERT_TRUE(QMetaObject::invokeMethod(host, "openDomains",
                                          Q_ARG(QVariant, QVariant::fromValue<QObject*>(session.get()))));
    ASSERT_TRUE(waitShown(QStringLiteral("website-domains-screen")));
    // This pointer is kept through the loop below, so the domains page has to stay alive while
    // something else lies over it.
    WebsiteDomainsScreenState* screen = state(item(QStringLiteral("website-domains-screen")));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->hasDocument(); }, 10'000));
    EXPECT_FALSE(screen->covered());

    const struct {
        const char* what;
        const char* open;
    } covers[] = {{"another page", "openOther"}, {"a dialog", "openDialog"}};
    for (const auto& one : covers) {
        SCOPED_TRACE(one.what);
        ASSERT_TRUE(QMetaObject::invokeMethod(host, one.open));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->covered(); }, 5'000));
        QVariant taken;
        // The value returned by back() says whether the hub had something to close.
        ASSERT_TRUE(QMetaObject::invokeMethod(host, "back", Q_RETURN_ARG(QVariant, taken)));
        EXPECT_TRUE(taken.toBool());
        // Waiting until the page is uncovered gives the dialog pass the same start as the page
        // pass; otherwise its covered check could succeed on leftover state.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->covered(); }, 5'000));
    }
}

} // namespace
} // namespace brenvik
