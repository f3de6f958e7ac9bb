/*
 * Drives the real websites screen in a QML harness, from the key or press down to the request that
 * the hosted engine receives. A test signs in, hosts the engine, builds a scope from it and shows
 * the screen; that order matters because the scope takes raw pointers to the session and the
 * engine model. The QML page host records titles, sections, properties and closing callbacks
 * instead of opening pages, and the tests read them back. Requests and their results arrive
 * asynchronously, so the checks wait for a condition before they read the screen.
 */
#include "brenvik_app/src/cloud/business/hub/google/tests/google_fixture.h"
#include "brenvik_app/src/cloud/business/hub/websites/websites_screen.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <QJSEngine>
#include <QJSValue>

#include <memory>

namespace brenvik::google_testing {
namespace {

using harlune::ui::testing::Look;

// The websites screen over the bakery's cloud session and a hosted engine, under a page host that notes
// what it opens.
class WebsitesView : public GoogleTest {
protected:
    // Taken down from the user to the used: the QML items read the model, and the model comes from
    // the remote engine. Left to C++, this class's own members would go before the inherited
    // harness, and live bindings could still point at them.
    ~WebsitesView() override {
        harness.reset();
        engine.reset();
        remote.reset();
    }

    // Has to run before scopeWith, which copies the model's pointer as it is at that moment. A
    // failed assertion ends only this helper, not the test that called it.
    void hostEngine() {
        remote = std::make_unique<testing::RemoteEngine>();
        engine = remote->makeModel();
        ASSERT_TRUE(testing::RemoteEngine::waitReady(*engine));
    }

    // `seen` is the workspace by which the screen judges the role, so a test can look through a
    // member's eyes while the session stays the owner's.
    HubScope scopeWith(std::optional<BusinessOverview> overview, std::shared_ptr<const Workspace> seen = {}) {
        HubScope scope;
        scope.session = session.get();
        scope.businessApi = RpcBusinessApi(engine.get());
        scope.overview = std::move(overview);
        scope.seenWorkspace = std::move(seen);
        return scope;
    }
    // The app's id 1 comes back in the owner's test as the builder's protected id and as the
    // visibility page's "siteId".
    static BusinessOverview withApp(bool website) {
        BusinessOverview overview;
        overview.app = 1;
        overview.name = QStringLiteral("Olivia's Bakery");
        overview.website = website;
        overview.websiteUrl = QStringLiteral("https://bakery.brenvik.example/");
        return overview;
    }

    // Loads the screen with its page host and visibility opener around it, then hands it the
    // scope. Returns null when the view can't be found, which the callers' ASSERT_TRUE catches.
    // The "openSection" function calls `closed` at once, and the tests that count closings depend
    // on that.
    QQuickItem* showScreen(const HubScope& scope, const QString& wording = QStringLiteral("en"),
                           Look look = {}, QSize size = {760, 1600}) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "  Item { id: host; objectName: \"host\"; visible: false\n"
                "    property var titles: []\n"
                "    property var sections: []\n"
                "    property var lastProperties: null\n"
                "    property var lastClosed: null\n"
                "    function openHubPage(title, body, properties, maxWidth, closed) {\n"
                "      titles = titles.concat([title]); lastProperties = properties; lastClosed = closed } "
                "}\n"
                "  Component { id: anyPage; Item {} }\n"
                "  HubVisibility { id: visibility; objectName: \"visibility\"; scope: shownView.scope; "
                "pages: host;\n"
                "    wording: \"%2\"; hostPages: ({\"visibility\": anyPage});\n"
                "    openSection: (id, closed) => { host.sections = host.sections.concat([id]); closed() } "
                "}\n"
                "  Component { id: builder; Item { objectName: \"builder\"; property var model: null;\n"
                "    property bool showHead: true; property bool allowDescribe: true; property var "
                "protectedIds: [] } }\n"
                "  Flickable { anchors.fill: parent; contentHeight: shownView.implicitHeight + 40\n"
                "    WebsitesScreen { id: shownView; objectName: \"view\"; x: 20; y: 20; width: parent.width "
                "- 40;\n"
                "      pages: host; wording: \"%2\"; visibility: visibility;\n"
                "      hostPages: ({\"design\": anyPage, \"texts\": anyPage, \"socialLinks\": anyPage,\n"
                "                   \"domains\": anyPage, \"address\": anyPage,\n"
                "                   \"builder\": builder}) } } }")
                .arg(size.height() - 40)
                .arg(wording);
        // With the default size %1 becomes 1560; %2 stands twice, and one arg() call fills both,
        // so the screen and the opener share a wording.
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        // The scope is a C++ value and can't be written into the QML text, so it is set after
        // loading. The opener follows through its binding to shownView.scope.
        if (view)
            view->setProperty("scope", QVariant::fromValue(scope));
        return view;
    }
    // The C++ object behind the view, for what the items don't show, such as busy(). Null when no
    // view is loaded.
    WebsitesScreen* screen() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("state").value<WebsitesScreen*>() : nullptr;
    }
    bool shownOne(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name) != nullptr;
    }
    // Titles of all pages opened since the screen was loaded, oldest first.
    QStringList openedTitles() { return harness->property(QStringLiteral("host"), "titles").toStringList(); }

    std::unique_ptr<testing::RemoteEngine> remote;
    std::unique_ptr<RemoteModel> engine;
};

