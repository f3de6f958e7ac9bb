// The new-order alerts page over a real cloud session on the stand-in: what it reads, who edits, what Save
// sends, and how failed reads and saves show.

#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_page.h"
#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_tile.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// The same id is part of the path below and the two have to change together: the tests sign in to
// this tenant and find its requests by that path.
const QString kAlertsTenant = QStringLiteral("biz_bakery");
const QString kAlertsOfBakery = QStringLiteral("/api/t/biz_bakery/order-alerts");

// Tests set up faults or service facts first, then call showPage, act through the view or the
// page's state, and compare both with the requests the service recorded. The session and the cloud
// come from the base fixture, and the view is owned here.
class OrderAlertsPageTest : public session_testing::SessionTest {
protected:
    // The page holds a plain pointer to the session, so the view goes while the session still
    // exists.
    void TearDown() override { harness.reset(); }

    // The page inside a snack messenger, handed the session of `account` in the bakery; waits for the read.
    OrderAlertsPageState* showPage(const QString& account, const QString& wording = QStringLiteral("en"),
                                   Look look = {}) {
        // The old view goes before the sign-out, because its page still points to the session that
        // is about to be reset.
        harness.reset();
        // Another account of the same test signs out first, as it would on the device.
        if (session) {
            // Waits for the sign-out to finish before the session object is destroyed.
            runTask(session->signOut());
            session.reset();
        }
        signInToWorkspace(account, kAlertsTenant);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // The messenger around the page is where its short notices appear, so tests read "Saved."
        // from "snacks" and not from the page.
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: 1120\n"
                                            "  OrderAlertsPage { objectName: \"page\"; anchors.fill: parent; "
                                            "wording: \"%1\" } }")
                                 .arg(wording);
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. Callers stop on a null state instead.
        EXPECT_TRUE(harness->load(body, {760, 1160}, look)) << harness->errors().toStdString();
        QQuickItem* page = harness->find(QStringLiteral("page"));
        if (!page)
            return nullptr;
        // The pointer comes from the page just loaded, so a test that calls showPage again must
        // use the new result and not keep the earlier one.
        auto* state = page->property("state").value<OrderAlertsPageState*>();
        // Handing over the session starts the read, so any fault meant for that read has to be in
        // place before showPage is called.
        page->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        if (state) {
            EXPECT_TRUE(settled(*state));
        }
        return state;
    }
    // Until the read or save under way has answered.
    bool settled(OrderAlertsPageState& state) {
        // A failed read or save ends the wait too, so true means idle and not success; tests check
        // loaded() or error() afterwards.
        const bool done = waitOn(state, [&] { return !state.loading() && !state.saving(); });
        harness->grab();
        return done;
    }
    // The helper is called by its full name because this member has the same one and would be
    // found first.
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    bool press(const QString& name) { return harlune::ui::testing::press(*harness, name); }
    QVariant propertyOf(const QString& name, const char* property) {
        return harness->property(name, property);
    }
    void savePicture(const QString& name) {
        // The folder is made first because saving an image does not create it. The pictures are
        // for looking at: the test checks that they are written, not what they show.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }
    // Asks the service directly and bypasses the page's state, so it tells what was stored and not
    // what the page believes. It is a read of its own, so a test that counts reads should not call
    // it before counting.
    OrderAlerts serviceAlerts() {
        return runTask(orderAlerts(session->api(), kAlertsTenant), std::chrono::seconds(20));
    }

    std::unique_ptr<ViewHarness> harness;
};

