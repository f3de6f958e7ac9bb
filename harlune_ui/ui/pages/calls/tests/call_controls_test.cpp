#include "harlune_ui/ui/pages/calls/call_controls_model.h"

#include "harlune_ui/state/tests/monitor_fakes.h"
#include "harlune_ui/ui/pages/calls/call_controls_logic.h"
#include "harlune_ui/ui/pages/calls/tests/live_fixture.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::ui {
namespace {

using namespace monitor_testing;
using namespace std::chrono_literals;
using testing::LiveFakeModel;

// Labels of the controls in order; buttons that cannot be pressed end in "(off)", texts are in brackets.
QString drawn(const QVariantList& items) {
    QStringList out;
    for (const QVariant& value : items) {
        const QVariantMap item = value.toMap();
        const QString type = item.value("type").toString();
        if (type == QLatin1String("button"))
            out << item.value("label").toString() + (item.value("enabled").toBool() ? "" : " (off)");
        else if (type == QLatin1String("level"))
            out << QStringLiteral("<level>");
        else
            out << QStringLiteral("[%1]").arg(item.value("label").toString());
    }
    return out.join(u'|');
}

// The controls of one room over the real call monitor on a scripted media client.
struct ControlsWorld {
    // Members are destroyed in reverse order: the controls go before the model they were given,
    // and the model before the world that owns its monitor.
    MonitorWorld world;
    LiveFakeModel model;
    CallControlsModel controls;

