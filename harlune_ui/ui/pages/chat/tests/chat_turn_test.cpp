/*
 * Checks what a turn does to the page, the database and the request to the assistant, and then how
 * chats are reopened, listed, renamed and deleted. The usual path is ask(), which returns once the
 * assistant has a request, then onText, onEvent or confirm on that request, and answer() to
 * release the reply. A request can be kept after its turn, which lets a test play a run that goes
 * on after it was stopped. Where a test needs another chat it calls startNewChat() and waits for
 * the chat id to disappear, because that does not happen at once.
 */
#include "harlune_ui/ui/pages/chat/tests/chat_page_fixture.h"

#include "harlune_ui/ui/pages/chat/chat_turn_notes.h"
#include "harlune_ui/ui/pages/chat/tests/chat_input_fixture.h"
#include "harlune_ui/ui/shell/page_reselect.h"

namespace harlune::ui::testing {
namespace {

// Stands alone when nothing had streamed. An answer with some text keeps it and gets the same
// words in italics below.
const QString kStopped = QStringLiteral("(Stopped.)");

TEST_F(ChatPageTest, FirstQuestionMakesTheChatThenStoresQuestionAndStreamedAnswer) {
    startPage();
    // The outer spaces must be gone from the title, the request and the stored row alike.
    ask(QStringLiteral("  How many calls today?  "));
    ASSERT_TRUE(page->chatId().has_value());
    const qint64 chat = *page->chatId();
    const QList<Json> chats = rows(QStringLiteral("chats"));
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats.first()["user_id"], 7);
    EXPECT_EQ(chats.first()["title"], "How many calls today?");
    EXPECT_EQ(chats.first()["model"], "stub-model");
    EXPECT_TRUE(page->busy());
    EXPECT_EQ(page->status(), QStringLiteral("Thinking…"));
    EXPECT_TRUE(page->input()->text().isEmpty());

    const AgentReplyRequest& request = model.requests.last();
    EXPECT_EQ(request.conversation, QStringLiteral("chat:%1").arg(chat));
    EXPECT_EQ(request.excludeFile, QStringLiteral("chat-%1.md").arg(chat));
    // The system message and the question. The answer still to be written is not sent along.
    ASSERT_EQ(request.messages.size(), 2);
    EXPECT_EQ(request.messages.first().role(), QStringLiteral("system"));
    EXPECT_EQ(request.messages.last(),
              ChatMessage(QStringLiteral("user"), QStringLiteral("How many calls today?")));

    // onText carries the whole answer so far and not the next piece, so the second call replaces
    // the first: the page shows "Three calls." and not both texts joined.
    request.onText(QStringLiteral("Three"));
    EXPECT_EQ(page->status(), QStringLiteral("Writing the answer…"));
    request.onText(QStringLiteral("Three calls."));
    EXPECT_EQ(shown().last(), row("assistant", QStringLiteral("Three calls.")));
    answer(QStringLiteral("Three calls."));
    EXPECT_EQ(stored(chat), (Shown{row("user", QStringLiteral("How many calls today?")),
                                   row("assistant", QStringLiteral("Three calls."))}));
    EXPECT_TRUE(page->status().isEmpty());
    // A finished turn is handed on once, with the chat id as text and the question without its
    // outer spaces.
    ASSERT_EQ(model.remembered.size(), 1);
    EXPECT_EQ(std::get<0>(model.remembered.last()), QString::number(chat));
    EXPECT_EQ(std::get<1>(model.remembered.last()), QStringLiteral("How many calls today?"));