TEST_F(OrderAlertsPageTest, AnOwnerEditsTheDetailedFormAndSaveSendsTheWholeRecord) {
    OrderAlertsPageState* state = showPage(standin_client::ownerId);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->loaded()) << state->error().toStdString();
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-title"), "text"), QStringLiteral("New-order alerts"));
    for (const char* key :
         {"alerts-ring", "alerts-time-to-answer", "booking-approval", "alerts-remind", "alerts-call",
          "alerts-call-minutes", "alerts-number-0", "alerts-number-1", "alerts-number-2", "alerts-save"})
        EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
    // The approval time is among the hidden items because approval starts switched off in this
    // record.
    for (const char* key : {"alerts-loading", "alerts-read-only", "booking-approval-minutes",
                            "alerts-load-error", "alerts-save-error"})
        EXPECT_FALSE(shown(QString::fromLatin1(key))) << key;
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-remind"), "displayText"), QStringLiteral("1 min"));

    // Approval on brings its time; the choices and the number change the page's record only.
    ASSERT_TRUE(press(QStringLiteral("booking-approval-switch")));
    // The time field appears as a result of the press, so the test waits for it instead of looking
    // at once. The record's 1440 minutes read as 24 hours.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("booking-approval-minutes")));
    EXPECT_EQ(propertyOf(QStringLiteral("booking-approval-minutes"), "displayText"),
              QStringLiteral("24 hours"));
    // Sets the choice through the form's state and not the drop-down; the displayed "1.5 min"
    // below then shows that the view follows the state.
    state->form()->setRemind(90);
    QQuickItem* number = harlune::ui::testing::shown(*harness, QStringLiteral("alerts-number-1"));
    ASSERT_TRUE(number);
    // The outer spaces are deliberate: the page's record keeps them as typed, and they must be
    // gone from what Save sends.
    harlune::ui::testing::typeInto(harness->window(), number, QStringLiteral(" 07700 900123 "));
    harness->grab();
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-remind"), "displayText"), QStringLiteral("1.5 min"));
    ASSERT_TRUE(state->alerts());
    // Typing into the second field fills the list up to three entries, with empty ones on either
    // side.
    EXPECT_EQ(state->alerts()->numbers,
              (QStringList{QString(), QStringLiteral(" 07700 900123 "), QString()}));
    // Three edits have been made by now, and none of them may send anything before Save is
    // pressed.
    EXPECT_TRUE(recorded("PUT", kAlertsOfBakery).empty());
    savePicture(QStringLiteral("order-alerts-page-light"));

    ASSERT_TRUE(press(QStringLiteral("alerts-save")));
    ASSERT_TRUE(settled(*state));
    const std::vector<Json> saves = recorded("PUT", kAlertsOfBakery);
    ASSERT_EQ(saves.size(), 1u);
    // Comparing the dumped text also pins the order of the fields. The three number slots shrink
    // to the one that is filled, without its outer spaces, and accept_minutes goes along as null
    // although this test does not edit it.
    EXPECT_EQ(saves[0]["body"].dump(),
              R"({"ring":true,"booking_requires_approval":true,"booking_approval_minutes":1440,)"
              R"("accept_minutes":null,"remind_after_seconds":90,"phone_call":true,"call_after_minutes":2,)"
              R"("numbers":["07700 900123"]})");
    EXPECT_EQ(propertyOf(QStringLiteral("snacks"), "text"), QStringLiteral("Saved."));
    // The page shows what the service answered.
    EXPECT_EQ(state->alerts()->numbers, QStringList{QStringLiteral("07700 900123")});
    const OrderAlerts stored = serviceAlerts();
    EXPECT_TRUE(stored.bookingRequiresApproval);
    EXPECT_EQ(stored.remindAfterSeconds, 90);
}

TEST_F(OrderAlertsPageTest, OnlyOwnersAndAdminsEditOthersSeeTheFormReadOnlyWithTheNote) {
    const struct {
        const char* account;
        bool edits;
    } cases[] = {{"acct_owner", true}, {"acct_admin", true}, {"acct_baker", false}};
    // showPage signs the previous account out, so each round starts with its own session and view.
    for (const auto& one : cases) {
        SCOPED_TRACE(one.account);
        OrderAlertsPageState* state = showPage(QString::fromLatin1(one.account));
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->loaded()) << state->error().toStdString();
        EXPECT_EQ(state->mayEdit(), one.edits);
        EXPECT_TRUE(shown(QStringLiteral("alerts-panel")));
        EXPECT_EQ(shown(QStringLiteral("alerts-save")), one.edits);
        EXPECT_EQ(shown(QStringLiteral("alerts-read-only")), !one.edits);
        // Controls are looked up by property and not just by visibility, because a read-only form
        // still shows them, disabled.
        for (const char* control : {"alerts-ring-switch", "booking-approval-switch", "alerts-remind",
                                    "alerts-call-switch", "alerts-number-0"})
            EXPECT_EQ(propertyOf(QString::fromLatin1(control), "enabled").toBool(), one.edits) << control;
        if (one.edits)
            continue;
        EXPECT_EQ(propertyOf(QStringLiteral("alerts-read-only"), "text"),
                  QStringLiteral("Only the owner or an admin changes these."));
        savePicture(QStringLiteral("order-alerts-page-read-only"));
        // Neither the view nor the state takes a change, and nothing is sent.
        press(QStringLiteral("alerts-ring-switch"));
        // The press tries the view; these two calls go around it and check that the form and the
        // page's state refuse by themselves.
        state->form()->setRing(false);
        state->save();
        harness->grab();
        EXPECT_TRUE(state->alerts()->ring);
        EXPECT_TRUE(propertyOf(QStringLiteral("alerts-ring-switch"), "checked").toBool());
        // The owner and admin rounds do not press Save, so there must be no save from any of the
        // three accounts.
        EXPECT_TRUE(recorded("PUT", kAlertsOfBakery).empty());
    }
}

