/*
 * Tests the chat input's button, its labels and the work card at two levels. The first group
 * drives the C++ objects directly: it sets properties and reads the derived values back. The
 * second loads QML through ViewHarness, finds items by object name, clicks them and reads their
 * properties. There a FakeModel stands for the chat page, recording the signals that reach it and
 * supplying a flag for bindings.
 */
#include "harlune_ui/testing/fake_model.h"
#include "harlune_ui/testing/view_harness.h"

#include "harlune_ui/ui/chat_parts/mic_or_send.h"
#include "harlune_ui/ui/chat_parts/work_card_model.h"

#include <QTest>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// The second row is the one where the order counts: an answer is running and there is something to
// send, and send must win over stop.
TEST(MicOrSend, choosesOneButtonInOrder) {
    struct Case {
        bool canSend, recording, transcribing, answering;
        const char* key;
        const char* icon;
        const char* tooltip;
        bool pressable;
    };
    const HLAccent& a = HLAccent::businessLight();
    // In the last two rows the key stays "chat-mic": recording swaps the icon to "stop" and the
    // tooltip, while transcribing changes neither and only makes the button not pressable.
    const Case cases[] = {
        {false, false, false, true, "chat-stop", "stop", "Stop the answer", true},
        {true, false, false, true, "chat-send", "arrow_up", "Send", true},
        {true, false, false, false, "chat-send", "arrow_up", "Send", true},
        {false, false, false, false, "chat-mic", "mic", "Send a voice message", true},
        {false, true, false, false, "chat-mic", "stop", "Stop and send", true},
        {false, false, true, false, "chat-mic", "mic", "Send a voice message", false},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps a flag of one case from leaking into the next.
        MicOrSend state;
        state.setCanSend(c.canSend);
        state.setRecording(c.recording);
        state.setTranscribing(c.transcribing);
        state.setAnswering(c.answering);
        state.setAccent(a);
        EXPECT_EQ(state.key(), c.key);
        EXPECT_EQ(state.icon(), c.icon) << c.key;
        EXPECT_EQ(state.tooltip(), c.tooltip) << c.key;
        EXPECT_EQ(state.pressable(), c.pressable) << c.key;
    }
}

// One object goes through the states in turn, so flags set earlier stay set and the order of the
// steps is part of the test.
TEST(MicOrSend, colours) {
    MicOrSend state;
    state.setAccent(HLAccent::businessDark());
    EXPECT_EQ(state.background(), HLAccent::businessDark().accentHighlight);
    EXPECT_EQ(state.iconColor(), HLAccent::businessDark().accentOnHighlight);
    state.setRecording(true);
    EXPECT_EQ(state.background(), QColor("#E5484D"));
    EXPECT_EQ(state.iconColor(), QColor(Qt::white));
    // Recording is still true here, yet the send colours show: recording matters only while the
    // kind is the microphone.
    state.setCanSend(true);
    EXPECT_EQ(state.background(), QColor("#F2A93B"));
    EXPECT_EQ(state.iconColor(), QColor("#10233A"));
    // With nothing to send and an answer running the kind becomes stop, and the red of recording
    // must not show, although that flag was never cleared.
    state.setCanSend(false);
    state.setAnswering(true);
    EXPECT_EQ(state.background(), HLAccent::businessDark().accentOnHighlight);
}

TEST(ChatLabels, englishDefaultsAndSeconds) {
    ChatLabels labels;
    EXPECT_EQ(labels.remove, "Remove");
    EXPECT_EQ(labels.stopAnswer, "Stop the answer");
    EXPECT_EQ(labels.send, "Send");
    EXPECT_EQ(labels.seconds("1.2"), "1.2 s");
    // The function is replaced on the value itself, and seconds() must call the new one instead of
    // the English default.
    labels.secondsText = [](const QString& n) { return n + QStringLiteral(" ثانیه"); };
    EXPECT_EQ(labels.seconds("3"), "3 ثانیه");
}

