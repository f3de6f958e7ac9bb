// The chat page's state over a scripted conversation on a clock the test moves: what opening and closing do
// to the chat on screen, the reloads and mark-reads, overlapping loads, the send step and its composer rules,
// quick replies and their editor, About a delivery, Earlier messages, playing voice notes, voice notes
// recorded during a send, the report menu's kinds and the bubbles' texts.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_bubbles_model.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_page_words.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_team_chat.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_voice.h"
#include "brenvik_app/src/key_value_store.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace team_chat_page_cases {

using platform::testing::runTask;
using std::chrono::seconds;
using Role = ChatBubblesModel::Role;

// Drives one chat page at a time over a scripted chat, with time standing still until a test moves
// it. The page and the test share the script, recorder, player and store: the test sets the next
// answers there and reads back the counts and texts the page produced. A test calls open, which
// wires and starts the page, then ticks the clock or raises a signal, and checks the model through
// shownIds and role. Steps started without a task to wait on are followed by qWaitFor. The last
// two tests need no page and check the word rules and the list model alone.
class TeamChatPageFlow : public ::testing::Test {
protected:
    // Some tests put a conversation on screen by hand, and the page leaves such a key alone when
    // it closes, so it is cleared here for the next test.
    void TearDown() override {
        page.reset();
        chatOnScreen().set(std::nullopt);
    }

    // Kind is the real chat class whose side and key are under test, and the arguments are its
    // ids: "biz" and "d1" on the manager's side give the key "team:biz:d1". Each chat made here
    // uses the same script, so a test can open several pages in turn and steer them from one
    // place.
    template <typename Kind, typename... Args>
    TeamChatSettings settingsOf(Args&&... args) {
        TeamChatSettings settings;
        settings.chat = std::make_shared<ScriptedChatOf<Kind>>(script, api, std::forward<Args>(args)...);
        settings.title = QStringLiteral("Dan Driver");
        settings.recorder = recorder;
        settings.player = player;
        return settings;
    }
    TeamChatSettings managerSide() {
        return settingsOf<ManagerSideChat>(QStringLiteral("biz"), QStringLiteral("d1"));
    }
    TeamChatSettings driverSide() { return settingsOf<DriverSideChat>(QStringLiteral("biz")); }

    // A second call destroys the page of the first, so a reference returned earlier must not be
    // used after it. Timers, store and wording are set before start, because start already asks
    // for the first load.
    TeamChatPageState& open(TeamChatSettings settings, const QString& wording = QStringLiteral("en")) {
        page = std::make_unique<TeamChatPageState>();
        page->useTimers(&timers, &clock);
        page->useStore(store);
        page->setWording(wording);
        page->configure(std::move(settings));
        page->start();
        return *page;
    }
    // Moves time by exactly one reload interval and runs what has come due, so a tick on an open
    // page stands for one polled load.
    void tick() {
        clock.advance(TeamChatPageState::kReloadEvery);
        timers.fireDue();
    }
    // Ids in list order, oldest first. The rows seen by role run the other way: ids 1, 3, 2 here
    // mean that row 0 holds message 2.
    std::vector<qint64> shownIds() const {
        std::vector<qint64> ids;
        for (const ChatMessage& one : page->messages()->messages())
            ids.push_back(one.id);
        return ids;
    }
    QVariant role(int row, Role which) const {
        return page->messages()->data(page->messages()->index(row), which);
    }

    platform::ManualClock clock;
    // Keeps a reference to the clock, which must therefore be declared above it.
    platform::ClockTimers timers{clock};
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // Shared with the chat inside the page, so a change made after open counts from the next call
    // on.
    std::shared_ptr<ChatScript> script = std::make_shared<ChatScript>();
    std::shared_ptr<ScriptedVoiceRecorder> recorder = std::make_shared<ScriptedVoiceRecorder>();
    std::shared_ptr<ScriptedVoicePlayer> player = std::make_shared<ScriptedVoicePlayer>();
    QTemporaryDir dir;
    // The file lives in dir, so dir comes first. Pages opened one after another in a test share
    // this store, which lets saved replies carry over.
    std::shared_ptr<KeyValueStore> store =
        KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json")));
    // Declared last, so it would be destroyed before the clock, timers and script it uses even
    // without the reset in TearDown.
    std::unique_ptr<TeamChatPageState> page;
};

