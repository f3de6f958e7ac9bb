/*
 * Tests the pure functions that turn tool work into stored notes and the stored notes into hints
 * for the next turn, along with the chat's title, its system message and its English labels. One
 * helper builds tool events for writing notes and another builds finished note rows for reading
 * them, so each side is checked without the other. No engine or page is involved: every test
 * passes values in and compares what comes back. Several cases sit right at a length or count
 * limit, so changing one of the limits in the header shows up here.
 */
#include "harlune_ui/ui/pages/chat/chat_turn_notes.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Builds the tool from JSON and adds a title only when one is given, so a test can tell a tool
// without a title from one that has it.
ToolEvent eventOf(const QString& server, const QString& name, std::optional<QString> title, Json args,
                  QString result, bool ok = true, bool denied = false) {
    Json described{{"name", platform::toStdString(name)}, {"description", "Does a thing"}};
    if (title)
        described["title"] = platform::toStdString(*title);
    const McpTool tool = McpTool::fromJson(described);
    ToolEvent event;
    event.binding = makeBinding(7, server, tool, name);
    event.args = std::move(args);
    event.result = std::move(result);
    event.ok = ok;
    event.denied = denied;
    return event;
}

// A stored tool note as the page keeps it.
ChatMessage note(const QString& tool, bool ok, const QString& result = QStringLiteral("r"),
                 bool denied = false, Json args = Json{{"id", 1}}) {
    // There is no "full" key here, so the functions that read notes have to manage with the other
    // six.
    Json value{{"server", "S"},    {"tool", platform::toStdString(tool)},    {"args", args}, {"ok", ok},
               {"denied", denied}, {"result", platform::toStdString(result)}};
    return ChatMessage(QStringLiteral("tool"), platform::dumpJsonQ(value));
}

// A text that is not JSON is reported but does not stop the test; the caller goes on with an empty
// value and its own comparisons fail as well.
Json parsed(const QString& text) {
    std::optional<Json> value = platform::parseJson(text);
    EXPECT_TRUE(value.has_value()) << text.toStdString();
    return value.value_or(Json());
}

// 48 characters pass unchanged. With 49, the first 48 stay and "…" is added, so a cut title is 49
// characters long.
TEST(ChatTitle, KeepsAQuestionOfFortyEightAndCutsLongerOnes) {
    const QString of48(48, QLatin1Char('a'));
    EXPECT_EQ(chatTitleOf(of48), of48);
    EXPECT_EQ(chatTitleOf(of48 + QStringLiteral("b")), of48 + QStringLiteral("…"));
    // A picture of a face at the cut is not split into half a character.
    const QString emoji = QString(47, QLatin1Char('a')) + QStringLiteral("😀xyz");
    // The face takes two UTF-16 units, at positions 47 and 48. A cut after 48 units would keep
    // only its first half, so the cut moves back to 47.
    EXPECT_EQ(chatTitleOf(emoji), QString(47, QLatin1Char('a')) + QStringLiteral("…"));
}

// The two lengths stand on either side of the limit: 600 characters are stored whole, 601 become
// 600 plus "…".
TEST(ToolNote, HoldsTheEventInItsOrderWithTheResultCutAt600) {
    struct Case {
        int length;
        QString stored;
    };
    const QString a600(600, QLatin1Char('x'));
    for (const Case& c : {Case{600, a600}, Case{601, a600 + QStringLiteral("…")}}) {
        const QString json = toolNoteJson(eventOf(QStringLiteral("Shop"), QStringLiteral("add_order"),
                                                  QStringLiteral("Add an order"), Json{{"dish", "Soup"}},
                                                  QString(c.length, QLatin1Char('x'))),
                                          ChatPageLabels{});
        const Json value = parsed(json);
        std::vector<std::string> keys;
        for (auto it = value.begin(); it != value.end(); ++it)
            keys.push_back(it.key());
        // The order of the keys is compared too, so a JSON type that sorted its keys would fail
        // here, with "args" ahead of "server".
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"server", "tool", "args", "ok", "denied", "result", "full"}));
        EXPECT_EQ(value["server"], "Shop");
        // The title is stored in place of the technical name add_order when the tool has one.
        EXPECT_EQ(value["tool"], "Add an order");
        EXPECT_EQ(value["args"], (Json{{"dish", "Soup"}}));
        EXPECT_EQ(value["ok"], true);
        EXPECT_EQ(value["denied"], false);
        EXPECT_EQ(platform::stringOf(value["result"]), c.stored) << c.length;
    }
}

