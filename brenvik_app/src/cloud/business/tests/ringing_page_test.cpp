/*
 * Drives the ringing page as staff would use it, against a test cloud and clocks that the tests
 * move by hand. Requests are put in place first; then a ringer is shown and given a session,
 * checks for what waits and opens the page. From there a test presses buttons or moves time on and
 * looks at three results: what the page shows, whether the tone plays and which decisions were
 * posted. The page is drawn again after a change, before its items are read.
 */
#include "brenvik_app/src/cloud/business/tests/order_ringer_fixture.h"

#include "harlune_ui/testing/window_driver.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace brenvik::ringer_testing {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::waitShown;

// The path an answer is posted to. It holds the request's id, so posts can be counted for one
// request at a time.
QString decisionPath(const QString& id) {
    return QStringLiteral("/api/t/biz_bakery/market/requests/") + id + QStringLiteral("/decision");
}

// Adds three standard requests and the steps to ring for them. ringWithThree does it all at once;
// a test that needs several ringers over the same requests calls addThree once and ringAgain for
// each.
class RingingPageTest : public RingerTest {
protected:
    // The owner's ringing page open over these three: an order to collect, a booking and an order change.
    void ringWithThree(Look look = {}, const QString& wording = QStringLiteral("en")) {
        // The requests are in place before the ringer gets its session, so they are all there for
        // it to ring for at its start.
        bakeryReady();
        addThree();
        ringAgain(look, wording);
    }

