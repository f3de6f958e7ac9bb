/*
 * Drives the waiting card through loads and answers that the tests hold back and finish in an
 * order they choose, with the card's interval on a clock they advance by hand. Some tests use a
 * bare card and read its state directly; others show it in a QML view and check the space it
 * takes, its buttons and its snack. The replaced loader has to be in place before the load it
 * should serve. The order of finishing matters most: a late result must not overwrite a newer list
 * or bring back an item already answered.
 */
#include "brenvik_app/src/cloud/business/hub/waiting_card.h"

#include "brenvik_app/src/cloud/business/hub/tests/history_fixture.h"
#include "harlune_ui/testing/view_tasks.h"

#include <gtest/gtest.h>

namespace brenvik::history_testing {
namespace {

using namespace std::chrono_literals;

// Without a title the key is left out altogether, not set to null.
Json waiting(int id, const char* title = nullptr) {
    Json element{
        {"id", id}, {"table", "orders"}, {"acceptance", Json{{"state", "waiting"}, {"label", "Waiting"}}}};
    if (title)
        element["title"] = title;
    return element;
}

TEST(WaitingCardWords, AnswersSendAReasonOnlyWhenThereIsOne) {
    // The dumped text is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(answerOrderArguments(QStringLiteral("orders"), 4, true, std::nullopt).dump(),
              R"({"table":"orders","id":4,"accepted":true})");
    // A null string counts as no reason, just like nullopt above: no "reason" key is sent in
    // either case.
    EXPECT_EQ(answerOrderArguments(QStringLiteral("orders"), 4, false, QString()).dump(),
              R"({"table":"orders","id":4,"accepted":false})");
    EXPECT_EQ(answerOrderArguments(QStringLiteral("bookings"), 9, false, QStringLiteral("Full")).dump(),
              R"({"table":"bookings","id":9,"accepted":false,"reason":"Full"})");
}

// The card over "business.orders" answers the test gives, its interval on the test's clock.
class WaitingCardTest : public HubViewTest {
protected:
    WaitingCard* showCard(const QString& wording = QStringLiteral("en"), Look look = {}) {
        // The text under the card marks where the card ends: its `y` is 0 when the card takes no
        // space and grows with the card's height.
        QQuickItem* view = show(QStringLiteral("Column { width: parent.width; spacing: 0\n"
                                               "  WaitingCard { objectName: \"view\"; width: parent.width; "
                                               "engine: engineModel; wording: \"%1\" }\n"
                                               "  Text { objectName: \"below\"; text: \"Below\" } }")
                                    .arg(wording),
                                {640, 560}, look);
        // Null when the view could not be shown, so callers assert on the result before they use
        // it.
        return view ? view->property("card").value<WaitingCard*>() : nullptr;
    }
    // Holds every load until the test answers it.
    void holdLoads(WaitingCard& card) {
        // Call this before `start()`, which sends the first load at once; a loader set later would
        // miss it.
        card.useTimers(timers);
        card.setOrders([this] {
            auto held = std::make_shared<Held>();
            // Loads are kept in the order they were asked for, so `loads[1]` is the second request
            // whichever one finishes first.
            loads.push_back(held);
            return heldAnswer(held);
        });
    }
    // A missing item and a hidden one both give false, so a misspelt name would also satisfy a
    // check that something is not shown.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    std::vector<std::shared_ptr<Held>> loads;
};

TEST_F(WaitingCardTest, ReadsTheWaitingOrdersAndBookingsAndHidesWhenNoneWait) {
    WaitingCard card;
    holdLoads(card);
    card.start();
    ASSERT_EQ(loads.size(), 1u);
    // Of the five orders only 5 stays: 1 is in another state, 2 has no acceptance, "3" is a string
    // and 4.5 is not a whole number. With booking 8 that makes two.
    loads[0]->answerWith(Json::parse(R"({"orders": [
        {"id": 1, "table": "orders", "acceptance": {"state": "payment", "label": "Paying"}},
        {"id": 2, "table": "orders"},
        {"id": "3", "table": "orders", "acceptance": {"state": "waiting", "label": "Waiting"}},
        {"id": 4.5, "table": "orders", "acceptance": {"state": "waiting", "label": "Waiting"}},
        {"id": 5, "table": "orders", "acceptance": {"state": "waiting", "label": "Waiting"}, "notes": "  No nuts  ",
         "items": [{"qty": 2, "name": "Latte"}, {"name": "Scone"}]}],
        "bookings": [{"id": 8, "table": "bookings", "title": "Ann · 4 guests", "acceptance": {"state": "waiting", "label": "Waiting"}}]})"));
    ASSERT_EQ(card.waiting().size(), 2u);
    EXPECT_EQ(card.waiting()[0].id, 5);
    // Scone has no "qty" and counts as 1, and the spaces around the notes are trimmed.
    EXPECT_EQ(card.waiting()[0].details, QStringLiteral("2× Latte, 1× Scone · No nuts"));
    EXPECT_TRUE(card.waiting()[1].isBooking);
    EXPECT_EQ(card.heading(), QStringLiteral("Waiting for you (2)"));
    const QVariantMap first = card.items().first().toMap();
    EXPECT_EQ(first.value("key"), QStringLiteral("orders-5"));
    EXPECT_EQ(first.value("title"), QStringLiteral("Order"));
    EXPECT_EQ(first.value("icon"), QStringLiteral("receipt_long"));
    EXPECT_EQ(card.items().last().toMap().value("icon"), QStringLiteral("seat"));
    // Changing the wording rebuilds the texts from the list already held, with no new load: the
    // count becomes ۲ and the separator before the notes changes.
    card.setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(card.heading(), QStringLiteral("در انتظار تأیید شما (۲)"));
    EXPECT_EQ(card.items().first().toMap().value("summary"), QStringLiteral("2× Latte, 1× Scone ، No nuts"));