TEST_F(WebsitesView, TurningTheWebsiteOnAsksFirstAndTurningItOffDoesNot) {
    enterAs(QStringLiteral("acct_owner"));
    hostEngine();
    ASSERT_TRUE(showScreen(scopeWith(withApp(false))));
    ASSERT_TRUE(waitShown(QStringLiteral("website-switch")));
    EXPECT_EQ(textOf(QStringLiteral("website-line")),
              QStringLiteral("Off: you’re on the Brenvik Food app only"));
    EXPECT_EQ(harlune::ui::testing::spokenNameOf(item(QStringLiteral("website-switch"))),
              QStringLiteral("Your website"));
    // The keyboard walk starts at the switch, so the three Tab presses must reach the rows after
    // it in their visible order.
    item(QStringLiteral("website-switch"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList order;
    for (int step = 0; step < 3; ++step) {
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
        QQuickItem* now = harness->window()->activeFocusItem();
        // Focus can land on an unnamed inner item, so the nearest named parent is noted; an empty
        // name is noted when there is none.
        while (now && now->objectName().isEmpty())
            now = now->parentItem();
        order << (now ? now->objectName() : QString());
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("websites-design"), QStringLiteral("websites-texts"),
                                  QStringLiteral("websites-social-links")}));

    // "Not now" sends nothing and the switch stays off.
    ASSERT_TRUE(press(QStringLiteral("website-switch")));
    ASSERT_TRUE(waitShown(QStringLiteral("website-on-yes")));
    ASSERT_TRUE(press(QStringLiteral("confirm-no")));
    ASSERT_TRUE(waitGone(QStringLiteral("website-on-yes")));
    // The absence of a request can't be waited for, so a short fixed pause gives a wrongly sent
    // one time to arrive before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.setWebsite")), 0);
    EXPECT_FALSE(item(QStringLiteral("website-switch"))->property("checked").toBool());

    ASSERT_TRUE(press(QStringLiteral("website-switch")));
    ASSERT_TRUE(press(QStringLiteral("website-on-yes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->sentCount(QStringLiteral("business.setWebsite")) == 1; },
                                10'000));
    EXPECT_EQ(remote->sent(QStringLiteral("business.setWebsite"))["n"], (Json{{"on", true}}));
    // Waits for both: the new value must be there and the sending over before the switch is
    // pressed again, or the second press could meet a busy screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen()->websiteOn() && !screen()->busy(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("website-line")), QStringLiteral("bakery.brenvik.example"));
    EXPECT_TRUE(item(QStringLiteral("website-switch"))->property("checked").toBool());

    ASSERT_TRUE(press(QStringLiteral("website-switch")));
    // The count runs over the whole test, so the request for turning off is the second one, at
    // index 1 below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->sentCount(QStringLiteral("business.setWebsite")) == 2; },
                                10'000));
    // The request went out with no press on a confirmation, and none is showing now either.
    EXPECT_FALSE(shownNow(QStringLiteral("website-on-yes")));
    EXPECT_EQ(remote->sent(QStringLiteral("business.setWebsite"), 1)["n"], (Json{{"on", false}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen()->websiteOn() && !screen()->busy(); }, 10'000));
}

TEST_F(WebsitesView, AFailedSwitchShowsTheErrorAndKeepsTheOldValue) {
    enterAs(QStringLiteral("acct_owner"));
    HubScope scope = scopeWith(withApp(true));
    // No engine link: the call is refused before anything is sent.
    scope.businessApi = RpcBusinessApi(nullptr);
    ASSERT_TRUE(showScreen(scope));
    ASSERT_TRUE(press(QStringLiteral("website-switch")));
    ASSERT_TRUE(waitSnack(QStringLiteral("The business isn’t connected.")));
    // The error may show before the sending has ended, so the old value is read only once the
    // screen is idle again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen()->busy(); }, 5000));
    EXPECT_TRUE(screen()->websiteOn());
    EXPECT_TRUE(item(QStringLiteral("website-switch"))->property("checked").toBool());
}

// Follows an owner through the rows, the danger zone and the visibility page's fixes. The later
// numbers build on the earlier steps: three pages are open before the first fix is tried.
TEST_F(WebsitesView, RowsFollowTheRoleAndOpenTheirPages) {
    enterAs(QStringLiteral("acct_owner"));
    hostEngine();
    ASSERT_TRUE(showScreen(scopeWith(withApp(true))));
    ASSERT_TRUE(waitShown(QStringLiteral("websites-design")));
    for (const char* row : {"websites-texts", "websites-social-links", "websites-visibility",
                            "websites-domains", "website-danger-zone", "websites-plan", "websites-free"})
        EXPECT_TRUE(shownNow(QLatin1String(row))) << row;
    EXPECT_FALSE(shownNow(QStringLiteral("websites-offer")));
    // The engine's builder page, without its heading or its "describe your own", guarding the website's app.
    QQuickItem* page = item(QStringLiteral("builder"));
    ASSERT_TRUE(page);
    // The test's builder component starts with both set to true, so false proves that the screen
    // passed its own values.
    EXPECT_FALSE(page->property("showHead").toBool());
    EXPECT_FALSE(page->property("allowDescribe").toBool());
    EXPECT_EQ(page->property("protectedIds").toList(), QVariantList{1});
    EXPECT_EQ(page->property("model").value<QObject*>(), engine.get());
    // The danger zone starts folded.
    EXPECT_FALSE(shownNow(QStringLiteral("website-address")));
    ASSERT_TRUE(press(QStringLiteral("website-danger-toggle")));
    ASSERT_TRUE(press(QStringLiteral("website-address")));
    ASSERT_TRUE(press(QStringLiteral("websites-design")));
    ASSERT_TRUE(press(QStringLiteral("websites-visibility")));
    EXPECT_EQ(openedTitles(), (QStringList{QStringLiteral("Change website address"), QStringLiteral("Design"),
                                           QStringLiteral("Website visibility")}));
    // The visibility page was opened last, so these are its properties and not those of the design
    // page.
    const QVariantMap given = harness->property(QStringLiteral("host"), "lastProperties").toMap();
    EXPECT_EQ(given.value(QStringLiteral("tenant")).toString(), kTenant);
    EXPECT_EQ(given.value(QStringLiteral("siteId")).toLongLong(), 1);
    // The visibility page's router: "google" to the guide, the menu, the reviews and anything else to the
    // hub's sections; a fix with no page of its own here is closed at once.
    QJSValue open = given.value(QStringLiteral("open")).value<QJSValue>();
    ASSERT_TRUE(open.isCallable());
    QJSEngine& js = harness->engine();
    // Must exist before the callback runs: adding to an undeclared global throws in JavaScript.
    js.globalObject().setProperty(QStringLiteral("closedCount"), 0);
    const QJSValue closed = js.evaluate(QStringLiteral("(function () { closedCount += 1 })"));
    // "menu", "reviews" and "elsewhere" go through openSection, which closes each at once, and
    // "details" is closed without opening anything: 3 + 1 = 4 closings. "google" opens a page, so
    // its closing is still to come.
    for (const char* fix : {"google", "menu", "reviews", "details", "elsewhere"})
        open.call({QJSValue(QLatin1String(fix)), closed});
    // Skips the three pages opened by hand above, leaving what the fixes opened.
    EXPECT_EQ(openedTitles().mid(3), QStringList{QStringLiteral("Show on Google Maps")});
    EXPECT_EQ(harness->property(QStringLiteral("host"), "sections").toStringList(),
              (QStringList{QStringLiteral("hub-menu"), QStringLiteral("hub-reviews"),
                           QStringLiteral("hub-websites")}));
    EXPECT_EQ(js.globalObject().property(QStringLiteral("closedCount")).toInt(), 4);
    // The guide's page hands its closing on.
    harness->property(QStringLiteral("host"), "lastClosed").value<QJSValue>().call();
    // Closing the guide's page runs the same callback, which takes the count from 4 to 5.
    EXPECT_EQ(js.globalObject().property(QStringLiteral("closedCount")).toInt(), 5);
    EXPECT_TRUE(shownNow(QStringLiteral("google-maps-guide")));
    savePicture(QStringLiteral("websites_owner_light"));
}

TEST_F(WebsitesView, AWebsiteManagerSeesOnlyTheRowsOfTheirPermission) {
    enterAs(QStringLiteral("acct_owner"));
    hostEngine();
    // A copy, so that changing the role and permissions leaves the session's own workspace as it
    // was.
    auto manager = std::make_shared<Workspace>(*session->workspace());
    manager->role = QStringLiteral("member");
    manager->permissions = QSet<QString>{QStringLiteral("website_manage")};
    ASSERT_TRUE(showScreen(scopeWith(withApp(true), manager)));
    ASSERT_TRUE(waitShown(QStringLiteral("websites-texts")));
    for (const char* row : {"websites-social-links", "websites-domains"})
        EXPECT_TRUE(shownNow(QLatin1String(row))) << row;
    // These need more than "website_manage"; the rows are checked after one that does show, so
    // they aren't absent merely because the screen is still loading.
    for (const char* row : {"websites-design", "websites-visibility", "website-danger-zone"})
        EXPECT_FALSE(shownNow(QLatin1String(row))) << row;
}

// A missing overview must hide whole blocks, not leave empty ones, while the parts that don't
// depend on it stay.
TEST_F(WebsitesView, WithoutAnOverviewOnlyTheNotesThePlanAndTheGuideShow) {
    enterAs(QStringLiteral("acct_owner"));
    hostEngine();
    ASSERT_TRUE(showScreen(scopeWith(std::nullopt)));
    ASSERT_TRUE(waitShown(QStringLiteral("websites-plan")));
    EXPECT_TRUE(shownNow(QStringLiteral("websites-free")));
    EXPECT_TRUE(shownNow(QStringLiteral("google-maps-guide")));
    for (const char* row :
         {"hub-website", "websites-rows-first", "websites-rows-second", "website-danger-zone"})
        EXPECT_FALSE(shownNow(QLatin1String(row))) << row;
    // Only checked for having some text; the exact sentences are compared in the tests of the
    // words.
    EXPECT_FALSE(textOf(QStringLiteral("websites-limit")).isEmpty());
}

// Loads the screen anew for each look over the same session and engine, and saves one picture per
// look under the look's name.
TEST_F(WebsitesView, PicturesInEveryLook) {
    enterAs(QStringLiteral("acct_owner"));
    hostEngine();
    const struct {
        const char* name;
        const char* wording;
        // The first flag is the dark look and the second the right-to-left one, as the names of
        // the rows below show.
        Look look;
    } looks[] = {
        {"light", "en", {}},
        {"dark", "en", {true, false}},
        {"fa_rtl", "faDigits", {false, true}},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(showScreen(scopeWith(withApp(true)), QLatin1String(one.wording), one.look));
        ASSERT_TRUE(waitShown(QStringLiteral("websites-design")));
        // Waited for separately, so that the picture isn't taken before the Google part is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("google-connect")); }, 10'000));
        // A translated title proves that the wording reached the rows and that the picture isn't a
        // mirrored English screen.
        if (QLatin1String(one.wording) != QLatin1String("en")) {
            EXPECT_EQ(item(QStringLiteral("websites-design"))->property("title").toString(),
                      QStringLiteral("طراحی"));
        }
        savePicture(QStringLiteral("websites_") + QLatin1String(one.name));
    }
}

} // namespace
} // namespace brenvik::google_testing