    // A later turn of the same chat only moves its time.
    ask(QStringLiteral("And yesterday?"));
    answer(QStringLiteral("Two."));
    // The second turn adds no chat, only its own two rows, so 2 + 2 = 4 messages are stored.
    EXPECT_EQ(rows(QStringLiteral("chats")).size(), 1);
    EXPECT_EQ(stored(chat).size(), 4);
    // The system message, the first question, its answer and the new question make 4.
    EXPECT_EQ(model.requests.last().messages.size(), 4);
}

// Tests both sides of the limit: 48 letters stay as they are, while 49 become the first 48 and an
// ellipsis.
TEST_F(ChatPageTest, TitlesKeepFortyEightCharactersOfTheFirstQuestion) {
    const QString of48(48, QLatin1Char('q'));
    for (const QString& question : {of48, of48 + QStringLiteral("r")}) {
        // Each round needs a new chat, since only the first question of a chat gives it a title.
        page->startNewChat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
        ask(question);
        answer(QStringLiteral("ok"));
    }
    const QList<Json> chats = rows(QStringLiteral("chats"));
    ASSERT_EQ(chats.size(), 2);
    EXPECT_EQ(platform::stringOf(chats.at(0)["title"]), of48);
    EXPECT_EQ(platform::stringOf(chats.at(1)["title"]), of48 + QStringLiteral("…"));
}

TEST_F(ChatPageTest, StoppingClosesTheAnswerAndIgnoresWhateverTheRunStillSends) {
    // What had streamed when the stop came, and the answer that must then be stored.
    struct Case {
        const char* name;
        QString streamed;
        QString stored;
    };
    const std::vector<Case> cases{
        {"nothing yet", QString(), kStopped},
        {"some text", QStringLiteral("Half an"), QStringLiteral("Half an\n\n_(Stopped.)_")},
    };
    for (const Case& c : cases) {
        page->startNewChat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
        ask(QStringLiteral("Write a long story"));
        const qint64 chat = *page->chatId();
        // A copy, because it is used further down after its turn has ended.
        AgentReplyRequest request = model.requests.last();
        if (!c.streamed.isEmpty())
            request.onText(c.streamed);
        page->stopNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->busy(); }, 2000)) << c.name;
        EXPECT_EQ(stored(chat).last(), row("assistant", c.stored)) << c.name;

        // The run goes on in the engine; what it still reports changes nothing.
        request.onText(QStringLiteral("late text"));
        request.onEvent(toolEvent(QStringLiteral("add_note"), Json{{"text", "x"}}, QStringLiteral("done")));
        // The fixture notes each question to the owner in asked, and allow is still true. Starting
        // from an empty list shows that the refusal comes from the stopped turn itself, without
        // the owner being asked.
        asked.clear();
        EXPECT_FALSE(platform::testing::runTask(request.confirm(ToolBinding{}, Json::object())));
        EXPECT_TRUE(asked.isEmpty()) << "a stopped turn asked the owner";
        model.gates.back()->give(QStringLiteral("the whole story"));
        // Gives the released run the chance to deliver its reply, so the checks do not pass merely
        // because nothing has arrived yet.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        // The question and the stopped answer. Neither the late tool event nor the late reply may
        // add a row.
        EXPECT_EQ(stored(chat).size(), 2) << c.name;
        EXPECT_EQ(shown().last(), row("assistant", c.stored)) << c.name;
    }
}

// The running answer is closed and stored before the new question, so the rows stay in the order
// question, stopped answer, question. After that both runs are alive in the script, and only the
// second may change the page.
TEST_F(ChatPageTest, SendingWhileAnsweringStopsTheRunningAnswerFirst) {
    ask(QStringLiteral("First"));
    const qint64 chat = *page->chatId();
    model.requests.last().onText(QStringLiteral("Partly"));
    ask(QStringLiteral("Second"));
    EXPECT_EQ(stored(chat), (Shown{row("user", QStringLiteral("First")),
                                   row("assistant", QStringLiteral("Partly\n\n_(Stopped.)_")),
                                   row("user", QStringLiteral("Second"))}));
    // The new question goes with the stopped answer as history.
    EXPECT_EQ(model.requests.last().messages.size(), 4);
    // The first run still streams and reports: none of it reaches the new answer.
    const AgentReplyRequest old = model.requests.first();
    // These go through the first request, which must stay cut off although the page is busy again
    // with a turn in the same chat.
    old.onText(QStringLiteral("stale text"));
    old.onEvent(toolEvent(QStringLiteral("add_note"), Json::object(), QStringLiteral("late")));
    old.onEvent(
        toolEvent(QStringLiteral("update_plan"), Json{{"steps", Json::array({Json{{"step", "x"}}})}}));
    // The last message is the empty one that waits for the second answer; the stale text must not
    // fill it.
    EXPECT_EQ(shown().last(), row("assistant", QString()));
    EXPECT_EQ(shown().size(), 4);
    EXPECT_TRUE(page->plan().isEmpty());
    // The old run ends first, while the new turn is still open. Its reply must neither become the
    // new answer nor end the new turn.
    model.gates.front()->give(QStringLiteral("stale"));
    answer(QStringLiteral("Done"));
    EXPECT_EQ(stored(chat).size(), 4);
    EXPECT_EQ(stored(chat).last(), row("assistant", QStringLiteral("Done")));
}

