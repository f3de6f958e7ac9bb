/*
 * Checks the live calls panel and the call controls as plain C++ objects, reading the lists of
 * maps and strings they offer to QML instead of drawing them. The panel tests write to a fake
 * model, send its change signal and read the panel again under a fixed clock. The controls tests
 * run the real call monitor over a scripted media room, with a gate that can hold a join half way
 * and a clock moved by hand. Button presses go from the controls to the monitor or the model, and
 * the tests wait for the monitor's mode before reading the controls.
 */
#include "brenvik_app/src/cloud/business/calls/call_controls.h"
#include "brenvik_app/src/cloud/business/calls/live_calls_panel.h"

#include "brenvik_app/src/cloud/business/calls/tests/calls_fakes.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_ui/state/call_monitor.h"
#include "harlune_ui/state/call_monitor_host.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik {
namespace {

using harlune::LiveLine;
using harlune::ui::LiveCallInfo;
using harlune::ui::MonitorMode;
using namespace std::chrono_literals;

// The panel's clock is fixed to this moment, so the age of a report is exact to the second.
const QDateTime kLiveNow = QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0));

// The default age of 5 seconds is well inside the two minutes in which a call counts as live, so
// tests about other things can leave it out.
LiveCallInfo liveCallInfoOf(const char* agent, const char* caller, const char* number,
                            qint64 secondsAgo = 5) {
    return LiveCallInfo{QString::fromLatin1(agent),
                        kLiveNow.addSecs(-secondsAgo),
                        QString::fromLatin1(caller),
                        {},
                        QString::fromLatin1(number)};
}

// Lines carry the fixed time 13:58, which is what the bubble labels are checked for.
LiveLine liveLineOf(const char* who, const char* text, bool done = true, std::optional<QString> name = {}) {
    return LiveLine{QString::fromLatin1(who), QString::fromUtf8(text), std::move(name), done,
                    QDateTime(QDate(2026, 3, 2), QTime(13, 58))};
}

class LivePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock comes before the model, so that no call is ever judged by the real time.
        panel.setClock([] { return kLiveNow; });
        panel.setModel(&model);
    }
    QVariantMap call(int index) const { return panel.calls().at(index).toMap(); }
    // Tests write straight to the model's fields, which tells nobody. The panel is sure to follow
    // after this call.
    void redraw() { model.changedNow(); }

    // Declared before the panel, so it is destroyed after it and the panel's pointer to it holds
    // to the end.
    calls_testing::CallsFakeModel model;
    BusinessLiveCallsPanel panel;
};

TEST_F(LivePanelTest, ACallIsLiveUnderTwoMinutesAfterItsLastReport) {
    EXPECT_FALSE(panel.shown());
    // The two sides of the limit: a report 120 seconds old is too old, one of 119 seconds still
    // counts.
    model.live = {{QStringLiteral("room-a"), liveCallInfoOf("speaking", "", "+441", 120)},
                  {QStringLiteral("room-b"), liveCallInfoOf("listening", "", "+442", 119)}};
    redraw();
    ASSERT_EQ(panel.calls().size(), 1);
    EXPECT_EQ(call(0).value(QStringLiteral("room")).toString(), QStringLiteral("room-b"));
    EXPECT_EQ(call(0).value(QStringLiteral("key")).toString(), QStringLiteral("live-room-b"));
    EXPECT_EQ(panel.heading(), QStringLiteral("1 call on the line now"));
    QStringList pills;
    for (const QVariant& pill : panel.pills())
        pills << pill.toMap().value(QStringLiteral("label")).toString();
    // The agent in room-b is listening, which belongs to none of the three counts, so one live
    // call gives three zeros.
    EXPECT_EQ(pills, (QStringList{QStringLiteral("AI speaking 0"), QStringLiteral("Thinking 0"),
                                  QStringLiteral("Callers speaking 0")}));

    // One call can count twice: room-c has a thinking agent and a speaking caller. With room-d's
    // speaking agent, each pill comes to 1.
    model.live[QStringLiteral("room-c")] = liveCallInfoOf("thinking", "speaking", "");
    model.live[QStringLiteral("room-d")] = liveCallInfoOf("speaking", "", "");
    redraw();
    EXPECT_EQ(panel.heading(), QStringLiteral("3 calls on the line now"));
    pills.clear();
    for (const QVariant& pill : panel.pills())
        pills << pill.toMap().value(QStringLiteral("label")).toString();
    EXPECT_EQ(pills, (QStringList{QStringLiteral("AI speaking 1"), QStringLiteral("Thinking 1"),
                                  QStringLiteral("Callers speaking 1")}));
    // Rooms c and d have no number to show, so the title falls back to a general word.
    EXPECT_EQ(call(1).value(QStringLiteral("title")).toString(), QStringLiteral("Caller"));

    panel.setWording(QStringLiteral("faDigits"));
    // No redraw is needed: a change of wording alone gives the new heading, with Persian digits.
    EXPECT_EQ(panel.heading(), QStringLiteral("۳ تماس در جریان"));
}