    // Every interval asks again; a failure keeps the list, an answer without waiting ones empties it.
    timers.fireDue();
    // One millisecond short of 20 seconds must not load yet; the next one must.
    advance(19'999ms);
    EXPECT_EQ(loads.size(), 1u);
    advance(1ms);
    ASSERT_EQ(loads.size(), 2u);
    loads[1]->failWith(QStringLiteral("The link dropped."));
    EXPECT_EQ(card.waiting().size(), 2u);
    advance(20s);
    ASSERT_EQ(loads.size(), 3u);
    loads[2]->answerWith(Json::parse(R"({"orders": [], "bookings": []})"));
    EXPECT_FALSE(card.shown());
}

// Load 0 is still open when the interval starts load 1, so two run at once. The newer one answers
// first with order 2, then the older one with 1 and 3. One item with id 2 rules out both replacing
// the list (two items) and merging into it (three).
TEST_F(WaitingCardTest, AnOlderLoadThatFinishesLastIsDropped) {
    WaitingCard card;
    holdLoads(card);
    card.start();
    advance(20s);
    ASSERT_EQ(loads.size(), 2u);
    loads[1]->answerWith(Json{{"orders", Json::array({waiting(2)})}});
    loads[0]->answerWith(Json{{"orders", Json::array({waiting(1), waiting(3)})}});
    ASSERT_EQ(card.waiting().size(), 1u);
    EXPECT_EQ(card.waiting()[0].id, 2);
}

TEST_F(WaitingCardTest, NothingWaitingTakesNoSpace) {
    WaitingCard* card = showCard();
    ASSERT_TRUE(card);
    // An empty card also takes no space before it has loaded, so the size is measured only once
    // the load count reaches 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->loads() == 1; }, 5000));
    harness->grab();
    EXPECT_FALSE(shown(QStringLiteral("waiting-card")));
    EXPECT_EQ(item(QStringLiteral("view"))->height(), 0);
    EXPECT_EQ(item(QStringLiteral("below"))->y(), 0);
}

TEST_F(WaitingCardTest, ALoadStartedBeforeAnAnswerEndedIsDropped) {
    WaitingCard card;
    holdLoads(card);
    std::vector<std::shared_ptr<Held>> answers;
    // `answers` is used only before the first `co_await`, so the coroutine needs nothing from the
    // lambda's captures once it is suspended.
    card.setAnswer([&answers](QString, qint64, bool, std::optional<QString>) -> QCoro::Task<void> {
        auto held = std::make_shared<Held>();
        answers.push_back(held);
        auto waiting = heldAnswer(held);
        co_await std::move(waiting);
    });
    card.start();
    loads[0]->answerWith(Json{{"orders", Json::array({waiting(7), waiting(8)})}});
    card.answer(QStringLiteral("orders-7"), true, QString());
    // The busy key joins table and id with a slash, while the item keys passed to `answer()` use a
    // dash, so the two cannot be compared as they stand.
    EXPECT_EQ(card.busyKey(), QStringLiteral("orders/7"));
    // One answer at a time.
    card.answer(QStringLiteral("orders-8"), true, QString());
    EXPECT_EQ(answers.size(), 1u);
    // The interval's load starts while the answer is sent, and comes back after the reload.
    advance(20s);
    ASSERT_EQ(loads.size(), 2u);
    // Ending the answer starts a reload at once, without waiting for the interval: this is load 2,
    // while load 1 is still open.
    answers[0]->release();
    ASSERT_EQ(loads.size(), 3u);
    loads[2]->answerWith(Json{{"orders", Json::array({waiting(8)})}});
    EXPECT_FALSE(card.busy());
    // Load 1 began before the answer ended and still lists order 7. Taking it would put an
    // answered order back on the card.
    loads[1]->answerWith(Json{{"orders", Json::array({waiting(7), waiting(8)})}});
    ASSERT_EQ(card.waiting().size(), 1u);
    EXPECT_EQ(card.waiting()[0].id, 8);
}

TEST_F(WaitingCardTest, AFailedAnswerKeepsTheItemAndTellsWhyInTheSnack) {
    startEngine();
    const qint64 app = engineCall(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                                  Json{{"name", "Olive"}, {"duz", false}, {"examples", true}})
                           .get<qint64>();
    ASSERT_EQ(engineCall(QStringLiteral("apps.addRows"),
                         Json::array({app, "orders",
                                      Json::array({Json{{"name", "Ann"},
                                                        {"phone", "+447700900111"},
                                                        {"type", "Collection"},
                                                        {"items", Json::array({Json{{"name", "Margherita"},
                                                                                    {"qty", 2}}})}}})})),
              Json(1));
    const Json orders = engineCall(QStringLiteral("business.orders"), Json::array());
    // An assertion, since the next line indexes the first order and the button names below are
    // built from its id.
    ASSERT_EQ(orders["orders"].size(), 1u);
    const qint64 id = orders["orders"][0]["id"].get<qint64>();
    WaitingCard* card = showCard();
    ASSERT_TRUE(card);
    // The engine's own order, shown as waiting although the engine has decided it already.
    card->useTimers(timers);
    Json listed = orders;
    listed["orders"][0]["acceptance"] =
        Json{{"state", "waiting"}, {"label", "Waiting"}, {"decline_status", "Declined"}};
    // Only the loads are replaced. The answer still goes to the engine, because its refusal is
    // what this test needs.
    card->setOrders([listed]() -> QCoro::Task<Json> { co_return listed; });
    advance(20s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->shown(); }, 5000));
    harness->grab();
    const QString key = QStringLiteral("orders-") + QString::number(id);
    harness->click(QStringLiteral("decline-") + key);
    // An order's reason may stay empty; then none is sent.
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("decline-confirm")));
    harness->grab();
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("decline-confirm")));
    // Not busy is also true before the answer starts, so the wait needs the snack text as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->busy() && !snackText().isEmpty(); }, 30'000));
    EXPECT_EQ(snackText(), QStringLiteral("This was decided already."));
    // The confirmed decline had no text, so the sent arguments carry no "reason".
    EXPECT_EQ(remote->sent(QStringLiteral("business.answerOrder"))["n"],
              (Json{{"table", "orders"}, {"id", id}, {"accepted", false}}));
    EXPECT_EQ(card->waiting().size(), 1u);
    harness->grab();
    // The buttons must work again after the failure, so that the person can try once more.
    EXPECT_TRUE(item(QStringLiteral("accept-") + key)->isEnabled());
}

