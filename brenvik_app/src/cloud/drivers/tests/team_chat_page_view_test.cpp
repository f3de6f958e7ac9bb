// The chat page drawn offscreen over a scripted conversation: the title bar's actions, the bubbles from the
// bottom up at their edges (mirrored in Persian, a Persian body right to left), the composer's buttons, the
// quick replies with their editor, the About a delivery sheet on the page's own popup and on a page host, and
// pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"
#include "brenvik_app/src/cloud/deliveries/tests/pages_double.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_team_chat.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_voice.h"
#include "brenvik_app/src/key_value_store.h"
#include "harlune_ui/testing/qml_faults.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace team_chat_view_cases {

using deliveries_testing::kSheetLooks;
using deliveries_testing::SheetLook;
using harlune::ui::testing::Look;

// The fixture holds everything a page needs: a script for the conversation, fakes for voice, a
// hand-set clock with its timers, and a store in a temporary folder. A test fills the script,
// picks a side's settings, calls showPage, then presses items by object name and reads the effects
// back from the script and the fakes. The state belongs to the fixture and the view only borrows
// it, so the view has to close first.
class TeamChatPageView : public deliveries_testing::SheetViewTest {
protected:
    // The view goes before the state, since its QML holds a plain pointer to that state. The
    // on-screen chat is cleared last, once the page can no longer set it, so the next test starts
    // with none.
    ~TeamChatPageView() override {
        closeView();
        page.reset();
        chatOnScreen().set(std::nullopt);
    }

    // The manager's chat names both the business and the driver. All chats built here share one
    // script, so a test can prepare answers and read what was sent without keeping the chat
    // itself.
    TeamChatSettings managerSide() {
        TeamChatSettings settings;
        settings.chat = std::make_shared<ScriptedChatOf<ManagerSideChat>>(script, api, QStringLiteral("biz"),
                                                                          QStringLiteral("d1"));
        settings.title = QStringLiteral("Dan Driver");
        settings.recorder = recorder;
        settings.player = player;
        return settings;
    }
    // Starts from the manager's settings to keep the same recorder and player, then replaces the
    // chat and the title. A driver's chat needs only the business.
    TeamChatSettings driverSide() {
        TeamChatSettings settings = managerSide();
        settings.chat = std::make_shared<ScriptedChatOf<DriverSideChat>>(script, api, QStringLiteral("biz"));
        settings.title = QStringLiteral("Bakery");
        return settings;
    }

    // The page as its opener shows it: the state configured first, then the view that starts it.
    TeamChatPageState* showPage(TeamChatSettings settings, const QString& wording = QStringLiteral("en"),
                                Look look = {}, bool withHost = false) {
        // The earlier view must close before the next line replaces the state it points to.
        closeView();
        // A new state for each call keeps drafts and messages of one pass out of the next. The
        // store is shared, so whatever was saved there stays.
        page = std::make_unique<TeamChatPageState>();
        page->useTimers(&timers, &clock);
        page->useStore(store);
        page->configure(std::move(settings));
        // The host's QML is put after the page as its sibling, and the page reaches it by the id
        // pagesDouble. Without a host both pieces are empty and the page must use its own popup.
        const QString host = withHost ? deliveries_page_testing::pagesDoubleQml() : QString();
        QQuickItem* root =
            show(QStringLiteral("TeamChatPage { objectName: \"view\"; width: parent.width; "
                                "height: 660; wording: \"%1\"; state: theState; %2 }\n%3")
                     .arg(wording, withHost ? QStringLiteral("pages: pagesDouble") : QString(), host),
                 look, {{QStringLiteral("theState"), QVariant::fromValue<QObject*>(page.get())}}, {420, 700});
        // Null tells the caller that the view did not load, so an ASSERT_TRUE around the call ends
        // the test before any item is looked up.
        return root ? page.get() : nullptr;
    }
    // The Edit chip ends the row of replies, past the window's edge: scroll the row to it.
    void revealEditChip() {
        QQuickItem* row = item(QStringLiteral("chat-quick-replies"));
        ASSERT_TRUE(row);
        // The furthest scroll is the content's width less the visible width: 600 in a row of 420
        // gives 180. Content of 300 would give -120, which the max turns into 0.
        row->setProperty("contentX", std::max(0.0, row->property("contentWidth").toDouble() - row->width()));
        // Draws a frame at the new scroll position, so that the press that follows finds the chip
        // where it now is.
        harness->grab();
    }
    // The left edge of the item in window coordinates, also in a mirrored layout, because the
    // item's own origin stays at its top left. A missing item gives -1, so wait for the message
    // before comparing positions.
    double sceneX(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)).x() : -1;
    }
    // Scene y grows downwards, so the greater value is the lower item.
    double sceneY(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(0, 0)).y() : -1;
    }

    // The clock comes before the timers that hold it by reference: members are built in this order
    // and destroyed in reverse.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    // The chats need an api to be constructed. The address is on the loopback interface, and the
    // tests take their answers from the script.
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    // Set it up before showPage, because the page asks for its list as soon as it is shown.
    std::shared_ptr<ChatScript> script = std::make_shared<ChatScript>();
    std::shared_ptr<ScriptedVoiceRecorder> recorder = std::make_shared<ScriptedVoiceRecorder>();
    std::shared_ptr<ScriptedVoicePlayer> player = std::make_shared<ScriptedVoicePlayer>();
    // Declared before the store, whose file lies in this folder, so the folder is removed only
    // after the fixture has let go of the store.
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store =
        KeyValueStore::open(dir.filePath(QStringLiteral("preferences.json")));
    // Last of the members, as it uses the timers, the clock and the store above.
    std::unique_ptr<TeamChatPageState> page;
};