    void addThree() {
        // The total matches the items: 2 × 250 + 180 = 680. With 65.5 s left the countdown starts
        // at 1:06. There is no payment label, so the page has to show the order as not paid.
        addRequest(QStringLiteral("mr_order"),
                   Json{{"customer", "Sara <b>K</b>"},
                        {"items", Json::array({Json{{"name", "Bread"}, {"qty", 2}, {"price_pence", 250}},
                                               Json{{"name", "Tea"}, {"qty", 1}, {"price_pence", 180}}})},
                        {"total_pence", 680},
                        {"currency", "GBP"},
                        {"expires_at", inMs(65'500)}});
        // A booking's deadline comes as answer_by where the order above uses expires_at; both end
        // up as the same kind of countdown. As the second request added it is row 1 of the list,
        // which the decline test relies on.
        addRequest(QStringLiteral("mr_booking"), Json{{"kind", "booking"},
                                                      {"customer", "Ali"},
                                                      {"date", "2027-01-04"},
                                                      {"time", "19:30"},
                                                      {"guests", 4},
                                                      {"total_pence", 0},
                                                      {"answer_by", inMs(3'725'000)}});
        // This one has no deadline, so it can be answered however far a test moves the clock.
        addRequest(QStringLiteral("mr_change"), Json{{"kind", "order_change"},
                                                     {"type", "delivery"},
                                                     {"notes", "No onions, please"},
                                                     {"total_pence", 1490},
                                                     {"payment_label", "Paid by card"}});
    }

    // A ringer of its own rings for what waits.
    void ringAgain(Look look, const QString& wording) {
        // A failed ASSERT leaves the function it stands in and needs one that returns void, so
        // this helper gives no result. The wait is for a button of the last request added by
        // addThree, so a caller that has not added it would wait in vain.
        ASSERT_TRUE(showRinger(look, wording));
        ASSERT_TRUE(giveSession());
        ASSERT_TRUE(waitShown(*harness, QStringLiteral("ring-accept-mr_change")));
        harness->grab();
    }

    // An item that is not on the page counts as not enabled. A false result therefore does not
    // show that the button is there, while a true one does.
    bool enabled(const QString& name) {
        QQuickItem* item = shown(*harness, name);
        return item && item->isEnabled();
    }
    // Moves every clock on and draws the page.
    void later(std::chrono::milliseconds by) {
        // The order matters: the clock moves first so that the timers that are now due run at the
        // new time, and the page is drawn last to show what they changed.
        clock.advance(by);
        timers.fireDue();
        harness->grab();
    }
    // Runs an action and waits up to ten seconds for the page to report a decision. The spy is set
    // up before the action, and checked before waiting, because the signal may come while the
    // action is still running; waiting for another one would then time out. A failed answer and a
    // cancelled question end the wait as well, so true does not mean that the request was
    // answered.
    bool decidedAfter(const std::function<void()>& act) {
        QSignalSpy decided(ringer->page(), &RingingPageState::decided);
        act();
        return !decided.isEmpty() || decided.wait(10'000);
    }
};

// The countdown of mr_order is followed from 65'500 ms: one second on leaves 64'500, shown as
// 1:05, another 64 s leaves 500, shown as 0:01 and still answerable, and one more second puts it
// 500 ms past its deadline. Only then do its buttons go off and its late notice appear, while the
// change without a deadline stays answerable.
TEST_F(RingingPageTest, EachCardShowsItsRequestAndItsCountdownMovesEverySecond) {
    ringWithThree();
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("3 requests"));
    EXPECT_EQ(shownProperty(QStringLiteral("ring-silence"), "label").toString(), QStringLiteral("Silence"));
    EXPECT_EQ(shownText(QStringLiteral("ring-title-mr_order")), QStringLiteral("Sara <b>K</b> · Collection"));
    EXPECT_EQ(shownText(QStringLiteral("ring-items-mr_order")), QStringLiteral("2× Bread, 1× Tea"));
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_order")), QStringLiteral("1:06 left"));
    EXPECT_EQ(shownText(QStringLiteral("ring-money-mr_order")),
              QStringLiteral("£6.80 · NOT PAID / check payment"));
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_booking")), QStringLiteral("1h 2m left"));
    EXPECT_EQ(shownText(QStringLiteral("ring-money-mr_booking")), QStringLiteral("£0.00"));
    EXPECT_EQ(shownText(QStringLiteral("ring-title-mr_change")), QStringLiteral("Change request · delivery"));
    EXPECT_EQ(shownText(QStringLiteral("ring-notes-mr_change")), QStringLiteral("No onions, please"));
    EXPECT_EQ(shownText(QStringLiteral("ring-money-mr_change")), QStringLiteral("£14.90 · Paid by card"));
    // Without a deadline: no countdown, and always answerable.
    EXPECT_FALSE(shown(*harness, QStringLiteral("ring-time-mr_change")));
    EXPECT_FALSE(shown(*harness, QStringLiteral("ring-late-mr_order")));
    // The customer's name holds tags. Qt's default text format would detect them and draw bold
    // text, so plain text has to be set for the name to show as typed.
    EXPECT_EQ(shownProperty(QStringLiteral("ring-title-mr_order"), "textFormat").toInt(), Qt::PlainText);

    later(1s);
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_order")), QStringLiteral("1:05 left"));
    // Half a second left is still time to answer.
    later(64s);
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_order")), QStringLiteral("0:01 left"));
    EXPECT_TRUE(enabled(QStringLiteral("ring-accept-mr_order")));
    later(1s);
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_order")), QStringLiteral("Time’s up"));
    EXPECT_TRUE(shown(*harness, QStringLiteral("ring-late-mr_order")));
    EXPECT_FALSE(enabled(QStringLiteral("ring-accept-mr_order")));
    EXPECT_FALSE(enabled(QStringLiteral("ring-decline-mr_order")));
    EXPECT_TRUE(enabled(QStringLiteral("ring-accept-mr_change")));
    // Past its deadline nothing is sent for it, whatever presses it.
    ringer->page()->decide(QStringLiteral("mr_order"), true, ringer);
    // Gives a request that was sent by mistake time to arrive; without the wait a count of zero
    // would prove little.
    QTest::qWait(200);
    EXPECT_EQ(countOf("POST", decisionPath(QStringLiteral("mr_order"))), 0);
}

// Shows that a long list rings once, keeps its order and leaves out what it cannot ring for. Half
// of the statuses are in capitals, so all thousand are listed only if case is ignored. The
// deadlines are a second apart, starting at two minutes.
TEST_F(RingingPageTest, AThousandWaitingRequestsRingAndATickKeepsTheList) {
    bakeryReady();
    // Markup, a right-to-left override and an isolate that is never closed: all shown as typed.
    const std::string name = "<b>Sara</b> <i>\u202Eevil\u202C</i> \u2067K";
    Json requests = Json::array();
    for (int i = 0; i < 1000; ++i)
        requests.push_back(Json{{"id", "mr_" + std::to_string(i)},
                                {"kind", "order"},
                                {"status", i % 2 ? "waiting" : "WAITING"},
                                {"customer", name},
                                {"total_pence", 500},
                                {"expires_at", inMs(120'000 + i * 1'000)}});
    // Kinds and statuses the ringer does not know: listed by the service, never rung for.
    const std::vector<Json> odd{Json{{"id", "mr_gift"}, {"kind", "gift"}, {"status", "waiting"}},
                                Json{{"id", "mr_markup"}, {"kind", "<b>order</b>"}, {"status", "waiting"}},
                                Json{{"id", "mr_held"}, {"kind", "order"}, {"status", "on_hold"}},
                                Json{{"id", "mr_done"}, {"kind", "booking"}, {"status", "Accepted"}},
                                Json{{"id", "mr_bidi"}, {"kind", "order"}, {"status", "\u202Ewaiting"}}};
    // Added at the end of the answer, so the last listed request is mr_999 only if these five were
    // left out.
    for (const Json& request : odd)
        requests.push_back(request);
    // Despite its name, fault here sets up an ordinary 200 answer that holds the whole list.
    cloud->fault(
        answerWith(QStringLiteral("/api/t/biz_bakery/market/requests"), 200, Json{{"requests", requests}}));

    ASSERT_TRUE(showRinger());
    ASSERT_TRUE(giveSession());
    EXPECT_TRUE(ringer->ringing());
    // One tone for all the requests together, not one for each.
    EXPECT_EQ(sounds.started(), 1);
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("ring-time-mr_0")));
    RingingRequests* listed = ringer->page()->requests();
    ASSERT_EQ(listed->rowCount(), 1000);
    EXPECT_EQ(listed->requests().front().id, QStringLiteral("mr_0"));
    EXPECT_EQ(listed->requests().back().id, QStringLiteral("mr_999"));
    for (const Json& request : odd) {
        const QString id = QString::fromStdString(request["id"].get<std::string>());
        EXPECT_FALSE(listed->find(id)) << id.toStdString();
    }
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("1000 requests"));
    EXPECT_EQ(shownText(QStringLiteral("ring-title-mr_0")),
              QString::fromStdString(name) + QStringLiteral(" · Collection"));
    EXPECT_EQ(shownProperty(QStringLiteral("ring-title-mr_0"), "textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_0")), QStringLiteral("2:00 left"));