TEST_F(TeamChatPageFlow, OpeningLoadsPollsAndListensUntilClosed) {
    script->listed = {scriptedMessage(1, true)};
    TeamChatPageState& shown = open(managerSide());
    // Watches the model for the rest of the test and checks that its signals and row counts agree
    // while lists are applied.
    QAbstractItemModelTester tester(shown.messages());
    EXPECT_EQ(chatOnScreen().value(), std::optional<QString>(QStringLiteral("team:biz:d1")));
    EXPECT_EQ(script->lists, 1);
    EXPECT_FALSE(shown.skeletonShown());
    EXPECT_EQ(shown.messages()->rowCount(), 1);
    tick();
    EXPECT_EQ(script->lists, 2);
    // The signal loads at once, without waiting for the interval, and the tick after it still
    // brings just one more load.
    teamMessagesChanged().raise();
    EXPECT_EQ(script->lists, 3);
    tick();
    EXPECT_EQ(script->lists, 4);

    // The page object still exists after dispose, so the unchanged count below shows that the
    // polling and the listening have ended, not that the page is gone.
    shown.dispose();
    EXPECT_EQ(chatOnScreen().value(), std::nullopt);
    tick();
    teamMessagesChanged().raise();
    EXPECT_EQ(script->lists, 4);
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(TeamChatPageFlow, ClosingLeavesAnotherConversationOnScreen) {
    TeamChatPageState& shown = open(driverSide());
    EXPECT_EQ(chatOnScreen().value(), std::optional<QString>(QStringLiteral("team:biz")));
    // As if an order chat had been opened on top of this page. Closing may clear the chat on
    // screen only while it still holds the page's own key; otherwise the newer conversation would
    // lose its place.
    chatOnScreen().set(QStringLiteral("order:biz:1:7"));
    shown.dispose();
    EXPECT_EQ(chatOnScreen().value(), std::optional<QString>(QStringLiteral("order:biz:1:7")));
}

TEST_F(TeamChatPageFlow, SendingPutsTheConversationBackOnScreen) {
    TeamChatPageState& shown = open(managerSide());
    // Takes the key away while the page stays open, so that its return can come from nothing but
    // the send.
    chatOnScreen().set(std::nullopt);
    shown.composer()->setText(QStringLiteral("On my way"));
    runTask(shown._send(std::nullopt));
    EXPECT_EQ(chatOnScreen().value(), std::optional<QString>(QStringLiteral("team:biz:d1")));
}

TEST_F(TeamChatPageFlow, TheOtherSidesUnreadMessagesAreMarkedReadOnEveryLoad) {
    ChatMessage readOne = scriptedMessage(1, true);
    readOne.readAt = QDateTime::currentDateTime();
    // The manager's own unread message asks for nothing; the driver's does while it stays unread.
    script->listed = {readOne, scriptedMessage(2, false)};
    open(managerSide());
    EXPECT_EQ(script->markReads, 0);
    script->listed = {readOne, scriptedMessage(2, false), scriptedMessage(3, true)};
    tick();
    EXPECT_EQ(script->markReads, 1);
    // The script still lists message 3 as unread, so the same message is marked a second time. The
    // page relies on the list it gets and does not remember what it has marked.
    tick();
    EXPECT_EQ(script->markReads, 2);
    ChatMessage nowRead = scriptedMessage(3, true);
    nowRead.readAt = QDateTime::currentDateTime();
    script->listed = {readOne, scriptedMessage(2, false), nowRead};
    tick();
    EXPECT_EQ(script->markReads, 2);
}

TEST_F(TeamChatPageFlow, AFailedLoadKeepsTheMessagesAndTheNextGoodOneClearsIt) {
    script->listed = {scriptedMessage(1, true), scriptedMessage(2, false)};
    TeamChatPageState& shown = open(managerSide());
    // A queued answer is used once and goes ahead of listed, so this tick fails and the next one
    // gets the two messages again. The "Exception: " in front is cut off before the text is shown.
    script->queuedLists.push_back({{}, QStringLiteral("Exception: The cloud is down.")});
    tick();
    EXPECT_EQ(shown.error(), u"The cloud is down.");
    EXPECT_EQ(shownIds(), (std::vector<qint64>{1, 2}));
    tick();
    EXPECT_EQ(shown.error(), u"");
    // A failed mark-read is a failed load too.
    script->listed = {scriptedMessage(3, true)};
    script->markReadFailure = QStringLiteral("Not allowed.");
    tick();
    EXPECT_EQ(shown.error(), u"Not allowed.");
    // The list is applied before the mark-read is tried, so the new message stays on the page next
    // to the error line.
    EXPECT_EQ(shownIds(), (std::vector<qint64>{3}));
}

TEST_F(TeamChatPageFlow, AnOlderLoadAnsweringLastDoesNotOverwriteANewerOne) {
    // Loads now wait until the test answers them by number, counted from 1 in the order they were
    // asked. This lets the second answer arrive before the first.
    script->holdLists = true;
    TeamChatPageState& shown = open(managerSide());
    EXPECT_TRUE(shown.skeletonShown());
    teamMessagesChanged().raise();
    ASSERT_EQ(script->lists, 2);
    // Load 2 is the newer request, so its two messages stand. Load 1 then answers with one
    // message, and taking it would make message 2 vanish again.
    script->releaseList(2, {{scriptedMessage(1, true), scriptedMessage(2, true)}, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.messages()->rowCount() == 2; }, 5000));
    script->releaseList(1, {{scriptedMessage(1, true)}, QString()});
    // Nothing is expected to change, so there is no condition to wait for. Running the pending
    // events gives the late answer its chance to do harm.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownIds(), (std::vector<qint64>{1, 2}));
    // An older failure is no news either.
    tick();
    tick();
    // The two ticks made loads 3 and 4. The newer one succeeds first, so the failure of load 3 is
    // dropped and the error line stays empty.
    script->releaseList(4, {{scriptedMessage(1, true)}, {}});
    script->releaseList(3, {{}, QStringLiteral("Too late.")});
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.error(), u"");
    EXPECT_EQ(shownIds(), (std::vector<qint64>{1}));
}

