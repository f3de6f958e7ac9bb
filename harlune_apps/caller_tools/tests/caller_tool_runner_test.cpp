/*
 * Runs the caller tools on stored orders, bookings and appointments, and checks what the caller
 * may hear and what is written. A call goes through runCallerTool as a task, and a refusal, thrown
 * as AppDataError, is turned into text so that answers and refusals can be compared in the same
 * way. Tests first store records through the fixture, then call a tool, then look at the answer,
 * the record, the record's own log and the audit lines. Most expectations are exact wording, so a
 * change to a sentence in the runner has to be made here too. Two tests also watch the SQL
 * statements prepared during a call, and one starts two calls together on one order.
 */
#include "harlune_apps/caller_tools/caller_tool_runner.h"

#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/caller_tools/tests/caller_fixture.h"
#include "harlune_apps/store/tests/row_store_fixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace harlune::testing::caller_tool_runner_test {
namespace {

using platform::testing::runTask;

// The table id for updates made directly on AppData; a tool call carries the same id as the end of
// its name, as in find_my_orders.
const QString kOrders = QStringLiteral("orders");

// The answer, or "ERROR: " and the refusal.
QString answerOf(AppData& data, const char* tool, Json arguments) {
    // Only AppDataError becomes text. Any other exception leaves this helper and fails the test
    // instead of passing as a refusal.
    try {
        return runTask(runCallerTool(data, QString::fromUtf8(tool), std::move(arguments)));
    } catch (const AppDataError& error) {
        // The prefix keeps a refusal from being mistaken for an answer with the same wording, and
        // lets a test ask only whether a call was refused, with startsWith.
        return QStringLiteral("ERROR: ") + error.message();
    }
}

// Ends in a line break because the orders follow on lines of their own; the test with six orders
// counts these breaks.
const char* const kFoundHead =
    "Found 1 (who it is for is left out on purpose: never say or guess a name, address, "
    "postcode or phone number, and never mention that anything is left out):\n";
// The view of the order that anOrder(12) stores. From 12:00 to 18:45 is 6 hours 45 minutes, hence
// 405 minutes. The text ends in a space because the advice about proof is appended straight after
// it.
const char* const kOrderView = "Items: 1 × Soup · Type: Delivery · Note: Extra napkins · Status: New · "
                               "Total: £4.50 Status now: New. Timeline: "
                               "placed at 12:00. The time given is 18:45 (in 405 minutes). ";
// One wording for a withheld number, for a number too short to use, and for a name given without
// an order number, so a name alone never hints that an order exists.
const char* const kWithheldOrders =
    "ERROR: Their number is withheld or unknown: ask for the order number and the name or postcode it is "
    "under, "
    "then call this again with them. Tell them nothing about any order until then.";
// The same words answer a real order number without proof (12) and a number that matches nothing
// (13), so a caller can't find out which orders exist by trying numbers.
const char* const kNothingMatches = "Nothing matches what the caller said, so for privacy say nothing about "
                                    "any orders. Help with general questions "
                                    "(opening hours, the menu) and offer a callback to the number on the "
                                    "orders (chase_my_orders with callback "
                                    "true). Say: \"I'm sorry, I can only share details of an order with the "
                                    "person it belongs to. If it's yours, "
                                    "shall I ask someone to call the number on it?\"";
// Follows the view when the order was found by its number plus a name or postcode from another
// phone: that is enough to hear the status, but not to change anything.
const char* const kReadOnly =
    "Read only: they are not calling from the number on it, so it can't be changed or cancelled on this "
    "call. Offer "
    "that a person calls back the number on the order — that number, never the one they are calling from "
    "(chase_my_orders with callback true).";

// The answer or the refusal of one call, as a task, so that two calls can run at once.
QCoro::Task<QString> answerTask(AppData& data, QString tool, Json arguments) {
    // The co_await has to stay inside the try, because a refusal thrown by the awaited task
    // surfaces there. The tool name and arguments are taken by value, so they live in the
    // coroutine's own frame while it is suspended; data is a reference and has to outlive the
    // task.
    try {
        co_return co_await runCallerTool(data, std::move(tool), std::move(arguments));
    } catch (const AppDataError& error) {
        co_return QStringLiteral("ERROR: ") + error.message();
    }
}

// Starts the same call twice before waiting for either. A QCoro task begins to run when it is
// called, so both are under way at the first co_await; awaiting the first before creating the
// second would run them one after the other and test no race.
QCoro::Task<QStringList> twoAtOnce(AppData& data, QString tool, Json arguments) {
    auto first = answerTask(data, tool, arguments);
    auto second = answerTask(data, tool, arguments);
    QStringList answers;
    // Answers are listed in the order the calls were started, not the order they finished, so
    // index 0 is always the first call.
    answers << co_await first;
    answers << co_await second;
    co_return answers;
}

// Adds a short way to call a tool on the fixture's own data. Tests that need another AppData, such
// as the salon or the slow store, use answerOf or twoAtOnce instead.
class CallerToolRunnerTest : public CallerDinerTest {
protected:
    QString run(const char* tool, Json arguments) { return answerOf(*data, tool, std::move(arguments)); }
};

// Goes through combinations of calling number, name, postcode and order number for one stored
// order, and checks both the answer and the audit line. Calling from the number on the order is
// enough to hear its status; from elsewhere it takes the order number and a matching name or
// postcode.
TEST_F(CallerToolRunnerTest, TheProofMatrixDecidesWhatACallerHears) {
    // The field what labels the row in a failure message. The audit list is the complete log
    // expected after the call, so an empty list means that nothing may be logged.
    struct Case {
        const char* what;
        Json arguments;
        QString answer;
        QStringList audit;
    };
    const QString found = QString::fromUtf8(kFoundHead) + QString::fromUtf8(kOrderView);
    // Also expected when the postcode is wrong or the name is a placeholder: the log then credits
    // the phone number alone. Numbers appear in the log by their last three digits only.
    const QString onNumber =
        QStringLiteral("Caller …123 (matched by phone number) asked about order #12 and was told its status");
    // Added when the number matches but nothing was said to prove the order is theirs. "the
    // customer" counts as nothing said, not as a wrong name.
    const QString askFirst = QStringLiteral("Before any change or cancellation, ask them to say the name it "
                                            "is under, its postcode or its order number "
                                            "(never say it first).");
    // Details are compared loosely: "#12", "12" and " 1 2 " all mean order 12, "Ann" and "ann
    // baker" match the name, and "tr12ab" matches the postcode, while "twelve" is not read as a
    // number. A wrong name on the right number hides the order altogether, whereas a wrong
    // postcode still lets the status be told and only blocks changes.
    const std::vector<Case> cases{
        {"withheld, nothing said", {{"phone", ""}}, QString::fromUtf8(kWithheldOrders), {}},
        {"withheld with a name",
         {{"phone", ""}, {"name", "Ann Baker"}},
         QString::fromUtf8(kWithheldOrders),
         {}},
        {"a short number counts as withheld", {{"phone", "900123"}}, QString::fromUtf8(kWithheldOrders), {}},
        {"on the number, nothing said", {{"phone", kCallerPhone}}, found + askFirst, {onNumber}},
        {"on the number, a placeholder name",
         {{"phone", kCallerPhone}, {"name", "the customer"}},
         found + askFirst,
         {onNumber}},
        {"on the number with the name",
         {{"phone", kCallerPhone}, {"name", "ann baker"}},
         found + QStringLiteral("They are verified to change or cancel it."),
         {QStringLiteral("Caller …123 (matched by phone number and name) asked about order #12 and was told "
                         "its status")}},
        {"on the number with the order number",
         {{"phone", kCallerPhone}, {"order_number", "#12"}},
         found + QStringLiteral("They are verified to change or cancel it."),
         {QStringLiteral(
             "Caller …123 (matched by phone number and order number) asked about order #12 and was told "
             "its status")}},
        {"on the number with another name",
         {{"phone", kCallerPhone}, {"name", "Zed Quill"}},
         QStringLiteral(
             "ERROR: There is a orders on this number but not under the name \"Zed Quill\". For privacy, "
             "give no details of it: ask the caller for the exact name it is under. If they don't know it, "
             "they can't change or cancel it by phone."),
         {QStringLiteral("Caller …123 not verified for their orders: the name they gave isn't on it")}},
        {"on the number with another postcode",
         {{"phone", kCallerPhone}, {"postcode", "XX9 9XX"}},
         found + QStringLiteral(
                     "What they said to prove it is theirs doesn't match it: tell them so in a few words and "
                     "offer no change; it can't be changed or cancelled until they say the right name, "
                     "postcode or order number (never say it first)."),
         {onNumber}},
        {"another number, order number and name",
         {{"phone", kOtherPhone}, {"order_number", "12"}, {"name", "Ann"}},
         found + QString::fromUtf8(kReadOnly),
         {QStringLiteral("Caller …999 (matched by name and order number) asked about order #12 and was told "
                         "its status")}},
        {"another number, order number and postcode",
         {{"phone", kOtherPhone}, {"order_number", " 1 2 "}, {"postcode", "tr12ab"}},
         found + QString::fromUtf8(kReadOnly),
         {QStringLiteral(
             "Caller …999 (matched by postcode and order number) asked about order #12 and was told its "
             "status")}},
        {"withheld, order number and name",
         {{"phone", ""}, {"order_number", "#12"}, {"name", "Ann Baker"}},
         found + QString::fromUtf8(kReadOnly),
         {QStringLiteral(
             "Caller (number withheld) (matched by name and order number) asked about order #12 and was "
             "told its status")}},
        {"another number, the order number alone",
         {{"phone", kOtherPhone}, {"order_number", "12"}},
         QString::fromUtf8(kNothingMatches),
         {QStringLiteral("Caller …999: no orders of theirs found with what they said")}},
        {"withheld, the order number in words",
         {{"phone", ""}, {"order_number", "twelve"}, {"name", "Ann Baker"}},
         QString::fromUtf8(kNothingMatches),
         {QStringLiteral("Caller (number withheld): no orders of theirs found with what they said")}},
        {"on the number, another order number",
         {{"phone", kCallerPhone}, {"order_number", "13"}},
         QString::fromUtf8(kNothingMatches),
         {QStringLiteral("Caller …123: no orders of theirs found with what they said")}},
        {"another number, the name alone",
         {{"phone", kOtherPhone}, {"name", "Ann Baker"}},
         QStringLiteral(
             "No orders found on the number they are calling from in the last days. Tell the caller once, "
             "kindly. If they ordered from another phone, ask for the order number and the name or postcode "
             "on it, and call this again with them. Do not ask for their phone number."),
         {QStringLiteral("Caller …999: no orders of theirs found with what they said")}},
    };
    // One order serves all the cases, so the differences between answers come from the arguments
    // alone.
    anOrder(12);
    for (const Case& c : cases) {
        // The audit is compared as a whole list, so lines left by the previous case would make
        // this one fail.
        db->execute(QStringLiteral("DELETE FROM audit"));
        EXPECT_EQ(run("find_my_orders", c.arguments), c.answer) << c.what;
        EXPECT_EQ(auditLines(), c.audit) << c.what;
    }
    // A withheld number with nothing to go on is refused before any record is read.
    StatementLog log(db->handle());
    EXPECT_EQ(run("find_my_orders", {{"phone", ""}, {"name", "Ann Baker"}}),
              QString::fromUtf8(kWithheldOrders));
    // The statement log is created after the order was stored, so it holds the statements of this
    // one call. None of them may mention the table of records, which shows that the refusal comes
    // before any lookup.
    EXPECT_EQ(log.prepared.filter(QStringLiteral("app_rows")), QStringList());
}

// Three ways to fail the proof: nothing said, details that don't match, and the right details from
// another phone. Each refusal leaves one audit line with its own reason, and the order stays as it
// was.
TEST_F(CallerToolRunnerTest, OnlyAVerifiedCallerChangesOrCancels) {
    struct Case {
        const char* tool;
        Json arguments;
        QString refusal;
        QString audit;
    };
    // The order number and name that are enough to hear the status from another phone are not
    // enough here: a change also needs the call to come from the number on the order.
    const QString otherNumber = QStringLiteral("ERROR: Not done: they are not calling from the number on it, "
                                               "so it can't be changed or cancelled by phone. "
                                               "Offer that a person calls back the number on the order "
                                               "(chase_my_orders with callback true), or they call "
                                               "from that number. Say: \"I'm sorry, I can only change or "
                                               "cancel it when you call from the number on the "
                                               "order. Shall I ask someone to call that number back?\"");
    // Names the kinds of detail the caller gave, here name and postcode, but neither repeats the
    // wrong values nor shows the stored ones.
    const QString mismatch = QStringLiteral(
        "ERROR: Not done: the name and postcode the caller said doesn't match this order. Tell them kindly "
        "that it "
        "doesn't match, so you can't change it, and never say what is on it. They may give another detail "
        "(the name "
        "it is under, its postcode or its order number); otherwise offer to pass a note to the team "
        "(chase_my_orders). Say: \"I'm sorry, that doesn't match the order, so I can't change it. Is there "
        "another "
        "detail you can give me, like the name it's under?\"");
    // All of these calls carry _confirmed as true, so the refusal can only come from the missing
    // proof and not from a missing confirmation.
    const std::vector<Case> cases{
        {"change_my_orders",
         {{"phone", kCallerPhone}, {"note", "Ring twice"}, {"_confirmed", true}},
         QStringLiteral(
             "ERROR: Not done: first ask the caller to say the name it is under, its postcode or its order "
             "number (never say it first), then call again with what they said. Say: \"Could you tell me "
             "the name the order is under, or its postcode?\""),
         QStringLiteral(
             "Caller …123 couldn't be verified to change order #12: they hadn't said its name, postcode or "
             "order number yet")},
        {"cancel_my_orders",
         {{"phone", kCallerPhone}, {"name", "Zed Quill"}, {"postcode", "XX9 9XX"}, {"_confirmed", true}},
         mismatch,
         QStringLiteral(
             "Caller …123 couldn't be verified to cancel order #12: the name and postcode they gave didn't "
             "match")},
        {"change_my_orders",
         {{"phone", kOtherPhone},
          {"order_number", "12"},
          {"name", "Ann"},
          {"note", "x"},
          {"_confirmed", true}},
         otherNumber,
         QStringLiteral("Caller …999 couldn't be verified to change order #12: they weren't calling from the "
                        "number on it")},
    };
    const qint64 id = anOrder(12);
    // Kept to compare the whole record after the loop, which catches a write to any field, not
    // just to the note or status.
    const Json before = stored(id);
    for (const Case& c : cases) {
        db->execute(QStringLiteral("DELETE FROM audit"));
        EXPECT_EQ(run(c.tool, c.arguments), c.refusal) << c.tool;
        // Exactly one line is expected: a refused change must not also be logged as an order whose
        // status was told.
        EXPECT_EQ(auditLines(), QStringList{c.audit}) << c.tool;
    }
    EXPECT_EQ(stored(id), before);
}

// Anything but the JSON value true gives a read-back and writes nothing; the same arguments with
// true then carry out the change and the cancellation.
TEST_F(CallerToolRunnerTest, OnlyTheJsonValueTrueConfirms) {
    // The null entry stands for leaving the key out, since the loop below skips it. The text
    // "true" and the number 1 are what a loosely typed call might send, and neither may count as a
    // yes.
    const Json notYet[] = {Json(), Json("true"), Json(1), Json(false)};
    const qint64 id = anOrder(12);
    const Json base = {{"phone", kCallerPhone}, {"name", "Ann Baker"}};
    for (const Json& confirmed : notYet) {
        Json change = with(base, {{"note", "Ring twice"}});
        Json cancel = base;
        if (!confirmed.is_null()) {
            change["_confirmed"] = confirmed;
            cancel["_confirmed"] = confirmed;
        }
        // The read-back shows the order as it would become, with the new note already in it,
        // although nothing is stored yet.
        EXPECT_EQ(
            run("change_my_orders", change),
            QStringLiteral(
                "Not changed yet. Read the change back in a sentence: it would be Items: 1 × Soup · Type: "
                "Delivery · Note: Ring twice · Status: New · Total: £4.50\nThe total stays (£4.50).\n"
                "Ask if that's right, and call this again once they say yes. Say: \"I'll change the "
                "note to Ring twice. Shall I make that change?\""))
            << confirmed.dump();
        EXPECT_EQ(run("cancel_my_orders", cancel),
                  QStringLiteral(
                      "Not cancelled yet: ask them to confirm they want Items: 1 × Soup · Type: Delivery · "
                      "Note: Extra napkins · Status: New · Total: £4.50 cancelled, and call this again once "
                      "they say yes. Say: \"Just to check, you'd like me to cancel your order?\""))
            << confirmed.dump();
        // The same order is used in all rounds, so a write that slipped through in one round would
        // also show in the next. The note, the status, the order's log and the audit are all
        // checked, because a read-back may touch none of them.
        EXPECT_EQ(stored(id)["note"], "Extra napkins");
        EXPECT_EQ(stored(id)["status"], "New");
        EXPECT_EQ(logOf(id), Json::array());
        EXPECT_EQ(auditLines(), QStringList());
    }

    EXPECT_EQ(
        run("change_my_orders", with(base, {{"note", "Ring twice"}, {"_confirmed", true}})),
        QStringLiteral(
            "Done. Changed (the old details are replaced):\nItems: 1 × Soup · Type: Delivery · Note: Ring "
            "twice · Status: New · Total: £4.50\nThe total is unchanged (£4.50)."));
    EXPECT_EQ(stored(id)["note"], "Ring twice");
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral(
                  "Caller …123 (matched by phone number and name) changed order #12: the note from Extra "
                  "napkins to Ring twice")});
    // An assertion that ends the test, because the lines below read entry 0 and need it to exist.
    ASSERT_EQ(logOf(id).size(), 1u);
    const Json entry = logOf(id)[0];
    EXPECT_EQ(entry["status"], "Changed by the customer on a phone call");
    EXPECT_EQ(entry["by"], "Phone call");
    EXPECT_EQ(entry["role"], "phone");
    // The log entry keeps only the field that changed, not a copy of the whole order.
    EXPECT_EQ(entry["after"], (Json{{"note", "Ring twice"}}));

    // Cancels the order that was just changed, so the text has the new note. It still says
    // "Status: New" because it describes the order as it stood before the cancellation; the stored
    // status is checked next.
    EXPECT_EQ(
        run("cancel_my_orders", with(base, {{"_confirmed", true}})),
        QStringLiteral(
            "Cancelled. Items: 1 × Soup · Type: Delivery · Note: Ring twice · Status: New · Total: £4.50 "
            "Nothing was paid online, so no refund is owed."));
    EXPECT_EQ(stored(id)["status"], "Cancelled");
    EXPECT_EQ(auditLines().size(), 2);
    EXPECT_EQ(auditLines().last(),
              QStringLiteral("Caller …123 (matched by phone number and name) cancelled order #12"));
    EXPECT_EQ(logOf(id).back()["status"], "Cancelled by the customer on a phone call");
}

