#include "brenvik_app/src/cloud/business/hub/grow/tests/grow_fixture.h"

#include "brenvik_app/src/cloud/business/hub/grow/grow_words.h"

#include "brenvik_app/src/views/qr_code.h"
#include "brenvik_remote_ui/testing/remote_engine.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik::grow_testing {
namespace {

// These serve both as the app_link laid in the kit and as the text expected back from the QR
// codes, so the two sides cannot drift apart.
const char* const kOliveApp = "https://food.brenvik.test/p/olive";
const char* const kHarbourApp = "https://food.brenvik.test/p/harbour-22";

// Side of the smallest QR code at level L that holds the text's bytes (versions 1 to 10).
int smallestSideAtL(const QString& text) {
    // Entry version - 1 is the byte capacity of that version, so the order of the entries matters.
    static const int capacity[] = {17, 32, 53, 78, 106, 134, 154, 192, 230, 271};
    // Capacity is counted in bytes, and a character outside ASCII takes more than one in UTF-8.
    const qsizetype bytes = text.toUtf8().size();
    for (int version = 1; version <= 10; ++version) {
        if (bytes <= capacity[version - 1])
            return 17 + 4 * version;
    }
    // Reached above 271 bytes. The links compared through this function have 33 to 38 bytes, so
    // for them the loop returns first.
    return 0;
}

// The two places differ on purpose-relevant points: Olive has links for two channels and a count
// of 0, Harbour has no channel links, a count of 7 and a share text of its own. Tests rely on
// Olive being at index 0.
Json twoPlaces() {
    Json olive = kitPlace("olive", "Olive Kitchen",
                          Json{{"table", "https://order.brenvik.test/r/olive?ch=table"},
                               {"sms", "https://sms.brenvik.test/r/olive?ch=sms"}},
                          kOliveApp, 0);
    olive["referral_conditions"] = "Counts for first orders only.";
    // The empty links object is what makes the card offer the full list of channels, each with the
    // general link.
    Json harbour = kitPlace("harbour", "Harbour 22", Json::object(), kHarbourApp, 7);
    harbour["share_text"] = "Harbour 22 is on Brenvik: order.brenvik.test/r/harbour";
    return Json::array({olive, harbour});
}

// Signs the owner in before each test, but leaves laying the data and showing the page to the
// test, because many of them need a kit or a fault in place first.
class GrowPage : public GrowViewTest {
protected:
    // scopeOf reads the session and its workspace, so the sign-in has to come before any call of
    // it.
    void SetUp() override { enter(); }

    // Reaches a part of a card through the property that exposes it, not by object name. Gives
    // null when the card is not there or the property holds no item.
    QQuickItem* cardPart(const QString& card, const char* part) {
        QQuickItem* found = item(card);
        return found ? found->property(part).value<QQuickItem*>() : nullptr;
    }
    // Picks a row by invoking "activated" with its index, without opening the list. A failed
    // ASSERT here leaves this helper only; the calling test goes on.
    void choose(const QString& dropDown, int index) {
        QQuickItem* choice = item(dropDown);
        ASSERT_NE(choice, nullptr) << dropDown.toStdString();
        ASSERT_TRUE(QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, index)));
        // Draws a frame after the choice, before the test reads positions or pictures.
        harness->grab();
    }
    // The labels in list order, so a position in the result is the index that choose takes. The
    // drop-down must already be on the page when this is called.
    QStringList choices(const QString& dropDown) {
        QStringList labels;
        for (const QVariant& entry : item(dropDown)->property("items").toList())
            labels << entry.toMap().value("label").toString();
        return labels;
    }
};

TEST_F(GrowPage, TheOwnerSeesEverySectionInThePagesOrder) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_EQ(textOf("grow-heading"), "Bring more orders to your restaurant");
    const QStringList order{"grow-heading", "grow-intro", "grow-your-app", "grow-kit", "grow-results"};
    // Starts below zero so that the first item passes the strict comparison even at the very top
    // of the scene.
    qreal above = -1;
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem* shown = item(name);
        ASSERT_NE(shown, nullptr);
        // Scene coordinates make the tops comparable whatever parent each item has; a plain y
        // would be relative to its own parent.
        const qreal top = shown->mapToScene(QPointF(0, 0)).y();
        EXPECT_GT(top, above);
        above = top;
    }
    // The section titles share one object name, so the search starts from the section and not from
    // the window.
    EXPECT_EQ(item("grow-your-app")->findChild<QQuickItem*>("section-title")->property("text"),
              "Your free restaurant app");
    EXPECT_EQ(item("grow-kit")->findChild<QQuickItem*>("section-title")->property("text"),
              "Your links and QR codes");
    EXPECT_EQ(item("grow-results")->findChild<QQuickItem*>("section-title")->property("text"),
              "Results (last 30 days)");
    // The invite card is left out until it is given; the campaigns are the page's own.
    EXPECT_FALSE(item("grow-invite-holder")->isVisible());
    EXPECT_TRUE(item("grow-campaigns-holder")->isVisible());
    // The loyalty section names its places from the kit too.
    EXPECT_EQ(countOf("GET", kKitPath), 3);
    EXPECT_EQ(countOf("GET", kMetricsPath), 1);
    savePicture(QStringLiteral("grow_light"));
}