    // A second moves the countdowns row by row; the list itself stays, so the page keeps its place.
    QSignalSpy resets(listed, &QAbstractItemModel::modelReset);
    // Both signals are watched because a reset would bring the right times too, but by replacing
    // the whole list.
    QSignalSpy moved(listed, &QAbstractItemModel::dataChanged);
    later(1s);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_FALSE(moved.isEmpty());
    EXPECT_EQ(listed->rowCount(), 1000);
    EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_0")), QStringLiteral("1:59 left"));
    // The last row is read from the model instead of the page. It started with 120 + 999 = 1119 s,
    // so one second later 1118 s are left, which is 18:38.
    EXPECT_EQ(listed->data(listed->index(999), RingingRequests::TimeLeftRole).toString(),
              QStringLiteral("18:38 left"));
}

// Answers the three requests one after another. The title follows: with two left it counts them,
// with one left it names its kind, and after the last the page closes and the tone stops.
TEST_F(RingingPageTest, ADoubleClickAnswersOnceAndTheLastAnswerClosesThePage) {
    ringWithThree();
    QQuickItem* accept = shown(*harness, QStringLiteral("ring-accept-mr_change"));
    ASSERT_TRUE(accept);
    ASSERT_TRUE(decidedAfter([&] {
        // Both clicks happen before anything waits for the decision, so the second one comes while
        // the first answer may still be on its way.
        harlune::ui::testing::clickItem(harness->window(), accept);
        harlune::ui::testing::clickItem(harness->window(), accept);
    }));
    // Leaves time for a second post to show up before they are counted.
    QTest::qWait(300);
    EXPECT_EQ(countOf("POST", decisionPath(QStringLiteral("mr_change"))), 1);
    // Accepting sends the flag alone, with no reason.
    EXPECT_EQ(recorded("POST", decisionPath(QStringLiteral("mr_change")))[0]["body"],
              Json({{"accepted", true}}));
    EXPECT_FALSE(shown(*harness, QStringLiteral("ring-mr_change")));
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("2 requests"));

    // Declining an order asks nothing.
    ASSERT_TRUE(decidedAfter([&] { press(*harness, QStringLiteral("ring-decline-mr_order")); }));
    EXPECT_EQ(recorded("POST", decisionPath(QStringLiteral("mr_order")))[0]["body"],
              Json({{"accepted", false}}));
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("Booking approval requested"));
    ASSERT_TRUE(decidedAfter([&] { press(*harness, QStringLiteral("ring-accept-mr_booking")); }));
    // Closing the page and ending the ring may take a few turns of the event loop after the
    // decision, so both are waited for and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !pageShown(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ringer->ringing(); }, 5000));
    EXPECT_FALSE(sounds.playing());
    // The answers' change starts one more check: it ends before the test does.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ringer->checking(); }, 5000));
}

