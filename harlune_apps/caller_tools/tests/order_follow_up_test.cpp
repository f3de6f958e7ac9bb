/*
 * Checks how an existing order is judged and altered during a call. OrderFollowUp sorts the status
 * into not started, finished or stopped, and from that, the payment state and where the order was
 * placed, it decides whether a cancellation or change is refused; it also words the timeline and
 * lateness from the test clock. applyItemChanges turns add_items and remove_items into a complete
 * item list or a refusal. Refusals are texts addressed to the model, so their wording is part of
 * the behaviour tested.
 */
#include "harlune_apps/caller_tools/order_follow_up.h"

#include "harlune_apps/caller_tools/item_changes.h"
#include "harlune_apps/caller_tools/tests/caller_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::order_follow_up_test {
namespace {

using platform::testing::runTask;

const QString kOrders = QStringLiteral("orders");

class OrderFollowUpTest : public CallerDinerTest {
protected:
    // Builds a new object on each call, so a test that sets the clock first gets answers for that
    // time.
    OrderFollowUp followUp() { return OrderFollowUp(data->tableOf(kOrders), clock); }
    // Keys in more are merged over the status, so a status given there would win.
    static Json order(const char* status, Json more = Json::object()) {
        Json o = {{"status", status}};
        o.update(more);
        return o;
    }
};

// The status is matched as a whole phrase, ignoring case and outer spaces: "waiting" is not
// started but "Waiting for the kitchen" is not, and "Not done" is not finished. An unknown word
// such as "Baking" fits none of the three groups and so counts as work under way. notStarted is
// false for finished and stopped orders too, so on its own it does not mean the kitchen is busy.
TEST_F(OrderFollowUpTest, StatusWordsDecideWhetherTheKitchenHasStarted) {
    struct Case {
        const char* status;
        bool notStarted;
        bool finished;
        bool stopped;
    };
    for (const Case& c : std::vector<Case>{{"", true, false, false},
                                           {"New", true, false, false},
                                           {"Waiting for the kitchen", false, false, false},
                                           {"waiting", true, false, false},
                                           {"Accepted", true, false, false},
                                           {"Preparing", false, false, false},
                                           {"Ready", false, false, false},
                                           {"Out for delivery", false, false, false},
                                           {"Baking", false, false, false},
                                           {"Completed", false, true, false},
                                           {"  collected", false, true, false},
                                           {"Done", false, true, false},
                                           {"Not done", false, false, false},
                                           {"Cancelled", false, false, true},
                                           {"Refunded", false, false, true},
                                           {"No-show", false, false, true}}) {
        const Json o = order(c.status);
        EXPECT_EQ(followUp().notStarted(o), c.notStarted) << c.status;
        EXPECT_EQ(OrderFollowUp::finished(OrderFollowUp::status(o)), c.finished) << c.status;
        EXPECT_EQ(OrderFollowUp::stopped(OrderFollowUp::status(o)), c.stopped) << c.status;
    }
}

// The question is whether card money is involved, not whether it has arrived: "awaiting" and
// "disputed" count, and so does "part_refunded". Only a full refund or "later" clears it among
// these states. A pay value that is not an object, such as a plain string or null, counts as
// unpaid and does not throw.
TEST_F(OrderFollowUpTest, ARefundedOrderIsNotCardPaid) {
    struct Case {
        Json pay;
        bool cardPaid;
    };
    for (const Case& c : std::vector<Case>{{{{"state", "paid"}}, true},
                                           {{{"state", "authorized"}}, true},
                                           {{{"state", "part_refunded"}}, true},
                                           {{{"state", "awaiting"}}, true},
                                           {{{"state", "disputed"}}, true},
                                           {{{"state", "refunded"}}, false},
                                           {{{"state", "later"}}, false},
                                           {"paid", false},
                                           {nullptr, false}})
        EXPECT_EQ(OrderFollowUp::cardPaid(order("New", {{"pay", c.pay}})), c.cardPaid) << c.pay.dump();
    // The via value must match exactly; a longer text that merely contains the name does not make
    // it an app order.
    EXPECT_TRUE(OrderFollowUp::fromApp(order("New", {{"via", "brenvik"}})));
    EXPECT_FALSE(OrderFollowUp::fromApp(order("New", {{"via", "Brenvik app"}})));
}

// The rules run in this order: stopped, finished, kitchen started, placed in the app, paid by
// card. Several cases meet two rules at once to pin it. Preparing and paid gets the kitchen text;
// New, placed in the app and paid gets the app text, since the refund is made there and not by the
// restaurant's team. With no rule met there is no refusal.
TEST_F(OrderFollowUpTest, CancellingFollowsTheFirstRuleThatApplies) {
    // The status in brackets is the order's own, so this text fits only the Preparing case. The
    // part after "Say:" is the sentence for the caller; the rest instructs the model.
    const QString kitchen =
        QStringLiteral("The kitchen has already started this order (status: Preparing), so it can't be "
                       "cancelled by phone. Offer to "
                       "pass the request to the restaurant as an urgent note (chase_my_orders); a person "
                       "decides and calls them "
                       "back. Cancel nothing. Say: \"I'm sorry, the kitchen has already started on your "
                       "order, so I can't cancel it "
                       "by phone. Shall I pass your request to the restaurant, so someone calls you back?\"");
    const QString app = QStringLiteral("This order was placed in the Brenvik app: it is cancelled there "
                                       "(Orders → Cancel), which refunds it by the "
                                       "restaurant's rules. Tell the caller that, or offer to pass the "
                                       "request to the restaurant (chase_my_orders). "
                                       "Cancel nothing. Say: \"That order was placed in the Brenvik app, so "
                                       "it's cancelled there, under Orders, with "
                                       "its refund. Or shall I pass your request to the restaurant?\"");
    const QString card = QStringLiteral("This order is paid by card online: cancelling it needs a refund, "
                                        "which the restaurant's team makes. Offer to "
                                        "pass the cancellation to the restaurant as an urgent note "
                                        "(chase_my_orders); a person confirms it and "
                                        "refunds the card. Cancel nothing now. Say: \"Your order is paid by "
                                        "card, so the restaurant's team needs to "
                                        "cancel it and refund you. Shall I pass that to them now?\"");
    struct Case {
        Json order;
        QString refusal;
    };
    const Json paid = {{"state", "paid"}};
    for (const Case& c : std::vector<Case>{
             {order("Cancelled", {{"via", "brenvik"}}), QStringLiteral("This order is already Cancelled.")},
             {order("Collected"),
              QStringLiteral(
                  "This order is already Collected: it can't be cancelled. Offer to pass a message to the "
                  "restaurant (chase_my_orders) if something was wrong.")},
             {order("Preparing", {{"pay", paid}}), kitchen},
             {order("New", {{"via", "brenvik"}, {"pay", paid}}), app},
             {order("", {{"pay", paid}}), card},
             {order("New", {{"pay", {{"state", "refunded"}}}}), QString()},
             {order("New"), QString()}}) {
        const std::optional<QString> refusal = followUp().cancelRefusal(c.order);
        // value_or folds "no refusal" into an empty string, so the last two cases expect an
        // allowed cancellation.
        EXPECT_EQ(refusal.value_or(QString()), c.refusal) << c.order.dump();
    }
}

// A stopped or finished order refuses even a note. Once the kitchen has started, a note still
// passes but items do not. Before that, an order with card money involved refuses items and type
// yet takes a new pickup time, and an app order refuses items yet takes an address.
TEST_F(OrderFollowUpTest, ChangesAfterTheKitchenStartedKeepToNotes) {
    const Json awaiting = {{"state", "awaiting"}};
    struct Case {
        Json order;
        QStringList changed;
        const char* begins; // empty: allowed
    };
    for (const Case& c : std::vector<Case>{
             {order("Refunded"), {QStringLiteral("note")}, "This order is Refunded: nothing can be changed."},
             {order("Delivered"),
              {QStringLiteral("note")},
              "This order is already Delivered: it can't be changed now."},
             {order("Preparing"), {QStringLiteral("note")}, ""},
             {order("Preparing"),
              {QStringLiteral("items")},
              "The kitchen has already started this order (status: Preparing). "},
             {order("New", {{"pay", awaiting}}), {QStringLiteral("pickup"), QStringLiteral("note")}, ""},
             {order("New", {{"pay", awaiting}}),
              {QStringLiteral("items")},
              "This order is paid by card online, so a change"},
             {order("New", {{"pay", awaiting}}),
              {QStringLiteral("type")},
              "This order is paid by card online, so a change"},
             {order("New", {{"via", "brenvik"}}),
              {QStringLiteral("items")},
              "This order was placed in the Brenvik app: its items"},
             {order("New", {{"via", "brenvik"}}), {QStringLiteral("address")}, ""},
         }) {
        const QString refusal = followUp().changeRefusal(c.order, c.changed).value_or(QString());
        // Allowed cases need their own check: each string starts with an empty prefix, so
        // startsWith would pass for any refusal.
        if (*c.begins == 0)
            EXPECT_TRUE(refusal.isEmpty()) << c.order.dump() << " " << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.begins)))
                << c.order.dump() << " " << refusal.toStdString();
    }
}