TEST_F(GrowPage, EachPermissionOpensItsOwnSections) {
    // The kit requests expected per row are 2, 0, 3 and 0. The app and kit sections ask once each,
    // and the loyalty section adds the third only when a member holds both permissions.
    const struct {
        const char* name;
        QStringList permissions;
        bool kit;
        bool results;
    } cases[] = {
        {"website manager", {"website_manage"}, true, false},
        {"takings", {"takings"}, false, true},
        {"both", {"website_manage", "takings"}, true, true},
        {"neither", {"orders"}, false, false},
    };
    for (const auto& item_ : cases) {
        SCOPED_TRACE(item_.name);
        cloud->clearRequests();
        ASSERT_TRUE(showGrow(scopeOf(item_.permissions)));
        EXPECT_TRUE(shownNow("grow-heading"));
        EXPECT_EQ(shownNow("grow-your-app"), item_.kit);
        EXPECT_EQ(shownNow("grow-kit"), item_.kit);
        EXPECT_EQ(shownNow("grow-results"), item_.results);
        // What is not shown is not asked for either.
        EXPECT_EQ(countOf("GET", kKitPath), (item_.kit ? 2 : 0) + (item_.kit && item_.results ? 1 : 0));
        EXPECT_EQ(countOf("GET", kMetricsPath), item_.results ? 1 : 0);
    }
}

TEST_F(GrowPage, TheAppSectionShowsEachPlacesMainCodeCountAndLink) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_EQ(textOf("your-app-added-olive"), "No customers have added you yet");
    EXPECT_EQ(textOf("your-app-added-harbour"), "7 customers have you in My restaurants");
    EXPECT_EQ(textOf("your-app-link-olive"), "food.brenvik.test/p/olive");
    // Pairs the object name of a code's box with the link that its code must hold.
    for (const auto& [key, link] :
         {std::pair{"your-app-qr-olive", kOliveApp}, std::pair{"your-app-qr-harbour", kHarbourApp}}) {
        SCOPED_TRACE(key);
        QQuickItem* box = item(QString::fromLatin1(key));
        ASSERT_NE(box, nullptr);
        // The white box is 16 wider than the 180 wide code checked below, which leaves a light
        // margin around it.
        EXPECT_EQ(box->width(), 196);
        EXPECT_EQ(box->property("color").value<QColor>(), QColor(Qt::white));
        EXPECT_EQ(box->property("label"), "qr code");
        auto* code = qobject_cast<QrCodeItem*>(item(QString::fromLatin1(key) + "-code"));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->width(), 180);
        EXPECT_EQ(code->level(), "L");
        // The links have 33 and 38 bytes. Both fall between 32 and 53, so version 3 is expected,
        // with 29 modules a side. A larger number would mean a denser code than the text needs.
        EXPECT_EQ(code->modules(), smallestSideAtL(QString::fromLatin1(link)));
        // Decodes the code from the drawn frame, so this covers what a camera would see and not
        // just the text given to the item.
        EXPECT_EQ(qrOf(QString::fromLatin1(key)), link);
    }
}

TEST_F(GrowPage, TheAppCodeAndDetailsShareALineCentredWhenTheyFitElseStack) {
    layKit(twoPlaces());
    // The page is 32 narrower than the window, so these two cases give it widths of 868 and 528.
    const struct {
        int window;
        bool oneLine;
    } cases[] = {{900, true}, {560, false}};
    for (const auto& size : cases) {
        SCOPED_TRACE(size.window);
        ASSERT_TRUE(
            showGrow(scopeOf(QStringList{"website_manage"}), QStringLiteral("en"), {}, {size.window, 1600}));
        QQuickItem* box = item("your-app-qr-olive");
        QQuickItem* added = item("your-app-added-olive");
        ASSERT_TRUE(box && added);
        QQuickItem* details = added->parentItem();
        // The box and the details are expected to be direct children of the same row, so the x and
        // y values below can be compared without mapping.
        QQuickItem* row = box->parentItem();
        EXPECT_EQ(row->property("oneLine").toBool(), size.oneLine);
        if (size.oneLine) {
            // With a box 196 wide, the details start at 196 + 16 = 212.
            EXPECT_EQ(details->x(), box->width() + 16);
            // Compares the middles and not the tops, as the two differ in height; a difference of
            // up to 1 allows for rounding.
            EXPECT_NEAR(box->y() + box->height() / 2, details->y() + details->height() / 2, 1);
        } else {
            EXPECT_EQ(details->x(), 0);
            // Stacked, the details start at the left edge, 12 below the bottom of the box.
            EXPECT_EQ(details->y(), box->height() + 12);
        }
    }
}

