// The "Order claims" section as an owner opens it from the hub's "More" list over a real session on the
// stand-in: the workspace's claims list, a claim unfolded into its thread, and the page made afresh for
// another workspace.

#include "brenvik_app/src/claims/business_claims_page.h"
#include "brenvik_app/src/cloud/business/hub/claims_section.h"
#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"

#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik::hub_testing {
namespace {

using harlune::ui::testing::Look;

// Both tests that open the section through the hub answer the overview request with this value.
// `orders` is switched on here, on top of what `overviewNamed` fills in.
BusinessOverview claimsSectionOverview() {
    BusinessOverview overview = overviewNamed("Olive");
    overview.orders = true;
    return overview;
}

// The tests that go through `showHub` drive a real hub view; the last test builds a `HubClaims` by
// itself and uses just the session from the base fixture.
class HubClaimsSection : public HubStateTest {
protected:
    BusinessHubState* showHub(const QString& wording, Look look) {
        // `autoStart: false` leaves starting to this helper, because the session and the
        // configuration have to be in place before the state asks for its overview.
        QQuickItem* root = harness->load(
            QStringLiteral("BusinessHub { objectName: \"view\"; width: parent.width; height: 1160; "
                           "autoStart: false; wording: \"%1\" }")
                .arg(wording),
            {960, 1200}, look);
        // This is an EXPECT because gtest's ASSERT macros need a function returning void. After a
        // failed load the lookup below still runs, and the caller's own ASSERT on the returned
        // state ends the test.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        auto* state = view->property("hubState").value<BusinessHubState*>();
        if (!state)
            return nullptr;
        configure(*state);
        // The start comes last, after `session` and `configure`. The event pass and the grab then
        // give bindings and layout a turn before a caller looks for items.
        state->start();
        QCoreApplication::processEvents();
        harness->grab();
        return state;
    }
    QQuickItem* shownItem(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    bool waitFor(const QString& name) {
        return waitUntil([&] { return shownItem(name) != nullptr; });
    }
    // The offset is content height minus viewport height, held at zero or above: 1500 of content
    // in a viewport of 1160 gives 340, while 900 gives -260 and so 0. The ASSERT returns from this
    // helper alone, so the calling test carries on after it fails.
    void scrollToFoot() {
        QQuickItem* scroll = shownItem(QStringLiteral("hub-scroll"));
        ASSERT_TRUE(scroll);
        const double foot = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::max(0.0, foot));
        harness->grab();
    }
    // Goes from the QML screen to its `HubClaims` and on to the page. The result is null if the
    // screen isn't there, if its `claims` is another type, or if no page has been made yet, so
    // callers assert on it.
    BusinessClaimsPage* shownPage() {
        QQuickItem* screen = item(QStringLiteral("hub-claims-screen"));
        auto* claims = screen ? screen->property("claims").value<HubClaims*>() : nullptr;
        return claims ? claims->page() : nullptr;
    }
};

TEST_F(HubClaimsSection, TheMoreListOpensTheWorkspacesClaimsAndAClaimUnfoldsIntoItsThread) {
    signInAs(kOwner);
    overviews.answers[1] = claimsSectionOverview();
    overviews.answers[2] = claimsSectionOverview();
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    // The sections are read after the overview has arrived, since its answer is what this test
    // prepared for them.
    ASSERT_TRUE(waitUntil([&] { return state->overviewLoaded(); }));
    QStringList more;
    for (const QVariant& section : state->moreSections())
        more << section.toMap().value(QStringLiteral("id")).toString();
    // Checking the state's list before the view tells a section that was left out apart from one
    // that was listed but not drawn. On failure the ids that were listed are printed.
    ASSERT_TRUE(more.contains(QStringLiteral("hub-claims"))) << more.join(u' ').toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("hub-more")));
    // The folded list is at the foot of the hub, and unfolds downwards.
    scrollToFoot();
    harness->click(shownItem(QStringLiteral("hub-more")));
    ASSERT_TRUE(waitFor(QStringLiteral("hub-claims")));
    // Unfolding makes the content taller, so the offset from the first scroll no longer reaches
    // the foot and has to be worked out again.
    scrollToFoot();
    harness->click(shownItem(QStringLiteral("hub-claims")));

    ASSERT_TRUE(waitFor(QStringLiteral("claims-page")));
    EXPECT_EQ(state->opening(), "hub-claims");
    EXPECT_EQ(textOf(QStringLiteral("hub-page-title")), "Order claims");
    BusinessClaimsPage* page = shownPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->loaded(); })) << page->error().toStdString();
    // The bakery has exactly one page of claims, so older ones are offered.
    EXPECT_EQ(page->rowCount(), 100);
    // One request for the list is expected even though the hub, its screen and the page have all
    // been set up by now; a second one would mean the page loads twice.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/claims")), 1);
    EXPECT_TRUE(page->showOlder());

    harness->click(shownItem(QStringLiteral("claim-tile-1-clm_bakery_001")));
    ASSERT_TRUE(waitFor(QStringLiteral("claim-text")));
    // The thread has a request of its own, sent on unfolding. The count of one shows that a single
    // click doesn't fetch it twice.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_001")), 1);
    // The tags belong to the expected string: a customer's words have to arrive as they were typed
    // and not be turned into bold text.
    EXPECT_TRUE(textOf(QStringLiteral("claim-text")).startsWith(QStringLiteral("<b>Nothing came</b>")));
    savePicture(QStringLiteral("hub_claims_thread"));

    harness->click(shownItem(QStringLiteral("hub-page-back")));
    // Going back is seen in the state as well as on screen: `opening()` was "hub-claims" and has
    // to become empty again.
    EXPECT_TRUE(waitUntil([&] { return state->opening().isEmpty(); }));
}