    // The short default suits tests without a caller process. Those that talk to one, or expect a
    // refused connection, pass 5 seconds.
    explicit ControlsWorld(const QString& room, std::chrono::milliseconds callerTimeout = 300ms) {
        CallMonitorOptions options;
        options.media = world.media;
        options.timers = &world.timers;
        // A constant instead of a random number keeps runs repeatable.
        options.randomId = [] { return quint32(35); };
        options.testCallerTimeout = callerTimeout;
        // The world comes with a monitor of its own. It is disposed of and replaced by one built
        // with the options above, on the same host.
        world.monitor->dispose();
        world.monitor = std::make_unique<CallMonitor>(world.host, std::move(options));
        // A borrowed pointer; the world keeps ownership, so it has to be set again whenever the
        // monitor is replaced.
        model.monitor = world.monitor.get();
        controls.setModel(&model);
        controls.setRoom(room);
    }
    QString shown() const { return drawn(controls.items()); }
    void press(const char* action) { controls.press(QString::fromLatin1(action)); }
    MonitorMode mode() const { return world.monitor->modeFor(controls.room()); }
};

TEST(CallControls, TheButtonsFollowTheMonitorAndTheModel) {
    // How far the monitor is brought before the controls are drawn. The last value means that a
    // different room was taken over.
    enum class Reach { off, connecting, listening, takenOver, muted, handingBack, elsewhere };
    struct Case {
        const char* name;
        const char* room;
        Reach reach;
        bool ringing;
        bool asCaller;
        const char* shown;
    };
    // The table also fixes which state wins. Ringing replaces the buttons when the monitor is off
    // or listening, but not while it is connecting or the call is taken over. The button to speak
    // as the caller appears only for the voice test room, and goes once the owner has taken over.
    const Case cases[] = {
        {"idle", "pstn-in-1", Reach::off, false, false, "Listen|Take over"},
        {"connecting", "pstn-in-1", Reach::connecting, false, false, "Connecting…"},
        {"listening", "pstn-in-1", Reach::listening, false, false,
         "Stop listening|Take over|<level>|[Listening on this computer’s speakers]"},
        {"taken over", "pstn-in-1", Reach::takenOver, false, false,
         "Mute|Hand back to AI|End call|<level>|[On the call as Sam · microphone on]"},
        {"muted", "pstn-in-1", Reach::muted, false, false,
         "Unmute|Hand back to AI|End call|<level>|[On the call · microphone off]"},
        {"handing back", "pstn-in-1", Reach::handingBack, false, false, "Handing back… (off)"},
        {"ringing", "pstn-in-1", Reach::off, true, false, "Answer|Let the AI answer"},
        {"ringing while listening", "pstn-in-1", Reach::listening, true, false, "Answer|Let the AI answer"},
        {"ringing but taken over", "pstn-in-1", Reach::takenOver, true, false,
         "Mute|Hand back to AI|End call|<level>|[On the call as Sam · microphone on]"},
        {"ringing while connecting", "pstn-in-1", Reach::connecting, true, false, "Connecting…"},
        {"voice test", "voice_vt-8931", Reach::off, false, false, "Listen|Take over|Speak as the caller"},
        {"voice test listening", "voice_vt-8931", Reach::listening, false, false,
         "Stop listening|Take over|Speak as the caller|<level>|[Listening on this computer’s speakers]"},
        {"voice test as the caller", "voice_vt-8931", Reach::off, false, true,
         "[Listening through the test caller]|Hand back|[You’re the caller (your microphone, through the "
         "test "
         "caller)]"},
        {"voice test taken over", "voice_vt-8931", Reach::takenOver, false, false,
         "Mute|Hand back to AI|End call|<level>|[On the call as Sam · microphone on]"},
        {"another call is taken over", "pstn-in-1", Reach::elsewhere, false, false, "Listen|Take over"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString room = QString::fromLatin1(row.room);
        // A new world for each row, so no mode, ringing call or caller name carries over from the
        // one before.
        ControlsWorld w(room);
        if (row.ringing)
            w.model.ringingCalls[room] = RingingCall{};
        if (row.asCaller)
            w.model.asCaller[room] = QStringLiteral("Sam");
        MonitorWorld& world = w.world;
        switch (row.reach) {
        case Reach::off:
            break;
        case Reach::connecting:
            // With the gate closed the join cannot get its token, so the monitor stays in
            // connecting long enough to be looked at.
            world.host.rooms.tokenGate.close();
            w.press("listen");
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::connecting; }, 2000));
            break;
        case Reach::listening:
            // Goes to the monitor directly, since this test is about what is drawn; the next one
            // covers the presses.
            world.run(world.monitor->listen(room));
            break;
        case Reach::takenOver:
            world.run(world.monitor->takeOver(room));
            break;
        case Reach::muted:
            world.run(world.monitor->takeOver(room));
            // Muting follows a takeover, as the microphone belongs to the owner only then.
            world.run(world.monitor->toggleMute(room));
            break;
        case Reach::handingBack:
            world.run(world.monitor->takeOver(room));
            // Pressed rather than run to its end, because the state to be drawn lies in the middle
            // of handing back.
            w.press("handBack");
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::handingBack; }, 2000));
            break;
        case Reach::elsewhere:
            // The controls stay on the first room, so they should look as if nothing were going
            // on.
            world.run(world.monitor->takeOver(QStringLiteral("pstn-in-2")));
            break;
        }
        // The model's facts reach the controls on its notification.
        w.model.notifyListeners();
        EXPECT_EQ(w.shown(), QString::fromUtf8(row.shown));
        if (row.reach == Reach::connecting) {
            // The join held at the gate goes on to its end before the gate goes with the world.
            world.host.rooms.tokenGate.open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::listening; }, 2000));
        }
        if (row.reach == Reach::handingBack) {
            // No new assistant joins: after its tries the monitor gives the call back to the owner.
            for (int step = 0; step < 60 && w.mode() == MonitorMode::handingBack; ++step)
                world.advance(200ms);
            EXPECT_EQ(w.mode(), MonitorMode::takenOver);
        }
    }
}