TEST_F(GrowPage, OnePlaceGoesWithoutItsNameAndTwoEachWithTheirs) {
    // Counts visible texts equal to a place's name within the app section alone. The match is on
    // the whole text, so a sentence that merely contains the name does not count, and the names on
    // the kit cards are left out.
    const auto namesShown = [this] {
        int shown = 0;
        for (QQuickItem* text : itemsUnder(item("grow-your-app"))) {
            const QString said = text->property("text").toString();
            if (text->isVisible() && (said == "Olive Kitchen" || said == "Harbour 22"))
                ++shown;
        }
        return shown;
    };
    layKit(Json::array({twoPlaces()[0]}));
    ASSERT_TRUE(showGrow(scopeOf(QStringList{"website_manage"})));
    EXPECT_EQ(namesShown(), 0);
    // The new kit shows up because showGrow loads a fresh page, which fetches it again.
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf(QStringList{"website_manage"})));
    EXPECT_EQ(namesShown(), 2);
}

TEST_F(GrowPage, PlacesWithoutAnAppLinkLeaveTheAppSectionEmptyButStayInTheKit) {
    // Called without an app link, kitPlace answers with an empty app_link, while the general link
    // used by the kit card is still filled in.
    layKit(Json::array({kitPlace("olive", "Olive Kitchen"), kitPlace("harbour", "Harbour 22")}));
    ASSERT_TRUE(showGrow(scopeOf()));
    QQuickItem* app = item("grow-your-app-body");
    ASSERT_NE(app, nullptr);
    bool told = false;
    // The sentence is searched for by its wording among everything in the section's body, and |=
    // keeps a match once found.
    for (QQuickItem* text : itemsUnder(app))
        told |= text->property("text").toString() ==
                "Once your place is on Brenvik, its code and links show here.";
    EXPECT_TRUE(told);
    EXPECT_FALSE(item("your-app-qr-olive"));
    EXPECT_TRUE(shownNow("kit-olive"));
    EXPECT_TRUE(shownNow("kit-harbour"));
    // The print button belongs to the kit, which still has both places, so the empty app section
    // does not take it away.
    EXPECT_TRUE(shownNow("grow-print-kit"));
}

TEST_F(GrowPage, TenKilobyteLinksAreShownWithoutACode) {
    // The link comes to 28 + 10240 = 10268 bytes, far beyond what the largest QR code can hold at
    // any level.
    const std::string longLink = "https://food.brenvik.test/p/" + std::string(10 * 1024, 'a');
    Json place = kitPlace("long", "Long Links", Json{{"sms", longLink}}, longLink.c_str(), 2);
    // kitPlace builds a short general link from the id; replacing it puts the kit card in the same
    // situation as the app section.
    place["link"] = longLink;
    layKit(Json::array({place}));
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_EQ(textOf("your-app-added-long"), "2 customers have you in My restaurants");
    EXPECT_TRUE(textOf("your-app-link-long").startsWith("food.brenvik.test/p/aaaa"));
    // A side of 0 modules means that no code was made. The item itself is still there, so the cast
    // result can be read.
    EXPECT_EQ(qobject_cast<QrCodeItem*>(item("your-app-qr-long-code"))->modules(), 0);
    EXPECT_EQ(qobject_cast<QrCodeItem*>(item("kit-qr-long-code"))->modules(), 0);
    EXPECT_EQ(textOf("kit-host-long"), "food.brenvik.test");
    ASSERT_TRUE(pressShown("kit-copy-long"));
    ASSERT_TRUE(waitSnack("Link copied."));
    // The whole link is copied although no code could be made from it and the card shows just its
    // host.
    EXPECT_EQ(clipboard->copied, QStringList{QString::fromStdString(longLink)});
}

TEST_F(GrowPage, AnEmptyKitShowsOnlyItsSentenceAndNoPrintButton) {
    // An empty list is a successful answer, not a failure, so the page settles with data and no
    // error.
    layKit(Json::array());
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_FALSE(shownNow("grow-print-kit"));
    EXPECT_EQ(sectionState("grow-kit")->view().toList().size(), 0);
}

TEST_F(GrowPage, CopyAndShareOfTheAppSection) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    ASSERT_TRUE(pressShown("your-app-copy-harbour"));
    // This snack has no full stop at the end, while the one for the kit card does.
    ASSERT_TRUE(waitSnack("Link copied"));
    // Comparing the entire list also shows that nothing else was copied before.
    EXPECT_EQ(clipboard->copied, QStringList{kHarbourApp});
    ASSERT_TRUE(pressShown("your-app-share-harbour"));
    // Stops the test here if nothing was shared, since the lines below read the first entry. The
    // recording target is filled during the click, so there is no wait.
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_EQ(shared->shares[0].text,
              "Order from Harbour 22 in its app on Brenvik Food: https://food.brenvik.test/p/harbour-22");
    EXPECT_EQ(shared->shares[0].subject, "Harbour 22");
}