TEST_F(OrderAlertsPageTest, AFailedReadShowsItsErrorWithRetryAndTheNextReadClearsIt) {
    CloudStandin::Fault broken = answerWith(
        kAlertsOfBakery, 503, Json{{"error", {{"code", "down"}, {"message", "Alerts are resting."}}}});
    // One faulty answer is enough: the first read fails and the retry gets the service's real
    // answer.
    broken.count = 1;
    cloud->fault(broken);
    OrderAlertsPageState* state = showPage(standin_client::ownerId);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->loaded());
    // The wording of the error is left open here; what counts is that the view shows the same text
    // as the state.
    EXPECT_FALSE(state->error().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("alerts-load-error")));
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-load-error"), "text").toString(), state->error());
    EXPECT_TRUE(shown(QStringLiteral("alerts-retry")));
    // The read-only note stays hidden as well: without a record there is no form for it to
    // explain.
    for (const char* key : {"alerts-panel", "alerts-save", "alerts-loading", "alerts-read-only"})
        EXPECT_FALSE(shown(QString::fromLatin1(key))) << key;

    ASSERT_TRUE(press(QStringLiteral("alerts-retry")));
    ASSERT_TRUE(settled(*state));
    EXPECT_TRUE(state->loaded());
    EXPECT_EQ(state->error(), QString());
    EXPECT_FALSE(shown(QStringLiteral("alerts-load-error")));
    EXPECT_TRUE(shown(QStringLiteral("alerts-ring")));
}

TEST_F(OrderAlertsPageTest, AnAnswerOfTheWrongKindIsAFailedRead) {
    // The status is 200, but the seconds are a text. That must count as a failed read with a
    // retry, not as a record filled up with defaults.
    CloudStandin::Fault odd = answerWith(kAlertsOfBakery, 200, Json{{"remind_after_seconds", "soon"}});
    odd.count = 1;
    cloud->fault(odd);
    OrderAlertsPageState* state = showPage(standin_client::ownerId);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->loaded());
    EXPECT_TRUE(shown(QStringLiteral("alerts-retry")));
}

TEST_F(OrderAlertsPageTest, AFailedSaveKeepsTheEditsAndShowsTheErrorAboveSave) {
    OrderAlertsPageState* state = showPage(standin_client::ownerId);
    ASSERT_TRUE(state && state->loaded());
    ASSERT_TRUE(press(QStringLiteral("alerts-ring-switch")));
    // Waits until the press has reached the record, so that the save that follows carries ring as
    // false.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->alerts()->ring; }));
    // The fault is tied to PUT, so reads of the same path are still answered.
    CloudStandin::Fault refused =
        answerWith(kAlertsOfBakery, 400, Json{{"error", {{"code", "bad"}, {"message", "Not now."}}}}, "PUT");
    refused.count = 1;
    cloud->fault(refused);
    ASSERT_TRUE(press(QStringLiteral("alerts-save")));
    // Waits for the error itself as well as for the save to end, since an idle page alone does not
    // prove that the save was answered.
    ASSERT_TRUE(waitOn(*state, [&] { return !state->error().isEmpty() && !state->saving(); }));
    harness->grab();
    EXPECT_FALSE(state->alerts()->ring);
    EXPECT_FALSE(propertyOf(QStringLiteral("alerts-ring-switch"), "checked").toBool());
    EXPECT_TRUE(shown(QStringLiteral("alerts-save-error")));
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-save-error"), "text").toString(), state->error());
    QQuickItem* error = harlune::ui::testing::shown(*harness, QStringLiteral("alerts-save-error"));
    QQuickItem* save = harlune::ui::testing::shown(*harness, QStringLiteral("alerts-save"));
    ASSERT_TRUE(error && save);
    // Both positions are mapped to the scene because y is relative to an item's parent; the
    // smaller one is higher up.
    EXPECT_LT(error->mapToScene({0, 0}).y(), save->mapToScene({0, 0}).y());
    // The button has to return from its saving state, label and all, or the edits that were kept
    // could not be sent again.
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-save"), "label"), QStringLiteral("Save"));
    EXPECT_TRUE(propertyOf(QStringLiteral("alerts-save"), "enabled").toBool());

    // Another attempt goes through and clears the error.
    ASSERT_TRUE(press(QStringLiteral("alerts-save")));
    ASSERT_TRUE(settled(*state));
    EXPECT_EQ(state->error(), QString());
    EXPECT_FALSE(shown(QStringLiteral("alerts-save-error")));
    // The edit was not repeated after the failure, so a stored false proves that the second
    // attempt sent the one that was kept.
    EXPECT_FALSE(serviceAlerts().ring);
}

