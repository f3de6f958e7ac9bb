/*
 * Feeds hand-built tool events to TurnCallbacks and checks what they leave behind in three places:
 * the flags and facts of the turn, the call memory, and the text sent to the caller. First-pass
 * events go through onEvent and second-pass events through onMoreEvent, which touches far fewer
 * flags. The memory limits are tested by calling recordAction directly, without a TurnCallbacks in
 * between. The turn, memory, callbacks and sent text come from the AfterReplyTest fixture, so
 * events within one test build on each other and their order matters.
 */
#include "harlune_core/services/llm/abilities.h"
#include "harlune_engine/engine/tests/after_reply_fixture.h"
#include "harlune_engine/engine/turn_runner.h"

namespace harlune::testing {
namespace {

// Leaves denied at its default; a test that needs a declined action sets it on the returned event.
ToolEvent toolEvent(const ToolBindingPtr& tool, const QString& result, bool ok, Json args = Json::object()) {
    ToolEvent e;
    e.binding = tool;
    e.args = std::move(args);
    e.result = result;
    e.ok = ok;
    return e;
}

// Bound to Abilities::serverId, which is what sets a built-in ability apart from a shop tool when
// a save is judged.
ToolBindingPtr ability(const QString& name) {
    return makeBinding(Abilities::serverId, QStringLiteral("Harlune"),
                       McpTool::make(name, {}, Json::object(), false, false), name);
}

class TurnCallbacksTest : public AfterReplyTest {};

TEST_F(TurnCallbacksTest, RefusedSaveAsksForTheMissingDetailAtOnceAndStopsThePass) {
    // The refusal text does double duty: it is the tool's failed result, and its "Ask the caller
    // for their ..." wording becomes the question spoken to the caller.
    callbacks.onEvent(toolEvent(shopTool(QStringLiteral("add_booking")),
                                QStringLiteral("Ask the caller for their postcode first, then save it."),
                                false));
    EXPECT_TRUE(turn.askedForDetail);
    EXPECT_TRUE(turn.addFailed);
    EXPECT_TRUE(turn.toolRan);
    EXPECT_FALSE(turn.saved);
    // The question starts with a space because it is joined straight onto whatever was already
    // spoken; turn.spoken must match the sent pieces glued together with no separator.
    EXPECT_EQ(sent,
              QStringList{QStringLiteral(" Sorry, before I can save that, could I have your postcode?")});
    EXPECT_EQ(turn.spoken, sent.join(QString()));
    // This is how the pass stops: the callbacks report themselves cancelled once the question is
    // out, although the test never marks the client as gone.
    EXPECT_TRUE(callbacks.cancelled());
    // A second refusal in the same pass is not asked again.
    callbacks.onEvent(toolEvent(shopTool(QStringLiteral("add_booking")),
                                QStringLiteral("Ask the caller for their name first."), false));
    EXPECT_EQ(sent.size(), 1);
    // Staying silent on the second refusal does not drop it from memory: the action line is still
    // written, with NOT DONE marking the failure.
    EXPECT_EQ(memory.callActions.value(turn.room).last(),
              QStringLiteral("add_booking: NOT DONE — Ask the caller for their name first."));
}

TEST_F(TurnCallbacksTest, WhatEachToolEventSetsInTheTurn) {
    // The first five fields are the input of a case, the last three the flags expected afterwards.
    struct Row {
        const char* name;
        qint64 server;
        const char* result;
        bool ok;
        bool saveOnYes;
        bool saved;
        bool lookedUp;
        bool addFailed;
    };
    // A true ok is not enough to count as saved: change_my_booking answers "No booking found" with
    // ok set and still saves nothing, and list_menu sets none of the three flags. A failed
    // add_booking sets addFailed, while a failed find_my_bookings does not.
    const Row rows[] = {
        {"add_booking", 7, "Booked: table for 2", true, false, true, false, false},
        {"add_booking", 7, "Name is required", false, false, false, false, true},
        {"find_my_bookings", 7, "Friday 19:30, 4 people", true, false, false, true, false},
        {"find_my_bookings", 7, "Failed", false, false, false, false, false},
        {"cancel_my_booking", 7, "Cancelled: Friday 19:30", true, false, true, false, false},
        {"change_my_booking", 7, "No booking found", true, false, false, false, false},
        {"list_menu", 7, "Pizza £9", true, false, false, false, false},
        // A built-in ability counts as saved only when no save-on-yes tool was picked.
        {"take_message", Abilities::serverId, "Saved the message.", true, false, true, false, false},
        {"take_message", Abilities::serverId, "Saved the message.", true, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new context for each row, since the flags stay set once raised and would leak into the
        // next case. The call memory is shared by the rows, which does no harm as only the context
        // is checked.
        TurnContext fresh;
        fresh.room = turn.room;
        fresh.callerNumber = turn.callerNumber;
        if (row.saveOnYes)
            fresh.saveOnYesTool = shopTool(QStringLiteral("add_booking"));
        TurnCallbacks cb(fresh, memory, {});
        const QString name = QString::fromLatin1(row.name);
        cb.onEvent(toolEvent(row.server == Abilities::serverId ? ability(name) : shopTool(name),
                             QString::fromLatin1(row.result), row.ok));
        EXPECT_TRUE(fresh.toolRan);
        EXPECT_EQ(fresh.saved, row.saved);
        EXPECT_EQ(fresh.lookedUp, row.lookedUp);
        EXPECT_EQ(fresh.addFailed, row.addFailed);
        // The result joins the facts after a space whether the tool succeeded or failed, so "Name
        // is required" is kept as well.
        EXPECT_TRUE(fresh.turnFacts.endsWith(u' ' + QString::fromLatin1(row.result)));
    }
}

TEST_F(TurnCallbacksTest, FoundRecordNamesTheCallerUnlessNothingWasFound) {
    // The padding around the name shows that it is trimmed before it is stored.
    const Json named{{"name", " Sara "}};
    callbacks.onEvent(toolEvent(shopTool(QStringLiteral("find_my_bookings")),
                                QStringLiteral("No booking found."), true, named));
    EXPECT_FALSE(memory.callerNames.contains(turn.callerNumber));
    // A successful add_booking carrying the same name must not set it either; the name is taken
    // from a lookup that found something.
    callbacks.onEvent(
        toolEvent(shopTool(QStringLiteral("add_booking")), QStringLiteral("Booked."), true, named));
    EXPECT_FALSE(memory.callerNames.contains(turn.callerNumber));
    callbacks.onEvent(
        toolEvent(shopTool(QStringLiteral("find_my_bookings")), QStringLiteral("Friday 19:30"), true, named));
    EXPECT_EQ(memory.callerNames.value(turn.callerNumber), QStringLiteral("Sara"));
}

TEST_F(TurnCallbacksTest, ActionMemoryKeepsEightLinesAndSkipsReadOnlyTools) {
    // These prefixes mark a tool as read-only by its name alone, so "list_things" leaves no line
    // and the room does not even get an entry.
    for (const char* reader : {"list_", "get_", "find_", "check_", "search_", "count_", "read_", "show_"})
        recordAction(memory, turn.room,
                     toolEvent(shopTool(QString::fromLatin1(reader) + QStringLiteral("things")),
                               QStringLiteral("x"), true));
    EXPECT_FALSE(memory.callActions.contains(turn.room));
    // Nine notes against a limit of eight: note 1 falls out and note 2 becomes the first. The line
    // break inside a result turns into " | ", which keeps each action on one line.
    for (int n = 1; n <= 9; ++n)
        recordAction(memory, turn.room,
                     toolEvent(shopTool(QStringLiteral("add_note")),
                               QStringLiteral("note %1\nsecond line").arg(n), true));
    const QStringList kept = memory.callActions.value(turn.room);
    ASSERT_EQ(kept.size(), 8);
    EXPECT_EQ(kept.first(), QStringLiteral("add_note: note 2 | second line"));
    // A result of 400 characters is cut to 300 plus an ellipsis; the tool name in front does not
    // count towards the 300.
    recordAction(memory, turn.room,
                 toolEvent(shopTool(QStringLiteral("add_note")), QString(400, u'a'), true));
    EXPECT_EQ(memory.callActions.value(turn.room).last(),
              QStringLiteral("add_note: ") + QString(300, u'a') + QStringLiteral("…"));
    // A declined action and an empty room record nothing.
    ToolEvent declined = toolEvent(shopTool(QStringLiteral("add_note")), QStringLiteral("declined"), false);
    // Set apart from ok being false: a plain failure is remembered as NOT DONE, a declined action
    // is not remembered at all.
    declined.denied = true;
    recordAction(memory, turn.room, declined);
    recordAction(memory, QString(),
                 toolEvent(shopTool(QStringLiteral("add_note")), QStringLiteral("x"), true));
    // The long line is still the last one, so the declined action added nothing, and the single
    // room below shows that the empty room name made no entry.
    EXPECT_EQ(memory.callActions.value(turn.room).last(),
              QStringLiteral("add_note: ") + QString(300, u'a') + QStringLiteral("…"));
    EXPECT_EQ(memory.callActions.size(), 1);
}

TEST_F(TurnCallbacksTest, ActionMemoryDropsTheOldestRoomPastTwoHundred) {
    // Rooms 0 to 200 make 201, one past the limit, so room-0, the first one recorded, has to go.
    for (int n = 0; n < 201; ++n)
        recordAction(memory, QStringLiteral("room-%1").arg(n),
                     toolEvent(shopTool(QStringLiteral("add_x")), {}, true));
    EXPECT_EQ(memory.callActions.size(), 200);
    EXPECT_FALSE(memory.callActions.contains(QStringLiteral("room-0")));
    EXPECT_TRUE(memory.callActions.contains(QStringLiteral("room-200")));
    // Forgetting a call must clear its room from both callActions and actionRooms; a room left in
    // just one of them would put the two out of step.
    memory.forgetCall(QStringLiteral("room-5"), QString());
    EXPECT_FALSE(memory.callActions.contains(QStringLiteral("room-5")));
    EXPECT_FALSE(memory.actionRooms.contains(QStringLiteral("room-5")));
}

TEST_F(TurnCallbacksTest, SecondPassCountsOnlyActionsFactsAndSaves) {
    // The same kind of refusal that raises addFailed in the first pass leaves the flags alone
    // here, but its text still reaches the room's tool log.
    callbacks.onMoreEvent(
        toolEvent(shopTool(QStringLiteral("add_booking")), QStringLiteral("Name is required"), false));
    EXPECT_FALSE(turn.toolRan);
    EXPECT_FALSE(turn.addFailed);
    EXPECT_FALSE(turn.askedForDetail);
    EXPECT_EQ(memory.callToolLog.value(turn.room), QStringLiteral(" Name is required"));
    // With a save-on-yes tool picked, a built-in ability still counts as saved in this pass,
    // unlike take_message in the first-pass table above.
    turn.saveOnYesTool = shopTool(QStringLiteral("add_booking"));
    callbacks.onMoreEvent(toolEvent(ability(QStringLiteral("book")), QStringLiteral("Saved."), true));
    EXPECT_TRUE(turn.saved);
}

TEST_F(TurnCallbacksTest, OwnerHearsTheFillerWhenAToolStarts) {
    int fills = 0;
    TurnCallbacks owner(turn, memory, {}, [&fills] { ++fills; });
    owner.onToolStart();
    EXPECT_EQ(fills, 0);
    // Changed after the callbacks were built, so this also shows that the mode is read from the
    // turn at the moment the tool starts.
    turn.mode = QStringLiteral("owner");
    owner.onToolStart();
    EXPECT_EQ(fills, 1);
    // Answers no to a tool request whatever the turn's state, being a static function that never
    // sees the turn.
    EXPECT_FALSE(runTask(TurnCallbacks::approveNothing(shopTool(QStringLiteral("add_x")), Json::object())));
    TurnOptions options;
    owner.attachFirstPass(options);
    owner.onFacts(QStringLiteral("Open 9-5."));
    EXPECT_EQ(turn.turnFacts, QStringLiteral(" Open 9-5."));
    // Set after the options were attached: cancelled must look at the live turn and not at a value
    // taken when attachFirstPass ran.
    turn.clientGone = true;
    EXPECT_TRUE(options.cancelled());
}

} // namespace
} // namespace harlune::testing