TEST_F(GrowPage, AKitCardOffersOnlyItsChannelsAndUsesTheGeneralLinkUntilOneIsPicked) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_EQ(textOf("kit-code-olive"), "Code Colive");
    // Olive's links hold the keys "table" and "sms", and those two are all that is offered.
    EXPECT_EQ(choices("kit-channel-olive"), (QStringList{"Tables", "Text messages"}));
    // An index of -1 means that no channel is picked yet. The host and the code below then come
    // from the general link, not from the first channel in the list.
    EXPECT_EQ(item("kit-channel-olive")->property("currentIndex").toInt(), -1);
    EXPECT_EQ(item("kit-channel-olive")->property("displayText").toString(), "");
    EXPECT_EQ(textOf("kit-host-olive"), "order.brenvik.test");
    EXPECT_EQ(qrOf("kit-qr-olive"), "https://order.brenvik.test/r/olive");
    auto* code = qobject_cast<QrCodeItem*>(item("kit-qr-olive-code"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->width(), 112);
    // At 34 bytes the general link needs version 3, so 29 modules are expected here too.
    EXPECT_EQ(code->modules(), smallestSideAtL("https://order.brenvik.test/r/olive"));
    EXPECT_EQ(item("kit-qr-olive")->property("label"), "Order from Olive Kitchen");

    // "Text messages" changes the code, the host and what is copied and shared at once.
    choose("kit-channel-olive", 1);
    EXPECT_EQ(item("kit-channel-olive")->property("displayText").toString(), "Text messages");
    EXPECT_EQ(textOf("kit-host-olive"), "sms.brenvik.test");
    EXPECT_EQ(qrOf("kit-qr-olive"), "https://sms.brenvik.test/r/olive?ch=sms");
    ASSERT_TRUE(pressShown("kit-copy-olive"));
    ASSERT_TRUE(waitSnack("Link copied."));
    // The exact link of the picked channel, query included; the general link must not appear in
    // the list.
    EXPECT_EQ(clipboard->copied, QStringList{"https://sms.brenvik.test/r/olive?ch=sms"});
    ASSERT_TRUE(pressShown("kit-share-olive"));
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_EQ(shared->shares[0].text,
              "Order from Olive Kitchen on Brenvik: https://sms.brenvik.test/r/olive?ch=sms "
              "(or use code Colive in the app).");
    EXPECT_EQ(shared->shares[0].subject, "Olive Kitchen");

    // A place without links of its own offers all nine, each with the general link.
    EXPECT_EQ(choices("kit-channel-harbour").size(), 9);
    // Unlike Olive's, this drop-down starts with a channel's name showing and not with an empty
    // text.
    EXPECT_EQ(item("kit-channel-harbour")->property("displayText").toString(), "Flyers");
}

TEST_F(GrowPage, SharingAnywhereElseSendsThePlacesOwnTextWhenItHasOne) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    // Index 8 is the last of the nine channels that Harbour offers. With it, the share text laid
    // in the kit is sent as it stands, with no sentence built around it.
    choose("kit-channel-harbour", 8);
    ASSERT_TRUE(pressShown("kit-share-harbour"));
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_EQ(shared->shares[0].text, "Harbour 22 is on Brenvik: order.brenvik.test/r/harbour");
    // On another channel the same place falls back to the built sentence, with the general link
    // and the code, even though it has a text of its own.
    choose("kit-channel-harbour", 0);
    ASSERT_TRUE(pressShown("kit-share-harbour"));
    // Shares add up over the test, so the second one is at index 1.
    ASSERT_EQ(shared->shares.size(), 2u);
    EXPECT_EQ(
        shared->shares[1].text,
        "Order from Harbour 22 on Brenvik: https://order.brenvik.test/r/harbour (or use code Charbour in the "
        "app).");
}

TEST_F(GrowPage, TabGoesThroughEachPlacesControlsInReadingOrder) {
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scopeOf()));
    QQuickItem* first = item("your-app-copy-olive");
    ASSERT_NE(first, nullptr);
    // Starts at the first control directly, so the test does not depend on what has the focus when
    // the page opens.
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    // Eleven stops: two app buttons for each of two places, three kit controls for each, and the
    // print button, so 4 + 6 + 1.
    for (int step = 0; step < 11; ++step) {
        QQuickItem* now = harness->window()->activeFocusItem();
        // The focus may sit on an unnamed item inside a control, so the climb goes up to the
        // nearest parent with a name.
        while (now && now->objectName().isEmpty())
            now = now->parentItem();
        // If the focus is nowhere, an empty name is recorded and the comparison below fails in
        // that position, without a crash.
        order << (now ? now->objectName() : QString());
        // The key comes after the name is recorded, so the starting control counts as the first
        // stop and the last press has no effect on the list.
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"your-app-copy-olive", "your-app-share-olive", "your-app-copy-harbour",
                                  "your-app-share-harbour", "kit-channel-olive", "kit-copy-olive",
                                  "kit-share-olive", "kit-channel-harbour", "kit-copy-harbour",
                                  "kit-share-harbour", "grow-print-kit"}));
    EXPECT_EQ(item("kit-copy-olive")->property("label"), "Copy link");
    EXPECT_EQ(item("kit-share-olive")->property("label"), "Share");
    EXPECT_EQ(item("grow-print-kit")->property("label"), "Print your QR codes");
}