// The rules in order: ringing, then a speaking caller (by name if someone speaks as the caller),
// then an owner who has taken the call, then what the AI is doing. Several cases set more than one
// of these to prove the order. In the "caller" case Sam has taken the call, yet the caller's
// speech wins; in "owner speaks" the agent is speaking too, yet Sam wins.
TEST_F(LivePanelTest, TheStatusLineTakesTheFirstRuleThatFits) {
    const struct {
        const char* name;
        LiveCallInfo call;
        bool ringing;
        const char* as;
        const char* taken;
        bool ownerSpeaks;
        const char* status;
    } cases[] = {
        {"ringing first", liveCallInfoOf("speaking", "speaking", "+44"), true, "", "", false, "Ringing you"},
        {"as caller", liveCallInfoOf("speaking", "speaking", "+44"), false, "Jo", "", false,
         "Jo (as caller) is speaking"},
        {"caller", liveCallInfoOf("speaking", "speaking", "+44"), false, "", "Sam", false,
         "The caller is speaking"},
        {"ai speaking", liveCallInfoOf("speaking", "", "+44"), false, "", "", false, "AI is speaking"},
        {"ai thinking", liveCallInfoOf("thinking", "", "+44"), false, "", "", false, "AI is thinking"},
        {"listening", liveCallInfoOf("waiting", "", "+44"), false, "", "", false, "Listening"},
        {"owner speaks", liveCallInfoOf("speaking", "", "+44"), false, "", "Sam", true, "Sam is speaking"},
        {"owner on the call", liveCallInfoOf("speaking", "", "+44"), false, "", "Sam", false,
         "Sam is on the call"},
    };
    const QString room = QStringLiteral("r1");
    for (const auto& each : cases) {
        model.live = {{room, each.call}};
        // The model outlives each case, so what the last one set is cleared, or a ringing call
        // would win over all the cases after it.
        model.ringingCalls.clear();
        model.asCaller.clear();
        model.taken.clear();
        model.speaking.clear();
        if (each.ringing)
            model.ringingCalls[room] = {};
        // Tests the first character, so an empty string leaves the map without an entry instead of
        // adding an empty name.
        if (*each.as)
            model.asCaller[room] = QString::fromLatin1(each.as);
        if (*each.taken)
            model.taken[room] = QString::fromLatin1(each.taken);
        if (each.ownerSpeaks)
            model.speaking.insert(room);
        redraw();
        ASSERT_EQ(panel.calls().size(), 1) << each.name;
        EXPECT_EQ(call(0).value(QStringLiteral("status")).toString(), QString::fromUtf8(each.status))
            << each.name;
    }
    panel.setWording(QStringLiteral("fa"));
    // The model still holds the last case, Sam on the call, so this is the same status in Persian.
    EXPECT_EQ(call(0).value(QStringLiteral("status")).toString(), QStringLiteral("Sam روی خط است"));
}