// An "_agent" argument replaces the server's name with the helper's label, so "Shop" gives way to
// "helper:Counter". The event has no title, so the tool's own name is stored.
TEST(ToolNote, NamesAHelperAgentAndFallsBackToTheToolName) {
    ChatPageLabels labels;
    labels.helperText = [](const QString& name) { return QStringLiteral("helper:") + name; };
    const Json value =
        parsed(toolNoteJson(eventOf(QStringLiteral("Shop"), QStringLiteral("list_orders"), std::nullopt,
                                    Json{{"_agent", "Counter"}}, QStringLiteral("[]")),
                            labels));
    EXPECT_EQ(value["server"], "helper:Counter");
    EXPECT_EQ(value["tool"], "list_orders");
}

// A result of 10,485,760 characters must not reach the stored note: "result" comes to 600
// characters plus "…", and "full" may exceed its 6000 by 200 at most.
TEST(ToolNote, TenMegabytesOfResultStaysWithinItsBudgets) {
    const QString huge(10 * 1024 * 1024, QLatin1Char('<'));
    const Json value = parsed(toolNoteJson(
        eventOf(QStringLiteral("S"), QStringLiteral("get_it"), std::nullopt, Json::object(), huge),
        ChatPageLabels{}));
    EXPECT_EQ(platform::stringOf(value["result"]).size(), 601);
    EXPECT_LE(platform::stringOf(value["full"]).size(), 6000 + 200);
}

// Upper and lower case make no difference, as GET_menu shows. An ending in "_list" is not enough:
// team_list reads but my_list does not. An empty name counts as an action, so whatever is not
// recognised is treated as a tool that changes something.
TEST(ReadTools, AreKnownByTheirNamesStart) {
    struct Case {
        const char* tool;
        bool read;
    };
    for (const Case& c : {Case{"list_orders", true}, Case{"GET_menu", true}, Case{"money_info", true},
                          Case{"team_list", true}, Case{"add_order", false}, Case{"delete_all", false},
                          Case{"my_list", false}, Case{"", false}})
        EXPECT_EQ(isReadTool(QString::fromLatin1(c.tool)), c.read) << c.tool;
}

// Five good reads leave list_2 to list_4, and ten actions leave add_2 to add_9. Failed and refused
// actions use up places among the eight just like successful ones, whereas a failed read and a row
// that is not JSON vanish without taking a place.
TEST(EarlierNotes, KeepTheThreeNewestSuccessfulReadsAndEightNewestActionsOldestFirst) {
    QList<ChatMessage> messages{ChatMessage(QStringLiteral("user"), QStringLiteral("hi"))};
    for (int i = 0; i < 5; ++i)
        messages << note(QStringLiteral("list_%1").arg(i), true, QStringLiteral("read%1").arg(i));
    messages << note(QStringLiteral("get_failed"), false);
    for (int i = 0; i < 10; ++i)
        messages << note(QStringLiteral("add_%1").arg(i), i % 2 == 0, QStringLiteral("ok%1").arg(i), i == 3);
    messages << ChatMessage(QStringLiteral("tool"), QStringLiteral("not json"));
    const QStringList notes = earlierNotes(messages);
    QStringList reads;
    QStringList actions;
    // The two kinds are told apart by their wording: an action begins with "You called", a read is
    // simply its name and result.
    for (const QString& text : notes)
        (text.startsWith(QStringLiteral("You called")) ? actions : reads) << text;
    EXPECT_EQ(reads, (QStringList{QStringLiteral("list_2: read2"), QStringLiteral("list_3: read3"),
                                  QStringLiteral("list_4: read4")}));
    ASSERT_EQ(actions.size(), 8);
    EXPECT_TRUE(actions.first().startsWith(QStringLiteral("You called add_2 ")));
    // add_3 is both failed (odd number) and denied, and the refusal decides the wording; add_5 is
    // only failed.
    EXPECT_EQ(actions.at(1), QStringLiteral("You called add_3 {\"id\":1}: NOT DONE (not allowed). The system "
                                            "answered: ok3"));
    EXPECT_EQ(actions.at(2), QStringLiteral("You called add_4 {\"id\":1}: done. The system answered: ok4"));
    EXPECT_EQ(actions.at(3),
              QStringLiteral("You called add_5 {\"id\":1}: NOT DONE (failed). The system answered: ok5"));
    // Reads come before the actions because they are older.
    EXPECT_EQ(notes.indexOf(reads.last()) < notes.indexOf(actions.first()), true);
    // A failed read gives no note at all, not even an action note.
    for (const QString& text : notes)
        EXPECT_FALSE(text.contains(QStringLiteral("get_failed")));
}

// The arguments are the array [1], not an object, so nothing is written for them. The space before
// the colon is what remains of their place.
TEST(EarlierNotes, AnActionWithoutAnObjectOfArgumentsShowsNone) {
    const QStringList notes = earlierNotes(
        {note(QStringLiteral("send_mail"), true, QStringLiteral("sent"), false, Json::array({1}))});
    EXPECT_EQ(notes, QStringList{QStringLiteral("You called send_mail : done. The system answered: sent")});
}

