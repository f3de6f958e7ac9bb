// The hub screen offscreen over a real session on the stand-in: what it shows while the overview loads, with
// the set-up still to do and without an engine link, in light, dark and Persian right to left (pictures into
// PAGE_PNG_DIR); its labels, the order Tab walks, and a section opened as a page and closed again.

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"

#include "brenvik_app/src/cloud/printing/print_station.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace brenvik::hub_testing {
namespace {

using harlune::ui::testing::Look;

// One way to draw the hub: the language of its texts and the look of the window. Tests that loop
// over these values load a new hub for each of them.
struct Shown {
    // Names the run in a failure's trace and ends the picture's file name, so it must differ
    // between entries: "fa_rtl" gives business_hub_loading_fa_rtl.
    const char* name;
    // Goes into the hub's `wording` property. It is separate from the look, and neither sets the
    // other: the Persian entry has to ask for right to left itself.
    const char* wording;
    Look look;
};

const Shown kLooks[] = {
    {"light", "en", Look{}},
    {"dark", "en", Look{.dark = true}},
    {"fa_rtl", "fa", Look{.rtl = true}},
};

// Adds the screen to the fixture's session and scripted overviews. A test signs in and sets its
// answers, engine and extras first, then calls showHub, which hands them over and starts the
// state, and then drives the screen by object names. What is set after showHub misses the start.
class BusinessHubView : public HubStateTest {
protected:
    // The hub screen, its state given the test's session, clock, trail and requests, then started.
    // `more`: further QML inside the hub (its host's `moreScreens` and what they open).
    BusinessHubState* showHub(const QString& wording, Look look, QSize size = {960, 1500},
                              const QString& more = {}) {
        // The height goes in first, so a window 1500 high gives a hub of 1460. The other two texts
        // are filled in by one call, in a single pass, so a percent sign followed by a digit
        // inside `wording` or `more` is not taken for a place marker. `more` must be whole QML
        // members, since it lands inside the braces.
        const QString body =
            QStringLiteral("BusinessHub { objectName: \"view\"; width: parent.width; height: %1; "
                           "autoStart: false; wording: \"%2\"; %3 }")
                .arg(size.height() - 40)
                .arg(wording, more);
        QQuickItem* root = harness->load(body, size, look);
        // A function that returns a value can't use the ASSERT macros, so a failure is noted here
        // and a null is returned below. Callers must therefore check the state before they use it.
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        if (!view)
            return nullptr;
        // The session, engine and extras are passed on only when the test has them; otherwise the
        // view keeps its own default. This works because `autoStart: false` holds the state back
        // until the start call below.
        if (session)
            view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        if (fakeEngine)
            view->setProperty("engine", QVariant::fromValue<QObject*>(fakeEngine.get()));
        if (extras)
            view->setProperty("extras", QVariant::fromValue(extras.get()));
        // The state is the view's own, read back from its property. Each showHub loads another
        // view, so use the pointer from the latest call only.
        auto* state = view->property("hubState").value<BusinessHubState*>();
        EXPECT_TRUE(state);
        if (!state)
            return nullptr;
        // The fixture's settings go in before the start, so that the first overview is already
        // asked for through them.
        configure(*state);
        state->start();
        // The view hears of the hub's changes once per turn of the event loop.
        QCoreApplication::processEvents();
        // The picture is dropped here; the call is made only for what it does to the window. Tests
        // that keep a picture call savePicture later.
        harness->grab();
        return state;
    }