TEST_F(TeamChatPageFlow, AComposerOfSpacesShowsTheVoiceButtonAndSendsNothing) {
    TeamChatPageState& shown = open(driverSide());
    // Line breaks count as blank too, so this composer has no text, and a send that is forced
    // anyway does not reach the chat.
    shown.composer()->setText(QStringLiteral("   \n  "));
    EXPECT_FALSE(shown.hasText());
    runTask(shown._send(std::nullopt));
    EXPECT_EQ(script->sends, 0);
    shown.composer()->setText(QStringLiteral("  Outside now  "));
    EXPECT_TRUE(shown.hasText());
    runTask(shown._send(std::nullopt));
    EXPECT_EQ(script->sentTexts, (std::vector<QString>{QStringLiteral("Outside now")}));
    EXPECT_EQ(shown.composer()->text(), u"");
    EXPECT_FALSE(shown.hasText());
}

TEST_F(TeamChatPageFlow, AQuickReplyLeavesTheDraftInPlace) {
    TeamChatSettings settings = driverSide();
    settings.quickReplies = true;
    TeamChatPageState& shown = open(std::move(settings));
    shown.composer()->setText(QStringLiteral("Half a thought"));
    // Replies are counted from 0, so 1 is the second default, "Arriving in 5 minutes". It goes out
    // by itself and the composer is neither sent nor cleared.
    shown.sendReply(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.busy(); }, 5000));
    EXPECT_EQ(script->sentTexts, (std::vector<QString>{QStringLiteral("Arriving in 5 minutes")}));
    EXPECT_EQ(shown.composer()->text(), u"Half a thought");
    ASSERT_EQ(shown.messages()->rowCount(), 1);
    EXPECT_EQ(role(0, ChatBubblesModel::bodyRole).toString(), u"Arriving in 5 minutes");
}

TEST_F(TeamChatPageFlow, AFailedSendShowsItsTextAndKeepsTheComposer) {
    TeamChatPageState& shown = open(managerSide());
    QSignalSpy snacks(&shown, &TeamChatPageState::snack);
    // The page goes idle again after the failure and the text is kept, so the same message can be
    // tried once more.
    script->sendFailure = QStringLiteral("Exception: The driver has left.");
    shown.composer()->setText(QStringLiteral("Where are you?"));
    runTask(shown._send(std::nullopt));
    ASSERT_EQ(snacks.count(), 1);
    EXPECT_EQ(snacks.at(0).at(0).toString(), u"The driver has left.");
    EXPECT_EQ(shown.composer()->text(), u"Where are you?");
    EXPECT_FALSE(shown.busy());
}

TEST_F(TeamChatPageFlow, ASentMessageReplacesOneOfTheSameIdAtTheEnd) {
    script->listed = {scriptedMessage(1, false), scriptedMessage(2, true), scriptedMessage(3, false)};
    TeamChatPageState& shown = open(managerSide());
    QAbstractItemModelTester tester(shown.messages());
    QSignalSpy resets(shown.messages(), &QAbstractItemModel::modelReset);
    // The answer carries the id of a message already in the middle of the list. The old copy must
    // leave and the new one go to the end: 1, 2, 3 becomes 1, 3, 2 and not 1, 2, 3, 2.
    script->sendAnswer = scriptedMessage(2, false, QStringLiteral("Edited"));
    shown.composer()->setText(QStringLiteral("Edited"));
    runTask(shown._send(std::nullopt));
    EXPECT_EQ(shownIds(), (std::vector<qint64>{1, 3, 2}));
    // Row 0 is the newest.
    EXPECT_EQ(role(0, ChatBubblesModel::bodyRole).toString(), u"Edited");
    // The replacement has to be told to the view as row changes. A reset would make it rebuild the
    // whole list.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(TeamChatPageFlow, ASendWhileBusyIsDropped) {
    TeamChatPageState& shown = open(managerSide());
    script->holdSends = true;
    shown.composer()->setText(QStringLiteral("First"));
    shown.send();
    EXPECT_TRUE(shown.busy());
    // Both the reply and the second send meet a busy page. They are dropped and not queued, as the
    // single sent text after the release shows.
    shown.sendReply(0);
    shown.send();
    EXPECT_EQ(script->sends, 1);
    script->releaseSend(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.busy(); }, 5000));
    EXPECT_EQ(script->sentTexts, (std::vector<QString>{QStringLiteral("First")}));
    EXPECT_EQ(shown.composer()->text(), u"");
}