// Follows two tool calls through the page, the database and the next request. Their notes are
// placed above the answer, which therefore stays the last message.
TEST_F(ChatPageTest, ToolNotesGoAboveTheAnswerAndAreStoredInTheChat) {
    ask(QStringLiteral("Add Sam's order"));
    const qint64 chat = *page->chatId();
    const AgentReplyRequest request = model.requests.last();
    // The result has 601 letters, one more than a note keeps, so it is stored as 600 letters and
    // an ellipsis.
    request.onEvent(toolEvent(QStringLiteral("list_orders"), Json::object(), QString(601, QLatin1Char('o'))));
    request.onEvent(
        toolEvent(QStringLiteral("add_order"), Json{{"name", "Sam"}}, QStringLiteral("Order 12 added")));
    // The tools are named in the order of their calls.
    EXPECT_EQ(page->status(), QStringLiteral("Used list_orders, add_order · writing the answer…"));
    const Shown now = shown();
    // The question, two notes and the answer, still empty.
    ASSERT_EQ(now.size(), 4);
    EXPECT_EQ(now.at(1).first, QStringLiteral("tool"));
    EXPECT_EQ(now.at(2).first, QStringLiteral("tool"));
    EXPECT_EQ(now.at(3), row("assistant", QString()));
    // Nothing came back as text: the newest tool result becomes the answer.
    answer(QStringLiteral("  "));
    const Shown kept = stored(chat);
    ASSERT_EQ(kept.size(), 4);
    EXPECT_EQ(kept.at(1).first, QStringLiteral("tool"));
    // A note is stored as JSON text in the content of its row, so it has to be parsed before its
    // result can be compared.
    const Json first = platform::parseJson(kept.at(1).second).value_or(Json());
    EXPECT_EQ(platform::stringOf(first["result"]), QString(600, QLatin1Char('o')) + QStringLiteral("…"));
    EXPECT_EQ(kept.at(3), row("assistant", QStringLiteral("Order 12 added")));

    // The next turn hands the engine notes of that work.
    ask(QStringLiteral("Thanks"));
    const QList<ChatMessage>& earlier = model.requests.last().earlier;
    // One earlier note for each call, worded differently: list_orders gives its name and result,
    // while add_order gives a sentence with its arguments that says the work is already done.
    ASSERT_EQ(earlier.size(), 2);
    EXPECT_TRUE(earlier.at(0).content().startsWith(QStringLiteral("list_orders: ")));
    EXPECT_EQ(earlier.at(1).content(),
              QStringLiteral("You called add_order {\"name\":\"Sam\"}: done. The system "
                             "answered: Order 12 added"));
    // Tool notes never go to the engine as messages.
    for (const ChatMessage& message : model.requests.last().messages)
        EXPECT_NE(message.role(), QStringLiteral("tool"));
}

// With neither text nor a tool result to fall back on, a fixed text is stored, so the row is not
// left empty.
TEST_F(ChatPageTest, AnAnswerWithNothingAtAllSaysSo) {
    ask(QStringLiteral("Hello?"));
    answer(QString());
    EXPECT_EQ(stored(*page->chatId()).last(), row("assistant", QStringLiteral("(No answer.)")));
}