// A short conversation of the manager with a driver: the driver's message about an order, a voice note, the
// manager's read reply, and a Persian message of the driver's.
std::vector<ChatMessage> chatViewConversation() {
    // The number turns up again in item names such as chat-message-1 and chat-body-1. The flag
    // tells whether the driver wrote the message, and so which edge its bubble takes.
    ChatMessage about = scriptedMessage(1, true, QStringLiteral("Is this one ready?"));
    about.order = OrderRef{1, 41, QStringLiteral("Ann, 1 High St")};
    ChatMessage note = scriptedMessage(2, true, QString());
    note.kind = QStringLiteral("voice");
    // Half a second over 61 shows the rounding: 61.5 seconds is drawn as 1:02, where cutting off
    // the fraction would give 1:01.
    note.voiceMs = 61'500;
    ChatMessage reply = scriptedMessage(3, false, QStringLiteral("Two minutes, it is in the oven."));
    // Any read time makes the status say Read; the message's own time is enough.
    reply.readAt = reply.at;
    ChatMessage persian = scriptedMessage(4, true, QStringLiteral("رسیدم، دمِ در هستم"));
    persian.readAt = persian.at;
    return {about, note, reply, persian};
}

// Shows the manager's side with every title action set, checks texts and positions first and takes
// the picture, and only then presses anything, so the picture has no open menu or playing note.
TEST_F(TeamChatPageView, BubblesAtTheirEdgesFromTheBottomUp) {
    script->listed = chatViewConversation();
    TeamChatSettings settings = managerSide();
    int calls = 0;
    int dialled = 0;
    settings.actions.call = [&calls] { ++calls; };
    settings.actions.video = [] {};
    // The number is given with its spaces and has to appear the same way in the menu entry.
    settings.actions.phone = QStringLiteral("+44 7700 900123");
    settings.actions.onPhone = [&dialled] { ++dialled; };
    ASSERT_TRUE(showPage(std::move(settings)));
    // Once the newest message is shown, the checks below can look up the others directly.
    ASSERT_TRUE(waitShown(QStringLiteral("chat-message-4")));
    EXPECT_EQ(textOf(QStringLiteral("chat-title")), u"Dan Driver");
    EXPECT_TRUE(shownNow(QStringLiteral("chat-call")));
    EXPECT_TRUE(shownNow(QStringLiteral("chat-video")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-empty")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-loading")));
    EXPECT_EQ(textOf(QStringLiteral("chat-order-card-1")), u"Ann, 1 High St · Order 41");
    EXPECT_EQ(textOf(QStringLiteral("chat-play-2")), u"Voice message · 1:02");
    // Only the last six characters are compared, the dot, the space and the word, so the time in
    // front of them does not matter.
    EXPECT_EQ(textOf(QStringLiteral("chat-status-3")).right(6), u"· Read");
    // The newest lowest; the manager's own reply at the end edge, the driver's at the start.
    EXPECT_GT(sceneY(QStringLiteral("chat-message-4")), sceneY(QStringLiteral("chat-message-3")));
    EXPECT_GT(sceneY(QStringLiteral("chat-message-2")), sceneY(QStringLiteral("chat-message-1")));
    // The margin of 20 asks for a clear shift to the other edge, not a rounding difference.
    EXPECT_GT(sceneX(QStringLiteral("chat-body-3")), sceneX(QStringLiteral("chat-body-1")) + 20);
    // A bubble's text may take at most 320 of the 420 wide window, which leaves room to see which
    // edge it belongs to.
    EXPECT_LE(item(QStringLiteral("chat-body-3"))->width(), 320);
    // The page is in English here, so the right alignment comes from the Persian text itself and
    // not from the page's wording.
    EXPECT_EQ(item(QStringLiteral("chat-body-4"))->property("horizontalAlignment").toInt(),
              int(Qt::AlignRight));
    EXPECT_EQ(item(QStringLiteral("chat-body-1"))->property("horizontalAlignment").toInt(),
              int(Qt::AlignLeft));
    savePicture(QStringLiteral("team-chat-light"));

    ASSERT_TRUE(press(QStringLiteral("chat-play-2")));
    // The note is fetched from the chat before it reaches the player, so the press alone does not
    // prove anything yet. The bytes end in the message's number, which shows that the right note
    // was asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->played.empty(); }, 5000));
    EXPECT_EQ(player->played.back(), QByteArrayLiteral("note2"));
    ASSERT_TRUE(press(QStringLiteral("chat-call")));
    EXPECT_EQ(calls, 1);
    // The phone entry sits in the menu and is there to press only after the menu opens.
    ASSERT_TRUE(press(QStringLiteral("chat-menu")));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-phone")));
    EXPECT_EQ(textOf(QStringLiteral("chat-phone")), u"Phone +44 7700 900123");
    ASSERT_TRUE(press(QStringLiteral("chat-phone")));
    EXPECT_EQ(dialled, 1);
}