// Walks one call through listening, takeover, mute and end. A press returns before its work is
// done, so the test waits for each result before pressing the next button.
TEST(CallControls, PressesReachTheMonitorAndTheModel) {
    const QString room = QStringLiteral("pstn-in-1");
    ControlsWorld w(room);
    w.press("listen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::listening; }, 2000));
    w.press("takeOver");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::takenOver; }, 2000));
    w.press("toggleMute");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.world.monitor->isMutedFor(room); }, 2000));
    EXPECT_TRUE(w.controls.muted());
    w.press("end");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mode() == MonitorMode::off; }, 2000));
    // Compares the whole list, so ending the call twice or ending another room would fail too.
    EXPECT_EQ(w.world.host.rooms.ended, QStringList{room});
    w.model.ringingCalls[room] = RingingCall{};
    w.model.notifyListeners();
    w.press("releaseCall");
    // This press is answered by the model, not the monitor; the fake model logs its calls as text,
    // here the action and the room.
    EXPECT_EQ(w.model.calls.filter("releaseCall"), QStringList{QStringLiteral("releaseCall=") + room});
    // Refusals and failures reach the user as toasts, so an empty list means the presses went
    // through. The texts are printed if the check fails.
    EXPECT_TRUE(w.world.host.toasts.isEmpty()) << w.world.host.toasts.join('\n').toStdString();
}