TEST_F(ChatPageTest, PlanAndHelperEventsFillTheWorkCardNotTheChat) {
    ask(QStringLiteral("Count parts for both teams"));
    const AgentReplyRequest request = model.requests.last();
    request.onEvent(toolEvent(QStringLiteral("update_plan"),
                              Json{{"steps", Json::array({Json{{"step", "Count A"}, {"status", "doing"}},
                                                          Json{{"step", "Count B"}, {"status", "todo"}}})}}));
    request.onEvent(toolEvent(QStringLiteral("delegate"), Json{{"agent", "Team A"}, {"state", "working"}}));
    request.onEvent(toolEvent(QStringLiteral("delegate"), Json{{"agent", "Team B"}, {"state", "working"}}));
    EXPECT_EQ(page->status(), QStringLiteral("2 helper agent(s) working…"));
    // Events with the same agent name update one helper. Team A goes from working to done, so the
    // status drops from 2 to 1 while the list still holds both helpers.
    request.onEvent(
        toolEvent(QStringLiteral("delegate"), Json{{"agent", "Team A"}, {"state", "done"}, {"ms", 1500}}));
    EXPECT_EQ(page->status(), QStringLiteral("1 helper agent(s) working…"));
    // A helper's own tool call names the helper as its source.
    request.onEvent(
        toolEvent(QStringLiteral("count_parts"), Json{{"_agent", "Team B"}}, QStringLiteral("4")));
    ASSERT_EQ(page->plan().size(), 2);
    EXPECT_EQ(page->plan().first().toMap().value(QStringLiteral("step")).toString(),
              QStringLiteral("Count A"));
    const QVariantList helpers = page->helpers();
    ASSERT_EQ(helpers.size(), 2);
    EXPECT_EQ(helpers.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Team A"));
    EXPECT_EQ(helpers.at(0).toMap().value(QStringLiteral("ms")).toInt(), 1500);
    // Of all these events only count_parts leaves a note, which makes 3 messages: the question,
    // the note and the empty answer.
    const Shown now = shown();
    ASSERT_EQ(now.size(), 3);
    const Json note = platform::parseJson(now.at(1).second).value_or(Json());
    EXPECT_EQ(note["server"], "Team B (helper)");
    answer(QStringLiteral("A has 3, B has 4."));
    // The card keeps showing after the turn, until the next question.
    EXPECT_EQ(page->plan().size(), 2);
    // A new question clears the card as it is sent, before any event of the new turn arrives.
    ask(QStringLiteral("Thanks"));
    EXPECT_TRUE(page->plan().isEmpty());
    EXPECT_TRUE(page->helpers().isEmpty());
}

TEST_F(ChatPageTest, ConfirmationsAskTheOwnerWhileTheTurnRuns) {
    ask(QStringLiteral("Cancel Sam's order"));
    const AgentReplyRequest request = model.requests.last();
    // The same call is confirmed twice with different replies. The first yes is not kept for the
    // second call, so the owner is asked again and asked ends up with two equal entries.
    for (const bool allowed : {true, false}) {
        allow = allowed;
        ToolBinding binding;
        binding.fnName = QStringLiteral("cancel_order");
        EXPECT_EQ(platform::testing::runTask(request.confirm(binding, Json{{"id", 12}})), allowed);
    }
    EXPECT_EQ(asked, (QStringList{QStringLiteral("cancel_order {\"id\":12}"),
                                  QStringLiteral("cancel_order {\"id\":12}")}));
    // Ends the turn, so no run is left waiting at its gate.
    answer(QStringLiteral("ok"));
}

TEST_F(ChatPageTest, AFailedAnswerKeepsWhatStreamedOrSaysWhy) {
    struct Case {
        QString streamed;
        QString stored;
    };
    // Text that has streamed wins over the error: "Partial" stays the answer as it is, and the
    // reason is stored only when there was no text.
    for (const Case& c :
         {Case{QString(), QStringLiteral("Couldn’t reply: The model server is not answering.")},
          Case{QStringLiteral("Partial"), QStringLiteral("Partial")}}) {
        page->startNewChat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
        ask(QStringLiteral("Hello"));
        if (!c.streamed.isEmpty())
            model.requests.last().onText(c.streamed);
        // The throw: prefix makes the scripted assistant fail with the rest of the text as its
        // message.
        answer(QStringLiteral("throw:The model server is not answering."));
        EXPECT_EQ(stored(*page->chatId()).last(), row("assistant", c.stored));
    }
}

TEST_F(ChatPageTest, WithoutAnAiNothingIsStoredAndTheTextStays) {
    model.ready = false;
    // ask() would not do here, as it waits for a request and none goes out while the AI is not
    // ready.
    page->input()->setText(QStringLiteral("Hello"));
    page->sendNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toasts.isEmpty(); }, 2000));
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Set up the AI first (Settings).")});
    EXPECT_EQ(page->input()->text(), QStringLiteral("Hello"));
    // The AI is checked before the first write, so no chat is left behind for a question that was
    // not sent.
    EXPECT_TRUE(rows(QStringLiteral("chats")).isEmpty());
    EXPECT_FALSE(page->busy());
}

