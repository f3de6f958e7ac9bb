// The order messages page's state over a scripted client: one fetch at a time, the action runner's order of
// events and errors, results dropped after a new client or after the page went, the poll, sending,
// ready-made messages and accepting a proposal; and the rows of its message list.

#include "brenvik_app/src/order_contact/order_contact_page_state.h"
#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "brenvik_app/src/order_contact/tests/scripted_order_contact.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik::order_contact_testing {
namespace {

using platform::testing::runTask;

// Wrapped in an exception_ptr so that the script can hold the failure and raise it when the chosen
// call ends. The code matters as well as the status: "order_contact_closed" gets its own sentence,
// "server_error" the general one.
std::exception_ptr contactPageRefusal(int status, const char* code) {
    return std::make_exception_ptr(ApiException(status, QString::fromLatin1(code), QStringLiteral("No.")));
}

// The smallest answer the page reads as a thread. Contact is open unless a test says otherwise, so
// the composer and sending work by default.
Json contactPageThread(Json messages, bool canContact = true) {
    return Json{{"messages", std::move(messages)}, {"can_contact", canContact}};
}

class OrderContactPageTest : public testing::Test {
protected:
    // The timers, the opener and the client are in place before any test calls start(). Setting
    // the client here fetches nothing yet; the first fetch comes with start(), and the call
    // numbers in the tests count from it.
    void SetUp() override {
        state.useTimers(&timers);
        state.setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        state.setApi(script);
    }
    // Lets the held calls and their follow-ups run.
    void settle() { QCoreApplication::processEvents(); }
    // Runs the event loop until the condition holds, for five seconds at most, and returns false
    // on a timeout. Use it where a result needs more than one turn of the loop; settle() runs the
    // pending events once.
    bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // Moves the manual clock by one poll interval and fires what is due, so no real time passes
    // and the fetch count can be read straight after.
    void tickPoll() {
        clock.advance(OrderContactPageState::kPollEvery);
        timers.fireDue();
    }

    // The order of these fields matters: the timers are built on the clock, so the clock comes
    // first. The state comes last and is destroyed first, while the timers, the script and the
    // list its opener writes to still exist.
    platform::ManualClock clock{};
    platform::ClockTimers timers{clock};
    std::shared_ptr<ScriptedOrderContact> script = std::make_shared<ScriptedOrderContact>();
    std::vector<QUrl> opened{};
    OrderContactPageState state{};
};

TEST_F(OrderContactPageTest, RefreshesWhileAFetchRunsShareIt) {
    // With hold set, a call stays open until release() is given its number, counted from 1 over
    // every kind of call.
    script->hold = true;
    script->thread = contactPageThread(Json::array({Json{{"id", 1}, {"sender", "Ada"}, {"body", "Hi"}}}));
    state.start();
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.progressShown());
    // Joins call 1 rather than making its own, and the task must still finish when that shared
    // fetch ends, which is checked below through done().
    const auto second = harlune::ui::testing::startVoid(state.refreshNow());
    state.refresh();
    EXPECT_EQ(script->count("fetch"), 1);
    script->release(1);
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));
    EXPECT_EQ(state.messages()->rowCount(), 1);
    EXPECT_FALSE(state.emptyShown());
    EXPECT_TRUE(waitFor([&] { return second.done(); }));
    // Once over, the next refresh fetches anew.
    script->hold = false;
    runTask(state.refreshNow());
    EXPECT_EQ(script->count("fetch"), 2);
}

