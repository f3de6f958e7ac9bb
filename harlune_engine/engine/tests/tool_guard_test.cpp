/*
 * Sends tool calls through ToolGuard and checks what the model is told, which arguments reach the
 * app and what is remembered about the call. Single calls are written as Step values: run empties
 * the app's record and the memory, builds the turn and runs the guard, and check compares the
 * outcome with the step. Longer tests keep one guard and one memory through several calls, since
 * misses, looked-up dates and saved records carry over from one call to the next. Much of that
 * memory is filed under the caller's number, with roomByNumber leading from the number to the
 * room.
 */
#include "harlune_engine/engine/tests/caller_tools_fixture.h"

#include "harlune_core/services/llm/abilities.h"
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_engine/engine/tests/test_caller.h"
#include "harlune_engine/engine/turn_hooks.h"

#include <functional>
#include <utility>
#include <vector>

namespace harlune::testing {
namespace {

using Talk = std::vector<std::pair<const char*, QString>>;

// One guard step: a tool call in a conversation, and what the model gets back and the app receives.
struct Step {
    const char* what;
    // The tool's plain name on its server, without the server prefix that a binding's name
    // carries.
    const char* tool;
    // What the model sends, before the guard drops, fills in or replaces anything.
    Json args;
    Talk talk;
    // True gives the turn a caller number and a room; false makes it a chat with neither, so
    // values that come from the call can't be filled in.
    bool onCall = true;
    // Runs after the memory is cleared and the turn is built, so what it changes is what the guard
    // sees. Null when the step needs no such state.
    std::function<void(TurnContext&, CallMemory&)> before;
    // The start of the answer; the whole answer when it is all that is checked.
    QString reply;
    // Whether the outcome is marked as an error. A refusal need not be: the pre-order step is
    // turned away with this left false.
    bool error = false;
    // Arguments the app must have received (a "-" value: must be absent); null: the app must not be called.
    Json sent;
};

// Marks a key that must not arrive. A real argument with the value "-" can't be expected in a step
// for that reason.
Json absent() {
    return "-";
}

class ToolGuardTest : public CallerToolsTest {
protected:
    void SetUp() override {
        // The base class goes first, because the lines below use its app and database.
        CallerToolsTest::SetUp();
        app = addApp();
        manager = addAppServer(_app->url(QStringLiteral("/mcp")), "manager", appId,
                               QStringLiteral("Mario's admin"));
    }

    // A binding of the app's own tool, or one the test makes up on the given server.
    ToolBindingPtr bindingFor(const QString& tool, qint64 server) {
        // A tool the server lists gets its real binding, with the details the server gave for it.
        for (const McpTool& listed : serverRow(server).tools())
            if (listed.name() == tool)
                return binding(server, tool);
        // For a tool the server doesn't list, a bare one is made under the name the real one would
        // have. The call can then pass the guard and be turned down by the app, as the card
        // payment step expects with "Unknown tool".
        return makeBinding(server, serverRow(server).name(),
                           McpTool::make(tool, {}, Json::object(), false, false),
                           ContextBuilder::bindingName(serverRow(server).name(), tool));
    }

    // Also writes to the fixture's memory when the step is on a call, so the memory must be
    // cleared before this and not after.
    TurnContext turnFor(const Step& step) {
        TurnContext turn;
        for (const auto& [role, text] : step.talk)
            turn.messages.push_back(said(role, text));
        turn.scopes = {QStringLiteral("all")};
        // The manager server is listed among the app servers as well as on its own in
        // managerServers.
        turn.appServers = {app, manager};
        turn.managerServers = {manager};
        if (step.onCall) {
            turn.callerNumber = kNumber;
            turn.room = kRoom;
            turn.conversationId = QStringLiteral("talk:") + kRoom;
            // Links the number to its room, as for a call in progress. The write key of a save on
            // a call is built from this room.
            memory.roomByNumber.insert(kNumber, kRoom);
        } else {
            // Off the phone the conversation id takes the room's place in the write key, giving
            // "chat:7|" and then the server id and tool.
            turn.conversationId = QStringLiteral("chat:7");
        }
        return turn;
    }