TEST_F(ChatPageTest, AFailedChatOrQuestionWriteTellsAndReturnsToIdle) {
    // Lets each of the two writes before the request fail in turn: the insert of the chat, then
    // the insert of its question.
    for (const bool chatFails : {true, false}) {
        page->startNewChat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
        model.toasts.clear();
        data->failChatInsert = chatFails;
        data->failQuestionInsert = !chatFails;
        page->input()->setText(QStringLiteral("Keep me"));
        page->sendNow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.toasts.isEmpty(); }, 2000)) << chatFails;
        EXPECT_EQ(model.toasts, QStringList{QStringLiteral("The disk is full.")});
        EXPECT_FALSE(page->busy());
        EXPECT_TRUE(page->status().isEmpty());
        // A failed write must leave the typed text in the input, so that it can be sent again
        // below.
        EXPECT_EQ(page->input()->text(), QStringLiteral("Keep me"));
        EXPECT_TRUE(shown().isEmpty()) << chatFails;
        // The assistant is asked only when both writes have worked.
        EXPECT_TRUE(model.requests.isEmpty());
    }
    // Once the disk is back the same text goes out.
    data->failQuestionInsert = false;
    // The input still holds the text of the last round, and failChatInsert has been off since that
    // round began, so both writes work now.
    page->sendNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.requests.isEmpty(); }, 2000));
}

// Makes a finished chat, starts a long answer in a second one and moves back to the first while
// that answer is being written.
TEST_F(ChatPageTest, ATurnStaysInTheChatItWasAskedIn) {
    ask(QStringLiteral("Other chat"));
    answer(QStringLiteral("fine"));
    const qint64 other = *page->chatId();
    page->startNewChat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
    ask(QStringLiteral("Long job"));
    const qint64 asking = *page->chatId();
    const AgentReplyRequest request = model.requests.last();
    request.onText(QStringLiteral("Working on"));

    // Opening the other chat from the history while the answer runs.
    page->historyFeed()->onOpen(QString::number(other));
    // Waits for the messages as well as the id, since the id alone does not show that the rows
    // have been loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->chatId() == other && shown().size() == 2; }, 2000));
    // The run goes on after the switch. The page must keep the two messages of the other chat, and
    // the stopped answer stays at "Working on" without the later words.
    request.onText(QStringLiteral("Working on it, more text"));
    request.onEvent(toolEvent(QStringLiteral("add_job"), Json::object(), QStringLiteral("added")));
    model.gates.back()->give(QStringLiteral("All done"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(),
              (Shown{row("user", QStringLiteral("Other chat")), row("assistant", QStringLiteral("fine"))}));
    EXPECT_EQ(stored(other).size(), 2);
    EXPECT_EQ(stored(asking), (Shown{row("user", QStringLiteral("Long job")),
                                     row("assistant", QStringLiteral("Working on\n\n_(Stopped.)_"))}));
}

TEST_F(ChatPageTest, ThePageReopensTheLastChatOfTheSameDatabaseAndUser) {
    startPage();
    ask(QStringLiteral("Remember me"));
    answer(QStringLiteral("Sure"));
    const qint64 chat = *page->chatId();

    // The new page is made before the old one is destroyed. It gets nothing from the old page
    // directly, only from the open chat remembered across pages and from the database.
    page = makePage();
    startPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->chatId() == chat; }, 2000));
    EXPECT_EQ(shown(),
              (Shown{row("user", QStringLiteral("Remember me")), row("assistant", QStringLiteral("Sure"))}));
    // The time of a message is read back with its row, not only its text.
    EXPECT_TRUE(page->messages()->timeAt(0).has_value());

    // Another user of the same database starts empty.
    model.userValue = User{8, QStringLiteral("Bo"), QStringLiteral("bo"), Role::admin};
    page = makePage();
    startPage();
    EXPECT_FALSE(page->chatId().has_value());
    // Ann's chat is in the same table, yet the list for Bo leaves it out.
    EXPECT_TRUE(page->chats().isEmpty());

    // After "New chat" nothing is reopened.
    model.userValue = User{7, QStringLiteral("Ann"), QStringLiteral("ann"), Role::owner};
    // Ann's chat must still be remembered after Bo has used the page in between.
    page = makePage();
    startPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->chatId() == chat; }, 2000));
    page->startNewChat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
    page = makePage();
    startPage();
    EXPECT_FALSE(page->chatId().has_value());
    // A new chat only drops the memory of which chat was open; the old chat itself stays in the
    // list.
    EXPECT_EQ(page->chats().size(), 1);
}