TEST_F(OrderAlertsPageTest, WithoutAlertCallsTheCallIsOffAndDisabledAndItsSettingsAreHidden) {
    // Changes the service's facts before the page is shown, because the page reads them along with
    // the record.
    cloud->control(
        "POST", QStringLiteral("/_standin/order-alerts"),
        Json{{"business", "biz_bakery"}, {"calls_available", false}, {"platform_accept_minutes", 9}});
    OrderAlertsPageState* state = showPage(standin_client::ownerId);
    ASSERT_TRUE(state && state->loaded());
    // The record still says true while the switch below shows off: the missing calls change what
    // is shown, not the setting.
    EXPECT_TRUE(state->alerts()->phoneCall);
    EXPECT_FALSE(propertyOf(QStringLiteral("alerts-call-switch"), "checked").toBool());
    EXPECT_FALSE(propertyOf(QStringLiteral("alerts-call-switch"), "enabled").toBool());
    EXPECT_EQ(propertyOf(QStringLiteral("alerts-call-line"), "text"),
              QStringLiteral("Coming soon: a phone call when an order waits too long."));
    for (const char* key : {"alerts-call-minutes", "alerts-number-0", "alerts-number-1", "alerts-number-2"})
        EXPECT_FALSE(shown(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(state->form()
                    ->words()
                    .value(QStringLiteral("timeToAnswer"))
                    .toString()
                    .contains(QStringLiteral("within 9 minutes")));
    // The record's own call choice goes back unchanged.
    ASSERT_TRUE(press(QStringLiteral("alerts-save")));
    ASSERT_TRUE(settled(*state));
    const std::vector<Json> saves = recorded("PUT", kAlertsOfBakery);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["body"]["phone_call"], true);
    // These two are facts the service reports and not settings, so they are read with the record
    // but left out of the save.
    EXPECT_FALSE(saves[0]["body"].contains("calls_available"));
    EXPECT_FALSE(saves[0]["body"].contains("platform_accept_minutes"));
}

TEST_F(OrderAlertsPageTest, AReadAnsweredAfterThePageClosedIsDropped) {
    signInToWorkspace(standin_client::ownerId, kAlertsTenant);
    // The answer is held for 600 ms, which leaves time to destroy the state while its read is
    // still under way.
    cloud->fault(holdAnswers(kAlertsOfBakery, std::chrono::milliseconds(600)));
    auto state = std::make_unique<OrderAlertsPageState>();
    state->setSession(session.get());
    // Makes sure the read has started; otherwise the reset below would prove nothing.
    EXPECT_TRUE(state->loading());
    state.reset();
    // 900 ms outlasts the 600 ms hold, so the answer arrives with the state already gone. Code
    // that still touched the state would do so during this wait.
    QTest::qWait(900);
    // Confirms that the read did reach the service, so there was an answer to drop.
    EXPECT_EQ(countOf("GET", kAlertsOfBakery), 1);
}

TEST_F(OrderAlertsPageTest, OnlyTheLatestReadIsShown) {
    signInToWorkspace(standin_client::ownerId, kAlertsTenant);
    CloudStandin::Fault slow = holdAnswers(kAlertsOfBakery, std::chrono::milliseconds(900));
    // Holds back the first read alone; the second, started by load(), is answered without delay
    // and overtakes it.
    slow.count = 1;
    cloud->fault(slow);
    OrderAlertsPageState state;
    state.setSession(session.get());
    state.load();
    // Loaded can come from the second read while the first is still held, and it brings ring as
    // true.
    ASSERT_TRUE(waitOn(state, [&] { return state.loaded(); }));
    EXPECT_TRUE(state.alerts()->ring);
    // The slow first read now finds the alerts changed elsewhere; its answer comes too late to count.
    runTask(saveOrderAlerts(session->api(), kAlertsTenant, Json{{"ring", false}}), std::chrono::seconds(20));
    // 1300 ms is longer than the 900 ms hold, so the first answer has arrived by the time of the
    // checks. Had it been taken, ring would now be false.
    QTest::qWait(1300);
    // Both reads were sent, so the older one was really overtaken and not skipped.
    EXPECT_EQ(countOf("GET", kAlertsOfBakery), 2);
    EXPECT_TRUE(state.alerts()->ring);
}

TEST_F(OrderAlertsPageTest, ThePageInDarkAndInPersianRightToLeft) {
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"dark", "en", {.dark = true}},
                 {"persian", "fa", {.rtl = true}},
                 {"persian-digits-dark", "faDigits", {.dark = true, .rtl = true}}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        OrderAlertsPageState* state =
            showPage(standin_client::ownerId, QString::fromLatin1(one.wording), one.look);
        ASSERT_TRUE(state && state->loaded());
        // The texts and the mirrored layout are checked for the two Persian rounds; the dark
        // English round is there for loading and its picture.
        if (QByteArray(one.wording) != "en") {
            EXPECT_EQ(propertyOf(QStringLiteral("alerts-title"), "text"),
                      QStringLiteral("اعلان سفارش‌های جدید"));
            EXPECT_EQ(propertyOf(QStringLiteral("alerts-save"), "label"), QStringLiteral("ذخیره"));
            // Right to left: the switch stands at the left of its title.
            QQuickItem* toggle = harlune::ui::testing::shown(*harness, QStringLiteral("alerts-ring-switch"));
            QQuickItem* title = harlune::ui::testing::shown(*harness, QStringLiteral("alerts-ring-title"));
            ASSERT_TRUE(toggle && title);
            EXPECT_LT(toggle->mapToScene({0, 0}).x(), title->mapToScene({0, 0}).x());
            // Phone numbers still read left to right.
            EXPECT_EQ(propertyOf(QStringLiteral("alerts-number-0"), "effectiveHorizontalAlignment").toInt(),
                      int(Qt::AlignLeft));
        }
        savePicture(QStringLiteral("order-alerts-page-") + QLatin1String(one.name));
    }
}