// The service refuses with a 409. The card stays, its button can be pressed again, the message
// from the answer is shown as it came, and the ring goes on because the request still waits.
TEST_F(RingingPageTest, AFailedAnswerKeepsTheRequestAndSaysWhy) {
    ringWithThree();
    cloud->fault(answerWith(
        decisionPath(QStringLiteral("mr_change")), 409,
        Json{{"error", {{"code", "already_answered"}, {"message", "Someone else got it."}}}}, "POST"));
    ASSERT_TRUE(decidedAfter([&] { press(*harness, QStringLiteral("ring-accept-mr_change")); }));
    harness->grab();
    EXPECT_TRUE(shown(*harness, QStringLiteral("ring-mr_change")));
    EXPECT_TRUE(enabled(QStringLiteral("ring-accept-mr_change")));
    EXPECT_EQ(shownProperty(QStringLiteral("ring-snacks"), "text").toString(),
              QStringLiteral("Someone else got it."));
    EXPECT_TRUE(shown(*harness, QStringLiteral("snack-bar")));
    EXPECT_TRUE(ringer->ringing());
}

// Unlike an order, a booking is not declined at the first press. The dialog keeps its confirm
// button off while the reason is empty, cancelling posts nothing and gives the request its buttons
// back, and the typed reason goes out with the refusal.
TEST_F(RingingPageTest, DecliningABookingNeedsAReason) {
    ringWithThree();
    ASSERT_TRUE(press(*harness, QStringLiteral("ring-decline-mr_booking")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("decline-reason-dialog")));
    harness->grab();
    EXPECT_EQ(shownText(QStringLiteral("order-dialog-title")), QStringLiteral("Decline this booking?"));
    EXPECT_EQ(shownText(QStringLiteral("decline-reason-text")),
              QStringLiteral("The customer is told why their booking and food cannot be confirmed."));
    EXPECT_FALSE(enabled(QStringLiteral("decline-confirm")));
    // While the question is open the request's buttons are off.
    EXPECT_FALSE(
        ringer->waiting()->data(ringer->waiting()->index(1), RingingRequests::CanAnswerRole).toBool());
    // Cancelling also ends in the decided signal, so this wait is over without anything being
    // posted.
    ASSERT_TRUE(decidedAfter([&] { press(*harness, QStringLiteral("decline-cancel")); }));
    EXPECT_EQ(countOf("POST", decisionPath(QStringLiteral("mr_booking"))), 0);
    EXPECT_TRUE(enabled(QStringLiteral("ring-decline-mr_booking")));

    // The dialog is opened afresh after the cancel, so its text field is waited for before
    // anything is typed into it.
    ASSERT_TRUE(press(*harness, QStringLiteral("ring-decline-mr_booking")));
    ASSERT_TRUE(waitShown(*harness, QStringLiteral("decline-reason")));
    harlune::ui::testing::typeInto(harness->window(), shown(*harness, QStringLiteral("decline-reason")),
                                   QStringLiteral("Fully booked"));
    harness->grab();
    EXPECT_TRUE(enabled(QStringLiteral("decline-confirm")));
    ASSERT_TRUE(decidedAfter([&] { press(*harness, QStringLiteral("decline-confirm")); }));
    EXPECT_EQ(recorded("POST", decisionPath(QStringLiteral("mr_booking")))[0]["body"],
              Json({{"accepted", false}, {"reason", "Fully booked"}}));
    EXPECT_FALSE(shown(*harness, QStringLiteral("ring-mr_booking")));
}