TEST_F(OrderFollowUpTest, TheHistoryTellsTheTimelineAndHowLateItIs) {
    // Only the first entry reaches the expected timeline. The other three stay out: a status that
    // is not a step of the order, one of 41 characters, and one whose time has no date.
    const Json log = Json::array({Json{{"status", "Accepted"}, {"at", "2026-12-01T18:03:10"}},
                                  Json{{"status", "Called the customer"}, {"at", "2026-12-01T18:04:00"}},
                                  Json{{"status", std::string(41, 'x')}, {"at", "2026-12-01T18:05:00"}},
                                  Json{{"status", "Short"}, {"at", "18:06"}}});
    // The timeline draws on three sources: created_at, the log and _delivery's picked_at. Both
    // date forms are read, with a space or a T, and seconds are dropped. At 18:52 a time of 18:45
    // is 7 minutes past.
    const Json o = {{"status", "Out for delivery"},
                    {"pickup", "18:45"},
                    {"created_at", "2026-12-01 18:02"},
                    {"log", log},
                    {"_delivery", {{"picked_at", "2026-12-01T18:31:00"}}}};
    clock.setNowMs(localMs("2026-12-01 18:52"));
    EXPECT_EQ(followUp().history(o),
              QStringLiteral(
                  "Status now: Out for delivery (a driver has it and is bringing it to them). Timeline: "
                  "placed at 18:02; accepted at 18:03; picked up by the driver at 18:31. The time given was "
                  "18:45: it is 7 minutes late."));
    // A step from another day carries its date, an empty status is put into words, and without a
    // pickup time there is no sentence on lateness.
    const Json yesterday = {{"status", ""}, {"created_at", "2026-11-30 21:50"}};
    EXPECT_EQ(
        followUp().history(yesterday),
        QStringLiteral("Status now: received, not started yet. Timeline: placed at 21:50 on 2026-11-30."));
}