TEST_F(TeamChatPageFlow, AVoiceNoteFinishedDuringASendGoesRightAfterIt) {
    TeamChatPageState& shown = open(driverSide());
    script->holdSends = true;
    shown.composer()->setText(QStringLiteral("Text first"));
    shown.send();
    ASSERT_TRUE(shown.busy());
    runTask(shown.voice()->startAsync());
    runTask(shown.voice()->finishAsync(true));
    // Unlike a text sent while busy, a finished recording is kept, because it could not be typed
    // again. It waits for the running send to end.
    EXPECT_TRUE(script->sentVoices.empty());
    script->releaseSend(1);
    // Nobody asks for this second send; the end of the first one starts it. Sends are still held,
    // so it needs a release of its own before the page goes idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script->sends == 2; }, 5000));
    ASSERT_EQ(script->sentVoices.size(), 1u);
    EXPECT_EQ(script->sentVoices[0].first, QByteArrayLiteral("scripted voice"));
    EXPECT_EQ(script->sentVoices[0].second, seconds(2));
    script->releaseSend(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.busy() && shown.messages()->rowCount() == 2; }, 5000));
    EXPECT_TRUE(role(0, ChatBubblesModel::isVoiceRole).toBool());
    EXPECT_EQ(role(1, ChatBubblesModel::bodyRole).toString(), u"Text first");
}

TEST_F(TeamChatPageFlow, ARefusedMicrophoneAsksForItInSettings) {
    recorder->startAnswer = ScriptedVoiceRecorder::StartAnswer::refused;
    TeamChatPageState& shown = open(driverSide());
    QSignalSpy snacks(&shown, &TeamChatPageState::snack);
    runTask(shown.voice()->startAsync());
    ASSERT_EQ(snacks.count(), 1);
    // The words name the way out, since a refused permission has to be changed in the settings. No
    // recording has begun, so the voice part stays idle.
    EXPECT_EQ(snacks.at(0).at(0).toString(),
              u"Allow the microphone for Brenvik in Settings to send voice messages.");
    EXPECT_TRUE(shown.voiceIdle());
}

TEST_F(TeamChatPageFlow, ClosingDuringARecordingThrowsItAway) {
    TeamChatPageState& shown = open(driverSide());
    runTask(shown.voice()->startAsync());
    EXPECT_FALSE(shown.voiceIdle());
    shown.dispose();
    // Closing cancels the recorder instead of finishing it, so a half-made note is not sent to the
    // other side.
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_TRUE(script->sentVoices.empty());
}

TEST_F(TeamChatPageFlow, EarlierMessagesMergeWithTheLoadedVersionsWinning) {
    TeamChatSettings settings = managerSide();
    std::vector<qint64> askedBefore;
    // The page passes the id of its oldest loaded message. The answer comes back out of order and
    // repeats message 5, to test both the sorting and the merging.
    settings.olderLoader = [&askedBefore](qint64 before) -> QCoro::Task<std::vector<ChatMessage>> {
        askedBefore.push_back(before);
        co_return std::vector<ChatMessage>{scriptedMessage(3, true),
                                           scriptedMessage(5, true, QStringLiteral("Old")),
                                           scriptedMessage(4, false)};
    };
    script->listed = {};
    TeamChatPageState& shown = open(std::move(settings));
    // Nothing loaded: no button even with a loader.
    EXPECT_FALSE(shown.showEarlier());
    script->listed = {scriptedMessage(5, true, QStringLiteral("Current")), scriptedMessage(6, false)};
    tick();
    EXPECT_TRUE(shown.showEarlier());
    runTask(shown._loadEarlier());
    EXPECT_EQ(askedBefore, (std::vector<qint64>{5}));
    // 3, 5, 4 joined with 5, 6 gives each id once in rising order. For message 5 the loaded body
    // "Current" wins over "Old", since the earlier page may hold a staler copy.
    EXPECT_EQ(shownIds(), (std::vector<qint64>{3, 4, 5, 6}));
    EXPECT_EQ(shown.messages()->messages()[2].body, u"Current");
}

TEST_F(TeamChatPageFlow, AFailedEarlierPageShowsTheErrorLine) {
    TeamChatSettings settings = managerSide();
    settings.olderLoader = [](qint64) -> QCoro::Task<std::vector<ChatMessage>> {
        // The co_return below is not reached, but it makes the lambda a coroutine. The error then
        // travels inside the task to whoever awaits it, instead of being thrown at the call.
        throw platform::UserError(QStringLiteral("No older messages here."));
        co_return std::vector<ChatMessage>{};
    };
    script->listed = {scriptedMessage(5, true)};
    TeamChatPageState& shown = open(std::move(settings));
    shown.loadEarlier();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.error().isEmpty(); }, 5000));
    EXPECT_EQ(shown.error(), u"No older messages here.");
    // A failed earlier page takes nothing away from what was already loaded.
    EXPECT_EQ(shownIds(), (std::vector<qint64>{5}));
}