TEST_F(LivePanelTest, CallerHistoryNeedsSixDigitsAndAnOpener) {
    harlune::ui::UiExtras extras;
    QStringList opened;
    // The phone is taken by value, so the coroutine holds its own copy however long it runs.
    extras.callerHistory = [&opened](QString phone) -> QCoro::Task<> {
        opened << phone;
        co_return;
    };
    // Spaces and the plus sign don't count: "+44 20 7" has five digits, one too few, and "020
    // 7946" has seven.
    model.live = {{QStringLiteral("a"), liveCallInfoOf("", "", "+44 20 7")},
                  {QStringLiteral("b"), liveCallInfoOf("", "", "020 7946")}};
    redraw();
    EXPECT_FALSE(call(1).value(QStringLiteral("callerHistory")).toBool()); // no opener yet
    panel.setExtras(&extras);
    EXPECT_FALSE(call(0).value(QStringLiteral("callerHistory")).toBool());
    EXPECT_TRUE(call(1).value(QStringLiteral("callerHistory")).toBool());
    // The refused room is asked first. Had it been let through, its number would be in the list as
    // well and the comparison below would fail.
    panel.callerHistory(QStringLiteral("a"));
    panel.callerHistory(QStringLiteral("b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened, QStringList{QStringLiteral("020 7946")});
}

TEST_F(LivePanelTest, TheConversationGoesToTheClipboardAndTheBubblesShowWhoSaidIt) {
    const QString room = QStringLiteral("pstn-1_vt");
    model.live = {{room, liveCallInfoOf("speaking", "", "+4420")}};
    redraw();
    EXPECT_TRUE(call(0).value(QStringLiteral("testCall")).toBool());
    EXPECT_EQ(call(0).value(QStringLiteral("waiting")).toString(),
              QStringLiteral("Waiting for the first words…"));
    // With no lines yet there is nothing to copy.
    EXPECT_FALSE(call(0).value(QStringLiteral("canCopy")).toBool());
    model.ringingCalls[room] = {};
    redraw();
    EXPECT_EQ(call(0).value(QStringLiteral("waiting")).toString(),
              QStringLiteral("Ringing you. Answer to talk to the caller yourself."));

    // One line for each rule: spaces to trim, a speaker with a name of its own, a blank line, a
    // note, and a line still being heard. The copy drops the blank one and so has four lines,
    // while the panel keeps five bubbles.
    model.text[room] = {liveLineOf("caller", " Hello  "),
                        liveLineOf("ai", "Hi, Luigi's.", true, QStringLiteral("Ava")),
                        liveLineOf("caller", "   "), liveLineOf("note", "Call ended"),
                        liveLineOf("caller", "one more", false)};
    redraw();
    panel.copyConversation(room);
    ASSERT_FALSE(model.calls.isEmpty());
    EXPECT_EQ(model.calls.back(),
              QStringLiteral("copy=Caller: Hello\nAva: Hi, Luigi's.\nNote: Call ended\nCaller: one more"));
    const QVariantList bubbles = call(0).value(QStringLiteral("lines")).toList();
    ASSERT_EQ(bubbles.size(), 5);
    // The two marks around the time isolate it as left-to-right text, so it keeps its order inside
    // a Persian label.
    EXPECT_EQ(bubbles[0].toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Caller · \u206613:58\u2069"));
    EXPECT_EQ(bubbles[3].toMap().value(QStringLiteral("noteText")).toString(),
              QStringLiteral("Call ended · \u206613:58\u2069"));
    // The block at the end is added for display to show that words are still coming; the copied
    // text above doesn't have it.
    EXPECT_EQ(bubbles[4].toMap().value(QStringLiteral("text")).toString(), QStringLiteral("one more ▍"));
    EXPECT_TRUE(bubbles[4].toMap().value(QStringLiteral("italic")).toBool());
    EXPECT_TRUE(
        bubbles[4].toMap().value(QStringLiteral("label")).toString().endsWith(QStringLiteral("hearing…")));

    panel.setWording(QStringLiteral("fa"));
    panel.copyConversation(room);
    // The known note text is translated, but the speaker's label in the copy stays "Note".
    EXPECT_TRUE(model.calls.back().contains(QStringLiteral("Note: تماس پایان یافت")));
    EXPECT_EQ(model.toasts.back(), QStringLiteral("گفتگو کپی شد"));
}

// The media server's rooms: a token gate holds joins; everything else answers at once.
class CallsHeldRooms : public harlune::CallRoomsApi {
public:
    platform::testing::ScriptedGate tokenGate;
    QCoro::Task<QString> joinToken(bool, QString identity, QString, QString, bool, bool) override {
        // A join waits here while the gate is closed, which lets a test look at the state between
        // the press and the connection.
        co_await tokenGate.pass();
        co_return QStringLiteral("token-") + identity;
    }
    QCoro::Task<void> sendAgent(QString, QString) override { co_return; }
    QCoro::Task<bool> roomExists(QString) override { co_return true; }
    QCoro::Task<void> endCall(QString) override { co_return; }
    QString url() const override { return QStringLiteral("ws://media.test:7880"); }
    std::optional<QString> unavailableReason() const override { return std::nullopt; }
};

// Keeps the toasts and drops the monitor's other reports. Nothing flows from the monitor to the
// fake model this way, so the tests read the mode from the monitor itself.
class CallsQuietHost : public harlune::ui::CallMonitorHost {
public:
    CallsHeldRooms rooms;
    QStringList toasts;
    harlune::CallRoomsApi& callRooms() override { return rooms; }
    QString ownerName() const override { return QStringLiteral("Sam"); }
    void toast(const QString& text) override { toasts << text; }
    void liveOnCall(const QString&, bool, bool) override {}
    void liveTakeover(const QString&, const QString&) override {}
    void liveHandedBack(const QString&) override {}
    void liveCallerAs(const QString&, const std::optional<QString>&) override {}
    void liveCallGone(const QString&) override {}
};

// Writes the controls as one line of text, so that their order and kind are checked together. A
// button is its label alone and anything else is [type:label], so level bars without a label come
// out as [level:].
QString drawnCallControls(const BusinessCallControls& controls) {
    QStringList out;
    for (const QVariant& value : controls.items()) {
        const QVariantMap item = value.toMap();
        const QString type = item.value(QStringLiteral("type")).toString();
        out << (type == u"button"
                    ? item.value(QStringLiteral("label")).toString()
                    : QStringLiteral("[%1:%2]").arg(type, item.value(QStringLiteral("label")).toString()));
    }
    return out.join(u'|');
}

// One live call's controls over the real call monitor on a scripted media room.
class LiveControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any join, since these are the people found in the room on connecting: an
        // agent and a phone caller, both silent. There is no test caller among them.
        media->participantsOnConnect = {
            platform::MediaParticipant{QStringLiteral("agent-1"), platform::ParticipantKind::agent, 0, false},
            platform::MediaParticipant{QStringLiteral("sip-caller"), platform::ParticipantKind::sip, 0,
                                       false}};
        harlune::ui::CallMonitorOptions options;
        options.media = media;
        options.timers = &timers;
        // A fixed number in place of a random one, so that each run gives the same ids.
        options.randomId = [] { return quint32(35); };
        // Short, so that giving up on a missing test caller comes well within the test's wait of 5
        // seconds.
        options.testCallerTimeout = 200ms;
        monitor = std::make_unique<harlune::ui::CallMonitor>(host, std::move(options));
        model.monitor = monitor.get();
    }
    void TearDown() override {
        // Opened first, so that a join still held at the gate can run on instead of being left
        // suspended when the monitor and the rooms are destroyed.
        host.rooms.tokenGate.open();
        monitor->dispose();
    }
    void show(const QString& room, const QString& wording = QStringLiteral("en")) {
        controls.setWording(wording);
        controls.setModel(&model);
        controls.setRoom(room);
    }
    MonitorMode mode(const QString& room) const { return monitor->modeFor(room); }

    // The order of the members matters, as they are destroyed from last to first. The timers use
    // the clock and the monitor uses the host, so those come earlier, and the controls go before
    // the model and the monitor they reach through it.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<platform::testing::ScriptedMediaClient> media =
        std::make_shared<platform::testing::ScriptedMediaClient>();
    CallsQuietHost host;
    std::unique_ptr<harlune::ui::CallMonitor> monitor;
    calls_testing::CallsFakeModel model;
    BusinessCallControls controls;
};

TEST_F(LiveControlsTest, ARingingCallWhileConnectingShowsConnectingNotAnswer) {
    const QString room = QStringLiteral("pstn-in-1");
    model.ringingCalls[room] = {};
    show(room);
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Answer|Let the AI answer"));
    controls.press(QStringLiteral("releaseCall"));
    EXPECT_EQ(model.calls.back(), QStringLiteral("releaseCall=pstn-in-1"));

    // Closed before the press, so the join stops at its token and "connecting" lasts long enough
    // to be read.
    host.rooms.tokenGate.close();
    controls.press(QStringLiteral("listen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(room) == MonitorMode::connecting; }, 2000));
    // One entry replaces the whole set: while joining there is nothing to answer, even for a call
    // that rang.
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Connecting…"));
    controls.setWording(QStringLiteral("fa"));
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("در حال اتصال…"));
    // The join goes on to its end rather than waiting past the test.
    host.rooms.tokenGate.open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return mode(room) == MonitorMode::listening; }, 2000));
}