// Calls are numbered across kinds: 1 is the first fetch, 2 the held fetch, 3 the send and 4 the
// reload. Fetch 2 began before the send ended, so its answer may lack the new message; sharing it
// as the reload could leave the sent message out of the list.
TEST_F(OrderContactPageTest, TheReloadAfterAnActionStartsAfterItAndAfterTheFetchInFlight) {
    state.start();
    ASSERT_FALSE(state.loading());
    script->hold = true;
    state.refresh(); // call 2: a poll's fetch, held
    state.field()->setText(QStringLiteral("  Two loaves, please.  "));
    state.send(); // call 3
    // Stops the test before calls[2] is read, in case the send was not started.
    ASSERT_EQ(script->calls.size(), 3u);
    EXPECT_TRUE(state.busy());
    EXPECT_FALSE(state.sendEnabled());
    // The spaces are trimmed from what is sent, not from the field, which still holds them further
    // down.
    EXPECT_EQ(script->calls[2].body, QStringLiteral("Two loaves, please."));
    EXPECT_FALSE(script->calls[2].templateWord.has_value());
    script->release(3);
    settle();
    // The action is over, but the fetch that began before it ended is not: no new fetch yet.
    EXPECT_EQ(script->calls.size(), 3u);
    EXPECT_TRUE(state.busy());
    script->release(2);
    ASSERT_TRUE(waitFor([&] { return script->calls.size() == 4u; }));
    EXPECT_EQ(script->calls[3].kind, "fetch");
    // at() gives an event's place in the script's record, so a larger value means later. The
    // reload has to come after both the send's end and the older fetch's end.
    EXPECT_GT(script->at("fetch 4 start"), script->at("send 3 end"));
    EXPECT_GT(script->at("fetch 4 start"), script->at("fetch 2 end"));
    // The reload is still held here: the text stays and the page remains busy until the reload is
    // over too, not just the send.
    EXPECT_EQ(state.field()->text(), QStringLiteral("  Two loaves, please.  "));
    script->release(4);
    ASSERT_TRUE(waitFor([&] { return !state.busy(); }));
    // Cleared only once sent.
    EXPECT_EQ(state.field()->text(), QString());
}

TEST_F(OrderContactPageTest, AnActionsErrorOutlivesAGoodFetchWhileALoadsErrorDoesNot) {
    // Keyed by call number: call 1 is the fetch that start() makes.
    script->failures[1] = contactPageRefusal(500, "server_error");
    state.start();
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.error(), QStringLiteral("Messages couldn’t be loaded. Please refresh to try again."));
    EXPECT_TRUE(state.errorFromLoad());
    // A failed fetch shows no closed line: the thread is not known to be closed.
    EXPECT_FALSE(state.closedShown());
    // Call 2 succeeds, and a good fetch takes away an error that came from a load.
    runTask(state.refreshNow());
    EXPECT_EQ(state.error(), QString());

    state.field()->setText(QStringLiteral("Hello"));
    // Calls 1 and 2 were fetches, so the send is call 3.
    script->failures[3] = contactPageRefusal(500, "server_error");
    EXPECT_FALSE(runTask(state.sendNow(std::nullopt)));
    EXPECT_EQ(state.error(), QStringLiteral("That didn’t go through. Please try again."));
    // No reload after a failed action, and the text stays for another try.
    EXPECT_EQ(script->count("fetch"), 2);
    EXPECT_EQ(state.field()->text(), QStringLiteral("Hello"));
    EXPECT_FALSE(state.busy());
    runTask(state.refreshNow());
    // The fetch just above succeeded, yet the message stays: had it been cleared, a poll could
    // wipe a failed send's error within seconds, before anyone read it.
    EXPECT_EQ(state.error(), QStringLiteral("That didn’t go through. Please try again."));

    // The next action clears it.
    EXPECT_TRUE(runTask(state.sendNow(std::nullopt)));
    EXPECT_EQ(state.error(), QString());
}

TEST_F(OrderContactPageTest, ALoadFailureKeepsTheLastGoodThread) {
    script->thread = contactPageThread(Json::array({Json{{"id", 1}, {"body", "Kept"}}}));
    state.start();
    ASSERT_EQ(state.messages()->rowCount(), 1);
    // The refusal says that contact is closed, but only the error line changes. The rows and
    // canContact() still come from the last thread that loaded, so the page stays open until a
    // good fetch says otherwise.
    script->failures[2] = contactPageRefusal(409, "order_contact_closed");
    runTask(state.refreshNow());
    EXPECT_EQ(state.messages()->rowCount(), 1);
    EXPECT_TRUE(state.canContact());
    EXPECT_EQ(state.error(), QStringLiteral("Contact is closed for this order."));
}