TEST_F(GrowPage, TheResultsShowTheKeyedFigures) {
    // Just part of the figures is laid, so the test covers both how values are written and what
    // stands in for those left out.
    layMetrics(
        Json{{"funnel", {{"qr_scans", 42}}},
             {"rates", {{"repeat_rate", 0.256}}},
             {"confirmed", {{"orders", 16}, {"discounts_restaurant_pence", 1200}}},
             {"fee_reductions", Json::array({Json{{"points", 5}, {"ends_at", "2027-03-15T10:00:00"}}})}});
    ASSERT_TRUE(showGrow(scopeOf()));
    // 0.256 is rounded to a whole percentage, 26.
    EXPECT_EQ(textOf("grow-repeat-rate"), "26%");
    EXPECT_EQ(textOf("grow-orders"), "16");
    // The amount is given in pence, so 1200 becomes £12.00.
    EXPECT_EQ(textOf("grow-discounts"), "£12.00");
    // No net revenue was laid, and a dash is shown for it where a zero would read as a real
    // figure.
    EXPECT_EQ(textOf("grow-net"), "—");
    // Loyalty and estimates were not laid at all, so their groups of figures are left out and not
    // filled with dashes.
    EXPECT_FALSE(shownNow("grow-loyalty-figures"));
    EXPECT_FALSE(shownNow("grow-estimates-figures"));
    // The end is written as a date without its time, and the dash stands where the cap would be,
    // as no cap was laid.
    EXPECT_EQ(textOf("grow-fee-0"),
              "Brenvik’s thank-you: 5 points off your fee until 15 March 2027 (up to —).");
}

TEST_F(GrowPage, AFailedLoadShowsItsTextInItsOwnCardUntilAReloadSucceeds) {
    // The fault is on the kit's path, so it reaches both sections that load the kit, while the
    // metrics are still answered.
    cloud->fault(answerWith(kKitPath, 503,
                            Json{{"error", {{"code", "unavailable"}, {"message", "The kit is resting."}}}}));
    ASSERT_TRUE(showGrow(scopeOf()));
    EXPECT_EQ(textOf("grow-your-app-error"), "The kit is resting.");
    EXPECT_EQ(textOf("grow-kit-error"), "The kit is resting.");
    // In the theme's error colour.
    QQuickItem* error = item("grow-kit-error");
    // Evaluated in the context of the error text itself, so the colour is compared with the theme
    // that this item sees.
    QQmlExpression errorColour(qmlContext(error), error, QStringLiteral("Theme.colors.redInk"));
    EXPECT_EQ(error->property("color").value<QColor>(), errorColour.evaluate().value<QColor>());
    EXPECT_FALSE(shownNow("grow-kit-loading"));
    EXPECT_FALSE(shownNow("grow-results-error"));
    EXPECT_TRUE(shownNow("grow-repeat-rate"));
    savePicture(QStringLiteral("grow_failed"));

    // Must come before the reload, which would otherwise be answered with the same 503.
    cloud->clearFaults();
    GrowSectionState* kit = sectionState("grow-kit");
    // Reloads this section alone, and its error has to give way to the data.
    kit->reload();
    ASSERT_TRUE(waitUntil([&] { return kit->hasData(); }));
    EXPECT_FALSE(shownNow("grow-kit-error"));
    EXPECT_TRUE(waitShown("kit-biz_bakery"));
}

TEST_F(GrowPage, AnAnswerAfterThePageClosedChangesNothing) {
    // The answer is held for 600 ms, long enough for the page to be replaced while its request is
    // still open.
    auto held = holdAnswers(kMetricsPath, std::chrono::milliseconds(600));
    held.count = 1;
    cloud->fault(held);
    // Loaded directly because showGrow waits until the sections have loaded, and this test needs
    // the page while it is loading.
    ASSERT_TRUE(
        harness->load(QStringLiteral("GrowScreen { objectName: \"view\"; width: 900 }"), {900, 1800}));
    harness->find(QStringLiteral("view"))
        ->setProperty("scope", QVariant::fromValue(scopeOf(QStringList{"takings"})));
    // Seeing the placeholder confirms that the load has begun before the page is taken away.
    ASSERT_TRUE(waitShown("grow-results-loading"));
    ASSERT_TRUE(harness->load(QStringLiteral("Item { objectName: \"elsewhere\" }"), {900, 600}));
    // Waiting 1000 ms lets the answer held for 600 ms arrive while the other page is showing.
    QTest::qWait(1000);
    EXPECT_EQ(countOf("GET", kMetricsPath), 1);
    EXPECT_TRUE(shownNow("elsewhere"));
}

TEST_F(GrowPage, OnlyTheNewestOfOverlappingReloadsApplies) {
    layKit(Json::array({kitPlace("first", "First")}));
    ASSERT_TRUE(showGrow(scopeOf()));
    GrowSectionState* kit = sectionState("grow-kit");
    ASSERT_NE(kit, nullptr);
    // The older load is held, and answers only once the kit has changed twice.
    auto held = holdAnswers(kKitPath, std::chrono::milliseconds(900));
    // Holds the first of the two reloads only; the second is answered at once and overtakes it.
    held.count = 1;
    cloud->fault(held);
    kit->reload();
    layKit(Json::array({kitPlace("newest", "Newest")}));
    kit->reload();
    // Waits for the newer answer before the kit is changed again; otherwise that reload could
    // itself pick up the "stale" place.
    ASSERT_TRUE(waitShown("kit-newest"));
    // The held request will answer with this kit, so "kit-stale" would appear if the older load
    // were applied.
    layKit(Json::array({kitPlace("stale", "Stale")}));
    // Longer than the 900 ms hold, so the late answer has come by the time of the checks.
    QTest::qWait(1500);
    // Three requests from opening the page and one for each of the two reloads. A lower count
    // would mean that the reloads never overlapped.
    EXPECT_EQ(countOf("GET", kKitPath), 5);
    EXPECT_TRUE(shownNow("kit-newest"));
    EXPECT_FALSE(item("kit-stale"));
}