TEST_F(HubClaimsSection, InPersianTheSectionShowsItsPersianTitleAndList) {
    signInAs(kOwner);
    overviews.answers[1] = claimsSectionOverview();
    // Wording and direction are set separately: "fa" picks the texts, while `rtl` in the look
    // mirrors the layout.
    BusinessHubState* state = showHub(QStringLiteral("fa"), Look{.rtl = true});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitUntil([&] { return state->overviewLoaded(); }));
    // Opens the section through the state, without the scrolling and clicking of the test above.
    state->open(QStringLiteral("hub-claims"));
    ASSERT_TRUE(waitFor(QStringLiteral("claims-page")));
    EXPECT_EQ(textOf(QStringLiteral("hub-page-title")), QStringLiteral("شکایت‌های سفارش"));
    BusinessClaimsPage* page = shownPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return page->loaded(); }));
    // The test gave the wording to the hub alone, so this shows that it is handed down to the
    // page.
    EXPECT_EQ(page->wording(), "fa");
    savePicture(QStringLiteral("hub_claims_fa_rtl"));
}

TEST_F(HubClaimsSection, ThePageIsMadeOnceBothAreKnownAndAfreshForAnotherWorkspace) {
    signInAs(kOwner);
    HubClaims claims;
    claims.setTenant(kTenant);
    EXPECT_EQ(claims.page(), nullptr);
    claims.setSessionObject(session.get());
    // A QPointer turns null when its object is destroyed, which lets the end of the test see the
    // old page go without touching freed memory.
    QPointer<BusinessClaimsPage> first = claims.page();
    ASSERT_TRUE(first);
    // The space in the id becomes `%20`, so an id with unusual characters still forms one path
    // segment.
    EXPECT_EQ(first->claimPath(QStringLiteral("c 1")), QStringLiteral("/api/t/biz_bakery/claims/c%201"));
    claims.setTenant(QStringLiteral("biz_cafe"));
    ASSERT_TRUE(claims.page());
    // This holds whether or not the old page is already gone: `first.data()` is then null, and the
    // new page was just asserted not to be.
    EXPECT_NE(claims.page(), first.data());
    EXPECT_EQ(claims.page()->claimPath(QStringLiteral("c1")), QStringLiteral("/api/t/biz_cafe/claims/c1"));
    // The replaced page goes once the view lets go of it.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    // Clearing the tenant drops the page although the session is still set, so both are needed for
    // as long as the page exists, not just to make it.
    claims.setTenant(QString());
    EXPECT_EQ(claims.page(), nullptr);
}

} // namespace
} // namespace brenvik::hub_testing