    // A server of 0 stands for the app. The order matters: reset the app, clear the memory, build
    // the turn, apply the step's own changes, then run the guard.
    ToolOutcome run(const Step& step, qint64 server = 0) {
        // The app keeps a record of the calls it receives; without the reset, check would count
        // those of earlier steps too.
        post(_app->url(QStringLiteral("/reset")));
        memory = CallMemory();
        TurnContext turn = turnFor(step);
        if (step.before)
            step.before(turn, memory);
        // A new executor and guard for each step, so nothing can carry over except through the
        // memory, which was just cleared.
        CallerToolExecutor executor(services());
        ToolGuard guard(services(), executor);
        return runTask(guard.toolGuard(turn, bindingFor(QString::fromUtf8(step.tool), server ? server : app),
                                       step.args));
    }

    // The reply is compared as a start, so an empty one accepts whatever text comes back and
    // leaves just the flag and the arguments to be checked.
    void check(const Step& step, const ToolOutcome& outcome) {
        EXPECT_TRUE(outcome.text.startsWith(step.reply)) << outcome.text.toStdString();
        EXPECT_EQ(outcome.isError, step.error) << outcome.text.toStdString();
        const Json calls = seen()["calls"];
        // A null here means the guard must answer by itself; a call that reached the app is a
        // failure even if the text is right.
        if (step.sent.is_null()) {
            EXPECT_TRUE(calls.empty()) << calls.dump();
            return;
        }
        // Ends the check before calls[0] is read from an empty list, and catches a call sent
        // twice.
        ASSERT_EQ(calls.size(), 1u) << calls.dump();
        const Json& got = calls[0]["arguments"];
        // Just the keys the step names are compared; further arguments the app received go
        // unnoticed.
        for (const auto& [key, value] : step.sent.items()) {
            if (value == absent())
                EXPECT_FALSE(got.contains(key)) << key << " in " << got.dump();
            else
                EXPECT_EQ(got.value(key, Json()), value) << key << " in " << got.dump();
        }
    }