// Silence ends the sound but not the ring: the page stays, the button reads "Silenced" and is off,
// and requests that arrive later are added to the list. Opening the list of all requests does not
// close the page either.
TEST_F(RingingPageTest, SilenceStopsTheToneAndSeeAllOpensTheList) {
    ringWithThree();
    ASSERT_TRUE(sounds.playing());
    ASSERT_TRUE(press(*harness, QStringLiteral("ring-silence")));
    harness->grab();
    EXPECT_FALSE(sounds.playing());
    EXPECT_EQ(shownProperty(QStringLiteral("ring-silence"), "label").toString(), QStringLiteral("Silenced"));
    EXPECT_FALSE(enabled(QStringLiteral("ring-silence")));
    // New requests join the silenced page without ringing again.
    addRequest(QStringLiteral("mr_new"));
    ASSERT_TRUE(checkAfter([] { marketRequestsChanged().bump(); }));
    EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("4 requests"));
    // Still the one start from before the silence, although a fourth request has come in.
    EXPECT_EQ(sounds.started(), 1);

    ASSERT_TRUE(press(*harness, QStringLiteral("ring-open")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return listsOpened == 1; }, 5000));
    // Requests still wait: the page stays.
    EXPECT_TRUE(pageShown());
}

// Saves one picture for each look: light, dark, and Persian from right to left. The requests are
// added once and each look gets a ringer of its own over them. The clock is not moved in between,
// so the Persian page still shows 1:06.
TEST_F(RingingPageTest, PicturesInEveryLook) {
    const struct {
        const char* name;
        Look look;
        const char* wording;
    } looks[] = {{"ringing_page_light", {}, "en"},
                 {"ringing_page_dark", {true, false}, "en"},
                 {"ringing_page_fa_rtl", {false, true}, "fa"}};
    bakeryReady();
    addThree();
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        ringAgain(look.look, QString::fromLatin1(look.wording));
        // Only the Persian page has its words checked here, since the other tests read the English
        // ones. Its numbers stay in Latin digits under "fa".
        if (QString::fromLatin1(look.wording) == u"fa") {
            EXPECT_EQ(shownText(QStringLiteral("ring-title")), QStringLiteral("3 درخواست"));
            EXPECT_EQ(shownText(QStringLiteral("ring-time-mr_order")),
                      QStringLiteral("1:06 باقی‌مانده"));
        }
        savePicture(QString::fromLatin1(look.name));
    }
}

} // namespace
} // namespace brenvik::ringer_testing