TEST_F(TeamChatPageFlow, QuickRepliesAreTheDefaultsUntilSavedAndBlankEditsKeepThem) {
    TeamChatSettings settings = driverSide();
    settings.quickReplies = true;
    TeamChatPageState& shown = open(std::move(settings));
    EXPECT_EQ(shown.replies().size(), 4);
    EXPECT_EQ(shown.repliesText(),
              QStringLiteral("I’m here\nArriving in 5 minutes\nI can’t find the address\n"
                             "Please come to the door"));
    // The defaults follow the wording as long as nothing is saved.
    shown.setWording(QStringLiteral("fa"));
    EXPECT_EQ(shown.replies().at(0), u"رسیدم");

    runTask(shown._editReplies(chat_page_words::repliesFromText(QStringLiteral("  \n\t\n"))));
    // An edit with no words in it writes nothing, not even an empty list, so the page goes on
    // offering the defaults.
    EXPECT_FALSE(store->getStringList(TeamChatPageState::kRepliesKey).has_value());
    EXPECT_EQ(shown.replies().at(0), u"رسیدم");

    // Lines are trimmed, blank ones left out and the carriage return removed, so this text gives
    // exactly two replies.
    shown.saveReplies(QStringLiteral("  Ring twice \n\n Gate code 42\r\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.replies().size() == 2; }, 5000));
    const QStringList saved{QStringLiteral("Ring twice"), QStringLiteral("Gate code 42")};
    EXPECT_EQ(shown.replies(), saved);
    EXPECT_EQ(store->getStringList(TeamChatPageState::kRepliesKey), std::optional<QStringList>(saved));

    // The next page on this device starts with them; a page without quick replies does not read them.
    shown.dispose();
    TeamChatSettings again = driverSide();
    again.quickReplies = true;
    // Opening here destroys the first page, so the replies can have come only from the store.
    EXPECT_EQ(open(std::move(again)).replies(), saved);
    EXPECT_EQ(open(driverSide()).replies().size(), 4);
}

TEST_F(TeamChatPageFlow, AboutADeliverySendsTheChosenReferenceWithTheComposerAsItStands) {
    TeamChatSettings settings = driverSide();
    // The loader reads this list through a reference, so clearing it further down changes what the
    // next _about offers.
    std::vector<OrderRef> refs{OrderRef{1, 12, QStringLiteral("Ann, 1 High St")},
                               OrderRef{1, 13, QStringLiteral("Bo, 2 Low St")}};
    // A copy on purpose: g++ 12 moves from a captured name given to co_return.
    settings.deliveriesLoader = [&refs]() -> QCoro::Task<std::vector<OrderRef>> {
        co_return std::vector<OrderRef>(refs);
    };
    TeamChatPageState& shown = open(std::move(settings));
    EXPECT_TRUE(shown.showAbout());
    QSignalSpy offered(&shown, &TeamChatPageState::aboutOffered);
    // Loads the deliveries and announces them once. The rows keep the loader's order, so position
    // 1 is order 13.
    runTask(shown._about());
    ASSERT_EQ(offered.count(), 1);
    const QVariantList rows = shown.aboutChoices();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toMap().value(QStringLiteral("key")).toString(), u"chat-order-13");
    EXPECT_EQ(rows.at(1).toMap().value(QStringLiteral("label")).toString(), u"Bo, 2 Low St");

    // Closed without a choice: nothing goes.
    shown.chooseAbout(QVariant(-1));
    // An empty variant turns into the number 0, which is the first delivery. The page must tell it
    // apart from a real choice, or closing the sheet would send order 12.
    shown.chooseAbout(QVariant());
    EXPECT_EQ(script->sends, 0);

    shown.composer()->setText(QStringLiteral("  at the door  "));
    runTask(shown._chooseAbout(1));
    ASSERT_EQ(script->sentAbout.size(), 1u);
    EXPECT_EQ(script->sentAbout[0].first, refs[1]);
    // The spaces are still there: the page hands the composer's text to the chat untrimmed on this
    // path, while _send trims it first.
    EXPECT_EQ(script->sentAbout[0].second, u"  at the door  ");
    EXPECT_EQ(shown.composer()->text(), u"");
    EXPECT_EQ(role(0, ChatBubblesModel::orderCardRole).toString(), u"Bo, 2 Low St · Order 13");

    refs.clear();
    runTask(shown._about());
    // The new offer replaces the old one, so choices of an earlier answer do not linger.
    EXPECT_TRUE(shown.aboutChoices().isEmpty());
}

TEST_F(TeamChatPageFlow, PlayingANoteStopsOnASecondTapAndMovesToAnother) {
    ChatMessage first = scriptedMessage(7, false, QString());
    first.kind = QStringLiteral("voice");
    ChatMessage second = first;
    // Message 8 is the newer note and so row 0, while message 7 is row 1.
    second.id = 8;
    script->listed = {first, second};
    TeamChatPageState& shown = open(driverSide());
    runTask(shown._play(7));
    EXPECT_EQ(shown.playingId(), std::optional<qint64>(7));
    EXPECT_EQ(player->played.back(), QByteArrayLiteral("note7"));
    EXPECT_TRUE(role(1, ChatBubblesModel::playingRole).toBool());
    // Starting another note moves the playing mark: the bubble of 7 loses it as that of 8 gains
    // it, so two are not marked together.
    runTask(shown._play(8));
    EXPECT_EQ(shown.playingId(), std::optional<qint64>(8));
    EXPECT_EQ(player->playing, std::optional<QByteArray>(QByteArrayLiteral("note8")));
    EXPECT_FALSE(role(1, ChatBubblesModel::playingRole).toBool());
    EXPECT_TRUE(role(0, ChatBubblesModel::playingRole).toBool());
    // The same id again means stop, and both the page and the player end with nothing playing.
    runTask(shown._play(8));
    EXPECT_EQ(shown.playingId(), std::nullopt);
    EXPECT_EQ(player->playing, std::nullopt);

    QSignalSpy snacks(&shown, &TeamChatPageState::snack);
    // Note 7 was played before in this test, yet this failure still reaches the user, so its sound
    // is asked for again on each new play.
    script->voiceFailure = QStringLiteral("Couldn’t get it (404). Please try again.");
    shown.play(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return snacks.count() == 1; }, 5000));
    EXPECT_EQ(snacks.at(0).at(0).toString(), u"Couldn’t get it (404). Please try again.");
    EXPECT_EQ(shown.playingId(), std::optional<qint64>(7));
}