// Adding an item changes the price, so the new total must be read back before the change and told
// again after it: £4.50 for the soup plus £3 for the chips makes £7.50.
TEST_F(CallerToolRunnerTest, ItemsAndTotalsAreReadBackBeforeAChange) {
    const qint64 id = anOrder(12);
    // No _confirmed here, so the first call only reads back. The item is given as "chips" and
    // comes back as "Chips" with its price.
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann Baker"}, {"add_items", Json::array({"chips"})}};
    EXPECT_EQ(
        run("change_my_orders", args),
        QStringLiteral(
            "Not changed yet. Read the change back in a sentence: it would be Items: 1 × Soup, 1 × Chips · "
            "Type: Delivery · Note: Extra napkins · Status: New · Total: £7.50\nThe total would go "
            "from £4.50 to £7.50 (£3 more): tell the caller. It is paid when they collect or receive "
            "it.\nAsk if that's right, and call this again once they say yes. Say: \"That would make "
            "your order 1 Soup and 1 Chips, and the total goes from £4.50 to £7.50. Shall I make that "
            "change?\""));
    EXPECT_EQ(
        run("change_my_orders", with(args, {{"_confirmed", true}})),
        QStringLiteral(
            "Done. Changed (the old details are replaced):\nItems: 1 × Soup, 1 × Chips · Type: Delivery · "
            "Note: Extra napkins · Status: New · Total: £7.50\nThe total was £4.50 and is now £7.50 "
            "(£3 more): tell the caller. It is paid when they collect or receive it."));
    // add_items adds to the order and does not replace it: the soup stays, and the chips become
    // the second entry.
    EXPECT_EQ(stored(id)["items"].size(), 2u);
    EXPECT_EQ(auditLines().last(),
              QStringLiteral("Caller …123 (matched by phone number and name) changed order #12: the "
                             "items to 1 Soup and 1 Chips"));
}