// Three clients take turns. The first is replaced during a fetch, the second during a send, and
// the third is set twice to show that the same pointer is no change.
TEST_F(OrderContactPageTest, AnswersOfAnOldClientAreDroppedAndTheNewOneStartsOver) {
    script->hold = true;
    script->thread = contactPageThread(Json::array({Json{{"id", 1}, {"body", "Old"}}}));
    state.start();
    state.field()->setText(QStringLiteral("draft"));
    const auto other = std::make_shared<ScriptedOrderContact>();
    other->hold = true;
    other->thread = contactPageThread(Json::array());
    const int generation = state.apiGeneration();
    // Once the page has started, setting another client resets the field, moves the generation on
    // and fetches at once, without waiting for the old client's call.
    state.setApi(other);
    EXPECT_NE(state.apiGeneration(), generation);
    EXPECT_EQ(state.field()->text(), QString());
    EXPECT_TRUE(state.loading());
    ASSERT_EQ(other->count("fetch"), 1);
    script->release(1);
    settle();
    // The old answer has arrived, but loading() now belongs to the new client's fetch, so it must
    // neither end the loading nor put the "Old" row in the list.
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.messages()->rowCount(), 0);
    other->release(1);
    ASSERT_TRUE(waitFor([&] { return !state.loading(); }));
    EXPECT_TRUE(state.emptyShown());

    // An action of the old client ends on a page that has a newer one: nothing of it is kept.
    other->hold = true;
    state.field()->setText(QStringLiteral("to the old one"));
    state.send();
    ASSERT_TRUE(state.busy());
    const auto third = std::make_shared<ScriptedOrderContact>();
    state.setApi(third);
    // The new client frees the page at once, though the old send is still held.
    EXPECT_FALSE(state.busy());
    // Call 2 of the second client is the send, after its fetch. Its failure must show no error on
    // the page, and it must not cause a reload through that client either.
    other->fail(2, contactPageRefusal(500, "server_error"));
    settle();
    EXPECT_EQ(state.error(), QString());
    EXPECT_EQ(other->count("fetch"), 1);

    // The same client again changes nothing.
    const int fetches = third->count("fetch");
    state.setApi(third);
    EXPECT_EQ(third->count("fetch"), fetches);
}

// dispose() comes while fetch 1 is held. When the answer arrives the state is left as it was:
// loading() stays true and no row appears, because a late result must not write to a page that has
// gone.
TEST_F(OrderContactPageTest, NothingIsKeptAfterThePageWent) {
    script->hold = true;
    script->thread = contactPageThread(Json::array({Json{{"id", 1}, {"body", "Late"}}}));
    state.start();
    state.dispose();
    script->release(1);
    settle();
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.messages()->rowCount(), 0);
    EXPECT_EQ(timers.activeCount(), 0);
}

// At four seconds nothing is fetched and at five the second fetch starts, which fixes the
// interval. The script holds nothing here, so a fetch is counted as soon as the timer fires.
TEST_F(OrderContactPageTest, ThePollRefreshesEveryFiveSecondsOnlyOnTopAndStopsWhenThePageGoes) {
    state.start();
    EXPECT_EQ(script->count("fetch"), 1);
    clock.advance(std::chrono::seconds(4));
    timers.fireDue();
    EXPECT_EQ(script->count("fetch"), 1);
    clock.advance(std::chrono::seconds(1));
    timers.fireDue();
    EXPECT_EQ(script->count("fetch"), 2);
    // Two intervals pass under another page without a fetch. Back on top, one further interval
    // brings the count from 2 to 3: the missed polls are not made up.
    state.setTopRoute(false);
    tickPoll();
    tickPoll();
    EXPECT_EQ(script->count("fetch"), 2);
    state.setTopRoute(true);
    tickPoll();
    EXPECT_EQ(script->count("fetch"), 3);
    state.dispose();
    tickPoll();
    EXPECT_EQ(script->count("fetch"), 3);
    EXPECT_EQ(timers.activeCount(), 0);
}