TEST_F(GrowPage, WhileLoadingEachCardShowsItsPlaceholder) {
    // The hold keeps the placeholder up long enough to measure it, and the same request then
    // delivers the figures that the end of the test waits for.
    auto held = holdAnswers(kMetricsPath, std::chrono::milliseconds(1500));
    held.count = 1;
    cloud->fault(held);
    ASSERT_TRUE(
        harness->load(QStringLiteral("GrowScreen { objectName: \"view\"; width: 900 }"), {900, 1800}));
    harness->find(QStringLiteral("view"))
        ->setProperty("scope", QVariant::fromValue(scopeOf(QStringList{"takings"})));
    ASSERT_TRUE(waitShown("grow-results-loading"));
    QQuickItem* loading = item("grow-results-loading");
    EXPECT_EQ(loading->height(), 288);
    EXPECT_EQ(loading->property("label"), "Loading");
    ASSERT_TRUE(waitShown("grow-repeat-rate"));
    EXPECT_FALSE(shownNow("grow-results-loading"));
}

// scopeOf leaves businessApi unset, so there is no engine model to pass on. The button is still
// shown and can be pressed, but neither a signal nor a snack may follow.
TEST_F(GrowPage, ThePrintButtonDoesNothingWithoutTheEngineModel) {
    ASSERT_TRUE(showGrow(scopeOf()));
    auto* state = item("view")->property("state").value<GrowScreenState*>();
    ASSERT_NE(state, nullptr);
    QSignalSpy wanted(state, &GrowScreenState::qrDesignerWanted);
    ASSERT_TRUE(pressShown("grow-print-kit"));
    harness->grab();
    EXPECT_EQ(wanted.count(), 0);
    EXPECT_EQ(snackText(), "");
}

TEST_F(GrowPage, ThePrintButtonAsksForTheDesignerOfTheBusinessApp) {
    // Declared before the model, so the remote engine is destroyed after it.
    auto remote = std::make_unique<testing::RemoteEngine>();
    auto engine = remote->makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    HubScope scope = scopeOf();
    // Built on a bare pointer, so the model has to outlive the page that is given this scope.
    scope.businessApi = RpcBusinessApi(engine.get());
    BusinessOverview overview;
    overview.app = 7;
    scope.overview = overview;
    layKit(twoPlaces());
    ASSERT_TRUE(showGrow(scope));
    auto* state = item("view")->property("state").value<GrowScreenState*>();
    ASSERT_NE(state, nullptr);
    // The spy has to be in place before the press, since it records only the signals sent after it
    // was made.
    QSignalSpy wanted(state, &GrowScreenState::qrDesignerWanted);
    ASSERT_TRUE(pressShown("grow-print-kit"));
    ASSERT_EQ(wanted.count(), 1);
    // The signal carries the same model object that was put in the scope, followed by the app
    // number 7 from the overview.
    EXPECT_EQ(wanted.at(0).at(0).value<QObject*>(), engine.get());
    EXPECT_EQ(wanted.at(0).at(1).toLongLong(), 7);
    // The page goes first, since its scope still refers to the model, and the model after it. The
    // fixture's destructor resets the harness again, which does nothing on an empty pointer.
    harness.reset();
    engine.reset();
}

TEST_F(GrowPage, WithoutADesignerThereIsNoPrintButton) {
    layKit(twoPlaces());
    // Naming hostPages in the bindings replaces the stub designer that showGrow adds otherwise, so
    // here the page is given an empty set of host pages.
    ASSERT_TRUE(
        showGrow(scopeOf(), QStringLiteral("en"), {}, {900, 2600}, QStringLiteral("hostPages: ({})")));
    EXPECT_TRUE(shownNow("kit-olive"));
    EXPECT_FALSE(shownNow("grow-print-kit"));
}