// Once the status is Preparing, items can't be changed and the order can't be cancelled by phone,
// but a note still gets through.
TEST_F(CallerToolRunnerTest, TheKitchenRuleStopsAChangeOfItemsWithOneLogLine) {
    const qint64 id = anOrder(12, {{"status", "Preparing"}});
    // The caller is proven and has confirmed, so the status is the only thing left that can stop
    // these calls.
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann Baker"}, {"_confirmed", true}};
    EXPECT_TRUE(run("change_my_orders", with(args, {{"add_items", Json::array({"chips"})}}))
                    .startsWith(QStringLiteral(
                        "ERROR: The kitchen has already started this order (status: Preparing).")));
    // The refusal is logged once and gives the status as its reason.
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral(
                  "Caller …123 asked to change order #12: not allowed by phone (status Preparing)")});
    // A note alone still goes through.
    EXPECT_TRUE(
        run("change_my_orders", with(args, {{"note", "Ring twice"}})).startsWith(QStringLiteral("Done.")));
    EXPECT_EQ(stored(id)["note"], "Ring twice");
    // Setting the phone to the value it already has leaves the call with no field to change. That
    // is refused even though the caller is verified and has confirmed.
    EXPECT_EQ(run("change_my_orders", with(args, {{"phone", kCallerPhone}})),
              QStringLiteral("ERROR: Nothing to change was given: ask what they want changed."));
    EXPECT_TRUE(run("cancel_my_orders", with(args, {{"name", "Ann Baker"}}))
                    .startsWith(QStringLiteral("ERROR: The kitchen")));
    // Only the last line is compared, because the note that went through above has added to the
    // log since it was first checked.
    EXPECT_EQ(
        auditLines().last(),
        QStringLiteral("Caller …123 asked to cancel order #12: not allowed by phone (status Preparing)"));
}