TEST(WorkCard, linesOfStepsAndHelpers) {
    WorkCardModel model;
    EXPECT_FALSE(model.shown());
    // The second step has a number as its text, and the third has no status, which must give the
    // "radio_off" icon.
    model.setSteps({QVariantMap{{"step", "Read the menu"}, {"status", "done"}},
                    QVariantMap{{"step", 3}, {"status", "doing"}}, QVariantMap{{"step", "Reply"}}});
    // Timer has a duration but no state: the finished text depends on "ms" alone, not on "state".
    model.setHelpers({QVariantMap{{"name", "Booker"}, {"state", "working"}},
                      QVariantMap{{"name", "Menu reader"}, {"state", "done"}, {"ms", 500}},
                      QVariantMap{{"name", "Timer"}, {"ms", 1234}}});
    model.setRunning(true);
    ASSERT_TRUE(model.shown());
    const QVariantList steps = model.stepLines();
    EXPECT_EQ(steps[0].toMap()["icon"], "check_circle");
    EXPECT_EQ(steps[1].toMap()["text"], "3"); // any value shows as its text
    EXPECT_EQ(steps[1].toMap()["icon"], "radio_on");
    EXPECT_EQ(steps[2].toMap()["icon"], "radio_off");
    const QVariantList helpers = model.helperLines();
    EXPECT_TRUE(helpers[0].toMap()["spinning"].toBool());
    // 500 ms is 0.5 s and shows as "0.50", since two decimals are always written; 1234 ms below is
    // cut to "1.23".
    EXPECT_EQ(helpers[1].toMap()["finished"], "0.50 s · finished, removed");
    EXPECT_EQ(helpers[2].toMap()["finished"], "1.23 s · finished, removed");
    model.setRunning(false); // stopped: a helper still marked working shows the check
    EXPECT_FALSE(model.helperLines()[0].toMap()["spinning"].toBool());
}

} // namespace

namespace testing {
namespace {

// Plays one answer from start to end: stop shows first, typing turns it into send, and clearing
// the field brings stop back, because answering stays true throughout.
TEST(ChatMicOrSendView, stopTurnsIntoSendWhileTypingAndBack) {
    ViewHarness view({QStringLiteral("Harlune.Ui.ChatParts")});
    FakeModel fake;
    ASSERT_TRUE(view.load(R"(
        ChatMicOrSend { objectName: "button"; answering: true; canSend: fake.flag
            onSend: fake.record("send"); onStop: fake.record("stop"); onVoice: fake.record("voice") }
    )",
                          {200, 100}, {}, {{"fake", QVariant::fromValue<QObject*>(&fake)}}))
        << view.errors().toStdString();
    EXPECT_EQ(view.property("button", "key"), "chat-stop");
    view.click("chat-stop");
    // The flag is a plain member, so setting it tells QML nothing; the binding on canSend is
    // evaluated again only when changed() is emitted.
    fake.flag = true; // the chat page's canSend after typing one visible character
    Q_EMIT fake.changed();
    EXPECT_EQ(view.property("button", "key"), "chat-send");
    // The key changes at once but the buttons fade over, so the click waits until the send button
    // is fully opaque.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find("chat-send")->opacity() == 1.0; })); // the cross-fade
    view.click("chat-send");
    fake.flag = false;
    Q_EMIT fake.changed();
    EXPECT_EQ(view.property("button", "key"), "chat-stop");
    // Checks the order as well as the content: each click reached one handler, and onVoice was
    // never called.
    EXPECT_EQ(fake.calls, QStringList({"stop", "send"}));
}

TEST(ChatMicOrSendView, transcribingMicrophoneCannotBePressed) {
    ViewHarness view({QStringLiteral("Harlune.Ui.ChatParts")});
    FakeModel fake;
    ASSERT_TRUE(view.load(R"(
        ChatMicOrSend { objectName: "button"; transcribing: true; onVoice: fake.record("voice") }
    )",
                          {200, 100}, {}, {{"fake", QVariant::fromValue<QObject*>(&fake)}}));
    // The click is made on purpose on the disabled button, to show that no voice signal comes out
    // of it.
    view.click("chat-mic");
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_FALSE(view.find("chat-mic")->isEnabled());
}

// Loads a card with no data next to one with steps and helpers. The empty one must hide itself,
// while both stay in the item tree and can be found.
TEST(WorkCardView, drawnOnlyWithStepsOrHelpers) {
    ViewHarness view({QStringLiteral("Harlune.Ui.ChatParts")});
    ASSERT_TRUE(view.load(R"(
        WorkCard { objectName: "empty"; width: parent.width }
        WorkCard { objectName: "card"; width: parent.width; running: true
            steps: [{step: "Check the diary", status: "done"}, {step: "Book", status: "doing"}]
            helpers: [{name: "Menu reader", ms: 500}, {name: "Booker", state: "working"}] }
        DuzAvatar { size: 56 }
    )",
                          {520, 260}))
        << view.errors().toStdString();
    EXPECT_FALSE(view.find("empty")->isVisible());
    EXPECT_TRUE(view.find("card")->isVisible());
    // A missing item gives an empty string here, so the test fails with a readable comparison
    // instead of reading a property of nothing.
    EXPECT_EQ(view.find("helper-finished") ? view.property("helper-finished", "text").toString() : QString(),
              "0.50 s · finished, removed");
    view.savePng("chat-parts-light");
}

} // namespace
} // namespace testing
} // namespace harlune::ui