TEST_F(TeamChatPageFlow, AfterAReportThePlayerStopsAndTheListReloads) {
    TeamChatPageState& shown = open(managerSide());
    // Counted after open, which has already loaded once.
    const int before = script->lists;
    const int stops = player->stops;
    runTask(shown._play(3));
    shown.afterReport();
    EXPECT_EQ(script->lists, before + 1);
    // Across the play and the report the player has to be stopped at least twice. A rise of one
    // would not show that the report itself stopped it.
    EXPECT_GT(player->stops, stops + 1);
    EXPECT_EQ(player->playing, std::nullopt);
}

TEST_F(TeamChatPageFlow, TheReportMenuGoesOnOthersMessagesWithTheConversationsKind) {
    struct ReportCase {
        const char* name = "";
        TeamChatSettings settings{};
        QString kind{};
    };
    TeamChatSettings support = driverSide();
    // An empty kind means that messages of this conversation cannot be reported, so the menu is
    // missing on both bubbles.
    support.reportKind = QString();
    const ReportCase cases[] = {
        {"manager side", managerSide(), QStringLiteral("driver_message")},
        {"driver side", driverSide(), QStringLiteral("driver_message")},
        {"order chat", settingsOf<DriverOrderChat>(QStringLiteral("biz"), qint64(1), qint64(7)),
         QStringLiteral("order_message")},
        {"support", support, QString()},
    };
    for (const ReportCase& one : cases) {
        SCOPED_TRACE(one.name);
        const bool driver = one.settings.chat->isDriverSide();
        // Message 1 is written by the other side and message 2 by the reader. On the driver's side
        // the flags are therefore false and true. The older message 1 is row 1, where the menu
        // belongs, and row 0 must have none.
        script->listed = {scriptedMessage(1, !driver), scriptedMessage(2, driver)};
        open(one.settings);
        EXPECT_EQ(role(1, ChatBubblesModel::reportKindRole).toString(), one.kind);
        EXPECT_EQ(role(0, ChatBubblesModel::reportKindRole).toString(), u"");
    }
}

TEST_F(TeamChatPageFlow, TheTitleBarShowsOnlyTheActionsGiven) {
    TeamChatSettings settings = managerSide();
    int calls = 0;
    int dialled = 0;
    settings.actions.call = [&calls] { ++calls; };
    settings.actions.phone = QStringLiteral("+44 7700 900123");
    // Passed as a copy, so settings can be completed below for a second page.
    TeamChatPageState& shown = open(settings);
    EXPECT_TRUE(shown.callShown());
    EXPECT_FALSE(shown.videoShown());
    // A number without a way to dial it shows no menu.
    EXPECT_FALSE(shown.phoneShown());
    settings.actions.onPhone = [&dialled] { ++dialled; };
    // The first page is destroyed here, so from now on only withPhone may be used. Its wording
    // uses Persian digits, which the phone number must not take on.
    TeamChatPageState& withPhone = open(settings, QStringLiteral("faDigits"));
    EXPECT_TRUE(withPhone.phoneShown());
    // The number stays as written, isolated left to right.
    EXPECT_EQ(withPhone.phoneEntry(), QStringLiteral("تلفن \u2066+44 7700 900123\u2069"));
    withPhone.setWording(QStringLiteral("en"));
    // The English line runs left to right already and carries no isolating marks around the
    // number.
    EXPECT_EQ(withPhone.phoneEntry(), u"Phone +44 7700 900123");
    withPhone.call();
    withPhone.phone();
    // No video action was given, so this call has to pass quietly and leave the other two counts
    // at 1.
    withPhone.video();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialled, 1);
}