// The search goes upwards from the answer. A note that cannot be parsed or whose result is only
// spaces is passed over, but the question ends the search, so a result from an earlier turn is not
// mistaken for one of this turn.
TEST(LastToolResult, TakesTheNewestNonEmptyResultOfTheNotesRightAboveTheAnswer) {
    const ChatMessage answer(QStringLiteral("assistant"), QString());
    const ChatMessage question(QStringLiteral("user"), QStringLiteral("q"));
    struct Case {
        const char* name;
        QList<ChatMessage> messages;
        std::optional<QString> result;
    };
    const std::vector<Case> cases{
        {"newest wins",
         {question, note(QStringLiteral("a"), true, QStringLiteral("old")),
          note(QStringLiteral("b"), true, QStringLiteral("new")), answer},
         QStringLiteral("new")},
        {"blank and junk are passed",
         {question, note(QStringLiteral("a"), true, QStringLiteral("kept")),
          ChatMessage(QStringLiteral("tool"), QStringLiteral("{oops")),
          note(QStringLiteral("b"), true, QStringLiteral("  ")), answer},
         QStringLiteral("kept")},
        {"stops at the question",
         {note(QStringLiteral("a"), true, QStringLiteral("earlier turn")), question, answer},
         std::nullopt},
        {"no notes", {question, answer}, std::nullopt},
    };
    // In each case the answer is the last row, so its index is the list's size minus one.
    for (const Case& c : cases)
        EXPECT_EQ(lastToolResult(c.messages, int(c.messages.size()) - 1), c.result) << c.name;
}

// Success does not matter: "a" failed and is still listed. The user row is skipped, and the second
// "b" adds nothing because the name is already there.
TEST(UsedToolNames, AreDistinctInOrderOfFirstUse) {
    EXPECT_EQ(usedToolNames({note(QStringLiteral("b"), true),
                             ChatMessage(QStringLiteral("user"), QStringLiteral("x")),
                             note(QStringLiteral("a"), false), note(QStringLiteral("b"), true)}),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

// Only the role and the opening sentence are fixed, which contains the name passed in; the rest of
// the instructions can change without touching this test.
TEST(SystemMessage, NamesTheProduct) {
    const ChatMessage message = chatSystemMessage(QStringLiteral("Brenvik"));
    EXPECT_EQ(message.role(), QStringLiteral("system"));
    EXPECT_TRUE(
        message.content().startsWith(QStringLiteral("You are Duz, the user’s own AI assistant in Brenvik, "
                                                    "running privately on their computer.")));
}

// Pins the default wordings. Pictures have a separate form for exactly one, whereas the helpers'
// line uses the same "agent(s)" for any number.
TEST(ChatPageLabels, WordTheirValuesInEnglish) {
    const ChatPageLabels labels;
    EXPECT_EQ(labels.tooManyPictures(3), QStringLiteral("Up to 3 pictures in one message."));
    EXPECT_EQ(labels.askAboutPictures(1), QStringLiteral("What do you see in this picture?"));
    EXPECT_EQ(labels.askAboutPictures(2), QStringLiteral("What do you see in these pictures?"));
    EXPECT_EQ(labels.picturesSent(1), QStringLiteral("(📷 a picture)"));
    EXPECT_EQ(labels.picturesSent(3), QStringLiteral("(📷 3 pictures)"));
    EXPECT_EQ(labels.helpersWorking(2), QStringLiteral("2 helper agent(s) working…"));
    EXPECT_EQ(labels.usedTools(QStringLiteral("a, b")), QStringLiteral("Used a, b · writing the answer…"));
    EXPECT_EQ(labels.couldNotReply(QStringLiteral("No route.")), QStringLiteral("Couldn’t reply: No route."));
    EXPECT_EQ(labels.tools(12), QStringLiteral("12 tools"));
    EXPECT_EQ(labels.welcomeUses(QStringLiteral("OpenAI")),
              QStringLiteral("Ask me anything about your business, or tell me what to do. Uses OpenAI."));
    EXPECT_EQ(labels.helperFinished(QStringLiteral("1.50")), QStringLiteral("1.50 s · finished, removed"));
    // A wording that leaves a function out still words the text.
    ChatPageLabels partial;
    partial.toolsText = nullptr;
    // tools() is what callers use and toolsText is the replaceable part behind it. With that part
    // empty, the English default has to step in, since calling an empty std::function would throw.
    EXPECT_EQ(partial.tools(2), QStringLiteral("2 tools"));
}

} // namespace
} // namespace harlune::ui