TEST_F(GrowPage, TheSuppliedPartsComeInTheirPlacesWithWhatTheyMayDo) {
    // Plain rectangles stand in for the supplied parts. They declare the properties that the page
    // fills in, so the test can read back what each one was handed.
    const QString parts = QStringLiteral(
        "inviteCard: Component { Rectangle { objectName: \"invite\"; implicitHeight: 80; property var "
        "offersAction;"
        " property bool canChange } }\n"
        "campaignsSection: Component { Rectangle { objectName: \"campaigns\"; implicitHeight: 400;"
        " property var screen: null } }\n"
        "loyaltySection: Component { Rectangle { objectName: \"loyalty\"; implicitHeight: 300 } }\n"
        "budgetSection: Component { Rectangle { objectName: \"budget\"; implicitHeight: 300 } }");
    // At 800 high the window is shorter than the page's content, so there is something to scroll
    // when the offers action runs.
    ASSERT_TRUE(showGrow(scopeOf(), QStringLiteral("en"), {}, {900, 800}, parts));
    const QStringList order{"grow-kit", "invite", "grow-results", "campaigns", "loyalty", "budget"};
    qreal above = -1;
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(item(name), nullptr);
        const qreal top = item(name)->mapToScene(QPointF(0, 0)).y();
        EXPECT_GT(top, above);
        above = top;
    }
    // Without a permissions list the scope belongs to the signed-in owner, who may make changes.
    EXPECT_TRUE(item("invite")->property("canChange").toBool());
    EXPECT_TRUE(item("campaigns")->property("screen").value<QObject*>());
    // The offers action brings the campaigns into view in 250 ms.
    const QJSValue action = item("invite")->property("offersAction").value<QJSValue>();
    ASSERT_TRUE(action.isCallable());
    QQuickItem* scroll = item("scroll");
    EXPECT_EQ(scroll->property("contentY").toReal(), 0);
    action.call();
    QTest::qWait(100);
    // Read in the middle of the animation but checked after it has ended, so a failed check does
    // not cut the scrolling short. Being above 0 shows that the movement had begun by then.
    const qreal midway = scroll->property("contentY").toReal();
    ASSERT_TRUE(waitUntil([&] {
        const qreal campaignsTop = item("campaigns")->mapToItem(scroll, QPointF(0, 0)).y();
        return std::abs(campaignsTop) < 1;
    }));
    EXPECT_GT(midway, 0);

    // Without "growth.change" the card has no offers action; without "growth.view" there are no campaigns.
    ASSERT_TRUE(showGrow(scopeOf(QStringList{"takings", "website_manage"}), QStringLiteral("en"), {},
                         {900, 800}, parts));
    // The invite card itself stays; what the member loses is the callable action and the right to
    // change.
    EXPECT_FALSE(item("invite")->property("offersAction").value<QJSValue>().isCallable());
    EXPECT_FALSE(item("invite")->property("canChange").toBool());
    ASSERT_TRUE(
        showGrow(scopeOf(QStringList{"website_manage"}), QStringLiteral("en"), {}, {900, 800}, parts));
    EXPECT_TRUE(item("invite"));
    EXPECT_FALSE(item("campaigns"));
    // The budget section is gone too for a member who holds only "website_manage".
    EXPECT_FALSE(item("budget"));
}