TEST_F(WaitingCardTest, Pictures) {
    const Json answer = Json::parse(R"({"orders": [
        {"id": 12, "table": "orders", "title": "#12 · Delivery", "acceptance": {"state": "waiting", "label": "Waiting"},
         "items": [{"qty": 2, "name": "Margherita"}, {"name": "Garlic bread"}], "notes": "Ring twice"}],
        "bookings": [{"id": 3, "table": "bookings", "title": "Ann · 19:30", "acceptance": {"state": "waiting", "label": "Waiting"}}]})");
    const struct {
        const char* name;
        Look look;
        QString wording;
    } looks[] = {{"waiting_card_light", {}, QStringLiteral("en")},
                 {"waiting_card_dark", {.dark = true}, QStringLiteral("en")},
                 {"waiting_card_fa", {.rtl = true}, QStringLiteral("faDigits")}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        // Each look gets a harness of its own, and the card is fetched again from it, since a
        // pointer from the previous round belongs to the earlier view.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Hub")});
        WaitingCard* card = showCard(look.wording, look.look);
        ASSERT_TRUE(card);
        card->useTimers(timers);
        card->setOrders([answer]() -> QCoro::Task<Json> { co_return answer; });
        // The view's card has its loader swapped after it was made, so the clock moves one
        // interval on to make it ask the new one.
        advance(20s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->shown(); }, 5000));
        harness->grab();
        EXPECT_TRUE(shown(QStringLiteral("waiting-card")));
        // The counterpart of the empty card, where this text sits at 0: a filled card has to push
        // it down.
        EXPECT_GT(item(QStringLiteral("below"))->y(), 100);
        savePicture(QString::fromLatin1(look.name));
    }
}

} // namespace
} // namespace brenvik::history_testing