// The given time has no date, so the nearest reading is taken: at 00:20, 23:40 is 40 minutes ago
// and not 23 hours ahead. Thirty seconds past 18:45 is still "in 0 minutes"; lateness starts with
// a full minute. Finished or stopped orders and a time that can't be read, such as "soon", get no
// sentence. The July case covers summer time, when 19:00 in the UK is 18:00 UTC.
TEST_F(OrderFollowUpTest, LatenessIsCountedAcrossMidnightOnTheUkClock) {
    struct Case {
        const char* now;
        int seconds;
        const char* given;
        const char* status;
        const char* sentence;
    };
    for (const Case& c : std::vector<Case>{
             {"2026-12-02 00:20", 0, "23:40", "New", " The time given was 23:40: it is 40 minutes late."},
             {"2026-12-01 18:44", 0, "18:45", "New", " The time given is 18:45 (in 1 minute)."},
             {"2026-12-01 18:45", 30, "18:45", "New", " The time given is 18:45 (in 0 minutes)."},
             {"2026-12-01 18:46", 0, "18:45", "New", " The time given was 18:45: it is 1 minute late."},
             {"2026-12-01 18:46", 0, "18:45", "Collected", ""},
             {"2026-12-01 18:46", 0, "18:45", "Cancelled", ""},
             {"2026-12-01 18:46", 0, "soon", "New", ""},
             {"2026-07-01 19:00", 0, "18:45", "New", " The time given was 18:45: it is 15 minutes late."},
         }) {
        clock.setNowMs(localMs(c.now) + c.seconds * 1000);
        const Json o = {{"status", c.status}, {"pickup", c.given}};
        const QString history = followUp().history(o);
        const QString expected = QStringLiteral("Status now: ") + QString::fromUtf8(c.status) + u'.' +
                                 QString::fromUtf8(c.sentence);
        EXPECT_EQ(history, expected) << c.now;
    }
    // The instant is fixed before the zone is switched, so only history() runs under the other
    // zone. Tehran is three and a half hours ahead in December: read there, 00:20 would be 03:50
    // and the lateness would come out wrong.
    clock.setNowMs(localMs("2026-12-02 00:20"));
    const ProcessZone tehran("Asia/Tehran");
    EXPECT_TRUE(followUp()
                    .history(order("New", {{"pickup", "23:40"}}))
                    .endsWith(QStringLiteral("it is 40 minutes late.")))
        << "the machine's zone must not move the UK clock";
}

class ItemChangesTest : public CallerDinerTest {
protected:
    // The order's new item list after the changes, or the refusal.
    Json changed(Json items, Json arguments) {
        // Only items is put in the record. The result is the whole arguments object, with the new
        // list under items.
        const Json record = {{"items", std::move(items)}};
        return runTask(applyItemChanges(*data, kOrders, record, std::move(arguments)));
    }
};