TEST_F(GrowPage, PicturesInDarkAndInPersianRightToLeft) {
    layKit(twoPlaces());
    layMetrics(
        Json{{"funnel", {{"qr_scans", 42}, {"first_orders", 11}}},
             {"rates", {{"registration_rate", 0.15}, {"repeat_rate", 0.3125}}},
             {"confirmed", {{"orders", 16}, {"gmv_pence", 38450}, {"net_revenue_restaurant_pence", 34940}}},
             {"estimates", {{"cac_restaurant_pence", 109}}},
             {"loyalty", {{"stamps", 24}, {"vouchers", 3}, {"used", 2}, {"cost_pence", 600}}},
             {"fee_reductions",
              Json::array({Json{{"points", 5}, {"ends_at", "2027-03-15T10:00:00"}, {"cap_pence", 2500}}})},
             {"notes", Json::array({"Figures are updated every hour."})}});
    // The first flag of Look is the dark theme and the second is right-to-left.
    ASSERT_TRUE(showGrow(scopeOf(), QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("grow_dark"));

    // This wording also writes numbers in Persian digits, as the count of 7 and the 16 orders show
    // below.
    ASSERT_TRUE(showGrow(scopeOf(), QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(
        textOf("grow-heading"),
        QStringLiteral("سفارش‌های بیشتری برای رستورانتان بیاورید"));
    EXPECT_EQ(textOf("your-app-added-harbour"),
              QStringLiteral("۷ مشتری شما را در رستوران‌های من دارند"));
    // The address is wrapped in U+2066 and U+2069, a left-to-right isolate and its end, so that
    // the text around it cannot reorder its parts.
    EXPECT_EQ(textOf("your-app-link-harbour"),
              QChar(0x2066) + QStringLiteral("food.brenvik.test/p/harbour-22") + QChar(0x2069));
    EXPECT_EQ(textOf("grow-orders"), QStringLiteral("۱۶"));
    EXPECT_EQ(choices("kit-channel-olive"), (QStringList{QStringLiteral("میزها"), QStringLiteral("پیامک")}));
    // Mirrored: the kit's QR code stands at the start of the right-to-left card, on its left.
    QQuickItem* qr = cardPart("kit-olive", "qrBox");
    ASSERT_NE(qr, nullptr);
    // In a left-to-right card of this width the code would stand at the right edge, so an x of 0
    // proves the mirroring.
    EXPECT_EQ(qr->x(), 0);
    EXPECT_EQ(qrOf("kit-qr-olive"), "https://order.brenvik.test/r/olive");
    savePicture(QStringLiteral("grow_fa_rtl"));
}

TEST_F(GrowPage, ItOpensAsTheHubPageGrowAtMost960Wide) {
    layKit(twoPlaces());
    // The width of 960 is handed to openHubPage along with the scope and the wording, so the page
    // gets its scope from the host and not from the test.
    const QString body = QStringLiteral(R"(
Item {
    id: rec
    objectName: "rec"
    width: parent.width
    height: 1400
    function openGrow(title, scope) {
        return pagesHost.openHubPage(title, growPage, {scope: scope, wording: "en"}, 960, null)
    }
    HubPages {
        id: pagesHost
        anchors.fill: parent
        home: Item { property var pages: null }
    }
    Component {
        id: growPage
        GrowScreen {}
    }
})");
    // The window is 1300 wide so that the limit of 960 takes effect; in a narrower one the width
    // check would prove nothing.
    ASSERT_TRUE(harness->load(body, {1300, 1440})) << harness->errors().toStdString();
    // The parameters of a QML function without types are QVariants, so both arguments are wrapped
    // as such for the call to be matched.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(harness->find(QStringLiteral("rec")), "openGrow",
                                  Q_ARG(QVariant, grow_words::word(QStringLiteral("en"), "pageTitle")),
                                  Q_ARG(QVariant, QVariant::fromValue(scopeOf()))));
    ASSERT_TRUE(waitShown("kit-olive"));
    EXPECT_EQ(textOf("hub-page-title"), "Grow");
    QQuickItem* page = item("grow-page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), 960);
    EXPECT_TRUE(page->property("pages").value<QObject*>());
    // Checks the Persian title in the word table alone; the page above was opened in English.
    EXPECT_EQ(grow_words::word(QStringLiteral("fa"), "pageTitle"),
              QStringLiteral("رشد کسب‌وکار"));
}

// A kit card alone, at a width of the test's choosing, over the stand-in's kit.
class GrowKitCard : public GrowViewTest {
protected:
    // The kit is laid after the sign-in and before any card is shown, so that the reload in
    // showCard finds it.
    void SetUp() override {
        enter();
        layKit(twoPlaces());
    }
    // Shows the first place, Olive, with a screen state and section state of its own in place of
    // the whole page. Until the section has data, the card is bound to an empty place.
    QQuickItem* showCard(qreal width, Look look = {}) {
        const QString body =
            QStringLiteral("Item { GrowScreenState { id: screen; objectName: \"screen\" }\n"
                           "  GrowSectionState { id: section; objectName: \"section\"; screen: screen;"
                           " kind: \"kit\" }\n"
                           "  GrowKitPlace { objectName: \"card\"; width: %1; section: section;"
                           " screen: screen; placeIndex: 0; place: section.view ? section.view[0] : ({})"
                           " } }")
                .arg(width);
        EXPECT_TRUE(harness->load(body, {700, 600}, look)) << harness->errors().toStdString();
        QQuickItem* card = harness->find(QStringLiteral("card"));
        if (!card)
            return nullptr;
        auto* screen = card->property("screen").value<GrowScreenState*>();
        auto* section = card->property("section").value<GrowSectionState*>();
        if (!screen || !section)
            return nullptr;
        // The scope comes before the reload, because the section does its loading for the screen
        // it is tied to.
        screen->setScope(scopeOf());
        section->reload();
        EXPECT_TRUE(waitUntil([&] { return section->hasData(); }));
        // Draws a frame so that the card is laid out with the loaded texts before positions and
        // heights are read.
        harness->grab();
        return card;
    }
};

TEST_F(GrowKitCard, Below440WideTheCodeGoesUnderTheDetailsAndFrom440ToTheirRight) {
    // The widths lie on both sides of the limit. Side by side at 440, the code starts at 440 - 124
    // = 316, and mirrored at 0. Under the details at 439, it starts at 0, and mirrored at 439 -
    // 124 = 315.
    const struct {
        qreal width;
        bool rtl;
        bool under;
        qreal qrX;
    } cases[] = {
        {439, false, true, 0},
        {440, false, false, 440 - 124},
        {440, true, false, 0},
        {439, true, true, 439 - 124},
    };
    for (const auto& item_ : cases) {
        SCOPED_TRACE(item_.width);
        SCOPED_TRACE(item_.rtl);
        QQuickItem* card = showCard(item_.width, Look{false, item_.rtl});
        ASSERT_NE(card, nullptr);
        auto* qr = card->property("qrBox").value<QQuickItem*>();
        auto* details = card->property("details").value<QQuickItem*>();
        ASSERT_TRUE(qr && details);
        EXPECT_EQ(qr->width(), 124);
        EXPECT_EQ(qr->x(), item_.qrX);
        if (item_.under) {
            EXPECT_EQ(qr->y(), details->height() + 12);
            EXPECT_EQ(details->width(), item_.width);
        } else {
            EXPECT_EQ(qr->y(), 0);
            // At 440 the details get 440 - 24 - 124 = 292, which leaves a gap of 24 before the
            // code.
            EXPECT_EQ(details->width(), item_.width - 24 - 124);
        }
        // The card has to enclose the code in both layouts; otherwise whatever comes below it
        // would overlap the code.
        EXPECT_GE(card->height(), qr->y() + qr->height());
    }
}

} // namespace
} // namespace brenvik::grow_testing