    // Searches down from the window's content item rather than from the view, so a page put
    // elsewhere in the window is found too. The result is null when nothing matches, so wait for
    // an item before clicking it.
    QQuickItem* shownItem(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    // Pages and tiles appear after some turns of the event loop, so a test waits here instead of
    // looking once. False means the wait ran out.
    bool waitShown(const QString& name) {
        return waitUntil([&] { return shownItem(name) != nullptr; });
    }
    // What a screen reader would be told. It gives an empty text when the item or its accessible
    // interface is missing, so comparing it with real wording also fails for an absent item.
    QString accessibleName(const QString& name) {
        QQuickItem* found = item(name);
        QAccessibleInterface* face = found ? QAccessible::queryAccessibleInterface(found) : nullptr;
        return face ? face->text(QAccessible::Name) : QString();
    }
    // The host's pages and gates, when a test gives them.
    std::unique_ptr<harlune::ui::UiExtras> extras;

    // Empty when nothing has the focus or when the focused item has no object name; the Tab test
    // filters such entries out.
    QString focused() const {
        QQuickItem* focus = harness->window()->activeFocusItem();
        return focus ? focus->objectName() : QString();
    }

    // Null unless a test makes one before showHub, which sets the view's `engine` only then.
    std::unique_ptr<harlune::ui::testing::FakeAppModel> fakeEngine;
};

TEST_F(BusinessHubView, WhileTheOverviewLoadsOnlyTheNameTheTaglineAndTheSectionsThatNeedNoneShow) {
    // The sign-in comes before showHub, which reads the session when it hands it to the view.
    signInAs(kOwner);
    for (const Shown& shown : kLooks) {
        SCOPED_TRACE(shown.name);
        // Each look starts the script afresh, so that answer 1 again belongs to the first request
        // of the newly loaded hub.
        overviews.reset();
        // Held answers keep the hub in its loading state for as long as the checks and the picture
        // take, with no race against the reply.
        overviews.hold = true;
        overviews.answers[1] = overviewNamed("Olive");
        BusinessHubState* state = showHub(QString::fromLatin1(shown.wording), shown.look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(waitShown(QStringLiteral("hub-loading")));
        // Differs on purpose from the "Olive" of the held overview: seeing this name proves that
        // the heading did not wait for the answer, and the last check of the loop shows it being
        // replaced.
        EXPECT_EQ(textOf(QStringLiteral("hub-name")), "Olivia's Bakery");
        EXPECT_EQ(textOf(QStringLiteral("hub-tagline")), state->tagline());
        // The pills and the set-up card speak of what the overview holds, so they must not appear
        // on a guess. The error must be absent too, as a slow answer is not a failed one.
        EXPECT_EQ(shownItem(QStringLiteral("hub-pills")), nullptr);
        EXPECT_EQ(shownItem(QStringLiteral("hub-setup")), nullptr);
        EXPECT_EQ(shownItem(QStringLiteral("management-error")), nullptr);
        // Reports and Staff need no overview; this build has no menu page, so Menu is never offered.
        EXPECT_TRUE(shownItem(QStringLiteral("hub-sales")));
        EXPECT_TRUE(shownItem(QStringLiteral("hub-team")));
        // Asks for the item itself and not only for a shown one: the tile should not be there at
        // all.
        EXPECT_EQ(item(QStringLiteral("hub-menu")), nullptr);
        EXPECT_TRUE(shownItem(QStringLiteral("hub-more")));
        savePicture(QStringLiteral("business_hub_loading_") + QString::fromLatin1(shown.name));
        // Lets the first answer through. The state learns of it before the view does, so the
        // loaded flag and the vanishing of the loading item are waited for one after the other.
        overviews.release(1);
        ASSERT_TRUE(waitUntil([&] { return state->overviewLoaded(); }));
        EXPECT_TRUE(waitUntil([&] { return shownItem(QStringLiteral("hub-loading")) == nullptr; }));
        EXPECT_EQ(textOf(QStringLiteral("hub-name")), "Olive");
    }
}

TEST_F(BusinessHubView, WithTheSetUpToDoItShowsThePillsAndTheSetUpCard) {
    signInAs(kOwner);
    for (const Shown& shown : kLooks) {
        SCOPED_TRACE(shown.name);
        overviews.reset();
        BusinessOverview overview = overviewNamed("Olive Kitchen");
        // These two values choose the pills checked below: `listed` gives hub-pill-listed, and
        // "paused" gives hub-pill-paused.
        overview.listed = true;
        overview.open = QStringLiteral("paused");
        overviews.answers[1] = overview;
        const bool persian = QString::fromLatin1(shown.wording) == u"fa";
        BusinessHubState* state = showHub(QString::fromLatin1(shown.wording), shown.look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(waitShown(QStringLiteral("hub-setup")));
        EXPECT_EQ(textOf(QStringLiteral("hub-name")), "Olive Kitchen");
        // The pills are checked by accessible name in both languages, so a pill drawn correctly
        // but left unnamed or untranslated fails.
        EXPECT_EQ(accessibleName(QStringLiteral("hub-pill-listed")),
                  persian ? QStringLiteral("در برنویک") : QStringLiteral("On Brenvik"));
        EXPECT_EQ(accessibleName(QStringLiteral("hub-pill-paused")),
                  persian ? QStringLiteral("متوقف") : QStringLiteral("Paused"));
        EXPECT_EQ(accessibleName(QStringLiteral("hub-pill-website")),
                  persian ? QStringLiteral("صفحه رایگان فعال") : QStringLiteral("Free page on"));
        EXPECT_TRUE(shownItem(QStringLiteral("hub-setup-continue")));
        // The tile says what the section is and what it holds now.
        const QVariantMap sales = state->sectionInfo(QStringLiteral("hub-sales"));
        // The expected text is put together from the state's own section data, so it follows the
        // language. A title "Reports" with a subtitle "S" must be read out as "Reports. S".
        EXPECT_EQ(accessibleName(QStringLiteral("hub-sales")),
                  sales.value("title").toString() + ". " + sales.value("subtitle").toString());
        if (persian) {
            EXPECT_EQ(sales.value("title").toString(), QStringLiteral("گزارش‌ها"));
        }
        // Persian reads from the right.
        EXPECT_EQ(item(QStringLiteral("hub-name"))->property("effectiveHorizontalAlignment").toInt(),
                  persian ? int(Qt::AlignRight) : int(Qt::AlignLeft));
        savePicture(QStringLiteral("business_hub_setup_") + QString::fromLatin1(shown.name));
    }
}

TEST_F(BusinessHubView, WithoutAnEngineLinkItSaysSoAndTryAgainAsksAgain) {
    signInAs(kOwner);
    // Both settings must be in place before showHub: the engine is handed to the view there, and
    // the fixture's configure runs there. No overview is scripted, as the error has to come from
    // the real request.
    fakeEngine = std::make_unique<harlune::ui::testing::FakeAppModel>();
    realOverview = true;
    for (const Shown& shown : kLooks) {
        SCOPED_TRACE(shown.name);
        BusinessHubState* state = showHub(QString::fromLatin1(shown.wording), shown.look);
        ASSERT_TRUE(state);
        ASSERT_TRUE(waitShown(QStringLiteral("management-error")));
        // Compared with the message of the error type itself, so a change of its wording needs no
        // change here.
        EXPECT_EQ(textOf(QStringLiteral("management-error")), BusinessNotConnected().message());
        EXPECT_EQ(textOf(QStringLiteral("hub-retry")), state->retryLabel());
        EXPECT_EQ(accessibleName(QStringLiteral("hub-retry")), state->retryLabel());
        EXPECT_EQ(shownItem(QStringLiteral("hub-loading")), nullptr);
        EXPECT_EQ(shownItem(QStringLiteral("hub-pills")), nullptr);
        savePicture(QStringLiteral("business_hub_not_connected_") + QString::fromLatin1(shown.name));
        // The count is taken just before the click, as each look has its own state. Waiting for
        // exactly one more load proves that the button asked again; the same error still showing
        // afterwards would prove nothing alone.
        const int before = state->overviewLoads();
        ASSERT_TRUE(shownItem(QStringLiteral("hub-retry")));
        harness->click(shownItem(QStringLiteral("hub-retry")));
        ASSERT_TRUE(waitUntil([&] { return state->overviewLoads() == before + 1; }));
        EXPECT_EQ(textOf(QStringLiteral("management-error")), BusinessNotConnected().message());
        if (QString::fromLatin1(shown.wording) == u"fa") {
            EXPECT_EQ(state->retryLabel(), QStringLiteral("تلاش دوباره"));
        }
    }
}

TEST_F(BusinessHubView, TabWalksTheColumnTopToBottom) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    // The set-up card's button is where the walk starts, so it has to be on screen before it can
    // take the focus.
    ASSERT_TRUE(waitShown(QStringLiteral("hub-setup-hide")));
    // Gives the focus with the reason that the Tab key would give, so that the walk starts as if
    // the keyboard had led there.
    shownItem(QStringLiteral("hub-setup-hide"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList order{focused()};
    // Stops once "More" has the focus. The limit of 40 key presses ends the loop when the focus is
    // trapped or goes round without reaching it, and the comparison then fails.
    for (int i = 0; i < 40 && !order.contains(QStringLiteral("hub-more")); ++i) {
        QTest::keyClick(harness->window(), Qt::Key_Tab);
        order << focused();
    }
    // The set-up card's buttons, the dashboard's refresh, then the tiles in table order, then "More".
    QStringList expected = {QStringLiteral("hub-setup-hide"), QStringLiteral("hub-setup-continue"),
                            QStringLiteral("today-refresh")};
    // The tiles are taken from the state, so the expected order follows its table and a new tile
    // needs no edit here.
    for (const QVariant& tile : state->gridSections())
        expected << tile.toMap().value(QStringLiteral("id")).toString();
    expected << QStringLiteral("hub-more");
    QStringList seen;
    // Keeps the first visit to each expected name and drops the rest. A walk of hide, unnamed
    // item, continue becomes hide, continue. Extra stops are therefore allowed, but a missing or
    // misplaced one fails, and the message then prints the whole walk.
    for (const QString& name : order) {
        if (expected.contains(name) && !seen.contains(name))
            seen << name;
    }
    EXPECT_EQ(seen, expected) << order.join(u' ').toStdString();
}

TEST_F(BusinessHubView, ATileOpensItsSectionAsAPageAndClosingItReloadsTheHub) {
    signInAs(kOwner);
    // Answers are numbered by request: the first is for the start, the second for the reload after
    // the Reports page closes.
    overviews.answers[1] = overviewNamed("Olive");
    overviews.answers[2] = overviewNamed("Olive");
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-sales")));
    harness->click(shownItem(QStringLiteral("hub-sales")));
    ASSERT_TRUE(waitShown(QStringLiteral("hub-page-title")));
    EXPECT_EQ(textOf(QStringLiteral("hub-page-title")), "Reports");
    // `opening` holds the id of the section whose page is open and is empty again after the close.
    // Opening must not load the overview again, so the count of requests stays at 1 here.
    EXPECT_EQ(state->opening(), "hub-sales");
    EXPECT_EQ(overviews.asked, 1);
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    // Both conditions are in one wait, as the reload and the end of the section need not come in
    // the same turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 2 && state->opening().isEmpty(); }));
    EXPECT_TRUE(waitShown(QStringLiteral("hub-sales")));

    // Today's orders open the section home with the auto-accept and refund policy panels under them.
    overviews.answers[3] = overviewNamed("Olive");
    // Not a section tile: this item belongs to today's figures, yet it must lead to the section
    // hub-orders.
    ASSERT_TRUE(waitShown(QStringLiteral("today-orders")));
    harness->click(shownItem(QStringLiteral("today-orders")));
    ASSERT_TRUE(waitShown(QStringLiteral("hub-page-title")));
    EXPECT_EQ(textOf(QStringLiteral("hub-page-title")), "Orders");
    EXPECT_EQ(state->opening(), "hub-orders");
    // Only asks that the panel exists, as it lies under the section's own content and need not be
    // in sight.
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("auto-accept")) != nullptr; }));
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    ASSERT_TRUE(waitUntil([&] { return overviews.asked == 3 && state->opening().isEmpty(); }));
}

// The hub loads each section's screen only when the section first opens; each then opens as a page made from
// its own file, and closes again.
TEST_F(BusinessHubView, EachSectionOpensAPageMadeFromItsScreensFile) {
    signInAs(kOwner);
    // Enough for a reload after every close: the start and 17 sections, at one request each, make
    // 18.
    for (int answer = 1; answer <= 40; ++answer)
        overviews.answers[answer] = overviewNamed("Olive");
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-sales")));
    QQuickItem* view = harness->find(QStringLiteral("view"));
    ASSERT_TRUE(view);
    // Pairs each section with the file its page must come from. Orders and bookings share one
    // file, so the file alone does not tell which section is open; the id is checked as well.
    const struct {
        const char* section;
        const char* file;
    } sections[] = {
        {"hub-orders", "qrc:/Brenvik/Sections/SectionHome.qml"},
        {"hub-bookings", "qrc:/Brenvik/Sections/SectionHome.qml"},
        {"hub-offers", "qrc:/Brenvik/Hub/OffersScreen.qml"},
        {"hub-history", "qrc:/Brenvik/Hub/OrderHistoryScreen.qml"},
        {"hub-customers", "qrc:/Brenvik/Rewards/RewardCustomersPage.qml"},
        {"hub-deliveries", "qrc:/Brenvik/Deliveries/DeliveriesPage.qml"},
        {"hub-claims", "qrc:/Brenvik/Hub/ClaimsScreen.qml"},
        {"hub-calls", "qrc:/Brenvik/Hub/CallsScreen.qml"},
        {"hub-reviews", "qrc:/Brenvik/Reviews/BusinessReviewsPage.qml"},
        {"hub-sales", "qrc:/Brenvik/Money/SalesSummaryPage.qml"},
        {"hub-billing", "qrc:/Brenvik/Money/BillingPage.qml"},
        {"hub-team", "qrc:/Brenvik/Account/TeamPage.qml"},
        {"hub-devices", "qrc:/Brenvik/Hub/DevicesScreen.qml"},
        {"hub-rewards-scan", "qrc:/Brenvik/Rewards/BusinessRewardsPage.qml"},
        {"hub-grow", "qrc:/Brenvik/Hub/GrowScreen.qml"},
        {"hub-websites", "qrc:/Brenvik/Hub/WebsitesScreen.qml"},
        {"hub-settings", "qrc:/Brenvik/Hub/HubSettings.qml"},
    };
    for (const auto& one : sections) {
        SCOPED_TRACE(one.section);
        // Goes straight to the state instead of clicking a tile, so sections that are folded away
        // under "More" can be opened too.
        state->open(QLatin1String(one.section));
        ASSERT_TRUE(waitShown(QStringLiteral("hub-page")));
        auto* body = shownItem(QStringLiteral("hub-page"))->property("bodyItem").value<QQuickItem*>();
        ASSERT_TRUE(body);
        ASSERT_TRUE(qmlContext(body));
        // The context of a component's root object carries the address of the file it was written
        // in. A body declared inside another screen's file would give that file's address and fail
        // here.
        EXPECT_EQ(qmlContext(body)->baseUrl(), QUrl(QLatin1String(one.file)));
        EXPECT_EQ(state->opening(), QLatin1String(one.section));
        // Calls the view's own QML function by name; the call returns false, and the test stops,
        // if the view has no such function.
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "back"));
        // The next section may be opened only after this one has ended, because the hub holds one
        // section at a time. Without the wait, the next turn of the loop could be refused.
        ASSERT_TRUE(
            waitUntil([&] { return !shownItem(QStringLiteral("hub-page")) && state->opening().isEmpty(); }));
    }
}

