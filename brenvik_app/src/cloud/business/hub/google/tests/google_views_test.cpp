/*
 * Drives the guide for putting a business on Google Maps through its real QML view and checks what
 * is shown, spoken, copied and sent. Each test signs in first and then calls showGuide, which
 * hands the view the session it finds at that moment. Profile or listing answers are laid before
 * the guide is shown. From there a test waits for controls by object name, presses them, and
 * compares the state object, the page host and the recorded requests. Counting requests shows that
 * a question on screen or a blank field has sent nothing yet.
 */
#include "brenvik_app/src/cloud/business/hub/google/tests/google_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace brenvik::google_testing {
namespace {

using harlune::ui::testing::Look;

// The helpers look the view, its state and its controls up again on each call instead of keeping
// pointers, so a test can call showGuide several times and still reach what is on screen now.
class GoogleViews : public GoogleTest {
protected:
    // The guide under a page host that makes each opened page over the guide, handing it the host as its
    // page frame; closing it takes it away.
    QQuickItem* showGuide(const QString& wording = QStringLiteral("en"), Look look = {},
                          QSize size = {720, 1100}, const QString& address = {},
                          const QString& bindings = {}) {
        // The first arg() fills %1 with a number: the default height of 1100 gives 1060. The
        // second one replaces %2, %3 and %4 in a single pass, so a percent sign inside one of the
        // texts is not taken for a placeholder. The wording and the address land inside QML quotes
        // and must hold no quote or backslash; the bindings are pasted in as plain QML. The
        // guide's frame is hidden while the host has a page, so the guide's controls do not count
        // as shown until that page is closed.
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "  Item { id: host; objectName: \"host\"; visible: false\n"
                "    property var titles: []\n"
                "    property var page: null\n"
                "    property int orderingOpened: 0\n"
                "    function openHubPage(title, body, properties, maxWidth, closed) {\n"
                "      titles = titles.concat([title]);\n"
                "      page = body.createObject(pageArea, Object.assign({\"hubPage\": host}, properties)) }\n"
                "    function close() { if (page) page.destroy(); page = null } }\n"
                "  Flickable { anchors.fill: parent; visible: host.page === null; contentHeight: "
                "shownView.implicitHeight + 40\n"
                "    GoogleMapsGuide { id: shownView; objectName: \"view\"; x: 20; y: 20; width: "
                "parent.width - 40;\n"
                "      pages: host; wording: \"%2\"; tenant: \"biz_bakery\"; websiteAddress: \"%3\";\n"
                "      turnOnOrdering: function() { host.orderingOpened += 1 }; %4 } }\n"
                "  Flickable { anchors.fill: parent; visible: host.page !== null;\n"
                "    contentHeight: host.page ? host.page.implicitHeight + 40 : 0\n"
                "    Item { id: pageArea; x: 20; y: 20; width: parent.width - 40; height: "
                "childrenRect.height\n"
                "      Binding { target: host.page; property: \"width\"; value: pageArea.width; when: "
                "host.page !== null } } } }")
                .arg(size.height() - 40)
                .arg(wording, address, bindings);
        // ASSERT macros cannot be used in a function that returns a value, so a failed load is
        // recorded here together with the QML errors, and the callers stop on a null view
        // themselves.
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("view"));
        // The session is a C++ object that the QML text cannot spell out, so the guide is first
        // made without one and gets it here. It is passed as a plain QObject pointer.
        if (view && session)
            view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return view;
    }
    // Null without a loaded view or when the property holds another type, which is why the wait
    // helpers test it before they use it.
    GoogleMapsGuide* state() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("state").value<GoogleMapsGuide*>() : nullptr;
    }
    // The event loop runs while this waits, so cloud answers can arrive, and the state is looked
    // up again at each check. False after ten seconds.
    bool waitMode(const char* mode) {
        return QTest::qWaitFor([&] { return state() && state()->mode() == QLatin1String(mode); }, 10'000);
    }
    // A state that is not busy at the first check ends the wait at once. It shows that work has
    // finished only if the busy flag was already up when the wait began.
    bool waitIdle() {
        return QTest::qWaitFor([&] { return state() && !state()->busy(); }, 10'000);
    }
    // Focus often sits on an unnamed item inside a control, so this climbs to the nearest ancestor
    // with an object name. Empty when nothing has focus or no ancestor has a name.
    QString focused() {
        QQuickItem* now = harness->window()->activeFocusItem();
        while (now && now->objectName().isEmpty())
            now = now->parentItem();
        return now ? now->objectName() : QString();
    }
    // Gives one name more than the steps, as the starting control comes first: three steps from
    // google-connect give four names. The first control must already exist, so wait for it before
    // calling this.
    QStringList tabOrder(const QString& first, int steps) {
        item(first)->forceActiveFocus(Qt::TabFocusReason);
        QStringList order{focused()};
        for (int step = 0; step < steps; ++step) {
            harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
            order << focused();
        }
        return order;
    }
    // The name a screen reader would announce, which can differ from the text drawn. A control
    // that is not found gives an empty text, so the comparison fails instead of the test crashing.
    QString spoken(const QString& name) {
        QQuickItem* found = item(name);
        return found ? harlune::ui::testing::spokenNameOf(found) : QString();
    }
    // Several controls share a name, one shown at a time (the disconnect button of each state).
    QQuickItem* item(const QString& name) {
        // The shown control wins over others of the same name. The fallback can return one that is
        // not on screen, so a result from here is no proof of visibility; shownNow is the check
        // for that.
        QQuickItem* shownOne = harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
        return shownOne ? shownOne : AccountViewTest::item(name);
    }
    // Looks once, without waiting. Right after a press, a control may just not have appeared or
    // gone yet, so a change that takes time needs waitShown or a wait around this.
    bool shownNow(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name) != nullptr;
    }
    bool waitShown(const QString& name) {
        return QTest::qWaitFor([&] { return shownNow(name); }, 5000);
    }
    bool press(const QString& name) {
        if (!waitShown(name))
            return false;
        // Drawing a frame first settles the layout. A control that has only just appeared could
        // otherwise be clicked where it stood before it was placed.
        harness->grab();
        harlune::ui::testing::clickItem(harness->window(), item(name));
        return true;
    }
    // True for a disabled connection as well, since it asks whether the profile has been loaded
    // and not what is in it.
    bool waitProfile() {
        return QTest::qWaitFor([&] { return state() && state()->profileLoaded(); }, 10'000);
    }
    // The host's close() sets its page to null at once, while destroy() frees the object later.
    // This therefore turns false as soon as the page is closed, with no further pass of the event
    // loop.
    bool pageOpen() { return harness->property(QStringLiteral("host"), "page").value<QObject*>() != nullptr; }
};

TEST_F(GoogleViews, WithoutAnEnabledConnectionTheManualGuideOffersTheOrderLink) {
    enterAs(QStringLiteral("acct_owner"));
    layProfile(Json{{"enabled", false}});
    ASSERT_TRUE(showGuide());
    // The checks below that a control is absent mean something only after the profile has arrived;
    // before that, the connect button could be missing simply because nothing was loaded.
    ASSERT_TRUE(waitProfile());
    ASSERT_TRUE(waitShown(QStringLiteral("google-manual-text")));
    EXPECT_EQ(textOf(QStringLiteral("google-order-link")), QStringLiteral("food.brenvik.example/o/bakery"));
    EXPECT_EQ(
        textOf(QStringLiteral("google-manual-steps")),
        QStringLiteral("1. Open your Google Business Profile.\n2. Choose Edit profile.\n3. Paste this into "
                       "Order online / Menu link."));
    EXPECT_FALSE(shownNow(QStringLiteral("google-connect")));
    // A profile was loaded: the review link can be set even here.
    EXPECT_TRUE(shownNow(QStringLiteral("google-review-link-save")));
    // The link on screen is shortened for reading, but the copied one must work when pasted: it
    // carries the scheme and the ch=google channel.
    ASSERT_TRUE(press(QStringLiteral("google-order-copy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://food.brenvik.example/o/bakery?ch=google"));
    ASSERT_TRUE(press(QStringLiteral("google-profile-start")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://www.google.com/business/")));
    // With the connection disabled, the guide must not ask for listings at all.
    EXPECT_EQ(count("GET", QStringLiteral("/listings")), 0);
    savePicture(QStringLiteral("google_manual_light"));
}

TEST_F(GoogleViews, ConnectsChoosesTheListingAndPublishesAfterTheQuestion) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showGuide());
    ASSERT_TRUE(waitShown(QStringLiteral("google-connect")));
    EXPECT_EQ(textOf(QStringLiteral("google-connect")), QStringLiteral("Connect Google"));
    // The start plus three Tab presses gives these four names, so a focusable control added in
    // between changes the result.
    EXPECT_EQ(
        tabOrder(QStringLiteral("google-connect"), 3),
        (QStringList{QStringLiteral("google-connect"), QStringLiteral("google-manager-connect"),
                     QStringLiteral("google-profile-start"), QStringLiteral("google-review-link-save")}));
    savePicture(QStringLiteral("google_connect_light"));

    ASSERT_TRUE(press(QStringLiteral("google-connect")));
    // The address to open comes with the cloud's answer, so the list of opened addresses is read
    // only after the state is idle.
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(opened.size(), 1);
    // Visiting the captured address plays the user's part in the browser, so the cloud side of the
    // connection is finished before the app comes back.
    EXPECT_EQ(visit(opened.front()), 200);
    // No real window switch happens in a test, so both signals are sent by hand: away to the
    // browser, then back. The listings must then appear without another press.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitShown(QStringLiteral("google-listing-locations/102")));
    EXPECT_TRUE(shownNow(QStringLiteral("google-disconnect")));
    ASSERT_TRUE(press(QStringLiteral("google-listing-locations/101")));
    ASSERT_TRUE(waitMode("chosen"));
    ASSERT_TRUE(waitShown(QStringLiteral("google-status")));
    EXPECT_EQ(spoken(QStringLiteral("google-status")),
              QStringLiteral("“Olivia's Bakery”: Ready to put on Google."));
    EXPECT_EQ(spoken(QStringLiteral("google-website")), QStringLiteral("Website address"));
    EXPECT_EQ(spoken(QStringLiteral("google-ordering")), QStringLiteral("Ordering links"));
    // Seen here first, so that its disappearance after the switch below is a real change and not a
    // control that was missing all along.
    EXPECT_TRUE(shownNow(QStringLiteral("google-website-site")));
    EXPECT_EQ(textOf(QStringLiteral("google-ordering-text")),
              QStringLiteral("Customers can order from your Google listing: order online, collection."));
    EXPECT_FALSE(shownNow(QStringLiteral("google-turn-on-ordering")));

    // Turning the website off hides its choices and locks the ordering on.
    ASSERT_TRUE(press(QStringLiteral("google-website")));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("google-website-site")); }, 5000));
    EXPECT_FALSE(item(QStringLiteral("google-ordering"))->isEnabled());
    // The switch is saved by its own PUT as soon as it is pressed; it does not wait for the
    // publish button.
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/listing"))["website"], false);

    ASSERT_TRUE(press(QStringLiteral("google-publish")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-publish-yes")));
    // Counted while the question is on screen: the first press has sent nothing, and only the
    // confirming press below leads to the POST.
    EXPECT_EQ(count("POST", QStringLiteral("/publish")), 0);
    ASSERT_TRUE(press(QStringLiteral("google-publish-yes")));
    ASSERT_TRUE(waitCount("POST", QStringLiteral("/publish"), 1));
    // A counted request does not mean its answer has been taken in, so this waits for the button's
    // new text before the status is read.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return textOf(QStringLiteral("google-publish")) == u"Update now"; }, 5000));
    EXPECT_EQ(spoken(QStringLiteral("google-status")),
              QStringLiteral("“Olivia's Bakery”: On Google Maps and kept up to date."));
    EXPECT_TRUE(shownNow(QStringLiteral("google-disconnect")));
}

TEST_F(GoogleViews, TheManagerGuideSendsTheInvitationReportAndTheGuideWaits) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showGuide());
    ASSERT_TRUE(waitShown(QStringLiteral("google-manager-connect")));
    ASSERT_TRUE(press(QStringLiteral("google-manager-connect")));
    ASSERT_TRUE(pageOpen());
    EXPECT_EQ(harness->property(QStringLiteral("host"), "titles").toStringList(),
              QStringList{QStringLiteral("Add Brenvik as manager")});
    ASSERT_TRUE(waitShown(QStringLiteral("google-manager-step-4")));
    EXPECT_EQ(textOf(QStringLiteral("google-manager-heading-2")),
              QStringLiteral("2. Business Profile settings"));
    EXPECT_EQ(textOf(QStringLiteral("google-manager-text-4")),
              QStringLiteral(
                  "Enter maps-manager@brenvik.example. Choose Manager, then Invite. Keep your own account as "
                  "owner."));
    EXPECT_EQ(textOf(QStringLiteral("google-manager-email")), QStringLiteral("maps-manager@brenvik.example"));
    EXPECT_TRUE(shownNow(QStringLiteral("google-manager-video")));
    // Focus starts on the copy button, so two Tab presses cover the video link and the button that
    // reports the invitation.
    EXPECT_EQ(tabOrder(QStringLiteral("google-manager-copy"), 2),
              (QStringList{QStringLiteral("google-manager-copy"), QStringLiteral("google-manager-video"),
                           QStringLiteral("google-manager-invited")}));
    EXPECT_EQ(spoken(QStringLiteral("google-manager-invited")), QStringLiteral("I’ve sent the invitation"));
    ASSERT_TRUE(press(QStringLiteral("google-manager-copy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("maps-manager@brenvik.example"));
    savePicture(QStringLiteral("google_manager_guide_light"));
    // Opening the page and copying the address report nothing. The POST belongs to the button
    // pressed next.
    EXPECT_EQ(count("POST", QStringLiteral("/manager")), 0);

    ASSERT_TRUE(press(QStringLiteral("google-manager-invited")));
    // Checked with no wait in between: the page closes with the press. It has to, because the
    // guide's own frame, with the waiting text, stays hidden while a page is open.
    EXPECT_FALSE(pageOpen());
    ASSERT_TRUE(waitShown(QStringLiteral("google-manager-waiting")));
    EXPECT_EQ(count("POST", QStringLiteral("/manager")), 1);
    EXPECT_EQ(textOf(QStringLiteral("google-manager-waiting")),
              QStringLiteral("Waiting for your Google invitation. Brenvik checks it automatically."));
    EXPECT_TRUE(shownNow(QStringLiteral("google-check")));
    EXPECT_TRUE(shownNow(QStringLiteral("google-disconnect")));
    EXPECT_FALSE(shownNow(QStringLiteral("google-connect")));
    // While the invitation is outstanding the state keeps asking by itself, so the check button is
    // an extra and not the only way forward.
    EXPECT_TRUE(state()->polling());
    savePicture(QStringLiteral("google_waiting_light"));
}

TEST_F(GoogleViews, TheVideoButtonNeedsAnHttpsLink) {
    enterAs(QStringLiteral("acct_owner"));
    // Among these are a plain http address, a script address, and an https address with no host,
    // which shows that testing for the https prefix alone would not be enough. Each round lays its
    // link and loads a fresh guide.
    for (const char* link : {"http://video.brenvik.example/x", "", "javascript:alert(1)", "https://"}) {
        SCOPED_TRACE(link);
        layProfile(Json{{"manager_video_url", link}});
        ASSERT_TRUE(showGuide());
        ASSERT_TRUE(waitShown(QStringLiteral("google-manager-connect")));
        ASSERT_TRUE(press(QStringLiteral("google-manager-connect")));
        // This button is on the same page, so waiting for it first makes sure that the missing
        // video button is not just a page still being made.
        ASSERT_TRUE(waitShown(QStringLiteral("google-manager-invited")));
        EXPECT_FALSE(shownNow(QStringLiteral("google-manager-video")));
    }
}

TEST_F(GoogleViews, ABlankReviewLinkSendsNothingAndALinkIsSentTrimmed) {
    enterAs(QStringLiteral("acct_owner"));
    ASSERT_TRUE(showGuide());
    ASSERT_TRUE(waitShown(QStringLiteral("google-review-link-save")));
    ASSERT_TRUE(press(QStringLiteral("google-review-link-save")));
    type(QStringLiteral("google-review-link-field"), QStringLiteral("    "));
    ASSERT_TRUE(press(QStringLiteral("google-review-link-send")));
    // The field closes after blank input just as after a real link, so its closing does not tell
    // whether anything was sent.
    ASSERT_TRUE(waitGone(QStringLiteral("google-review-link-field")));
    // The pause gives a request sent by mistake time to be recorded. Without it, the count of zero
    // could pass too early.
    QTest::qWait(100);
    EXPECT_EQ(count("PUT", QStringLiteral("/review-link")), 0);

    ASSERT_TRUE(press(QStringLiteral("google-review-link-save")));
    type(QStringLiteral("google-review-link-field"), QStringLiteral("  https://maps.app.goo.gl/abc "));
    ASSERT_TRUE(press(QStringLiteral("google-review-link-send")));
    ASSERT_TRUE(waitCount("PUT", QStringLiteral("/review-link"), 1));
    // The whole body is compared, so besides the trimmed link no further field may be sent.
    EXPECT_EQ(lastBody("PUT", QStringLiteral("/review-link")),
              (Json{{"link", "https://maps.app.goo.gl/abc"}}));
}

TEST_F(GoogleViews, DisconnectingAsksFirstAndAFailedPublishShowsTheCloudsMessage) {
    enterAs(QStringLiteral("acct_owner"));
    layChosen();
    ASSERT_TRUE(showGuide());
    ASSERT_TRUE(waitShown(QStringLiteral("google-publish")));
    // One POST to the publish path is answered with a 409 and a message. With a count of 1 the
    // fault is used up by that request, so the steps after it meet the normal cloud again.
    platform::testing::CloudStandin::Fault refusal;
    refusal.method = "POST";
    refusal.path = kBase + QStringLiteral("/publish");
    refusal.kind = platform::testing::CloudStandin::FaultKind::answer;
    refusal.status = 409;
    refusal.body = R"({"error": {"code": "google_busy", "message": "Google is busy right now."}})";
    refusal.count = 1;
    cloud->fault(refusal);
    ASSERT_TRUE(press(QStringLiteral("google-publish")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-publish-yes")));
    ASSERT_TRUE(press(QStringLiteral("google-publish-yes")));
    // The message from the answer's error object appears word for word, not a general failure
    // text.
    ASSERT_TRUE(waitSnack(QStringLiteral("Google is busy right now.")));
    ASSERT_TRUE(waitIdle());
    // The refusal must leave things as they were: both switches stay on, and the button still
    // offers the first publishing instead of an update.
    EXPECT_TRUE(state()->websiteOn());
    EXPECT_TRUE(state()->orderingOn());
    EXPECT_EQ(textOf(QStringLiteral("google-publish")), QStringLiteral("Put it on Google"));

    ASSERT_TRUE(press(QStringLiteral("google-disconnect")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-disconnect-yes")));
    // The first press has only opened the question; the DELETE follows the confirming press.
    EXPECT_EQ(count("DELETE", {}), 0);
    ASSERT_TRUE(press(QStringLiteral("google-disconnect-yes")));
    ASSERT_TRUE(waitCount("DELETE", {}, 1));
    ASSERT_TRUE(waitShown(QStringLiteral("google-connect")));
}

TEST_F(GoogleViews, WithoutAnOrderingLinkTheGuideOffersOrderingAndTheHoursPanelCanWarn) {
    enterAs(QStringLiteral("acct_owner"));
    // The preview is laid empty, so there is no ordering link to publish, although the status says
    // the listing is up to date.
    layChosen(true, true,
              Json{{"status", "up_to_date"}, {"preview", Json::object()}, {"hours_sync_enabled", true}});
    // The host's hours panel reports a conflict as soon as it is made.
    ASSERT_TRUE(showGuide(QStringLiteral("en"), {}, {720, 1100}, {},
                          QStringLiteral("hoursPanel: Component { Item { property var report: null;\n"
                                         "  onReportChanged: if (report) report(\"conflict\") } }")));
    ASSERT_TRUE(waitShown(QStringLiteral("google-turn-on-ordering")));
    // The ordering switch reads off and is locked, and the website switch is locked too. This
    // mirrors the connecting test, where turning the website off locks ordering.
    EXPECT_FALSE(item(QStringLiteral("google-ordering"))->property("checked").toBool());
    EXPECT_FALSE(item(QStringLiteral("google-ordering"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("google-website"))->isEnabled());
    ASSERT_TRUE(press(QStringLiteral("google-turn-on-ordering")));
    // The guide does not turn ordering on itself. It calls the function it was given, which in
    // this scene just counts the calls.
    EXPECT_EQ(harness->property(QStringLiteral("host"), "orderingOpened").toInt(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state()->hoursStatus() == u"conflict"; }, 5000));
    EXPECT_EQ(spoken(QStringLiteral("google-status")),
              QStringLiteral("“Olivia's Bakery”: On Google Maps · opening hours need your check"));
    // The status text carries bold markup while the spoken name above has none, so a screen reader
    // does not read out tags.
    EXPECT_TRUE(
        item(QStringLiteral("google-status"))->property("text").toString().contains(QStringLiteral("<b>")));
}

TEST_F(GoogleViews, PicturesInEveryLook) {
    enterAs(QStringLiteral("acct_owner"));
    layChosen(true, true, Json{{"status", "up_to_date"}});
    // The first Look flag is set for the dark entry and the second for the right-to-left one. Each
    // name also ends the picture's file name, as in google_listing_dark.
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } looks[] = {
        {"light", "en", {}},
        {"dark", "en", {true, false}},
        {"fa_rtl", "faDigits", {false, true}},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(showGuide(QLatin1String(one.wording), one.look));
        ASSERT_TRUE(waitShown(QStringLiteral("google-analysis")));
        if (QLatin1String(one.wording) == QLatin1String("faDigits")) {
            EXPECT_EQ(textOf(QStringLiteral("google-title")),
                      QStringLiteral("نمایش در نقشه‌های گوگل"));
        }
        savePicture(QStringLiteral("google_listing_") + QLatin1String(one.name));
        ASSERT_TRUE(press(QStringLiteral("google-change")));
        ASSERT_TRUE(waitShown(QStringLiteral("google-listing-locations/101")));
        savePicture(QStringLiteral("google_choose_") + QLatin1String(one.name));
        // The change button has moved this round away from its chosen listing, so the answer is
        // laid again for the next look to start from the same place.
        layChosen(true, true, Json{{"status", "up_to_date"}});
    }
    // The second round shows the manual guide. The new profile applies to the guides loaded from
    // here on.
    layProfile(Json{{"enabled", false}});
    for (const auto& one : looks) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(showGuide(QLatin1String(one.wording), one.look));
        ASSERT_TRUE(waitProfile());
        ASSERT_TRUE(waitShown(QStringLiteral("google-manual-text")));
        savePicture(QStringLiteral("google_manual_") + QLatin1String(one.name));
    }
}

TEST_F(GoogleViews, TheManagerGuideInPersianKeepsTheAddressLatin) {
    enterAs(QStringLiteral("acct_owner"));
    // The invitation test already saves the light picture of this page, so two looks remain.
    for (const auto& [name, look] :
         {std::pair{"dark", Look{true, false}}, std::pair{"fa_rtl", Look{false, true}}}) {
        SCOPED_TRACE(name);
        const QString wording =
            QLatin1String(name) == QLatin1String("dark") ? QStringLiteral("en") : QStringLiteral("faDigits");
        ASSERT_TRUE(showGuide(wording, look));
        ASSERT_TRUE(waitShown(QStringLiteral("google-manager-connect")));
        ASSERT_TRUE(press(QStringLiteral("google-manager-connect")));
        ASSERT_TRUE(waitShown(QStringLiteral("google-manager-step-4")));
        if (wording != u"en") {
            // U+2066 and U+2069 are Unicode's left-to-right isolate and its end mark. They keep
            // the Latin address in its own reading order inside a right-to-left sentence, so the
            // comparison must include them.
            EXPECT_TRUE(textOf(QStringLiteral("google-manager-text-4"))
                            .startsWith(QChar(0x2066) + QStringLiteral("maps-manager@brenvik.example") +
                                        QChar(0x2069)));
            EXPECT_EQ(textOf(QStringLiteral("google-manager-invited")),
                      QStringLiteral("دعوت‌نامه را فرستادم"));
        }
        savePicture(QStringLiteral("google_manager_guide_") + QLatin1String(name));
    }
}

} // namespace
} // namespace brenvik::google_testing
