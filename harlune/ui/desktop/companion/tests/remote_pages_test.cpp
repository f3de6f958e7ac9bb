/*
 * Runs the companion device's home, calls, chat and settings page models against a real host
 * engine, so what a page shows has travelled from one engine to the other. A test prepares the
 * host, opens a page, waits for its state to change and then compares what it shows. Pages load
 * asynchronously: an assertion right after opening sees the loading state, and later ones need
 * waitUntil before them. The fixture's scripted model records the chats it receives, which lets
 * the chat tests check what was sent as well as what was shown.
 */
#include "harlune/ui/desktop/companion/remote_calls.h"
#include "harlune/ui/desktop/companion/remote_chat.h"
#include "harlune/ui/desktop/companion/remote_home.h"
#include "harlune/ui/desktop/companion/remote_settings.h"
#include "harlune/ui/desktop/companion/tests/remote_fixture.h"
#include "harlune_ui/ui/pages/calls/when_text.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using testing::ModelAnswer;
using testing::ModelPeer;

class RemotePagesTest : public testing::RemoteFixture {
protected:
    // Writes the row straight into the host's database, so a page can only learn of it by asking
    // the host. startedAt is in milliseconds since the epoch, and the result is whatever the
    // insert returns.
    qint64 addHostCall(const QString& direction, const QString& name, const QString& number,
                       const QString& summary, qint64 startedAt, bool deleted = false) {
        DbRow row{{QStringLiteral("direction"), direction},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("number"), number},
                  {QStringLiteral("started_at"), startedAt},
                  {QStringLiteral("outcome"), QStringLiteral("Answered")},
                  {QStringLiteral("summary"), summary},
                  {QStringLiteral("transcript"), QStringLiteral("[]")}};
        // A live call has no deleted_at at all; setting it is what marks the row as deleted.
        if (deleted)
            row.set(QStringLiteral("deleted_at"), startedAt);
        return hostEngine().db().insert(QStringLiteral("calls"), row);
    }
    // Sends a message and waits until its answer, or failure, shows.
    void say(RemoteChatModel& chat, const QString& text) {
        // A round adds two lines, the person's and the answer or failure, hence before + 2. The
        // ASSERTs here leave only this helper, so callers check HasFatalFailure before they index
        // the conversation.
        const std::size_t before = chat.conversation().size();
        chat.setInput(text);
        chat._send();
        // busy has to be set by the time _send returns; otherwise the wait below would end at
        // once, before any reply.
        ASSERT_TRUE(chat.busy());
        ASSERT_TRUE(testing::waitUntil([&] { return !chat.busy(); }, 30s));
        ASSERT_EQ(chat.conversation().size(), before + 2);
    }
};

TEST_F(RemotePagesTest, HomeReadsTheStatusAndItsSwitchTurnsAnsweringOnTheMainComputer) {
    // Fixes the starting state, so the later change to answering can only come from the page's
    // switch.
    platform::testing::runTask(host->setAnswering(false));
    {
        // Before the AI is set up.
        auto home = openPage<RemoteHomeModel>();
        // Nothing has run the event loop since the page opened, so this still sees the state
        // before the answer. The host line needs no answer, as the companion already knows the
        // name.
        EXPECT_EQ(home->title(), QStringLiteral("Loading\u2026"));
        EXPECT_EQ(home->hostLine(),
                  QStringLiteral("Connected to ") + companionEngine().companionHostName().value_or("<none>"));
        EXPECT_FALSE(companionEngine().companionHostName().value_or("").isEmpty());
        ASSERT_TRUE(testing::waitUntil([&] { return home->hasAnswer(); }));
        EXPECT_EQ(home->aiLine(), QStringLiteral("The AI isn’t set up on the computer yet."));
    }
    hostAi();
    nameHostAgent(QStringLiteral("Mira"));
    // The page opened earlier is gone with its scope; a new one reads the status with the AI and
    // the agent's name in place.
    auto home = openPage<RemoteHomeModel>();
    ASSERT_TRUE(testing::waitUntil([&] { return home->hasAnswer(); }));
    EXPECT_EQ(home->title(), QStringLiteral("Mira is not answering."));
    EXPECT_EQ(home->aiLine(), QStringLiteral("Thinking with ") + hostEngine().ai().modelLabel());
    EXPECT_FALSE(home->answering());

    home->setAnswering(true);
    ASSERT_TRUE(testing::waitUntil([&] { return home->answering(); }));
    // Checked on the host's engine too, since the page alone could show a switch that never
    // reached it.
    EXPECT_TRUE(hostEngine().answering());
    EXPECT_EQ(home->title(), QStringLiteral("Mira is answering your calls."));

    // The computer goes: the change fails without a word and the page keeps the last answer.
    stopHost();
    home->setAnswering(false);
    ASSERT_TRUE(testing::waitUntil([&] { return home->failure().has_value(); }));
    // The switch was asked to go off but still reads on: the page follows the host's last answer,
    // not the request.
    EXPECT_TRUE(home->answering());
    EXPECT_EQ(home->title(), QStringLiteral("Mira is answering your calls."));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'|').toStdString();
}