// The menu lives in a library over the hub; the host hands it in. With the host's screen the tile opens it as
// a page, given the hub itself; without it the section stays off the hub.
const char kGivenMenu[] =
    "moreScreens: ({\"hub-menu\": {body: stub, ownHeading: true, props: hub => ({name: "
    "hub.hubState.title})}}); "
    "Component { id: stub; Item { objectName: \"menu-stub\"; property string name; property string wording; "
    "implicitHeight: 40 } }";

TEST_F(BusinessHubView, AScreenTheHostGivesIsOfferedAndOpensAsAPage) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    overviews.answers[2] = overviewNamed("Olive");
    // Persian with a left-to-right look: the text checked below comes from `wording` alone, and
    // "fa" can't be mistaken for an English default.
    BusinessHubState* state =
        showHub(QStringLiteral("fa"), Look{}, {960, 1500}, QString::fromLatin1(kGivenMenu));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-menu")));
    EXPECT_TRUE(state->openable().contains(QStringLiteral("hub-menu")));
    // A screen from the host adds to the hub's own sections and must not replace them.
    EXPECT_TRUE(state->openable().contains(QStringLiteral("hub-sales")));
    harness->click(shownItem(QStringLiteral("hub-menu")));
    ASSERT_TRUE(waitShown(QStringLiteral("menu-stub")));
    EXPECT_EQ(state->opening(), "hub-menu");
    // The name was worked out by the host's `props` function from the hub it was given, which
    // proves that the function ran with the real hub.
    EXPECT_EQ(item(QStringLiteral("menu-stub"))->property("name").toString(), "Olive");
    // The host's `props` returns only a name and the stub's `wording` starts empty, so "fa" must
    // have been handed over by the hub itself.
    EXPECT_EQ(item(QStringLiteral("menu-stub"))->property("wording").toString(), "fa");
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    EXPECT_TRUE(waitUntil([&] { return overviews.asked == 2 && state->opening().isEmpty(); }));
}