// The listen button stays enabled while another room is taken over, so the refusal has to come
// from the monitor: a toast, with this room's mode still off.
TEST(CallControls, AnotherCallTakenOverIsRefusedByTheMonitor) {
    ControlsWorld w(QStringLiteral("pstn-in-1"));
    w.world.run(w.world.monitor->takeOver(QStringLiteral("pstn-in-2")));
    w.press("listen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.world.host.toasts.isEmpty(); }, 2000));
    EXPECT_EQ(w.world.host.toasts.last(),
              QStringLiteral("You’re on another call: hand it back or end it first."));
    EXPECT_EQ(w.mode(), MonitorMode::off);
}

TEST(CallControls, StatusTextsWhileOnTheCall) {
    struct Case {
        const char* name;
        MonitorMode mode;
        const char* speaker;
        bool muted;
        const char* status;
    };
    // Shows the order of precedence. On a call, a speaking owner or caller is named even when
    // muted is set, while a speaking agent leaves the microphone text in place. When only
    // listening, the caller and the agent are named and an owner counts as quiet.
    const Case cases[] = {
        {"owner speaks", MonitorMode::takenOver, "owner", true, "You’re speaking"},
        {"caller speaks", MonitorMode::takenOver, "caller", true, "The caller is speaking"},
        {"muted", MonitorMode::takenOver, "agent", true, "On the call · microphone off"},
        {"microphone on", MonitorMode::takenOver, "", false, "On the call as Ana · microphone on"},
        {"hearing the caller", MonitorMode::listening, "caller", false, "Listening · the caller is speaking"},
        {"hearing the ai", MonitorMode::listening, "agent", false, "Listening · the AI is speaking"},
        {"quiet", MonitorMode::listening, "owner", false, "Listening on this computer’s speakers"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ControlsState state;
        state.mode = row.mode;
        state.speaker = QString::fromLatin1(row.speaker);
        state.muted = row.muted;
        state.ownerName = QStringLiteral("Ana");
        const QList<ControlItem> items = callControlsFor(state);
        ASSERT_FALSE(items.isEmpty());
        // Looked up by type, because the number of items before the status depends on the mode.
        const auto status = std::find_if(items.begin(), items.end(), [](const ControlItem& item) {
            return item.type == QLatin1String("status");
        });
        // Stops the test here if there is no status, since the next line reads through the
        // iterator.
        ASSERT_NE(status, items.end());
        EXPECT_EQ(status->label, QString::fromUtf8(row.status));
    }
}

TEST(CallControls, SwitchingDisablesTheCallerButtonAndANoticeShowsOnlyWhenTakenOver) {
    ControlsState state;
    state.test = true;
    state.switching = true;
    // The pure function returns items while drawn() expects variants, as QML would get them, so
    // the list is converted first.
    EXPECT_EQ(drawn([&] {
                  QVariantList list;
                  for (const ControlItem& item : callControlsFor(state))
                      list << item.toMap();
                  return list;
              }()),
              QStringLiteral("Listen|Take over|Switching… (off)"));
    state.asCaller = true;
    // For the caller, item 0 is the text about listening through the test caller, so the button is
    // item 1. While switching, its label tells the direction: handing back here, plain switching
    // above.
    EXPECT_EQ(callControlsFor(state).at(1).label, QStringLiteral("Handing back…"));
    EXPECT_FALSE(callControlsFor(state).at(1).enabled);
    // A fresh state, so that the test and switching flags set above do not affect the notice
    // checks.
    state = ControlsState{};
    state.notice = QStringLiteral("The caller has waited 2 minutes");
    const auto plain = callControlsFor(state);
    // The notice is set but the mode is still the default, so it must not appear yet.
    EXPECT_TRUE(std::none_of(plain.begin(), plain.end(),
                             [](const ControlItem& item) { return item.type == QLatin1String("notice"); }));
    state.mode = MonitorMode::takenOver;
    // Once the call is taken over, the same notice comes last, after the buttons and the status.
    EXPECT_EQ(callControlsFor(state).last().type, QStringLiteral("notice"));
    EXPECT_EQ(callControlsFor(state).last().label, *state.notice);
}

// The levels sit on either side of the steps: 0.02 lights nothing and 0.03 one bar, 0.14 one and
// 0.15 two, 0.26 two and 0.27 three. The fifth bar needs 0.51, as 0.5 still gives four.
TEST(CallControlsLevel, BarsLightAboveTheirThresholds) {
    struct Case {
        double level;
        int lit;
    };
    const Case cases[] = {{0.0, 0},  {0.02, 0}, {0.03, 1}, {0.14, 1}, {0.15, 2}, {0.26, 2},
                          {0.27, 3}, {0.38, 3}, {0.5, 4},  {0.51, 5}, {1.0, 5}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.level);
        int lit = 0;
        for (int bar = 0; bar < kLevelBars; ++bar) {
            // A lit bar adds one, so the sum is the number of lit bars.
            lit += levelBarLit(row.level, bar);
            if (bar > 0 && levelBarLit(row.level, bar)) {
                // The count alone would accept bars 0 and 2 with a gap between them; this rules
                // the gap out.
                EXPECT_TRUE(levelBarLit(row.level, bar - 1)) << "bars light from the lowest";
            }
        }
        EXPECT_EQ(lit, row.lit);
    }
    // Checks only the two ends: the lowest bar is 6 high and the fifth 16.
    EXPECT_DOUBLE_EQ(levelBarHeight(0), 6);
    EXPECT_DOUBLE_EQ(levelBarHeight(4), 16);
}

// The voice test caller's stand-in, its control server on a free loopback port.
class StandIn {
public:
    // Starts the script with a port picked beforehand, so the room name can be built without
    // asking the process. Further arguments, such as who already holds the caller's part, go after
    // the port.
    explicit StandIn(QStringList extra = {})
        : port(platform::testing::freePort()) {
        process.setProgram(QStringLiteral("python3"));
        process.setArguments(QStringList{platform::testing::sourcePath(QStringLiteral(VOICE_CALLER_STANDIN)),
                                         QStringLiteral("--port"), QString::number(port)} +
                             extra);
        platform::endWithApplication(process);
        process.start();
    }
    ~StandIn() {
        process.kill();
        // Killing does not wait. Giving the process up to 5 seconds to go lets its port be
        // released before the next test.
        process.waitForFinished(5000);
    }
    // Once it prints that it listens.
    bool ready() {
        // Output is collected across reads, because the word may arrive in pieces. If the process
        // never starts or never prints it, this gives false after 10 seconds and the calling test
        // stops.
        return QTest::qWaitFor(
            [this] {
                output += process.readAllStandardOutput();
                return output.contains("ready");
            },
            10'000);
    }
    // The room name carries the control port at its end: port 40001 gives "pstn-in-x_vt-40001".
    QString room() const { return QStringLiteral("pstn-in-x_vt-%1").arg(port); }

    quint16 port;
    QProcess process;
    QByteArray output;
};

// Plays a full round: the owner takes the caller's part and then gives it back, with the host told
// of both.
TEST(CallControlsSpeakAsCaller, TheStandInLetsTheOwnerSpeakAndTakesThePartBack) {
    StandIn standIn;
    ASSERT_TRUE(standIn.ready());
    ControlsWorld w(standIn.room(), 5s);
    w.press("speakAsCaller");
    // Checked right after the press, without waiting, so the button has to be disabled at once and
    // not when the process answers.
    EXPECT_EQ(w.shown(), QStringLiteral("Listen|Take over|Switching… (off)"));
    // The wait of 8 seconds is longer than the 5 seconds allowed for the caller, so a timeout
    // there would show up below as a toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.world.monitor->isSwitching(standIn.room()); }, 8000));
    EXPECT_EQ(w.world.host.events(), QStringList{QStringLiteral("callerAs %1 Sam").arg(standIn.room())});
    EXPECT_TRUE(w.world.host.toasts.isEmpty()) << w.world.host.toasts.join('\n').toStdString();

    // The test enters the new speaker in the model by hand and notifies, so the controls treat the
    // owner as the caller before the part is handed back.
    w.model.asCaller[standIn.room()] = QStringLiteral("Sam");
    w.model.notifyListeners();
    w.press("callerBack");
    // The event from the first half is still in the list, so the second entry is the handover
    // back, with no name in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.world.host.events().size() == 2; }, 8000));
    EXPECT_EQ(w.world.host.events().last(), QStringLiteral("callerAs %1 <none>").arg(standIn.room()));
    EXPECT_TRUE(w.world.host.toasts.isEmpty()) << w.world.host.toasts.join('\n').toStdString();
}

// Covers two ways of failing: a caller process that says no, and a port where nothing listens.
// Both must end in a readable toast and leave the controls usable.
TEST(CallControlsSpeakAsCaller, ARefusalAndNothingListeningAreToasted) {
    StandIn taken({QStringLiteral("--taken-by"), QStringLiteral("Lee")});
    ASSERT_TRUE(taken.ready());
    {
        // The inner block ends this world before the second one is built.
        ControlsWorld w(taken.room(), 5s);
        w.press("speakAsCaller");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.world.host.toasts.isEmpty(); }, 8000));
        EXPECT_EQ(w.world.host.toasts,
                  QStringList{QStringLiteral(
                      "Couldn’t speak as the caller: the voice test caller said: Lee is already "
                      "speaking as the caller")});
        // After a refusal the host must not hear of a new speaker, and the switch must be over.
        EXPECT_TRUE(w.world.host.events().isEmpty());
        EXPECT_FALSE(w.world.monitor->isSwitching(taken.room()));
    }
    // A free port with no process started on it, so the connection is refused. The port goes into
    // the room name and has to come back in the message.
    const quint16 nobody = platform::testing::freePort();
    const QString room = QStringLiteral("test_vt-%1").arg(nobody);
    ControlsWorld w(room, 5s);
    w.press("speakAsCaller");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.world.host.toasts.isEmpty(); }, 8000));
    EXPECT_EQ(w.world.host.toasts,
              QStringList{
                  QStringLiteral("Couldn’t speak as the caller: the voice test caller isn’t running (nothing "
                                 "answers on 127.0.0.1:%1)")
                      .arg(nobody)});
    // The button is enabled again under its first label, so the owner can try once more.
    EXPECT_EQ(w.shown(), QStringLiteral("Listen|Take over|Speak as the caller"));
}

} // namespace
} // namespace harlune::ui