TEST_F(RemotePagesTest, HomeShowsTheFailureAsItsTitleBeforeAnyAnswer) {
    stopHost();
    auto home = openPage<RemoteHomeModel>();
    // With no earlier answer to keep, the title falls back to the failure text. The previous test
    // covers the other case, where an answer is held and its title stays.
    ASSERT_TRUE(testing::waitUntil([&] { return home->failure().has_value(); }));
    EXPECT_FALSE(home->hasAnswer());
    EXPECT_EQ(home->title(), *home->failure());
    EXPECT_FALSE(home->title().isEmpty());
    EXPECT_EQ(home->aiLine(), "");
}

TEST_F(RemotePagesTest, CallsListTheMainComputersCallsNewestFirst) {
    {
        auto calls = openPage<RemoteCallsModel>();
        EXPECT_TRUE(calls->loading());
        // While loading, the list is not reported as empty, so the page can't claim there are no
        // calls before it knows. Only the finished load below makes empty() true.
        EXPECT_FALSE(calls->empty());
        ASSERT_TRUE(testing::waitUntil([&] { return !calls->loading(); }));
        EXPECT_TRUE(calls->empty());
        EXPECT_EQ(calls->failure(), "");
    }
    // Offsets are in milliseconds: Sam's call is an hour old, the outgoing one a minute, the
    // deleted one a second. If the deleted call leaked through, it would be row 0 and the size
    // would be 3.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    addHostCall("incoming", "Sam Lee", "+44 7700 900123", "Booked a table for four.", now - 3'600'000);
    addHostCall("incoming", "Gone", "+44 7700 900999", "", now - 1000, true);
    addHostCall("outgoing", "", "+44 20 7946 0001", "", now - 60'000);
    auto calls = openPage<RemoteCallsModel>();
    ASSERT_TRUE(testing::waitUntil([&] { return !calls->loading(); }));
    ASSERT_EQ(calls->rows().size(), 2) << calls->failure().toStdString();
    const QVariantMap newest = calls->rows()[0].toMap();
    EXPECT_EQ(newest["icon"].toString(), "phone_forwarded");
    // This call was stored without a name, so its number takes the title's place.
    EXPECT_EQ(newest["title"].toString(), "+44 20 7946 0001");
    EXPECT_EQ(newest["subtitle"].toString(), "");
    EXPECT_EQ(newest["when"].toString(), harlune::ui::whenText(now - 60'000));
    const QVariantMap older = calls->rows()[1].toMap();
    EXPECT_EQ(older["icon"].toString(), "call");
    EXPECT_EQ(older["title"].toString(), "Sam Lee");
    EXPECT_EQ(older["subtitle"].toString(), "Booked a table for four.");
    EXPECT_FALSE(calls->empty());
}

TEST_F(RemotePagesTest, ChatSendsTheConversationAndShowsTheReply) {
    hostAi();
    // Echoes the last user message in two pieces, so the reply shown proves both which text
    // reached the model and that the pieces are joined.
    model.reply([](const Json& body) {
        return ModelAnswer::says({QStringLiteral("You said: "), ModelPeer::lastUser(body)});
    });
    auto chat = openPage<RemoteChatModel>();
    EXPECT_TRUE(chat->empty());
    // The spaces around the text are trimmed before it is shown or sent, as the comparisons below
    // expect.
    say(*chat, QStringLiteral("  When do we open?  "));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(chat->input(), "");
    EXPECT_EQ(chat->conversation()[0].role, "user");
    EXPECT_EQ(chat->conversation()[0].content, "When do we open?");
    EXPECT_EQ(chat->conversation()[1].role, "assistant");
    EXPECT_EQ(chat->conversation()[1].content, "You said: When do we open?");
    ASSERT_EQ(model.chats().size(), 1u);
    EXPECT_TRUE(ModelPeer::mentions(model.chats()[0], QString::fromUtf8(RemoteChatModel::systemPrompt)));

    // Only one message is out at a time, and a blank field sends nothing.
    chat->setInput("First");
    chat->_send();
    chat->setInput("Second");
    // Refused while "First" is still out, and the typed text stays in the field instead of being
    // lost.
    chat->_send();
    EXPECT_EQ(chat->input(), "Second");
    ASSERT_TRUE(testing::waitUntil([&] { return !chat->busy(); }, 30s));
    chat->setInput("   ");
    chat->_send();
    EXPECT_FALSE(chat->busy());
    // Two rounds of two lines each: neither "Second" nor the blank message added one.
    EXPECT_EQ(chat->conversation().size(), 4u);
    const auto shown = chat->messages();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[2].toMap()["mine"].toBool());
    EXPECT_FALSE(shown[3].toMap()["mine"].toBool());
    EXPECT_EQ(shown[3].toMap()["text"].toString(), "You said: First");
    ASSERT_EQ(model.chats().size(), 2u);
    EXPECT_EQ(ModelPeer::lastUser(model.chats()[1]), "First");
    // The second request carries the first reply, so the model sees the whole conversation and not
    // just the new message.
    EXPECT_TRUE(ModelPeer::mentions(model.chats()[1], QStringLiteral("You said: When do we open?")));
}

TEST_F(RemotePagesTest, AFailedReplyShowsButIsNotSentBack) {
    // hostAi has not been called yet, which is what makes this first reply fail.
    auto chat = openPage<RemoteChatModel>();
    say(*chat, QStringLiteral("Hello?"));
    ASSERT_FALSE(HasFatalFailure());
    const RemoteChatLine failed = chat->conversation()[1];
    EXPECT_EQ(failed.role, "assistant");
    EXPECT_EQ(failed.content, QStringLiteral("Couldn’t reply: The AI isn’t set up on the computer yet."));
    EXPECT_TRUE(failed.failure);

    hostAi();
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("Here now.")}); });
    say(*chat, QStringLiteral("Are you there now?"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(chat->conversation()[3].content, "Here now.");
    // One chat in total: the failed attempt never got as far as the model.
    ASSERT_EQ(model.chats().size(), 1u);
    const Json sent = model.chats()[0];
    EXPECT_FALSE(ModelPeer::mentions(sent, QStringLiteral("Couldn’t reply"))) << sent.dump();
    EXPECT_TRUE(ModelPeer::mentions(sent, QStringLiteral("Hello?")));
    // The only assistant line so far was the failure, so a count of 0 shows it was dropped
    // entirely, while the unanswered "Hello?" still goes along.
    EXPECT_EQ(ModelPeer::countOf(sent, "assistant"), 0) << sent.dump();
}

TEST_F(RemotePagesTest, SettingsShowThisDeviceAndSwitchItsOwnAppearance) {
    // Kept to show below that switching the theme here leaves the host's own appearance alone.
    const bool hostDark = hostEngine().dark();
    auto settings = openPage<RemoteSettingsModel>();
    EXPECT_FALSE(settings->dark());
    EXPECT_EQ(settings->address(), hostBase());
    settings->toggleTheme();
    ASSERT_TRUE(testing::waitUntil([&] { return settings->dark(); }));
    EXPECT_EQ(companionEngine().db().getSetting(QStringLiteral("ui.theme")).value_or(""), "dark");
    EXPECT_EQ(hostEngine().dark(), hostDark);
    settings->toggleTheme();
    ASSERT_TRUE(testing::waitUntil([&] { return !settings->dark(); }));
    // Going back stores "light" explicitly; the setting is not removed, which would read as an
    // empty string here.
    EXPECT_EQ(companionEngine().db().getSetting(QStringLiteral("ui.theme")).value_or(""), "light");
}

} // namespace
} // namespace harlune::desk