// A missing qty counts as 1 when adding, but as all of the dish when removing. A dish can be given
// as a bare string or an object, under item or name, by id, or by name without regard to case,
// accents or a plural s. In the third case soup without a qty plus "Soups" makes 2, and new dishes
// follow in the order asked. An entry with a note is never merged into.
TEST_F(ItemChangesTest, AdditionsMergeIntoEntriesWithoutNotes) {
    const qint64 fries = store(QStringLiteral("dishes"), {{"name", "Crème fries"}, {"price", 2}});
    struct Case {
        const char* what;
        Json items;
        Json arguments;
        Json expected;
    };
    for (const Case& c : std::vector<Case>{
             {"two more soup",
              Json::array({Json{{"id", soup}, {"qty", 1}}}),
              {{"add_items", Json::array({Json{{"item", "soup"}, {"qty", 2}}})}},
              Json::array({Json{{"id", soup}, {"qty", 3}}})},
             {"a noted entry stays apart",
              Json::array({Json{{"id", soup}, {"qty", 1}, {"note", "no salt"}}}),
              {{"add_items", Json::array({Json{{"item", "Soup"}, {"qty", 2}}})}},
              Json::array(
                  {Json{{"id", soup}, {"qty", 1}, {"note", "no salt"}}, Json{{"id", soup}, {"qty", 2}}})},
             {"by id, by name without accents and by plural stem",
              Json::array({Json{{"id", soup}}}),
              {{"add_items", Json::array({Json{{"item", std::to_string(chips)}}, "creme fries", "Soups"})}},
              Json::array({Json{{"id", soup}, {"qty", 2}}, Json{{"id", chips}, {"qty", 1}},
                           Json{{"id", fries}, {"qty", 1}}})},
             {"remove all of a dish",
              Json::array({Json{{"id", soup}, {"qty", 3}}, Json{{"id", chips}, {"qty", 1}}}),
              {{"remove_items", Json::array({"soup"})}},
              Json::array({Json{{"id", chips}, {"qty", 1}}})},
             {"remove one of three",
              Json::array({Json{{"id", soup}, {"qty", 3}}}),
              {{"remove_items", Json::array({Json{{"name", "soup"}, {"qty", 1}}})}},
              Json::array({Json{{"id", soup}, {"qty", 2}}})},
         }) {
        const Json result = changed(c.items, c.arguments);
        EXPECT_EQ(result["items"], c.expected) << c.what;
        // Both lists are used up, leaving items as the one account of what the order holds.
        EXPECT_FALSE(result.contains("add_items")) << c.what;
        EXPECT_FALSE(result.contains("remove_items")) << c.what;
    }
    // Without item lists the arguments come back as they are.
    const Json plain = {{"note", "x"}, {"add_items", nullptr}};
    // A null add_items counts as no list: it stays in the arguments and no items key is added.
    EXPECT_EQ(changed(Json::array(), plain), plain);
}

// Each case runs against an order of one soup. "so" fails although soup begins with it, so a
// fragment is not a match. An unknown dish is quoted as the caller gave it, a known one by its
// menu name ("Chips" for "chips"). Removing soup would empty the list, which is refused in favour
// of cancelling. A quantity must be a JSON integer: the string "2" is turned down just like -3.
TEST_F(ItemChangesTest, RefusalsNameWhatIsWrong) {
    const Json one = Json::array({Json{{"id", soup}, {"qty", 1}}});
    struct Case {
        Json arguments;
        const char* refusal;
    };
    for (const Case& c : std::vector<Case>{
             {{{"add_items", Json::array({"Pizza"})}},
              "\"Pizza\" is not on the dishes: check it and ask the caller."},
             {{{"add_items", Json::array({"so"})}},
              "\"so\" is not on the dishes: check it and ask the caller."},
             {{{"remove_items", Json::array({"chips"})}},
              "\"Chips\" isn't in this order: check what is in it."},
             {{{"remove_items", Json::array({"soup"})}},
              "That would leave nothing in the order: ask whether they want to cancel it instead "
              "(cancel_my_orders)."},
             {{{"add_items", Json::array({Json{{"item", "soup"}, {"qty", "2"}}})}},
              "Give each quantity as a whole number of at least 1 (e.g. 2), then call this again."},
             {{{"add_items", Json::array({Json{{"item", "soup"}, {"qty", -3}}})}},
              "Give each quantity as a whole number of at least 1 (e.g. 2), then call this again."},
         }) {
        const Json record = {{"items", one}};
        EXPECT_EQ(refusalOf(applyItemChanges(*data, kOrders, record, c.arguments)),
                  QString::fromUtf8(c.refusal))
            << c.arguments.dump();
    }
}

} // namespace
} // namespace harlune::testing::order_follow_up_test