// Each row gives the service's answer, the address that should open and the sentence shown. An
// empty address means that nothing may open; the sentence and the reload come all the same, so a
// link that is refused doesn't hide the outcome.
TEST_F(OrderContactPageTest, AcceptingOpensOnlyAnHttpsAddressThenTellsTheStatusAndReloads) {
    const struct {
        const char* name;
        Json answer;
        QString opens;
        QString sentence;
    } cases[] = {
        {"pay by checkout", Json{{"status", "payment_pending"}, {"checkout_url", "https://pay.test/c?o=1"}},
         QStringLiteral("https://pay.test/c?o=1"),
         QStringLiteral("The changes are approved. Pay the difference to complete them; your original order "
                        "still stands until then.")},
        {"an http address", Json{{"status", "payment_pending"}, {"checkout_url", "http://pay.test/c"}},
         QString(),
         QStringLiteral("The changes are approved. Pay the difference to complete them; your original order "
                        "still stands until then.")},
        {"a script address", Json{{"status", "applied"}, {"payment_url", "javascript:alert(1)"}}, QString(),
         QStringLiteral("Your order has been amended.")},
        {"declined", Json{{"status", "declined"}}, QString(),
         QStringLiteral("The changes were not applied. Your original order still stands.")},
    };
    state.setGuestView(true);
    state.start();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The page and its opener are shared by the cases, so an address from an earlier one must
        // not count for the next.
        opened.clear();
        script->acceptAnswer = item.answer;
        // Made anew in each round, so its count starts from zero.
        QSignalSpy told(&state, &OrderContactPageState::statusShown);
        const int fetches = script->count("fetch");
        EXPECT_TRUE(runTask(state.acceptNow(7)));
        // The reload is the last call, which makes the acceptance the one before it.
        EXPECT_EQ(script->calls[script->calls.size() - 2].messageId, 7);
        if (item.opens.isEmpty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QUrl(item.opens));
        }
        ASSERT_EQ(told.count(), 1);
        EXPECT_EQ(told[0][0].toString(), item.sentence);
        EXPECT_EQ(script->count("fetch"), fetches + 1);
    }
}

TEST_F(OrderContactPageTest, AReadyMadeMessageGoesWithWhateverTheFieldHolds) {
    state.start();
    EXPECT_TRUE(state.chipsShown());
    EXPECT_TRUE(runTask(state.sendNow(QStringLiteral("allergies"))));
    ASSERT_EQ(script->count("send"), 1);
    // Index 0 is the fetch made by start().
    const ScriptedContactCall& sent = script->calls[1];
    EXPECT_EQ(sent.body, QString());
    EXPECT_EQ(sent.templateWord, std::optional<QString>(QStringLiteral("allergies")));

    // A plain send of nothing but spaces sends nothing.
    state.field()->setText(QStringLiteral("   "));
    EXPECT_FALSE(state.sendEnabled());
    // Returns false without making a call or touching the script. A template may go with an empty
    // text, as above, but a plain send needs something left after trimming.
    EXPECT_FALSE(runTask(state.sendNow(std::nullopt)));
    EXPECT_EQ(script->count("send"), 1);

    state.draftSwap();
    // The draft replaces the spaces in the field rather than being added to them, and nothing is
    // sent: it waits there to be edited.
    EXPECT_EQ(state.field()->text(), QStringLiteral("We've run out of X — can we swap it for Y?"));
    EXPECT_TRUE(state.sendEnabled());
}

TEST_F(OrderContactPageTest, TheCallRunsThroughTheActionRunnerAndShowsOnlyWhenGiven) {
    EXPECT_FALSE(state.callShown());
    int rung = 0;
    // The co_return is never reached, but it makes the lambda a coroutine. Without it the
    // exception would leave the call itself instead of travelling in the task. It is no
    // ApiException either, so the runner has to cope with other errors and give the general
    // sentence.
    state.setCall([&rung]() -> QCoro::Task<void> {
        ++rung;
        throw std::runtime_error("no line");
        co_return;
    });
    state.start();
    EXPECT_TRUE(state.callShown());
    EXPECT_TRUE(state.callEnabled());
    EXPECT_FALSE(runTask(state.callNow()));
    EXPECT_EQ(rung, 1);
    EXPECT_EQ(state.error(), QStringLiteral("That didn’t go through. Please try again."));
}