// The host's visibility page opens from the "online-visibility" tile for the overview's app; its fixes open
// the hub's sections, and the page hears once the section it opened is gone.
const char kGivenVisibility[] =
    "hostPages: ({\"visibility\": visibilityStub}); "
    "Component { id: visibilityStub; Item { objectName: \"visibility-stub\"; property var session; "
    "property string tenant; property int siteId; property string wording; property var open; "
    "property int closings: 0; implicitHeight: 40 } }";

TEST_F(BusinessHubView, TheVisibilityTileOpensTheHostsPageWhoseFixesOpenTheHubsSections) {
    signInAs(kOwner);
    // The websites section needs the engine's builder page.
    QQmlComponent builder(&harness->engine());
    // The component is given as text, so it needs no file. It has to be filled and put into
    // `pages` before showHub passes the extras to the view.
    builder.setData("import QtQuick\nItem {}", QUrl());
    extras = std::make_unique<harlune::ui::UiExtras>();
    extras->pages[QStringLiteral("builder")] = QVariant::fromValue<QObject*>(&builder);
    overviews.answers[1] = overviewNamed("Olive");
    overviews.answers[2] = overviewNamed("Olive");
    // The two texts can simply be joined: the first ends with the closing brace of a Component,
    // after which QML needs no separator.
    BusinessHubState* state =
        showHub(QStringLiteral("en"), Look{}, {960, 1500},
                QString::fromLatin1(kGivenMenu) + QString::fromLatin1(kGivenVisibility));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("overview-online-visibility")));
    // Shows that the builder page took effect; the later fixes rely on sections being openable.
    EXPECT_TRUE(state->openable().contains(QStringLiteral("hub-websites")));
    harness->click(shownItem(QStringLiteral("overview-online-visibility")));
    ASSERT_TRUE(waitShown(QStringLiteral("visibility-stub")));
    EXPECT_EQ(textOf(QStringLiteral("hub-page-title")), "Website visibility");
    QQuickItem* page = item(QStringLiteral("visibility-stub"));
    EXPECT_EQ(page->property("siteId").toInt(), 1);
    EXPECT_EQ(page->property("session").value<QObject*>(), session.get());
    EXPECT_FALSE(page->property("tenant").toString().isEmpty());
    // The hub gives the page a JavaScript function. A `var` property hands it to C++ as a
    // QJSValue, which is checked to be callable before the test plays the page's part and calls
    // it.
    QJSValue open = page->property("open").value<QJSValue>();
    ASSERT_TRUE(open.isCallable());
    QJSValue pageValue = harness->engine().newQObject(page);
    // The outer function only binds the page; calling it returns the callback that adds one to
    // `closings`. The count tells how often the hub reported a section gone, and it lives on the
    // page, where the test can read it.
    const QJSValue closed =
        harness->engine()
            .evaluate(QStringLiteral("(function (page) { return () => { page.closings += 1 } })"))
            .call({pageValue});
    // Fixes use short names: "menu" here must open the section with the id hub-menu.
    open.call({QJSValue(QStringLiteral("menu")), closed});
    ASSERT_TRUE(waitShown(QStringLiteral("menu-stub")));
    EXPECT_EQ(state->opening(), "hub-menu");
    // Nothing has closed yet, so the callback must not have run just because the section opened.
    EXPECT_EQ(page->property("closings").toInt(), 0);
    // One section at a time: a second fix while the menu is open opens nothing and is closed at once.
    open.call({QJSValue(QStringLiteral("reviews")), closed});
    // This first count comes from the refused "reviews" request, whose caller would otherwise wait
    // for ever. The menu stays open.
    ASSERT_TRUE(waitUntil([&] { return page->property("closings").toInt() == 1; }));
    EXPECT_EQ(state->opening(), "hub-menu");
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    // The second count comes from the menu's own close, so across both requests each callback ran
    // once: 0, then 1, then 2. The visibility page must outlive the menu's page for this to be
    // read.
    ASSERT_TRUE(waitUntil([&] { return page->property("closings").toInt() == 2; }));
    EXPECT_TRUE(state->opening().isEmpty());
}