    qint64 app = 0;
    qint64 manager = 0;
};

// The steps cover three outcomes: the call is refused and the app hears nothing, it goes out with
// changed arguments, or the app's answer is reworded. An app error shows the last: for
// cancel_my_bookings it comes back as "Not done: No booking under this number." and is not marked
// as an error, while for change_my_bookings the same text stays an error without the prefix.
TEST_F(ToolGuardTest, EachStepShapesOrRefusesTheCall) {
    // Makes a before function that offers the named app tool in the turn. This changes the result:
    // add_bookings is held back until the caller's yes when it is offered, while the steps that
    // save on a first request leave the list empty.
    auto appTool = [this](const char* name) {
        return [this, name](TurnContext& turn, CallMemory&) { turn.appTools.push_back(binding(app, name)); };
    };
    const Talk booking{{"user", QStringLiteral("Can I book a table for two?")},
                       {"assistant", QStringLiteral("Shall I book a table for two at 7pm?")},
                       {"user", QStringLiteral("yes please, my name is Sam")}};
    // The caller gives a name but no number or postcode. So the name sent is "Sam", the phone
    // comes from the call, and "Jonathan" is refused unless the memory already holds it for this
    // number.
    const Talk ownBooking{{"user", QStringLiteral("Hi, this is Sam, when is my booking?")}};
    // Values follow the order of Step's fields, so the nullptr in sixth place means no before
    // function and the one in last place means the app must not be called. Dates depend on the
    // fixture's day being 2026-12-01: "tomorrow" turns the model's 2026-12-25 into 2026-12-02.
    const std::vector<Step> steps{
        {"invitation to an address nobody gave",
         "team_invite",
         {{"email", "x@y.z"}},
         {{"user", "invite Jo"}},
         false,
         nullptr,
         QStringLiteral("Not sent: \u201cx@y.z\u201d isn\u2019t an address they gave you."),
         true,
         nullptr},
        {"engine-only arguments from the model are dropped",
         "list_menu",
         {{"_key", "k"}, {"_room", "r"}, {"_caller", "c"}, {"_by", "b"}},
         {{"user", "menu?"}},
         false,
         nullptr,
         QStringLiteral("Margherita"),
         false,
         {{"_key", absent()}, {"_room", absent()}, {"_caller", absent()}, {"_by", absent()}}},
        {"a save off the phone gets the conversation's write key",
         "add_orders",
         {{"items", "naan"}},
         {{"user", "one naan"}},
         false,
         nullptr,
         QStringLiteral("Done."),
         false,
         {{"_key", QStringLiteral("chat:7|%1:add_orders").arg(app).toStdString()}}},
        {"a card payment on a call learns the room and the number",
         "text_pay_link",
         Json::object(),
         {{"user", "pay by card"}},
         true,
         nullptr,
         QStringLiteral("Unknown tool"),
         true,
         {{"_room", kRoom.toStdString()}, {"_caller", kNumber.toStdString()}}},
        {"an own-record tool uses the caller's number",
         "find_my_bookings",
         {{"phone", "0000"}},
         ownBooking,
         true,
         nullptr,
         QStringLiteral("No bookings"),
         false,
         {{"phone", kNumber.toStdString()}, {"name", "Sam"}, {"postcode", ""}, {"order_number", ""}}},
        {"a name the caller never said is refused",
         "find_my_bookings",
         {{"name", "Jonathan"}},
         ownBooking,
         true,
         nullptr,
         QStringLiteral(
             "The caller has not said the name \"Jonathan\". Ask them for the name it is under; never "
             "suggest one."),
         true,
         nullptr},
        {"a name found on the call passes later",
         "find_my_bookings",
         {{"name", "Jonathan"}},
         ownBooking,
         true,
         [](TurnContext&, CallMemory& m) { m.callerNames.insert(kNumber, QStringLiteral("Jonathan")); },
         QStringLiteral("No bookings"),
         false,
         {{"name", "Jonathan"}}},
        {"off the phone an own-record tool gets no number",
         "find_my_bookings",
         Json::object(),
         ownBooking,
         false,
         nullptr,
         QStringLiteral("No bookings"),
         false,
         {{"phone", ""}}},
        {"a chase without a note sends the caller's last two turns",
         "chase_my_orders",
         Json::object(),
         {{"user", "Hi this is Sam"},
          {"assistant", "Hello"},
          {"user", "my order is late"},
          {"assistant", "Sorry"},
          {"user", "please hurry it up"}},
         true,
         nullptr,
         QStringLiteral("Passed on"),
         false,
         {{"note", "my order is late please hurry it up"}}},
        {"a change after a save on the call is confirmed",
         "change_my_bookings",
         {{"_confirmed", false}},
         ownBooking,
         true,
         [](TurnContext&, CallMemory& m) { m.savedRooms.insert(kRoom); },
         QStringLiteral("No booking under this number."),
         true,
         {{"_confirmed", true}}},
        {"a cancel needs the caller's own yes",
         "cancel_my_bookings",
         {{"_confirmed", true}},
         ownBooking,
         true,
         [](TurnContext&, CallMemory& m) { m.savedRooms.insert(kRoom); },
         QStringLiteral("Not done: No booking"),
         false,
         {{"_confirmed", false}}},
        {"a cancel while the caller makes a new booking",
         "cancel_my_bookings",
         Json::object(),
         {{"user", "I want to book a table for tonight, I'm Sam"}},
         true,
         nullptr,
         QStringLiteral(
             "Not done: the caller is making a new one, not changing or cancelling one. Do not call "
             "this."),
         true,
         nullptr},
        {"food for a table booking is a pre-order",
         "add_orders",
         {{"items", "naan"}},
         {{"user", "can I order food for my booking"}},
         true,
         appTool("preorder_my_bookings"),
         QStringLiteral("Not done: this is food for their table booking, so it is pre-ordered with "
                        "mario_s__preorder_my_bookings (with the dishes), not a new order."),
         false,
         nullptr},
        {"an offered save before the caller's yes",
         "add_bookings",
         {{"name", "Sam"}},
         {{"user", "can I book a table"}},
         true,
         appTool("add_bookings"),
         QStringLiteral("Not done yet: nothing is saved. First read back"),
         true,
         nullptr},
        {"a postcode the caller never said",
         "add_orders",
         {{"items", "naan"}, {"postcode", "SW1A 1AA"}},
         {{"user", "one naan delivered please"}},
         true,
         nullptr,
         QStringLiteral("Ask the caller for their postcode first, then save it."),
         true,
         nullptr},
        {"a phone the caller did not give becomes theirs",
         "add_orders",
         {{"items", "naan"}, {"phone", "07000 000000"}},
         {{"user", "one naan, call me on 07700 900999"}},
         true,
         nullptr,
         QStringLiteral("Done."),
         false,
         {{"phone", "07700900999"}}},
        {"a change keeps only what the caller said",
         "change_my_bookings",
         {{"address", "12 Elm Street"}, {"time", "20:00"}, {"guests", "4"}},
         {{"user", "Sam here, can we make it four people"}},
         true,
         nullptr,
         QStringLiteral("No booking"),
         true,
         {{"address", absent()}, {"time", absent()}, {"guests", "4"}}},
        {"a save's day follows the caller's words",
         "add_bookings",
         {{"name", "Sam"}, {"date", "2026-12-25"}, {"time", "19:00"}},
         {{"user", "a table for two tomorrow at 7pm please, I'm Sam"}},
         true,
         nullptr,
         QStringLiteral("Done."),
         false,
         {{"date", "2026-12-02"}}},
        {"a guardian field gets the caller's name",
         "add_lessons",
         {{"student_name", "Mia"}, {"date", "2026-12-02"}, {"time", "16:00"}},
         {{"user", "Hi, this is Sarah Jones, can I book a lesson for Mia tomorrow at 4pm?"},
          {"assistant", "Shall I book a lesson for Mia tomorrow at 4pm?"},
          {"user", "yes please"}},
         true,
         appTool("add_lessons"),
         QStringLiteral("Done."),
         false,
         {{"parent_name", "Sarah Jones"},
          {"_heard",
           {"Hi, this is Sarah Jones, can I book a lesson for Mia tomorrow at 4pm?", "yes please"}}}},
        {"a save for another day than the one looked up",
         "add_bookings",
         {{"name", "Sam"}, {"date", "2026-12-06"}, {"time", "19:00"}},
         {{"user", "book it, I'm Sam"}},
         true,
         [](TurnContext&, CallMemory& m) {
             // The caller names no day, so the day looked up is all there is to compare with. The
             // 5th was checked and the 6th is being saved, which brings the question instead of a
             // save.
             m.availabilityDates.insert(kNumber, QStringLiteral("2026-12-05"));
         },
         QStringLiteral(
             "Not saved yet: you checked Saturday 2026-12-05 but are saving Sunday 2026-12-06. Which "
             "day did the caller ask for? Call again with that date."),
         true,
         nullptr},
        {"a day already questioned goes through",
         "add_bookings",
         {{"name", "Sam"}, {"date", "2026-12-06"}, {"time", "19:00"}},
         {{"user", "book it, I'm Sam"}},
         true,
         [](TurnContext&, CallMemory& m) {
             // The same mismatch as in the step before, so the entry on the next line is what lets
             // the save through.
             m.availabilityDates.insert(kNumber, QStringLiteral("2026-12-05"));
             // The key is the number, a space and the day being saved, not the day looked up. With
             // it present the question is not put twice and the 6th goes out unchanged.
             m.warnedDays.insert(kNumber + QStringLiteral(" 2026-12-06"));
         },
         QStringLiteral("Done."),
         false,
         {{"date", "2026-12-06"}}},
        {"the agent's own name as the customer's",
         "add_bookings",
         {{"name", "Ava "}, {"date", "2026-12-02"}},
         {{"user", "a table please"}},
         false,
         [](TurnContext& t, CallMemory&) { t.agentName = QStringLiteral("ava"); },
         QStringLiteral("Ask the caller for their name first (\"Ava \" is your own name), then save it."),
         true,
         nullptr},
        {"no third look-up after two misses", "find_my_bookings", Json::object(), ownBooking, true,
         [](TurnContext&, CallMemory& m) { m.lookupMisses.insert(kNumber, 2); },
         QStringLiteral("Already looked twice on this call: nothing under this number."), true, nullptr},
        {"a phone written with marks off the phone",
         "add_orders",
         {{"items", "naan"}, {"phone", "+44 (7700) 900-123"}},
         {{"user", "one naan"}},
         false,
         nullptr,
         QStringLiteral("Done."),
         false,
         {{"phone", "+447700900123"}}},
        {"a phone with too few digits stays",
         "add_orders",
         {{"items", "naan"}, {"phone", "12-34"}},
         {{"user", "one naan"}},
         false,
         nullptr,
         QStringLiteral("Done."),
         false,
         {{"phone", "12-34"}}},
        {"a save on a call carries the call's write key",
         "add_bookings",
         {{"name", "Sam"}, {"date", "2026-12-02"}, {"time", "19:00"}, {"phone", "12345"}},
         {{"user", "a table tomorrow at 7pm, I'm Sam"}},
         true,
         nullptr,
         QStringLiteral("Done. Booked with id"),
         false,
         {{"_key", QStringLiteral("call:%1|%2:add_bookings").arg(kRoom).arg(app).toStdString()},
          {"phone", kNumber.toStdString()}}},
        {"an own-record error reaches the model as not done",
         "cancel_my_bookings",
         Json::object(),
         ownBooking,
         true,
         [](TurnContext&, CallMemory& m) { m.savedRooms.insert(kRoom); },
         QStringLiteral("Not done: No booking under this number."),
         false,
         {{"name", "Sam"}}},
    };
    // The steps share one app and one pair of servers; run clears what the last step left, so
    // their order doesn't matter.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The invitation is the one step for the manager server. The QByteArray makes this compare
        // the characters; two plain char pointers would be compared by address.
        const qint64 server = QByteArray(step.tool) == "team_invite" ? manager : app;
        check(step, run(step, server));
    }
}

// A cancelled turn ends in an exception and not in an outcome, so there is no text for the model
// and no call to the app.
TEST_F(ToolGuardTest, ACancelledTurnRunsNothing) {
    Step step{"cancelled", "list_menu", Json::object(), {{"user", "menu?"}}, false, nullptr,
              QString(),   false,       nullptr};
    // Answers true from the first time it is asked, so the turn counts as cancelled before the
    // tool could start.
    step.before = [](TurnContext& turn, CallMemory&) { turn.cancelled = [] { return true; }; };
    EXPECT_THROW(run(step), Cancelled);
    EXPECT_TRUE(seen()["calls"].empty());
}

// Goes through the hook the turn runner uses and not through toolGuard directly, to show that the
// same rewriting happens there.
TEST_F(ToolGuardTest, TheTurnRunnersHookRunsTheGuard) {
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    TurnHooks hooks;
    hooks.toolGuard = guard.hook();
    TurnContext turn;
    turn.callerNumber = kNumber;
    turn.scopes = {QStringLiteral("all")};
    // No name is spoken here, so the name argument goes out empty.
    turn.messages = {said("user", QStringLiteral("when is my booking"))};
    const ToolOutcome outcome = runTask(hooks.toolGuard(
        turn, binding(app, QStringLiteral("find_my_bookings")), Json{{"phone", "0"}, {"_key", "x"}}));
    EXPECT_EQ(outcome.text, QStringLiteral("No bookings under this number."));
    // Compares the whole object, unlike check, so it also proves that the model's _key is gone and
    // nothing else was added. The phone "0" has become the caller's number.
    EXPECT_EQ(lastArguments(),
              (Json{{"phone", kNumber.toStdString()}, {"name", ""}, {"postcode", ""}, {"order_number", ""}}));
    // An answer that finds nothing counts as a miss for this number; after two of them a further
    // look-up is refused.
    EXPECT_EQ(memory.lookupMisses.value(kNumber), 1);
}

TEST_F(ToolGuardTest, ToolsOfBuiltInsAndManagersAreGuarded) {
    Step photo{"photo", "menu_from_photo", Json::object(), {}, false, nullptr, QString(), false, nullptr};
    // Replaces the talk, since these messages carry pictures and a Step's talk holds just text.
    photo.before = [](TurnContext& turn, CallMemory&) {
        turn.messages = {ChatMessage(QStringLiteral("user"), QStringLiteral("here"),
                                     {QStringLiteral("a.png"), QStringLiteral("b.png")}),
                         ChatMessage(QStringLiteral("user"), QStringLiteral("and the menu"))};
    };
    run(photo, manager);
    // The model sent no arguments, so the picture was filled in from the talk. It is the last one
    // of the message that has pictures, even though a message without any came later.
    EXPECT_EQ(lastArguments().value("_picture", Json()), "b.png");

    // Not passed to run: it only gives turnFor a talk for a chat turn. The tool called is the one
    // made below.
    const Step builtIn{"built-in", "add_bookings", Json::object(), {{"user", "book"}}, false, nullptr,
                       QString(),  false,          nullptr};
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    TurnContext turn = turnFor(builtIn);
    // The id -1000 is neither of the turn's two servers. The scope "all" doesn't cover it, and the
    // call is refused whatever the tool is.
    const ToolBindingPtr fromElsewhere = makeBinding(
        -1000, QStringLiteral("x"), McpTool::make(QStringLiteral("add_x"), {}, Json::object(), false, false),
        QStringLiteral("add_x"));
    const ToolOutcome refused = runTask(guard.toolGuard(turn, fromElsewhere, Json::object()));
    EXPECT_EQ(refused.text, QStringLiteral("Not allowed."));
    EXPECT_TRUE(refused.isError);
}

// take_message is the engine's own: only for what the caller asked to pass on, never a booking in disguise.
TEST_F(ToolGuardTest, AMessageIsTakenOnlyWhenTheCallerAskedForOne) {
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    // The binding is made from the ability's name and needs no app server, so the same tool can be
    // tested with and without app tools in the turn.
    const ToolBindingPtr takeMessage = Abilities::bindings({QStringLiteral("message")}).front();
    struct Case {
        QString words;
        Json args;
        // Decides how a refusal goes on: with app tools in the turn it points the model to them,
        // without any it tells the model to answer by itself.
        bool appTools;
        QString reply;
        bool error;
    };
    // The start shared by the refusals; the cases add the part that differs.
    const QString refusal = QStringLiteral(
        "Not saved: a message is only for something the caller asked you to pass to the manager or owner (a "
        "call-back, a complaint); never offer one. ");
    // The first two cases differ just in the tools offered. In the third the caller did ask for
    // the manager, but the message itself reports a booking and is refused; left(10) of the
    // refusal is "Not saved:". The fourth passes a real request on, and with an empty reply just
    // its error flag is checked.
    const std::vector<Case> cases{
        {QStringLiteral("can you book me a table"),
         {{"message", "table"}},
         true,
         refusal +
             QStringLiteral("Do what they asked with Mario's's tools: an order or a booking with its add_ "
                            "tool, a change with its change_my_ tool, a note about their food or order "
                            "(\"no onions\", \"ring the bell\") in the order's notes, answers from its "
                            "list_/get_ tools."),
         true},
        {QStringLiteral("can you book me a table"),
         {{"message", "table"}},
         false,
         refusal + QStringLiteral("Answer them yourself, or say plainly what can't be done on this call. "),
         true},
        {QStringLiteral("please ask the manager to call me back"),
         {{"message", "Booked a table for 4"}},
         true,
         refusal.left(10),
         true},
        {QStringLiteral("please ask the manager to call me back"),
         {{"message", "Call back about the bill"}},
         true,
         QString(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString() + " / " + c.args.dump());
        // The cases share a number, so a fresh memory keeps one from affecting the next. The
        // database is not cleared between them.
        memory = CallMemory();
        memory.roomByNumber.insert(kNumber, kRoom);
        TurnContext turn;
        turn.callerNumber = kNumber;
        turn.messages = {said("user", c.words)};
        if (c.appTools)
            turn.appTools = {binding(app, QStringLiteral("add_orders"))};
        const ToolOutcome outcome = runTask(guard.toolGuard(turn, takeMessage, c.args));
        EXPECT_TRUE(outcome.text.startsWith(c.reply)) << outcome.text.toStdString();
        EXPECT_EQ(outcome.isError, c.error) << outcome.text.toStdString();
    }
    // Counted over the four cases together: just the last stores a request, so none of the refused
    // ones left a row behind.
    EXPECT_EQ(db->query(QStringLiteral("requests")).size(), 1);
}

// Follows one caller through a whole call: an availability check, two look-ups that find nothing,
// a save, a look-up that succeeds and the end of the call. The steps build on each other and can't
// be reordered.
TEST_F(ToolGuardTest, AnswersTeachTheCallsMemory) {
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    TurnContext turn;
    turn.callerNumber = kNumber;
    turn.scopes = {QStringLiteral("all")};
    turn.messages = {said("user", QStringLiteral("Hi, I'm Sam Lee, is there a table on 2026-12-05 at 7pm?"))};
    memory.roomByNumber.insert(kNumber, kRoom);

    runTask(guard.toolGuard(turn, binding(app, QStringLiteral("check_bookings")),
                            Json{{"date", "2026-12-05"}, {"time", "19:00"}, {"guests", "2"}}));
    // The date is kept so that a later save for another day can be questioned.
    EXPECT_EQ(memory.availabilityDates.value(kNumber), QStringLiteral("2026-12-05"));
    EXPECT_EQ(memory.checkedAnswers.value(kNumber),
              QStringLiteral("Free: Saturday 5 December at 7 pm for 2."))
        << memory.checkedAnswers.value(kNumber).toStdString();

    // Two look-ups that find nothing, then the booking is made and found under the caller's name.
    for (int i = 0; i < 2; ++i)
        runTask(guard.toolGuard(turn, binding(app, QStringLiteral("find_my_bookings")), Json::object()));
    EXPECT_EQ(memory.lookupMisses.value(kNumber), 2);
    // With two misses on record the next look-up would be refused before reaching the app, so the
    // count is cleared for the one after the save.
    memory.lookupMisses.clear();
    // The talk now holds a request, a read-back and the caller's yes, so the save doesn't rest on
    // the earlier question about a free table.
    turn.messages = {said("user", QStringLiteral("Can I book a table on 2026-12-05 at 7pm? I'm Sam Lee")),
                     said("assistant", QStringLiteral("Shall I book a table for two at 7pm on Saturday?")),
                     said("user", QStringLiteral("yes please"))};
    const ToolOutcome saved = runTask(guard.toolGuard(
        turn, binding(app, QStringLiteral("add_bookings")),
        Json{{"name", "Sam Lee"}, {"date", "2026-12-05"}, {"time", "19:00"}, {"guests", "2"}}));
    ASSERT_FALSE(saved.isError) << saved.text.toStdString();
    // Ends the test before front() is called on an empty list.
    ASSERT_EQ(memory.savedRecords.value(kNumber).records().size(), 1);
    // The record names the table, which is the tool's name without "add_".
    EXPECT_EQ(memory.savedRecords.value(kNumber).records().front().table, QStringLiteral("bookings"));
    const ToolOutcome found = runTask(
        guard.toolGuard(turn, binding(app, QStringLiteral("find_my_bookings")), Json{{"name", "Sam Lee"}}));
    EXPECT_TRUE(found.text.startsWith(QStringLiteral("Found 1 booking"))) << found.text.toStdString();
    // The name that found a record is remembered for the number, which lets later look-ups use it
    // without the caller saying it again.
    EXPECT_EQ(memory.callerNames.value(kNumber), QStringLiteral("Sam Lee"));
    // The count was cleared above and a look-up that finds something adds none; value() also gives
    // 0 when there is no entry.
    EXPECT_EQ(memory.lookupMisses.value(kNumber), 0);

    // The call's end forgets all of it, and a day questioned on this call may be questioned on the next.
    memory.warnedDays.insert(kNumber + QStringLiteral(" 2026-12-06"));
    // An entry for another number, to show that forgetting goes by caller and does not empty the
    // whole set.
    memory.warnedDays.insert(QStringLiteral("+447700900999 2026-12-06"));
    memory.forgetCall(kRoom, kNumber);
    EXPECT_TRUE(memory.availabilityDates.isEmpty());
    EXPECT_TRUE(memory.checkedAnswers.isEmpty());
    EXPECT_TRUE(memory.callerNames.isEmpty());
    EXPECT_TRUE(memory.savedRecords.isEmpty());
    // The day questioned with this caller is gone and the other caller's remains.
    EXPECT_EQ(memory.warnedDays, QSet<QString>{QStringLiteral("+447700900999 2026-12-06")});
}

// The app repeats the date in its answer, so a date of 600 letters makes an answer well over the
// limit of 400 characters.
TEST_F(ToolGuardTest, ALongAvailabilityAnswerIsKeptShort) {
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    TurnContext turn;
    turn.callerNumber = kNumber;
    turn.messages = {said("user", QStringLiteral("is it free"))};
    runTask(guard.toolGuard(turn, binding(app, QStringLiteral("check_bookings")),
                            Json{{"date", std::string(600, 'x')}, {"time", "19:00"}}));
    EXPECT_LE(memory.checkedAnswers.value(kNumber).size(), 400);
    EXPECT_TRUE(memory.checkedAnswers.value(kNumber).startsWith(QStringLiteral("Free: xxx")));
    // The letters are no date, so nothing is kept that a later save could be compared with.
    EXPECT_EQ(memory.availabilityDates.value(kNumber), QString());
}

// The same save made twice in one stretch of the call keeps one row; a further booking gets its own.
TEST_F(ToolGuardTest, RepeatedSavesMakeOneRecordUntilAnotherIsAskedFor) {
    CallerToolExecutor executor(services());
    ToolGuard guard(services(), executor);
    TurnContext turn;
    turn.callerNumber = kNumber;
    // The save's key contains the room, which is found through this entry because the turn itself
    // has none.
    memory.roomByNumber.insert(kNumber, kRoom);
    turn.messages = {said("user", QStringLiteral("a table for two on 2026-12-05 at 7pm, I'm Sam"))};
    const Json args{{"name", "Sam"}, {"date", "2026-12-05"}, {"time", "19:00"}, {"guests", "2"}};
    const ToolBindingPtr add = binding(app, QStringLiteral("add_bookings"));
    const ToolOutcome first = runTask(guard.toolGuard(turn, add, args));
    // The same arguments with no new words from the caller in between: the model gets the first
    // answer again and the app still has one row.
    const ToolOutcome again = runTask(guard.toolGuard(turn, add, args));
    EXPECT_EQ(first.text, again.text);
    EXPECT_EQ(seen()["rows"].size(), 1u);

    // The closing words and the new request below start another stretch of the talk. Without them
    // the third save would count as part of the first request.
    turn.messages.push_back(said("assistant", QStringLiteral("Done, see you Saturday.")));
    turn.messages.push_back(
        said("user", QStringLiteral("I'd also like to book another table for Sunday at 7pm")));
    const ToolOutcome second =
        runTask(guard.toolGuard(turn, add, Json{{"name", "Sam"}, {"date", "2026-12-06"}, {"time", "19:00"}}));
    ASSERT_FALSE(second.isError) << second.text.toStdString();
    // A different text shows that the app made a new booking and did not give back the first one.
    EXPECT_NE(second.text, first.text);
    const Json rows = seen()["rows"];
    ASSERT_EQ(rows.size(), 2u);
    // The second booking's key ends in "#1", while a first save on a call has the same key without
    // a suffix. The differing keys keep the two apart in the app.
    EXPECT_EQ(rows[1]["key"], QStringLiteral("call:%1|%2:add_bookings#1").arg(kRoom).arg(app).toStdString());
    // Three saves succeeded but the repeat adds no record, so the memory agrees with the app's two
    // rows.
    EXPECT_EQ(memory.savedRecords.value(kNumber).records().size(), 2);
    // The log counts saves and not rows, so the repeat has a line too and the total is 3.
    ASSERT_EQ(logged.size(), 3);
    EXPECT_TRUE(
        logged[0].startsWith(QStringLiteral("Saved with Mario's \u203a add_bookings on a call: Done. Booked "
                                            "with id")))
        << logged[0].toStdString();
}

} // namespace
} // namespace harlune::testing

namespace harlune::testing {
namespace {

// The user role becomes "Caller" whatever label is passed; the label is used for the assistant's
// lines, as in "Ava: Hello".
TEST(TranscriptLine, TheCallerIsCalledCallerAndEveryoneElseByTheirLabel) {
    EXPECT_EQ(ToolGuard::transcriptLine(QStringLiteral("Ava"), said("user", QStringLiteral("hi"))),
              QStringLiteral("Caller: hi"));
    EXPECT_EQ(ToolGuard::transcriptLine(QStringLiteral("Ava"), said("assistant", QStringLiteral("Hello"))),
              QStringLiteral("Ava: Hello"));
}

} // namespace
} // namespace harlune::testing