TEST_F(ChatPageTest, HistoryListsTheUsersChatsAndDeletesAndRenamesThem) {
    ask(QStringLiteral("First"));
    answer(QStringLiteral("1"));
    const qint64 first = *page->chatId();
    page->startNewChat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->chatId(); }, 2000));
    ask(QStringLiteral("Second"));
    answer(QStringLiteral("2"));
    const qint64 second = *page->chatId();
    // A chat stored without a title shows as "Chat".
    platform::testing::runTask(data->update(QStringLiteral("chats"), first, Json{{"title", ""}}));
    // The title was changed past the page, so its list has to be loaded again to show it.
    platform::testing::runTask(page->loadChats());
    // Storing the title touches the chat, so which of the two is newest depends on the clock: look them up.
    const auto entryOf = [&](qint64 id) {
        for (const ChatHistoryEntry& entry : page->historyFeed()->entries()) {
            if (entry.id == QString::number(id))
                return entry;
        }
        return ChatHistoryEntry{};
    };
    ASSERT_EQ(page->historyFeed()->entries().size(), 2);
    EXPECT_EQ(entryOf(first).title, QStringLiteral("Chat"));
    EXPECT_EQ(entryOf(second).title, QStringLiteral("Second"));
    EXPECT_TRUE(entryOf(second).updatedAt.has_value());

    // Renaming and deleting bring the list up to date before their tasks end, so the checks need
    // no loadChats() in between.
    platform::testing::runTask(
        page->historyFeed()->onRename(QString::number(first), QStringLiteral("Renamed")));
    EXPECT_EQ(entryOf(first).title, QStringLiteral("Renamed"));

    // Deleting another chat leaves the open one; deleting the open one starts a new chat.
    platform::testing::runTask(page->historyFeed()->onDelete(QString::number(first)));
    EXPECT_EQ(page->chatId(), second);
    // The messages of a deleted chat are deleted with it.
    EXPECT_TRUE(stored(first).isEmpty());
    platform::testing::runTask(page->historyFeed()->onDelete(QString::number(second)));
    EXPECT_FALSE(page->chatId().has_value());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(page->historyFeed()->entries().isEmpty());
}

// Pictures alone are enough to send: the empty text is replaced by a fixed question about them.
TEST_F(ChatPageTest, PicturesWithoutTextAskAboutThemAndAreNotedWithTheQuestion) {
    auto picker = std::make_shared<ListedFilePicker>();
    PictureFiles files;
    picker->next = {files.make(QStringLiteral("a.png"), 1000), files.make(QStringLiteral("b.png"), 2000)};
    page->input()->setPicker(picker);
    platform::testing::runTask(page->input()->attachTask());
    // Both files must have been taken in before sending, or the request would hold fewer pictures
    // than the checks expect.
    ASSERT_EQ(page->input()->pictures().size(), 2);
    page->sendNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.requests.isEmpty(); }, 5000));
    const ChatMessage question = model.requests.last().messages.last();
    EXPECT_EQ(question.content(), QStringLiteral("What do you see in these pictures?"));
    EXPECT_EQ(question.images().size(), 2);
    EXPECT_TRUE(page->input()->pictures().isEmpty());
    // The request carries the pictures themselves, while the stored row only says how many there
    // were. That line is added for storage and is not part of the text the assistant gets.
    EXPECT_EQ(stored(*page->chatId()).first(),
              row("user", QStringLiteral("What do you see in these pictures?\n\n(📷 2 pictures)")));
}