// The host's pages that the hub's QR codes and Help sections and its settings rows open.
const char kGivenPages[] =
    "hostPages: ({qrDesigner: qrStub, tour: tourStub, details: detailsStub, ordering: orderingStub, "
    "socialLinks: socialStub}); "
    "Component { id: qrStub; Item { objectName: \"qr-stub\"; property var model; property int app; "
    "property string wording; implicitHeight: 40 } } "
    "Component { id: tourStub; QtObject { objectName: \"tour-stub\"; property string wording; "
    "property bool opened: false; signal closed(); function open() { opened = true } } } "
    "Component { id: detailsStub; Item { objectName: \"details-stub\"; property var model; "
    "property string pictureBase; property string wording; property var hubPage; implicitHeight: 40 } } "
    "Component { id: orderingStub; Item { objectName: \"ordering-stub\"; property var model; "
    "property string wording; implicitHeight: 40 } } "
    "Component { id: socialStub; Item { objectName: \"social-stub\"; property var model; property var "
    "session; "
    "property string tenant; property var app; property string wording; implicitHeight: 40 } }";

TEST_F(BusinessHubView, QrCodesOpensTheHostsDesignerForTheAppAndHelpShowsTheTourOverTheHub) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    overviews.answers[2] = overviewNamed("Olive");
    // Tall enough for the unfolded "More" list.
    BusinessHubState* state =
        showHub(QStringLiteral("en"), Look{}, {960, 2400}, QString::fromLatin1(kGivenPages));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-more")));
    harness->click(shownItem(QStringLiteral("hub-more")));
    ASSERT_TRUE(waitShown(QStringLiteral("hub-qr")));
    harness->click(shownItem(QStringLiteral("hub-qr")));
    ASSERT_TRUE(waitShown(QStringLiteral("qr-stub")));
    QQuickItem* designer = item(QStringLiteral("qr-stub"));
    // The app's number comes from the overview, and the model must be the very object that the
    // hub's state uses, not a second one.
    EXPECT_EQ(designer->property("app").toInt(), 1);
    EXPECT_EQ(designer->property("model").value<QObject*>(), state->engineModelObject());
    EXPECT_EQ(state->opening(), "hub-qr");
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    ASSERT_TRUE(waitUntil([&] { return state->opening().isEmpty(); }));

    // The "More" list is still unfolded from before, so no second click on it is needed; clicking
    // could fold it away.
    ASSERT_TRUE(waitShown(QStringLiteral("hub-help")));
    harness->click(shownItem(QStringLiteral("hub-help")));
    // The tour is a plain QtObject and not an item, so a search of the window's items can't find
    // it; the object tree is searched instead. The QPointer turns null when the tour is destroyed,
    // which the last check relies on.
    QPointer<QObject> tour = harness->root()->findChild<QObject*>(QStringLiteral("tour-stub"));
    ASSERT_TRUE(waitUntil([&] {
        tour = harness->root()->findChild<QObject*>(QStringLiteral("tour-stub"));
        return tour && tour->property("opened").toBool();
    }));
    EXPECT_EQ(tour->property("wording").toString(), "en");
    // Over the hub, not a page of its own; the hub opens nothing else until it has closed.
    EXPECT_EQ(shownItem(QStringLiteral("hub-page-back")), nullptr);
    EXPECT_EQ(state->opening(), "hub-help");
    // Emits the stub's signal, as a real tour does when the user ends it. The hub must then both
    // end the section and destroy the tour.
    QMetaObject::invokeMethod(tour, "closed");
    EXPECT_TRUE(waitUntil([&] { return state->opening().isEmpty() && !tour; }));
}