// The driver's settings have no actions, no deliveries loader and no quick replies, so the buttons
// for them must stay away. The voice and send buttons take turns, depending on whether the input
// holds more than spaces.
TEST_F(TeamChatPageView, TheComposerSendsOnlyWhatHoldsMoreThanSpaces) {
    ASSERT_TRUE(showPage(driverSide()));
    // This line appears only when the list has been answered and is empty, so waiting for it also
    // waits for the first load.
    ASSERT_TRUE(waitShown(QStringLiteral("chat-empty")));
    EXPECT_EQ(textOf(QStringLiteral("chat-empty")), u"No messages yet. Write the first one.");
    EXPECT_FALSE(shownNow(QStringLiteral("chat-call")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-menu")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-about")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-quick-replies")));
    EXPECT_TRUE(shownNow(QStringLiteral("chat-voice")));
    harness->type(QStringLiteral("chat-input"), QStringLiteral("   "));
    EXPECT_TRUE(shownNow(QStringLiteral("chat-voice")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-send")));
    // The Return key is a second way to send and has to refuse blank text too, even with the send
    // button hidden.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Return);
    EXPECT_EQ(script->sends, 0);

    harness->type(QStringLiteral("chat-input"), QStringLiteral("Outside"));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-send")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-voice")));
    ASSERT_TRUE(press(QStringLiteral("chat-send")));
    // The script numbers sent messages from 1001, so they cannot be mistaken for listed ones,
    // which have small numbers here.
    ASSERT_TRUE(waitShown(QStringLiteral("chat-message-1001")));
    EXPECT_EQ(script->sentTexts, (std::vector<QString>{QStringLiteral("Outside")}));
    // A successful send empties the input, and that in turn brings the voice button back.
    EXPECT_EQ(item(QStringLiteral("chat-input"))->property("text").toString(), u"");
    EXPECT_TRUE(shownNow(QStringLiteral("chat-voice")));
}