TEST_F(OrderAlertsPageTest, TheTileShowsWhereTheMarketsOrdersMayBeSeenAndATapOpensThePage) {
    const struct {
        const char* account;
        bool shown;
    } cases[] = {{"acct_owner", true}, {"acct_section", false}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.account);
        // Same order as in showPage, written out here because this test loads the tile and not the
        // page: view first, then the sign-out, then the session.
        harness.reset();
        if (session) {
            runTask(session->signOut());
            session.reset();
        }
        signInToWorkspace(QString::fromLatin1(one.account), kAlertsTenant);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // The host counts the calls to `open`, standing in for whoever would open the page. The
        // small item under the tile shows by its position how much height the tile takes.
        const QString body = QStringLiteral(
            "Column { width: parent.width; property int opened: 0; objectName: \"host\"\n"
            "  OrderAlertsTile { objectName: \"tile\"; width: parent.width; open: () => parent.opened++ }\n"
            "  Item { objectName: \"below\"; width: 10; height: 10 } }");
        ASSERT_TRUE(harness->load(body, {640, 160})) << harness->errors().toStdString();
        harness->find(QStringLiteral("tile"))
            ->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        harness->grab();
        // The account decides: the tile is given a session in both rounds and has to hide itself
        // for the second one.
        EXPECT_EQ(shown(QStringLiteral("open-order-alerts")), one.shown);
        if (!one.shown) {
            // No space either.
            EXPECT_EQ(harness->find(QStringLiteral("below"))->y(), 0);
            continue;
        }
        EXPECT_EQ(propertyOf(QStringLiteral("open-order-alerts"), "title"),
                  QStringLiteral("New-order alerts"));
        EXPECT_EQ(propertyOf(QStringLiteral("open-order-alerts"), "subtitle"),
                  QStringLiteral("Ringing until answered, time to answer, reminders, phone calls"));
        ASSERT_TRUE(press(QStringLiteral("open-order-alerts")));
        // One tap must call `open` exactly once; the tile does not open anything by itself in this
        // test.
        EXPECT_EQ(propertyOf(QStringLiteral("host"), "opened").toInt(), 1);
        savePicture(QStringLiteral("order-alerts-tile"));
    }
}

} // namespace
} // namespace brenvik