TEST_F(BusinessHubView, WithoutTheHostsPagesNeitherQrCodesNorHelpIsOffered) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-sales")));
    // Each id must be missing from both lists: what the state agrees to open and what "More"
    // shows. A row left in "More" would lead nowhere.
    for (const char* id : {"hub-qr", "hub-help"}) {
        EXPECT_FALSE(state->openable().contains(QLatin1String(id))) << id;
        for (const QVariant& section : state->moreSections())
            EXPECT_NE(section.toMap().value(QStringLiteral("id")).toString(), QLatin1String(id));
    }
}

// The settings screen's rows of the host's screens and of the hub's own websites and order alerts each open
// their page with what it needs of the business.
TEST_F(BusinessHubView, TheSettingsRowsOpenTheirScreensWithTheBusiness) {
    signInAs(kOwner);
    BusinessOverview overview = overviewNamed("Olive");
    overview.address = QStringLiteral("olive.example.test");
    // The same overview for every request, so the address stays the same however often the hub
    // loads again between rows.
    for (int answer = 1; answer <= 8; ++answer)
        overviews.answers[answer] = overview;
    BusinessHubState* state =
        showHub(QStringLiteral("en"), Look{}, {960, 1500}, QString::fromLatin1(kGivenPages));
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitShown(QStringLiteral("hub-settings")));
    harness->click(shownItem(QStringLiteral("hub-settings")));
    ASSERT_TRUE(waitShown(QStringLiteral("settings-page")));
    QObject* hubEngine = state->engineModelObject();
    const struct {
        const char* row;
        const char* page;
        // The page carries its own heading, so that the bar shows none.
        bool headed;
        // What the page must have been given, apart from the wording, which is checked for every
        // row. The lambdas refer to this test's locals and so must not outlive it.
        std::function<void(QQuickItem*)> check;
    } rows[] = {
        {"settings-details", "details-stub", true,
         [&](QQuickItem* page) {
             EXPECT_EQ(page->property("model").value<QObject*>(), hubEngine);
             // The overview's address from above, passed on unchanged as the base for the page's
             // pictures.
             EXPECT_EQ(page->property("pictureBase").toString(), "olive.example.test");
             EXPECT_NE(page->property("hubPage").value<QObject*>(), nullptr);
         }},
        {"settings-social-links", "social-stub", false,
         [&](QQuickItem* page) {
             EXPECT_EQ(page->property("model").value<QObject*>(), hubEngine);
             EXPECT_EQ(page->property("app").toInt(), 1);
             EXPECT_EQ(page->property("tenant").toString(), kTenant);
             EXPECT_EQ(page->property("session").value<QObject*>(), session.get());
         }},
        {"settings-ordering", "ordering-stub", true,
         [&](QQuickItem* page) { EXPECT_EQ(page->property("model").value<QObject*>(), hubEngine); }},
        {"settings-websites", "websites-screen", false, [](QQuickItem*) {}},
        {"settings-order-alerts", "alerts-page", true, [](QQuickItem*) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        ASSERT_TRUE(waitShown(QLatin1String(row.row)));
        harness->click(shownItem(QLatin1String(row.row)));
        ASSERT_TRUE(waitShown(QLatin1String(row.page)));
        QQuickItem* page = shownItem(QLatin1String(row.page));
        EXPECT_EQ(page->property("wording").toString(), "en");
        row.check(page);
        // Compares two yes-or-no values, so both directions are tested: a page with its own
        // heading must leave the bar without a title, and a page without one must get it there.
        EXPECT_EQ(shownItem(QStringLiteral("hub-page-title")) == nullptr, row.headed);
        harness->click(shownItem(QStringLiteral("hub-page-back")));
        // Back leads to the settings screen, whose next row is waited for at the top of the loop.
        ASSERT_TRUE(waitUntil([&] { return !shownItem(QLatin1String(row.page)); }));
    }
}