TEST_F(TeamChatPageFlow, ThePersianComposerCountsInPersianDigits) {
    TeamChatPageState& shown = open(driverSide(), QStringLiteral("fa"));
    QSignalSpy counted(&shown, &TeamChatPageState::counterChanged);
    shown.composer()->setText(QStringLiteral("سلام"));
    // The word has four letters, so the counter reads 4 of 2000. One change of the text gives one
    // signal.
    EXPECT_EQ(shown.counter(), QStringLiteral("۴/۲۰۰۰"));
    EXPECT_EQ(counted.count(), 1);
    shown.setWording(QStringLiteral("en"));
    // The text is still there, so the empty counter comes from the English wording alone.
    EXPECT_EQ(shown.counter(), u"");
}

// The bubble lines.
struct BubbleCase {
    // The cases are filled in by position, so a field moved or added in between would shift every
    // value after it.
    const char* name = "";
    ChatMessage message{};
    // The side of the reader, not of the writer. Together with the message's fromDriver it decides
    // whose bubble it is, and so whether Sent or Read is shown.
    bool driverSide = false;
    const char* wording = "en";
    // Left empty here and in the next two fields, a text means that the bubble has no such line.
    QString sender{};
    QString voice{};
    QString order{};
    QString status{};
};

ChatMessage bubbleMessage(bool fromDriver, std::optional<QString> sender = std::nullopt) {
    ChatMessage message = scriptedMessage(1, fromDriver);
    message.sender = std::move(sender);
    // A fixed time on the day that the test's clock shows, so that an unchanged message counts as
    // today's and its status has the hour without a date.
    message.at = QDateTime(QDate(2026, 3, 9), QTime(8, 5));
    return message;
}

// Takes the message by value and gives the changed copy back, so a case can adjust it inside the
// table.
ChatMessage bubbleWith(ChatMessage message, const std::function<void(ChatMessage&)>& change) {
    change(message);
    return message;
}