// Wrong types are read as nothing rather than converted: the text "true" leaves contact closed and
// the text "none" is an empty thread. The e-mail card stays hidden although its own flag is a real
// true.
TEST_F(OrderContactPageTest, OnlyJsonTrueOpensContact) {
    script->thread = Json{{"messages", "none"}, {"can_contact", "true"}, {"contact_email_available", true}};
    state.setGuestView(true);
    state.start();
    EXPECT_FALSE(state.canContact());
    EXPECT_FALSE(state.composerShown());
    EXPECT_TRUE(state.closedShown());
    EXPECT_TRUE(state.emptyShown());
    // Cards need contact to be open.
    EXPECT_FALSE(state.emailCardShown());
}

// The text "abc" counts as 3 of 1000 and the code "12" as 2 of 6. Switching to Persian redraws the
// same count in Persian digits without the field changing.
TEST_F(OrderContactPageTest, TheCountersFollowTheWording) {
    state.field()->setText(QStringLiteral("abc"));
    EXPECT_EQ(state.counter(), QStringLiteral("3/1000"));
    EXPECT_EQ(state.codeCounter(QStringLiteral("12")), QStringLiteral("2/6"));
    state.setWording(QStringLiteral("fa"));
    EXPECT_EQ(state.counter(), QStringLiteral("۳/۱۰۰۰"));
    EXPECT_TRUE(state.rightToLeft());
}

// The message list's rows.

Json contactModelThread() {
    // Seven entries, of which six become rows: the bare string is skipped, so the rows after it
    // sit one place lower than their entries. The entry with id 2 is rows[1], and the one with the
    // text id "4" is rows[3].
    return Json::array({
        Json{{"id", 1}, {"sender", "Bakery"}, {"body", nullptr}},
        "not a message",
        Json{{"id", 2},
             {"body", "Out of rye"},
             {"proposal",
              {{"items", Json::array({Json{{"qty", 2}, {"name", "7UP"}}, 5, Json{{"id", "d_9"}},
                                      Json{{"qty", 1200}, {"name", "Seeds"}}})},
               {"total_pence", 1250},
               {"delta_pence", "150"},
               {"accepted", true},
               {"status", "payment_pending"}}}},
        Json{{"id", 3}, {"proposal", {{"items", "x"}, {"accepted", true}, {"status", "applied"}}}},
        Json{{"id", "4"}, {"proposal", {{"status", "requested"}}}},
        Json{{"id", 5}, {"proposal", {{"status", "declined"}}}},
        Json{{"id", 6}, {"proposal", "no"}},
    });
}

// The last argument of rowsOf() says whether the guest is looking. The same thread is read both
// ways, and no row offers a button to the business.
TEST(OrderContactMessageRows, ProposalsShowTheirLinesAndTheRightButtonOnlyForTheGuest) {
    const auto rows = OrderContactMessagesModel::rowsOf(contactModelThread(), QStringLiteral("en"), true);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].key, QStringLiteral("contact-message-1"));
    EXPECT_EQ(rows[0].sender, QStringLiteral("Bakery"));
    EXPECT_EQ(rows[0].body, QString());
    EXPECT_TRUE(rows[0].totalLine.isEmpty());
    EXPECT_FALSE(rows[0].acceptShown);
    // Four items give three lines: the bare 5 is dropped, the item without a name falls back to
    // its id with an empty quantity, and 1200 gets a thousands separator.
    EXPECT_EQ(rows[1].itemLines, (QStringList{QStringLiteral("2 × 7UP"), QStringLiteral(" × d_9"),
                                              QStringLiteral("1,200 × Seeds")}));
    // Amounts are in pence, so 1250 is £12.50. The difference was sent as the text "150", which is
    // not a number and counts as zero.
    EXPECT_EQ(rows[1].totalLine, QStringLiteral("New total: £12.50 · Difference: £0.00"));
    // Accepted but not yet paid: the payment is offered, not the label.
    EXPECT_FALSE(rows[1].acceptedShown);
    EXPECT_EQ(rows[1].acceptLabel, QStringLiteral("Pay difference"));
    EXPECT_EQ(rows[1].acceptKey, QStringLiteral("contact-accept-2"));
    // Accepted and applied, so nothing is left to pay and the label takes the button's place. Its
    // items are a string, which gives no lines.
    EXPECT_TRUE(rows[2].acceptedShown);
    EXPECT_FALSE(rows[2].acceptShown);
    EXPECT_TRUE(rows[2].itemLines.isEmpty());
    // Without a numeric id there is nothing to accept.
    EXPECT_FALSE(rows[3].acceptShown);
    EXPECT_EQ(rows[3].key, QStringLiteral("contact-message-at-4"));
    EXPECT_EQ(rows[4].acceptLabel, QStringLiteral("Accept swap"));
    // A proposal that is not an object is treated as no proposal, so the row has no total.
    EXPECT_TRUE(rows[5].totalLine.isEmpty());

    for (const auto& row :
         OrderContactMessagesModel::rowsOf(contactModelThread(), QStringLiteral("en"), false))
        EXPECT_FALSE(row.acceptShown) << row.key.toStdString();
}