// With several open orders a change has to ask which one is meant; when just one is still open it
// is taken without asking.
TEST_F(CallerToolRunnerTest, SeveralOrdersAskWhichOneUnlessOneIsStillOpen) {
    const qint64 first = anOrder(1);
    const qint64 second = anOrder(2);
    const qint64 third = anOrder(3);
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann Baker"}, {"note", "Ring twice"}};
    // No id is given and three orders are open, so the call is refused with a list to choose from.
    // The list begins with the order stored last, and its ids are tagged so that they are passed
    // back to the tool but not spoken.
    const QString asked = run("change_my_orders", args);
    EXPECT_TRUE(asked.startsWith(
        QStringLiteral("ERROR: They have 3: ask which one, then call again with its id.\n[id %1: "
                       "for the tools only, never say it] Items: 1 × Soup")
            .arg(third)))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("[id %1: for the tools only, never say it]").arg(first)));
    const QString found = run("find_my_orders", {{"phone", kCallerPhone}});
    EXPECT_TRUE(found.startsWith(QStringLiteral("Found 3 ")));
    EXPECT_EQ(found.count(QStringLiteral(": for the tools only, never say it]")), 3);

    // Collected and Cancelled both count as closed. With the first and third order closed, only
    // the second is left to change. The updates go straight to AppData because a caller could not
    // set these statuses this way.
    runTask(data->update(kOrders, first, {{"status", "Collected"}}));
    runTask(data->update(kOrders, third, {{"status", "Cancelled"}}));
    // The call that was refused above now reaches the read-back: same arguments, but one open
    // order.
    EXPECT_TRUE(run("change_my_orders", args).startsWith(QStringLiteral("Not changed yet.")));
    // The id of an order of someone else is refused without a word about it.
    const qint64 theirs = anOrder(7, {{"phone", "+44 7700 111222"}});
    // The id exists but belongs to an order with another phone number. The refusal does not say
    // so, and the audit line leaves out the order's number as well.
    EXPECT_EQ(
        run("change_my_orders", with(args, {{"id", std::to_string(theirs)}})),
        QStringLiteral(
            "ERROR: That orders isn't one this caller can reach. Give no details of it; find theirs with "
            "find_my_orders."));
    EXPECT_EQ(auditLines().last(),
              QStringLiteral("Caller …123 asked about a order that isn't theirs: told nothing about it"));
    // An id as text selects the same order as the number.
    EXPECT_EQ(run("change_my_orders", with(args, {{"id", std::to_string(second)}})),
              run("change_my_orders", with(args, {{"id", second}})));
}