TEST_F(ChatPageTest, JunkStoredRowsOpenAsPlainMessages) {
    ask(QStringLiteral("Hi"));
    answer(QStringLiteral("Hello"));
    const qint64 chat = *page->chatId();
    // Stands in for the stored messages until it is reset: wrong types, a value that is no object,
    // a direction mark with tags in the text, and a tool note that is not valid JSON.
    data->messageRows =
        QList<Json>{Json{{"role", 5}, {"content", nullptr}, {"at", "yesterday"}}, Json("not a row"),
                    Json{{"role", "user"}, {"content", "\u202Ehi <b>there</b>"}, {"at", 1000}},
                    Json{{"role", "tool"}, {"content", "{broken"}, {"at", 2000}}};
    platform::testing::runTask(page->openChat(chat));
    // Four values give three messages. The plain string is left out, the role 5 and the null
    // content become empty texts, and the other two keep their content unchanged.
    EXPECT_EQ(shown(), (Shown{row("", QString()), row("user", QStringLiteral("\u202Ehi <b>there</b>")),
                              row("tool", QStringLiteral("{broken"))}));
    // Times are milliseconds since the epoch: the text "yesterday" gives no time, while 1000 gives
    // one second after it.
    EXPECT_FALSE(page->messages()->timeAt(0).has_value());
    EXPECT_EQ(page->messages()->timeAt(1), QDateTime::fromMSecsSinceEpoch(1000));
    // A broken tool note gives no earlier note and the next turn still goes out.
    data->messageRows.reset();
    ask(QStringLiteral("Again"));
    EXPECT_TRUE(model.requests.last().earlier.isEmpty());
}

TEST_F(ChatPageTest, EmptyInputSendsNothing) {
    // Spaces and line breaks alone count as empty, so this takes the same path as no text at all.
    page->input()->setText(QStringLiteral("   \n "));
    page->sendNow();
    // There is no change to wait for when nothing is sent, so waiting events are run once before
    // the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.requests.isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("chats")).isEmpty());
}

TEST_F(ChatPageTest, ReselectingTheChatLeavesTheTalkPanel) {
    page->setTalk(true);
    // The message goes out with the page it is about; for another page the talk panel must stay
    // open.
    PageReselect::instance().reselect(PageId::calls);
    EXPECT_TRUE(page->talk());
    PageReselect::instance().reselect(PageId::chat);
    EXPECT_FALSE(page->talk());
    // With the panel already closed this must change nothing. It closes the panel and does not
    // switch it to and fro.
    PageReselect::instance().reselect(PageId::chat);
    EXPECT_FALSE(page->talk());
    // Sending from the talk panel goes back to the chat.
    page->setTalk(true);
    ask(QStringLiteral("Hi"));
    EXPECT_FALSE(page->talk());
}

TEST_F(ChatPageTest, TheTopBarSaysWhatTheAssistantHasAndWhichModelANewChatKeeps) {
    model.tools = 12;
    model.label = QStringLiteral("Gemma 3");
    startPage();
    // The tool count arrives some time after the start, so the subtitle can be checked only after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->toolCount() == 12; }, 2000));
    EXPECT_EQ(page->subtitle(), QStringLiteral("12 tools · Gemma 3"));
    // The names and the picked model are read from the model when asked for, so changes made after
    // the start show without a reload.
    model.ollama = true;
    model.currentModel = QStringLiteral("gemma3:4b");
    model.installed = {installedModel(QStringLiteral("gemma3:4b")),
                       installedModel(QStringLiteral("qwen3:8b"))};
    EXPECT_EQ(page->modelNames(), (QStringList{QStringLiteral("gemma3:4b"), QStringLiteral("qwen3:8b")}));
    EXPECT_EQ(page->pickedModel(), QStringLiteral("gemma3:4b"));
    page->pickModel(QStringLiteral("qwen3:8b"));
    ask(QStringLiteral("Which model?"));
    // While a turn runs, its status takes the place of the tool count and the model name.
    EXPECT_EQ(page->subtitle(), QStringLiteral("Thinking…"));
    // The chat's row is made with its first question, so it keeps the model picked just before and
    // not gemma3:4b, which was current until then.
    EXPECT_EQ(rows(QStringLiteral("chats")).first()["model"], "qwen3:8b");
}

} // namespace
} // namespace harlune::ui::testing