TEST_F(BusinessHubView, WithoutTheHostsScreenTheMenuIsNotOffered) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    // Waits for a tile that needs no host, so that the absence of the menu is checked on a hub
    // that has drawn its tiles.
    ASSERT_TRUE(waitShown(QStringLiteral("hub-sales")));
    EXPECT_FALSE(state->openable().contains(QStringLiteral("hub-menu")));
    EXPECT_EQ(item(QStringLiteral("hub-menu")), nullptr);
}

// The devices screen offers the printers only while a print station runs above the hub; its row opens the
// printers page over that station.
struct StationCase {
    // Becomes the end of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    bool station;
};

// Takes everything from the hub's fixture and adds the parameter, which TEST_P needs.
class HubBelowAStation : public BusinessHubView, public ::testing::WithParamInterface<StationCase> {};

TEST_P(HubBelowAStation, TheDevicesScreenOffersThePrintersOnlyBelowAPrintStation) {
    signInAs(kOwner);
    overviews.answers[1] = overviewNamed("Olive");
    // Declared before the station, so it is destroyed after it: the folder is there for as long as
    // the station may use it.
    QTemporaryDir journal;
    PrintStationParts parts;
    parts.api = std::make_shared<UnlinkedPrintApi>();
    parts.journalFolder = journal.path();
    PrintStation station(prefs, std::move(parts));
    BusinessHubState* state = showHub(QStringLiteral("en"), Look{});
    ASSERT_TRUE(state);
    // Set after the hub has started, so the view must take up a station that arrives later.
    // Without one the property keeps its default.
    if (GetParam().station)
        harness->find(QStringLiteral("view"))
            ->setProperty("printStation", QVariant::fromValue<QObject*>(&station));
    ASSERT_TRUE(waitUntil([&] { return state->overviewLoaded(); }));
    state->open(QStringLiteral("hub-devices"));
    ASSERT_TRUE(waitShown(QStringLiteral("devices-page")));
    // One comparison covers both cases: the row must be shown with a station and absent without
    // one.
    EXPECT_EQ(shownItem(QStringLiteral("devices-printers")) != nullptr, GetParam().station);
    if (!GetParam().station)
        return;
    harness->click(shownItem(QStringLiteral("devices-printers")));
    ASSERT_TRUE(waitShown(QStringLiteral("printers-page")));
    EXPECT_NE(shownItem(QStringLiteral("printers-page"))->property("pageModel").value<QObject*>(), nullptr);
    // The page reads the station; it goes before the station does.
    harness->click(shownItem(QStringLiteral("hub-page-back")));
    // The station is a local and dies when this test returns, while the window belongs to the
    // fixture and lives longer. So the wait is for the page to be gone altogether.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("printers-page")) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Stations, HubBelowAStation,
                         ::testing::Values(StationCase{"WithAStation", true},
                                           StationCase{"WithoutOne", false}),
                         [](const ::testing::TestParamInfo<StationCase>& tested) {
                             // Gives the two runs readable names that end in WithAStation and
                             // WithoutOne instead of 0 and 1.
                             return tested.param.name;
                         });

} // namespace
} // namespace brenvik::hub_testing