// The count covers all the matches, while details and audit lines stop at five.
TEST_F(CallerToolRunnerTest, SixOrdersAreCountedAndFiveDescribed) {
    for (qint64 n = 1; n <= 6; ++n)
        anOrder(n);
    const QString found = run("find_my_orders", {{"phone", kCallerPhone}});
    EXPECT_TRUE(found.startsWith(QStringLiteral("Found 6 ")));
    // Five breaks fit a first line followed by five order lines: one break after the head and four
    // between the orders.
    EXPECT_EQ(found.count(u'\n'), 5);
    // One line for each order that was described; the sixth was only counted, so it is not logged
    // as told.
    EXPECT_EQ(auditLines().size(), 5);
}

// Anyone may ask for a callback, but what reaches the order and what the caller hears depend on
// how they were matched.
TEST_F(CallerToolRunnerTest, ChasingPassesANoteWithoutPhoneNumbers) {
    const qint64 id = anOrder(12);
    const QString passedOn = QStringLiteral("Passed on: if that is their order, a person from the team will "
                                            "call the number on it. Tell the caller "
                                            "exactly that, and nothing about any order.");
    // Nothing identifies an order here, so nothing is written, yet the answer is the same as for a
    // real order number. The caller can't tell the two apart.
    EXPECT_EQ(run("chase_my_orders", {{"phone", ""}, {"callback", true}}), passedOn);
    EXPECT_EQ(logOf(id), Json::array());
    EXPECT_EQ(auditLines(), QStringList());

    // The order number alone finds the order, though it proves nothing. The callback goes to the
    // number on the order, not to the one calling, and the log marks the caller as not verified.
    EXPECT_EQ(run("chase_my_orders", {{"phone", kOtherPhone}, {"order_number", "12"}, {"callback", true}}),
              passedOn);
    EXPECT_EQ(logOf(id).back()["status"], "Callback asked for by phone (caller not verified)");
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral(
                  "Unverified caller …999 asked about order #12: staff to ring the number on the order")});

    // No callback argument is given: the words "Call me" in the note are enough for the callback
    // answer. The matching phone number is proof enough to leave a note, with no name needed.
    EXPECT_EQ(run("chase_my_orders",
                  {{"phone", kCallerPhone}, {"note", "Call me on +44 7700-900 123 about a refund!"}}),
              QStringLiteral(
                  "Done: the team has the urgent note now and a person will call back on the number they are "
                  "calling from. Tell the caller in a few words; promise nothing else (no refund or credit "
                  "unless a person agrees it)."));
    // The whole of "+44 7700-900 123", with its plus sign, spaces and hyphen, becomes one "(a
    // number)". The order's log keeps the final exclamation mark, while the audit line below ends
    // without it.
    EXPECT_EQ(logOf(id).back()["status"],
              "Customer called (callback asked): Call me on (a number) about a refund!");
    EXPECT_EQ(auditLines().last(),
              QStringLiteral("Caller …123 (matched by phone number) sent an urgent message about "
                             "order #12, asking for a call back: \"Call me on (a number) about a "
                             "refund\""));
    // A note of spaces counts as no note: the log gets a standard sentence instead, and the answer
    // promises no call back.
    EXPECT_EQ(run("chase_my_orders", {{"phone", kCallerPhone}, {"note", "  "}}),
              QStringLiteral(
                  "Done: the team has the urgent note now. Tell the caller in a few words; promise nothing "
                  "else (no refund or credit unless a person agrees it)."));
    EXPECT_EQ(logOf(id).back()["status"], "Customer called: They asked about it on a call.");
}