TEST_F(TeamChatPageFlow, BubbleLines) {
    // "Now" is 9 March 2026 at noon, local time.
    clock.setNowMs(QDateTime(QDate(2026, 3, 9), QTime(12, 0)).toMSecsSinceEpoch());
    const auto voiceOf = [](std::optional<qint64> ms) {
        // The length is captured by copy because the inner lambda runs after voiceOf has returned.
        // 61500 ms is 61.5 s, rounded to 62 and written 1:02; no length at all is written 0:00.
        return [ms](ChatMessage& m) {
            m.kind = QStringLiteral("voice");
            m.voiceMs = ms;
        };
    };
    const BubbleCase cases[] = {
        {"a customer's message with a sender",
         bubbleMessage(false, QStringLiteral("Ann")),
         true,
         "en",
         QStringLiteral("Ann"),
         {},
         {},
         QStringLiteral("08:05")},
        {"a driver never shows a sender",
         bubbleMessage(true, QStringLiteral("Dan")),
         false,
         "en",
         {},
         {},
         {},
         QStringLiteral("08:05")},
        {"one's own message shows none either",
         bubbleMessage(false, QStringLiteral("Olivia")),
         false,
         "en",
         {},
         {},
         {},
         QStringLiteral("08:05 · Sent")},
        {"an empty sender shows none",
         bubbleMessage(false, QString()),
         true,
         "en",
         {},
         {},
         {},
         QStringLiteral("08:05")},
        {"read",
         bubbleWith(bubbleMessage(true), [](ChatMessage& m) { m.readAt = m.at; }),
         true,
         "en",
         {},
         {},
         {},
         QStringLiteral("08:05 · Read")},
        {"another day",
         bubbleWith(bubbleMessage(true), [](ChatMessage& m) { m.at = m.at.addDays(-8); }),
         true,
         "en",
         {},
         {},
         {},
         QStringLiteral("1/3 08:05 · Sent")},
        {"a voice note without a length",
         bubbleWith(bubbleMessage(true), voiceOf(std::nullopt)),
         true,
         "en",
         {},
         QStringLiteral("Voice message · 0:00"),
         {},
         QStringLiteral("08:05 · Sent")},
        {"61.5 s rounds up",
         bubbleWith(bubbleMessage(true), voiceOf(61'500)),
         true,
         "en",
         {},
         QStringLiteral("Voice message · 1:02"),
         {},
         QStringLiteral("08:05 · Sent")},
        {"an order card",
         bubbleWith(bubbleMessage(true),
                    [](ChatMessage& m) {
                        // The card shows the label and the order number 41; the 2 in front does
                        // not appear in it.
                        m.order = OrderRef{2, 41, "Ann"};
                    }),
         true,
         "en",
         {},
         {},
         QStringLiteral("Ann · Order 41"),
         QStringLiteral("08:05 · Sent")},
        {"Persian today",
         bubbleWith(bubbleMessage(true), voiceOf(61'500)),
         true,
         "fa",
         {},
         QStringLiteral("پیام صوتی ، 1:02"),
         {},
         QStringLiteral("۰۸:۰۵ ، ارسال شد")},
        {"Persian digits",
         bubbleWith(bubbleMessage(true), voiceOf(61'500)),
         true,
         "faDigits",
         {},
         QStringLiteral("پیام صوتی ، ۱:۰۲"),
         {},
         QStringLiteral("۰۸:۰۵ ، ارسال شد")},
        {"Persian another day, read",
         bubbleWith(bubbleMessage(true),
                    [](ChatMessage& m) {
                        // Eight days before 9 March is 1 March, which the English wording writes
                        // as 1/3 and the Persian one as 10 Esfand of its own calendar.
                        m.at = m.at.addDays(-8);
                        // Having a read time is what turns Sent into Read. The time itself is not
                        // shown.
                        m.readAt = m.at;
                        m.order = OrderRef{2, 41, "Ann"};
                    }),
         true,
         "faDigits",
         {},
         {},
         QStringLiteral("Ann ، سفارش ۴۱"),
         QStringLiteral("۱۰ اسفند، ۰۸:۰۵ ، خوانده شد")},
    };
    for (const BubbleCase& one : cases) {
        SCOPED_TRACE(one.name);
        TeamChatSettings settings = one.driverSide ? driverSide() : managerSide();
        // The script is filled before open, since the page loads while it starts. Each case gets a
        // fresh page, so nothing is left from the one before.
        script->listed = {one.message};
        open(std::move(settings), QString::fromLatin1(one.wording));
        EXPECT_EQ(role(0, ChatBubblesModel::senderLineRole).toString(), one.sender);
        EXPECT_EQ(role(0, ChatBubblesModel::voiceLineRole).toString(), one.voice);
        EXPECT_EQ(role(0, ChatBubblesModel::orderCardRole).toString(), one.order);
        EXPECT_EQ(role(0, ChatBubblesModel::statusLineRole).toString(), one.status);
    }
}

TEST(TeamChatPageWords, BodyDirectionFollowsFortyPercentOfTheWords) {
    struct DirectionCase {
        const char* name = "";
        QString text{};
        bool rightToLeft = false;
    };
    // The share has to be above forty percent: two of five words is exactly 40 and stays left to
    // right, three of seven is about 43 and turns. Words without letters are not counted, so "12
    // 34" leaves one Persian word out of one.
    const DirectionCase cases[] = {
        {"Persian", QStringLiteral("سلام، کجا هستید؟"), true},
        {"English", QStringLiteral("Where are you?"), false},
        {"two of five words", QStringLiteral("سلام خوبی one two three"), false},
        {"three of seven words", QStringLiteral("سلام خوبی چطوری one two three four"), true},
        {"digits do not count", QStringLiteral("12 34 سلام"), true},
        {"marks before the first letter do not count", QStringLiteral("«سلام» (hello)"), true},
        {"nothing strong", QStringLiteral("12:30 !!"), false},
        {"empty", QString(), false},
    };
    for (const DirectionCase& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(chat_page_words::textIsRightToLeft(one.text), one.rightToLeft);
    }
}

TEST(TeamChatPageModel, NewListsApplyInPlaceNewestFirst) {
    ChatBubblesModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Reads the ids through the rows, as a view would, so the order seen is the reverse of the
    // list passed in.
    const auto ids = [&model] {
        std::vector<qint64> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.push_back(model.data(model.index(row), ChatBubblesModel::messageIdRole).toLongLong());
        return shown;
    };
    std::vector<ChatMessage> list;
    for (qint64 id = 1; id <= 5; ++id)
        list.push_back(scriptedMessage(id, true));
    model.setMessages(list);
    EXPECT_EQ(ids(), (std::vector<qint64>{5, 4, 3, 2, 1}));
    // Five messages arrive as one inserted range, not as five separate signals.
    EXPECT_EQ(inserted.count(), 1);
    // The same list again changes nothing; one edited message changes one row.
    model.setMessages(list);
    EXPECT_EQ(changed.count(), 0);
    // Position 2 of the list is message 3, which is also row 2 of five. The model compares
    // contents and not just ids, or the edit would go unseen.
    list[2].body = QStringLiteral("Edited");
    model.setMessages(list);
    EXPECT_EQ(changed.count(), 1);
    // Removed, moved, added.
    model.setMessages({list[0], list[3], list[2], scriptedMessage(9, false), list[4]});
    // The list was 1, 4, 3, 9, 5, read here from its end. Message 2 is gone, 3 and 4 have changed
    // places and 9 is new, all in one call.
    EXPECT_EQ(ids(), (std::vector<qint64>{5, 9, 3, 4, 1}));
    model.setMessages({});
    EXPECT_EQ(model.rowCount(), 0);
    // Covers every step above, emptying the list included: the model got there by row changes
    // alone.
    EXPECT_EQ(resets.count(), 0);
}

} // namespace team_chat_page_cases
} // namespace
} // namespace brenvik::drivers_testing