TEST(OrderContactMessageRows, PersianDigitsLeaveTheNameAndIsolateTheAmounts) {
    const auto rows =
        OrderContactMessagesModel::rowsOf(contactModelThread(), QStringLiteral("faDigits"), true);
    ASSERT_EQ(rows.size(), 6u);
    // The quantity 2 changes to a Persian digit while the 7 of the product's name does not, so the
    // digits are converted before the name is joined on.
    EXPECT_EQ(rows[1].itemLines[0], QStringLiteral("۲ × 7UP"));
    EXPECT_EQ(rows[1].itemLines[2], QStringLiteral("۱٬۲۰۰ × Seeds"));
    // The marks U+2066 and U+2069 isolate each amount as left-to-right text. Without them the
    // pound sign and digits could be reordered inside the right-to-left sentence.
    EXPECT_TRUE(rows[1].totalLine.startsWith(QStringLiteral("مبلغ کل جدید: \u2066£۱۲")))
        << rows[1].totalLine.toStdString();
    EXPECT_TRUE(rows[1].totalLine.contains(QStringLiteral("\u2069 ، تفاوت: \u2066£۰")))
        << rows[1].totalLine.toStdString();
    EXPECT_EQ(rows[4].acceptLabel, QStringLiteral("پذیرش جایگزینی"));
    // Plain Persian keeps Latin digits in the lines, yet the amounts are in Persian digits.
    const auto plain = OrderContactMessagesModel::rowsOf(contactModelThread(), QStringLiteral("fa"), true);
    EXPECT_EQ(plain[1].itemLines[0], QStringLiteral("2 × 7UP"));
    EXPECT_TRUE(plain[1].totalLine.contains(QStringLiteral("\u2066£۱۲"))) << plain[1].totalLine.toStdString();
}

TEST(OrderContactMessageRows, AChangedThreadUpdatesRowsInPlaceAndResetsOnlyWhenKeysMove) {
    OrderContactMessagesModel model;
    // Watches the model throughout and aborts the test program if a change breaks Qt's model
    // rules, such as rows added without their signals.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const auto rowsOf = [](Json thread) {
        return OrderContactMessagesModel::rowsOf(thread, QStringLiteral("en"), true);
    };
    Json thread = Json::array({Json{{"id", 1}, {"body", "a"}}, Json{{"id", 2}, {"body", "b"}}});
    model.setRows(rowsOf(thread));
    ASSERT_EQ(model.rowCount(), 2);
    // The first fill sends signals of its own; clearing them leaves just those of the next update.
    resets.clear();
    inserts.clear();

    thread[1]["body"] = "b2";
    thread.push_back(Json{{"id", 3}, {"body", "c"}});
    // The old keys 1 and 2 begin the new list 1, 2, 3, so the rows stay in place: one insert for
    // the third and one dataChanged for row 1. Row 0 is equal and sends nothing, which spares the
    // view from redrawing it.
    model.setRows(rowsOf(thread));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1), OrderContactMessagesModel::BodyRole).toString(),
              QStringLiteral("b2"));

    // Now the first key is 3 where it was 1, so the rows can't be matched in place and the model
    // resets once.
    model.setRows(rowsOf(Json::array({Json{{"id", 3}, {"body", "c"}}})));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), OrderContactMessagesModel::KeyRole).toString(),
              QStringLiteral("contact-message-3"));
}

} // namespace
} // namespace brenvik::order_contact_testing