// Bookings are found by the calling number alone, so a withheld number ends the search, while an
// order can still be reached by its number and a name or postcode.
TEST_F(CallerToolRunnerTest, BookingsAreFoundByNumberAndCancelledByTheirStatus) {
    // Three bookings are stored, but the one on 2026-11-30 and the one already cancelled must be
    // passed over. That is why the cancellation below asks only for a yes and not which booking is
    // meant.
    const qint64 booking = aBooking();
    aBooking({{"day", "2026-11-30"}});
    aBooking({{"status", "Cancelled"}});
    EXPECT_EQ(run("find_my_bookings", {{"phone", ""}}),
              QStringLiteral(
                  "ERROR: Their number is withheld or unknown, so their bookings can't be found: ask them to "
                  "call back from the number they booked with. Give no details of any booking."));
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann"}};
    EXPECT_EQ(
        run("cancel_my_bookings", args),
        QStringLiteral("Not cancelled yet: ask them to confirm they want Table: Window · Day: Saturday "
                       "2026-12-05 · Time: "
                       "19:30 · Guests: 2 · Status: Booked cancelled, and call this again once they say yes. "
                       "Say: \"Just to check, you'd like me to cancel your booking on Saturday 2026-12-05 at "
                       "19:30?\""));
    // The answer still says "Status: Booked" because it describes the booking before the
    // cancellation; the stored status is checked right after.
    EXPECT_EQ(run("cancel_my_bookings", with(args, {{"_confirmed", true}})),
              QStringLiteral("Cancelled. Table: Window · Day: Saturday 2026-12-05 · Time: 19:30 · Guests: 2 "
                             "· Status: Booked"));
    EXPECT_EQ(stored(booking)["status"], "Cancelled");
    EXPECT_EQ(auditLines().last(),
              QStringLiteral(
                  "Caller …123 (matched by phone number and name) cancelled booking on Sat 5 Dec, 19:30"));
    // With the only eligible booking cancelled, the search finds none, although all three rows are
    // still stored under this number.
    EXPECT_EQ(
        run("find_my_bookings", {{"phone", kCallerPhone}}),
        QStringLiteral("No bookings found on the number they are calling from. Tell the caller once, kindly. "
                       "Bookings are found from the number they were made with: if they booked from another "
                       "phone they should call from that one. Do not ask for their phone number."));
}

// When the status field has no option for a cancelled record, the tool can't set one. It leaves
// the status alone and passes the request to the team.
TEST_F(CallerToolRunnerTest, ACancellationWithoutACancelStatusGoesToTheTeam) {
    // The status choices are Booked and Done only, which is what this test depends on. The tool
    // name ends in the table's id, so "appointments" here makes cancel_my_appointments work.
    AppData salon = dataOf(R"json({"name": "Salon", "tables": [
      {"id": "stylists", "title": "Stylists", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
      {"id": "appointments", "title": "Appointments", "access": "add", "fields": [
        {"id": "name", "label": "Name", "type": "text"}, {"id": "phone", "label": "Phone", "type": "phone"},
        {"id": "stylist", "label": "Stylist", "type": "link", "link": "stylists"},
        {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"},
        {"id": "status", "label": "Status", "type": "choice", "options": ["Booked", "Done"]}]}]})json");
    const qint64 anna = store(QStringLiteral("stylists"), {{"name", "Anna"}});
    // The stylist is a link field and holds the id of the row stored just above, so that row has
    // to be stored first.
    const qint64 id = store(QStringLiteral("appointments"), {{"name", "Ann Baker"},
                                                             {"phone", kStoredPhone},
                                                             {"stylist", anna},
                                                             {"day", "2026-12-03"},
                                                             {"time", "10:00"},
                                                             {"status", "Booked"}});
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann Baker"}, {"_confirmed", true}};
    EXPECT_EQ(answerOf(salon, "cancel_my_appointments", args),
              QStringLiteral(
                  "The cancellation is passed to the team, who will take it off. Tell the caller it's noted "
                  "and they don't need to do anything else."));
    // The status must stay as it was: the request is recorded in the appointment's log and in the
    // audit, and a person takes it from there.
    EXPECT_EQ(stored(id)["status"], "Booked");
    EXPECT_EQ(logOf(id).back()["status"], "The caller asked to cancel it (by phone)");
    EXPECT_EQ(auditLines().last(),
              QStringLiteral("Caller …123 (matched by phone number and name) asked to cancel "
                             "appointment on Thu 3 Dec, 10:00: passed to the team"));
}