TEST_F(LiveControlsTest, ListeningShowsTheLevelBarsAndTheSpeaker) {
    const QString room = QStringLiteral("pstn-in-2");
    show(room);
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Listen|Take over"));
    controls.press(QStringLiteral("listen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(room) == MonitorMode::listening; }, 2000));
    EXPECT_EQ(
        drawnCallControls(controls),
        QStringLiteral("Stop listening|Take over|[level:]|[status:Listening on this computer’s speakers]"));
    EXPECT_EQ(controls.litBars(), (QVariantList{false, false, false, false, false}));
    // Bars count from 0, so this is the last of the five.
    EXPECT_DOUBLE_EQ(BusinessCallControls::barHeight(4), 16.0);
    // A caller at 0.27 lights the bars above 0.02, 0.14 and 0.26.
    media->lastRoom()->setAudio(QStringLiteral("sip-caller"), 0.27, true);
    // The monitor's timers run on this clock, so work that waits for them needs the time moved by
    // hand.
    clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The last two bars need more than 0.27 and stay dark.
            return controls.litBars() == QVariantList{true, true, true, false, false};
        },
        2000))
        << drawnCallControls(controls).toStdString();
    EXPECT_TRUE(
        drawnCallControls(controls).endsWith(QStringLiteral("[status:Listening · the caller is speaking]")));
    // Taking over straight from listening, without stopping first.
    controls.press(QStringLiteral("takeOver"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(room) == MonitorMode::takenOver; }, 2000));
    EXPECT_EQ(
        drawnCallControls(controls),
        QStringLiteral("Mute|Hand back to AI|End call|[level:]|[status:On the call as Sam · microphone on]"));
    controls.setWording(QStringLiteral("fa"));
    EXPECT_TRUE(
        drawnCallControls(controls).endsWith(QStringLiteral("[status:روی خط با نام Sam ، میکروفون روشن]")));
    // Back to English, since the text after muting is compared in English.
    controls.setWording(QStringLiteral("en"));
    controls.press(QStringLiteral("toggleMute"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls.muted(); }, 2000));
    // Muting changes the button's label, and the status then leaves out the name that it shows
    // with the microphone on.
    EXPECT_EQ(
        drawnCallControls(controls),
        QStringLiteral("Unmute|Hand back to AI|End call|[level:]|[status:On the call · microphone off]"));
}

TEST_F(LiveControlsTest, AVoiceTestRoomWhileSwitchingSaysSoAndOffersNoButton) {
    const QString room = QStringLiteral("voice_vt-8931");
    show(room);
    // The third button appears for this voice test room; the phone room in the test before had the
    // first two alone.
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Listen|Take over|Speak as the caller"));
    controls.press(QStringLiteral("speakAsCaller"));
    // True straight after the press, before the event loop has turned, so a second press at once
    // would already find the switch under way.
    ASSERT_TRUE(monitor->isSwitching(room));
    // The words take the place of the button that was pressed, while the other two stay.
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Listen|Take over|[text:Switching…]"));
    // The test caller is not there: the switch gives up and tells why.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor->isSwitching(room); }, 5000));
    // The button is back after the failed switch, so it can be tried again.
    EXPECT_EQ(drawnCallControls(controls), QStringLiteral("Listen|Take over|Speak as the caller"));
    EXPECT_FALSE(host.toasts.isEmpty());
}

} // namespace
} // namespace brenvik