TEST_F(TeamChatPageView, TheSkeletonShowsUntilTheFirstAnswer) {
    // Has to be set before the page is shown, or the first list would be answered at once and the
    // loading state never seen.
    script->holdLists = true;
    ASSERT_TRUE(showPage(driverSide()));
    EXPECT_TRUE(shownNow(QStringLiteral("chat-loading")));
    // Until an answer comes it is unknown whether there are messages, so the page must not claim
    // there are none.
    EXPECT_FALSE(shownNow(QStringLiteral("chat-empty")));
    script->releaseList(1, {{scriptedMessage(5, false)}, {}});
    ASSERT_TRUE(waitShown(QStringLiteral("chat-message-5")));
    EXPECT_FALSE(shownNow(QStringLiteral("chat-loading")));
}

// Changes the wording on a live page in both directions, so the line has to grow in one case and
// shrink in the other. A width that depended on itself would show up as a QML warning.
TEST_F(TeamChatPageView, TheNoMessagesLineFollowsItsWordingWithoutABindingLoop) {
    struct Case {
        const char* name;
        const char* first;
        const char* then;
    };
    const Case cases[] = {
        {"English to Persian", "en", "fa"},
        {"Persian to English", "fa", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Collects from before the view is built, so warnings while loading count as well as those
        // from the change of wording.
        harlune::ui::testing::QmlFaults faults;
        ASSERT_TRUE(showPage(driverSide(), QString::fromLatin1(c.first)));
        ASSERT_TRUE(waitShown(QStringLiteral("chat-empty")));
        const QString before = textOf(QStringLiteral("chat-empty"));
        // Set on the shown view, not through a second showPage, because only a live change makes
        // the existing bindings run again.
        item(QStringLiteral("view"))->setProperty("wording", QString::fromLatin1(c.then));
        // Lays out and draws the new text before its width is read.
        harness->grab();
        QQuickItem* line = item(QStringLiteral("chat-empty"));
        ASSERT_NE(line, nullptr);
        EXPECT_NE(line->property("text").toString(), before);
        EXPECT_TRUE(faults.lines.isEmpty()) << faults.lines.join(u'\n').toStdString();
        // The line keeps its natural width, centred, inside the page's margins.
        EXPECT_FALSE(line->property("truncated").toBool());
        // The 0.01 here and below allows for floating point error in the layout; a line any
        // narrower than its natural width would be cut or wrapped.
        EXPECT_GE(line->width() + 0.01, line->implicitWidth());
        // The 32 is 16 on each side: in a parent 420 wide the line may take 388.
        EXPECT_LE(line->width(), line->parentItem()->width() - 32 + 0.01);
        // Closed while this case's collector still lives. Left to the next showPage, the old view
        // would be torn down under the next case's collector and its warnings blamed on that case.
        closeView();
    }
}

TEST_F(TeamChatPageView, QuickRepliesAndTheirEditor) {
    TeamChatSettings settings = driverSide();
    settings.quickReplies = true;
    ASSERT_TRUE(showPage(std::move(settings)));
    ASSERT_TRUE(waitShown(QStringLiteral("quick-3")));
    EXPECT_EQ(textOf(QStringLiteral("quick-0")), u"I’m here");
    // The draft is there to show that a quick reply is sent on its own and neither takes the draft
    // with it nor clears it.
    harness->type(QStringLiteral("chat-input"), QStringLiteral("Draft"));
    ASSERT_TRUE(press(QStringLiteral("quick-2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script->sends == 1; }, 5000));
    EXPECT_EQ(script->sentTexts.back(), u"I can’t find the address");
    EXPECT_EQ(item(QStringLiteral("chat-input"))->property("text").toString(), u"Draft");

    revealEditChip();
    ASSERT_TRUE(press(QStringLiteral("quick-edit-open")));
    ASSERT_TRUE(waitShown(QStringLiteral("quick-edit")));
    EXPECT_EQ(textOf(QStringLiteral("quick-edit-title")), u"Quick replies");
    EXPECT_EQ(textOf(QStringLiteral("quick-edit-hint")), u"One on each line");
    // The editor opens with the replies in use, one on each line, so saving without a change keeps
    // them.
    EXPECT_EQ(item(QStringLiteral("quick-edit"))->property("text").toString(), page->repliesText());
    // Three lines go in and two replies come out: the spaces around the first are trimmed and the
    // empty line is dropped. That is why quick-2 must be gone below.
    item(QStringLiteral("quick-edit"))->setProperty("text", QStringLiteral(" Ring twice \n\nGate 42"));
    ASSERT_TRUE(press(QStringLiteral("quick-edit-save")));
    // Waits for the row to be rebuilt from the saved text before the remaining chips are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(QStringLiteral("quick-0")) == u"Ring twice"; }, 5000));
    EXPECT_EQ(textOf(QStringLiteral("quick-1")), u"Gate 42");
    EXPECT_FALSE(shownNow(QStringLiteral("quick-2")));
    EXPECT_FALSE(shownNow(QStringLiteral("quick-edit")));

    // Cancel keeps them.
    revealEditChip();
    ASSERT_TRUE(press(QStringLiteral("quick-edit-open")));
    ASSERT_TRUE(waitShown(QStringLiteral("quick-edit")));
    item(QStringLiteral("quick-edit"))->setProperty("text", QStringLiteral("Something else"));
    ASSERT_TRUE(press(QStringLiteral("quick-edit-cancel")));
    EXPECT_EQ(textOf(QStringLiteral("quick-0")), u"Ring twice");
}

TEST_F(TeamChatPageView, AboutADeliveryOnThePagesOwnPopup) {
    TeamChatSettings settings = driverSide();
    // The loader reads this list by reference, so the test can change what the next opening of the
    // sheet finds.
    std::vector<OrderRef> refs{OrderRef{1, 12, QStringLiteral("Ann, 1 High St")}};
    // A copy on purpose: g++ 12 moves from a captured name given to co_return.
    settings.deliveriesLoader = [&refs]() -> QCoro::Task<std::vector<OrderRef>> {
        co_return std::vector<OrderRef>(refs);
    };
    ASSERT_TRUE(showPage(std::move(settings)));
    // Text already in the input goes along with the chosen delivery as the message's body, and the
    // input is then emptied as in a plain send.
    harness->type(QStringLiteral("chat-input"), QStringLiteral("Here"));
    ASSERT_TRUE(press(QStringLiteral("chat-about")));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-order-12")));
    EXPECT_EQ(textOf(QStringLiteral("chat-about-heading")), u"About which delivery?");
    EXPECT_FALSE(shownNow(QStringLiteral("chat-about-none")));
    ASSERT_TRUE(press(QStringLiteral("chat-order-12")));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-order-card-1001")));
    // An ASSERT, because the next line indexes the first entry. Each entry pairs the order with
    // the text.
    ASSERT_EQ(script->sentAbout.size(), 1u);
    EXPECT_EQ(script->sentAbout[0].second, u"Here");
    EXPECT_EQ(item(QStringLiteral("chat-input"))->property("text").toString(), u"");

    // The second opening must ask the loader again; a list kept from the first would still offer
    // order 12 instead of the line for none.
    refs.clear();
    ASSERT_TRUE(press(QStringLiteral("chat-about")));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-about-none")));
    EXPECT_EQ(textOf(QStringLiteral("chat-about-none")), u"No deliveries on the run now.");
}

// With a page host, both the delivery sheet and the reply editor open there, and the page's own
// popup stays closed.
TEST_F(TeamChatPageView, SheetsOpenOnThePageHostWhenThereIsOne) {
    TeamChatSettings settings = driverSide();
    settings.quickReplies = true;
    settings.deliveriesLoader = []() -> QCoro::Task<std::vector<OrderRef>> {
        co_return std::vector<OrderRef>{OrderRef{1, 12, QStringLiteral("Ann")}};
    };
    ASSERT_TRUE(showPage(std::move(settings), QStringLiteral("en"), {}, true));
    ASSERT_TRUE(press(QStringLiteral("chat-about")));
    ASSERT_TRUE(waitShown(QStringLiteral("chat-order-12")));
    // The host double leaves the sizing of what it holds to the test.
    item(QStringLiteral("chat-about-sheet"))->setWidth(400);
    // The sheet's choice comes back through the host's close.
    ASSERT_TRUE(press(QStringLiteral("chat-order-12")));
    // The send starts only after the host has closed the sheet and passed the choice back, so it
    // is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return script->sentAbout.size() == 1; }, 5000));
    revealEditChip();
    ASSERT_TRUE(press(QStringLiteral("quick-edit-open")));
    ASSERT_TRUE(waitShown(QStringLiteral("quick-edit")));
    // The double records each opening in order: the delivery sheet first, as a sheet, then the
    // editor, as a dialog.
    const QVariantList opened = item(QStringLiteral("pages-double"))->property("opened").toList();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).toMap().value(QStringLiteral("kind")).toString(), u"sheet");
    EXPECT_EQ(opened.at(1).toMap().value(QStringLiteral("kind")).toString(), u"dialog");
    EXPECT_FALSE(shownNow(QStringLiteral("chat-popup")));
}

TEST_F(TeamChatPageView, PersianBubblesMirrorAndDarkAndPersianLook) {
    // Now is 9 March 2026 at noon; the messages are of the morning, the first a week earlier.
    clock.setNowMs(QDateTime(QDate(2026, 3, 9), QTime(12, 0)).toMSecsSinceEpoch());
    std::vector<ChatMessage> conversation = chatViewConversation();
    for (ChatMessage& one : conversation)
        one.at = QDateTime(QDate(2026, 3, 9), QTime(8, 5));
    // Eight days before 9 March is 1 March, shown as 1/3 in English and as 10 Esfand in Persian.
    // The other messages are of the same day as the clock and show only a time.
    conversation[0].at = conversation[0].at.addDays(-8);
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        script->listed = conversation;
        // Built anew for each look, because showPage takes the settings by move.
        TeamChatSettings settings = managerSide();
        settings.quickReplies = true;
        settings.actions.call = [] {};
        // Having a loader is what brings the About button into the picture; the sheet is not
        // opened here, so an empty answer will do.
        settings.deliveriesLoader = []() -> QCoro::Task<std::vector<OrderRef>> { co_return {}; };
        ASSERT_TRUE(showPage(std::move(settings), QString::fromLatin1(shown.wording), shown.look));
        ASSERT_TRUE(waitShown(QStringLiteral("chat-message-4")));
        const bool persian = QString::fromLatin1(shown.wording) != u"en";
        if (persian) {
            EXPECT_EQ(textOf(QStringLiteral("chat-status-1")), QStringLiteral("۱۰ اسفند، ۰۸:۰۵"));
            EXPECT_EQ(textOf(QStringLiteral("chat-status-3")), QStringLiteral("۰۸:۰۵ ، خوانده شد"));
            // The digits inside the address change to Persian ones along with the order number,
            // while its Latin letters stay.
            EXPECT_EQ(textOf(QStringLiteral("chat-order-card-1")),
                      QStringLiteral("Ann, ۱ High St ، سفارش ۴۱"));
            // One's own message at the end edge, which is the left in Persian.
            EXPECT_LT(sceneX(QStringLiteral("chat-body-3")) + 20, sceneX(QStringLiteral("chat-body-1")));
            // An English body keeps its left alignment on a Persian page: the bubble's edge
            // follows the page, the text's alignment follows the text.
            EXPECT_EQ(item(QStringLiteral("chat-body-1"))->property("horizontalAlignment").toInt(),
                      int(Qt::AlignLeft));
        } else {
            EXPECT_EQ(textOf(QStringLiteral("chat-status-1")), u"1/3 08:05");
        }
        EXPECT_EQ(item(QStringLiteral("chat-body-4"))->property("horizontalAlignment").toInt(),
                  int(Qt::AlignRight));
        // The look's name is part of the file name, so each look gets a picture of its own.
        savePicture(QStringLiteral("team-chat-") + QString::fromLatin1(shown.name));
        closeView();
    }
}

} // namespace team_chat_view_cases
} // namespace
} // namespace brenvik::drivers_testing