TEST_F(CallerToolRunnerTest, OtherToolsAndTablesAreUnknown) {
    // An unknown table, a verb that does not work for orders, a name outside the pattern and an
    // empty table name all get the same refusal.
    for (const char* tool : {"find_my_nothing", "preorder_my_orders", "list_orders", "find_my_"})
        EXPECT_EQ(run(tool, {{"phone", kCallerPhone}}),
                  QStringLiteral("ERROR: Unknown tool %1.").arg(QString::fromUtf8(tool)));
    // The name check looks at the shape of the name, not at whether the tool can run:
    // preorder_my_orders passes here and is still refused as unknown above. Without a verb in
    // front, my_orders does not pass.
    EXPECT_TRUE(isCallerToolName(QStringLiteral("preorder_my_orders")));
    EXPECT_FALSE(isCallerToolName(QStringLiteral("my_orders")));
}

// Two tills, one order: the rules are read again under the app's lock, so a second cancellation racing the
// first is refused and the order gets one log entry and one activity-log line.
TEST_F(CallerToolRunnerTest, TwoCancellationsAtOnceCancelOnce) {
    // Declared before the AppData built on it, so it is destroyed after it.
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData over = dataOver(slow, kCallerDiner);
    const qint64 id = anOrder(12);
    // The caller is proven and has confirmed, so both calls are entitled to cancel and only their
    // timing decides which one does.
    const Json args = {{"phone", kCallerPhone}, {"name", "Ann Baker"}, {"_confirmed", true}};
    const QStringList answers = runTask(twoAtOnce(over, QStringLiteral("cancel_my_orders"), args));
    // Ends the test if an answer is missing, because both are read by index below.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_TRUE(answers[0].startsWith(QStringLiteral("Cancelled. "))) << answers[0].toStdString();
    EXPECT_EQ(answers[1], QStringLiteral("ERROR: This order is already Cancelled."));
    EXPECT_EQ(stored(id)["status"], "Cancelled");
    EXPECT_EQ(logOf(id).size(), 1u);
    // The closing bracket before "cancelled" ties the filter to the line of a completed
    // cancellation, "(matched by …) cancelled order #12".
    EXPECT_EQ(auditLines().filter(QStringLiteral(") cancelled order #12")).size(), 1);
}

// Outside texts reach the database only as bound values: the statements a hostile call prepares are those of
// a harmless one, hold none of its text, and its hidden keys and manager-only fields are never stored.
TEST_F(CallerToolRunnerTest, HostileTextsReachTheDatabaseOnlyAsBoundValues) {
    // Texts with quotes, SQL comments, LIKE wildcards, a zero byte, JSON and a path. The length 10
    // is needed for the fourth one: without it the string would end at the zero byte and hold just
    // "nul".
    const std::vector<std::string> hostile{
        "'); DROP TABLE app_rows; --", "Robert\"); DELETE FROM audit WHERE who LIKE '%", "%_\\ ' OR 1=1 --",
        std::string("nul\0inside", 10), "{\"$gt\": \"\"} ../../etc/passwd"};
    // Keys a caller must not be able to set: internal ones beginning with an underscore, and a
    // status of Collected. The 99 for _no differs from the real order number 2, so an overwrite
    // would show.
    const Json hiddenKeys = {
        {"_evil", "x"},          {"_no", 99},   {"_pay", {{"state", "paid"}}}, {"_customer", 5},
        {"_log", Json::array()}, {"_key", "k"}, {"status", "Collected"}};
    struct Tool {
        const char* name;
        const char* field; // the argument the text goes in
    };
    // 256 × 1024 is 262,144 characters, used further down to check that a long note is neither cut
    // nor handled by other statements.
    const std::string huge(256 * 1024, 'q');
    for (const Tool& tool : {Tool{"change_my_orders", "note"}, Tool{"chase_my_orders", "note"},
                             Tool{"cancel_my_orders", "note"}}) {
        for (const std::string& text : hostile) {
            // Runs one call and returns the statements it prepared. The log is created inside,
            // after the orders were stored, so their inserts are not counted and two runs can be
            // compared.
            auto runOn = [&](qint64 id, const std::string& value, bool withHidden) {
                // The id is needed because orders pile up over the rounds, and without it the tool
                // could ask which one is meant. None of the hidden keys has the name of an
                // argument set here, so adding them leaves the proof and the confirmation in
                // place.
                Json args = {
                    {"phone", kCallerPhone}, {"name", "Ann Baker"}, {"id", id}, {"_confirmed", true}};
                args[tool.field] = value;
                if (withHidden)
                    args.update(hiddenKeys);
                StatementLog log(db->handle());
                const QString answer = run(tool.name, args);
                // The call has to succeed. Otherwise two identical refusals would give equal
                // statement lists and prove nothing.
                EXPECT_FALSE(answer.startsWith(QStringLiteral("ERROR")))
                    << tool.name << ": " << answer.toStdString();
                return log.prepared;
            };
            // Fresh orders for each round, because a cancellation closes the order it is run on.
            const qint64 benignId = anOrder(1);
            const qint64 hostileId = anOrder(2);
            const QStringList benign = runOn(benignId, "Ring twice", false);
            const QStringList attacked = runOn(hostileId, text, true);
            // A value that is bound leaves the statement text unchanged, so both lists must be
            // equal in content and in order.
            EXPECT_EQ(attacked, benign) << tool.name << " with " << text;
            // The first eight characters are enough to spot the text, and they also find it if
            // only its beginning was copied into a statement.
            for (const QString& statement : attacked)
                EXPECT_FALSE(statement.contains(QString::fromStdString(text.substr(0, 8))))
                    << statement.toStdString();
            Json benignKeys = Json::array();
            Json hostileKeys = Json::array();
            const Json benignRecord = stored(benignId);
            const Json hostileRecord = stored(hostileId);
            for (const auto& [key, value] : benignRecord.items())
                benignKeys.push_back(key);
            for (const auto& [key, value] : hostileRecord.items())
                hostileKeys.push_back(key);
            // Compares the names of the fields only, since the values differ by design. A hidden
            // key that was stored would appear as an extra name.
            EXPECT_EQ(hostileKeys, benignKeys) << tool.name;
            EXPECT_EQ(stored(hostileId)["_no"], 2);
            // Not equal to Collected, instead of equal to a fixed status, because the cancelling
            // tool leaves another status than the other two.
            EXPECT_NE(stored(hostileId)["status"], "Collected");
            EXPECT_FALSE(stored(hostileId).contains("_pay"));
        }
    }
    // A note of 256 KiB is passed on as it is, through the same statements.
    const qint64 benignId = anOrder(1);
    const qint64 hugeId = anOrder(2);
    StatementLog benignLog(db->handle());
    run("chase_my_orders", {{"phone", kCallerPhone}, {"id", benignId}, {"note", "Late"}});
    // Copied now, while it holds the first call alone, because benignLog stays in scope during the
    // calls that follow.
    const QStringList benign = benignLog.prepared;
    StatementLog hugeLog(db->handle());
    run("chase_my_orders", {{"phone", kCallerPhone}, {"id", hugeId}, {"note", huge}});
    EXPECT_EQ(hugeLog.prepared, benign);
    // So is a note nested 64 deep, as its JSON text, and a hidden key beside it is dropped.
    Json nested = "deep";
    // Wraps the text in an array 64 times, so the note is not a string at all.
    for (int level = 0; level < 64; ++level)
        nested = Json::array({nested});
    const qint64 nestedId = anOrder(3);
    StatementLog nestedLog(db->handle());
    run("chase_my_orders",
        {{"phone", kCallerPhone}, {"id", nestedId}, {"note", nested}, {"_evil", {{"_x", 1}}}});
    EXPECT_EQ(nestedLog.prepared, benign);
    // A note that is not text is kept as its JSON form, so the log entry must end in exactly what
    // dump() gives.
    EXPECT_EQ(logOf(nestedId).back()["status"], "Customer called: " + nested.dump());
    EXPECT_FALSE(stored(nestedId).contains("_evil"));
    // The prefix has 17 characters, so the entry must be 17 + 262,144 = 262,161 long, which shows
    // that nothing was cut off.
    EXPECT_EQ(logOf(hugeId).back()["status"].get<std::string>().size(),
              std::string("Customer called: ").size() + huge.size());
}

// No answer names, numbers or places the person; ids appear only tagged for the tools.
TEST_F(CallerToolRunnerTest, NoAnswerGivesAwayWhoARecordIsFor) {
    // Collects answers from many kinds of call first and then searches them all for personal
    // details, so a leak in an answer that no other test compares word for word is still caught.
    for (qint64 n = 1; n <= 2; ++n)
        anOrder(n);
    // Belongs to someone else, so that the answers to the second caller below would show this
    // person's details if they leaked.
    anOrder(3, {{"phone", "+44 7700 111222"}, {"name", "Carl Dunn"}, {"postcode", "PL4 8AA"}});
    aBooking();
    const Json on = {{"phone", kCallerPhone}, {"name", "Ann Baker"}};
    const Json other = {{"phone", kOtherPhone}, {"order_number", "3"}, {"name", "Carl Dunn"}};
    QStringList answers;
    // Four tools, four callers and two calls each give 32 answers; the three calls after the loop
    // make it 35. The callers range from verified to withheld, so both answers and refusals are
    // searched.
    for (const char* tool : {"find_my_orders", "change_my_orders", "cancel_my_orders", "chase_my_orders"})
        for (const Json& who : {on, other, Json{{"phone", kCallerPhone}},
                                Json{{"phone", ""}, {"order_number", "2"}, {"postcode", "TR1 2AB"}}}) {
            answers << run(tool, who);
            // With _confirmed as false, change and cancel stop at the read-back, so the orders
            // stay open for the calls that follow.
            answers << run(tool, with(who, {{"id", 1}, {"note", "Ring twice"}, {"_confirmed", false}}));
        }
    answers << run("find_my_bookings", on) << run("cancel_my_bookings", on);
    answers << run("change_my_orders", with(on, {{"id", 4}, {"add_items", Json::array({"chips"})}}));
    // Finds "id" as a whole word followed by a digit, unless a square bracket stands right before
    // it. "[id 3: for the tools only" is allowed, "id 3" on its own is not, and "paid 3" is no
    // match because of the word boundary.
    static const QRegularExpression untaggedId(QStringLiteral("(?<!\\[)\\bid \\d"));
    for (const QString& answer : answers) {
        // Parts of the details are searched for, not full values, so that a first name, half a
        // postcode or a piece of a phone number is found too. The search respects case, so these
        // must be spelled as they are stored.
        for (const char* secret : {"Ann", "Baker", "Carl", "Dunn", "7700", "900123", "111222", "example.com",
                                   "Quay", "TR1", "TR12AB", "PL4"})
            EXPECT_FALSE(answer.contains(QString::fromUtf8(secret)))
                << secret << " in: " << answer.toStdString();
        EXPECT_FALSE(untaggedId.match(answer).hasMatch()) << answer.toStdString();
    }
}

} // namespace
} // namespace harlune::testing::caller_tool_runner_test
