/*
 * Tests what the voice engine panel says and allows as its engine changes: the row of each part,
 * the still-needed line, the install, start and stop buttons, the toasts and the log box. Each
 * test places tools and files through the fixture, opens the panel over them and reads the shown
 * items by name. The panel learns what is missing by an asynchronous look, so tests wait for
 * `missing()` to hold a value before they trust the buttons. Cases in one test share one engine
 * and its folders, which is why the loops clear what an earlier case left before opening a new
 * view.
 */
#include "harlune/ui/desktop/live_talk/voice_engine_panel_model.h"

#include "harlune/ui/desktop/live_talk/tests/voice_engine_panel_fixture.h"
#include "harlune_core/services/voice_engine/engine_part.h"

#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;

// These four items are the whole of what `missing()` can report in these tests, declared in the
// order the panel lists them. Redis and the SIP service have no item, since live voice starts
// without them.
const QString kLivekitItem = QStringLiteral(
    "LiveKit server (put livekit-server from github.com/livekit/livekit/releases on your PATH)");
const QString kWhisperItem = QStringLiteral(
    "whisper.cpp (build whisper-server from github.com/ggml-org/whisper.cpp and put it on your PATH)");
const QString kHearingItem =
    QString::fromUtf16(u"a hearing model (Voice & hearing \u2192 download Whisper base)");
const QString kAgentItem = QStringLiteral("the voice engine (Install below)");
// Between the items of the still-needed line.
const QString kDot = QString::fromUtf16(u" \u00b7 ");
const QString kInstalling = QString::fromUtf16(u"Installing\u2026");

TEST_F(VoiceEnginePanelTest, WithoutAVoiceEngineOnlyTheMainComputerLineShowsUntilTheHostSideStarts) {
    // The host side is left out on purpose: without a voice engine open returns at once instead of
    // waiting for a look that cannot answer.
    startState();
    ViewHarness view(panelModules());
    VoiceEnginePanelModel* panel = open(view);
    ASSERT_TRUE(panel);
    EXPECT_EQ(text(view, "voice-engine-elsewhere"), QStringLiteral("Live voice runs on the main computer."));
    for (const char* name : {"voice-engine-intro", "voice-engine-part-agent", "voice-engine-start",
                             "voice-engine-install", "voice-engine-still-needed", "voice-engine-log"})
        EXPECT_FALSE(shown(view, name)) << name;

    // The panel that is still open looks once the host side made the voice engine.
    auto host = harlune::ui::testing::startVoid(engine().startHost());
    // The same view stays open across the start, so this passes only if the panel notices the new
    // voice engine by itself. Waiting for the host alone would be too early, as the look runs
    // after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.done() && panel->missing().has_value(); }, 20'000));
    EXPECT_FALSE(shown(view, "voice-engine-elsewhere"));
    EXPECT_EQ(
        text(view, "voice-engine-intro"),
        QStringLiteral("Live, hands-free conversations: the assistant hears you while you speak, answers the "
                       "moment you stop, and you can interrupt it. Everything runs on this computer."));
    EXPECT_EQ(*panel->missing(), (QStringList{kLivekitItem, kWhisperItem, kHearingItem, kAgentItem}));
}

TEST_F(VoiceEnginePanelTest, EachPartShowsItsLabelInOrderWithTheLampAndWordOfItsState) {
    startHostSide();
    ViewHarness view(panelModules());
    ASSERT_TRUE(open(view));
    // The order of this table is part of the test: the loop below walks it and expects each row to
    // lie lower than the one before.
    const std::pair<EnginePart, QString> labels[] = {
        {EnginePart::redis, QStringLiteral("Phone link (Redis)")},
        {EnginePart::livekit, QStringLiteral("Live audio (LiveKit)")},
        {EnginePart::sip, QStringLiteral("Phone calls (SIP)")},
        {EnginePart::bridge, QStringLiteral("Incoming calls (Twilio sign-in)")},
        {EnginePart::gateway, QStringLiteral("Your own number (provider sign-in)")},
        {EnginePart::whisper, QStringLiteral("Hearing (Whisper)")},
        {EnginePart::accurate, QStringLiteral("Hearing, more languages")},
        {EnginePart::agent, QStringLiteral("Voice agent")},
    };
    struct Case {
        PartState state;
        const char* lamp;
        QString word;
    };
    // Missing and stopped share the "off" lamp, so only the word tells them apart.
    const Case cases[] = {
        {PartState::missing, "off", QStringLiteral("not installed")},
        {PartState::stopped, "off", QStringLiteral("off")},
        {PartState::starting, "ring", QString::fromUtf16(u"starting\u2026")},
        {PartState::running, "on", QStringLiteral("running")},
        {PartState::failed, "err", QStringLiteral("failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // All parts take the new state before any row is read, so a row that ignores its own state
        // stands out against the expected word.
        for (const auto& [part, label] : labels)
            staged->setState(part, c.state);
        view.grab();
        // Starts below zero so that a first row at y 0 still counts as lower than nothing.
        qreal above = -1;
        for (const auto& [part, label] : labels) {
            const QString key = partName(part);
            SCOPED_TRACE(key.toStdString());
            QQuickItem* row = shown(view, QStringLiteral("voice-engine-part-") + key);
            ASSERT_TRUE(row);
            const qreal y = row->mapToScene({0, 0}).y();
            EXPECT_GT(y, above) << "rows follow the parts' order";
            above = y;
            EXPECT_EQ(inRow(view, key, "voice-engine-part-label")->property("text").toString(), label);
            EXPECT_EQ(inRow(view, key, "voice-engine-part-lamp")->property("lampState").toString(), c.lamp);
            EXPECT_EQ(inRow(view, key, "voice-engine-part-word")->property("text").toString(), c.word);
        }
    }
    // One part changes alone.
    staged->setState(EnginePart::whisper, PartState::running);
    staged->setState(EnginePart::agent, PartState::starting);
    // Read without a wait or a new frame: a row follows its part's state as soon as it is set.
    EXPECT_EQ(inRow(view, "whisper", "voice-engine-part-word")->property("text").toString(), "running");
    EXPECT_EQ(inRow(view, "agent", "voice-engine-part-lamp")->property("lampState").toString(), "ring");
    // LiveKit still has the state of the last case in the loop, which shows that changing two
    // other parts left its row alone.
    EXPECT_EQ(inRow(view, "livekit", "voice-engine-part-word")->property("text").toString(), "failed");
}

TEST_F(VoiceEnginePanelTest, StillNeededAndTheButtonsFollowWhatIsMissing) {
    startHostSide();
    // The three flags choose which files are placed and the fields after them say what the panel
    // must make of it. A `stillNeeded` of "(not shown)" is what the fixture's text() returns for a
    // hidden item.
    struct Case {
        const char* name;
        QStringList tools;
        bool hearingModel;
        bool agent;
        bool sip;
        QString stillNeeded;
        bool installVoice;
        bool installPhone;
        bool startEnabled;
    };
    // The rules behind the rows: the live voice button follows the agent alone, the phone button
    // follows the SIP service alone, and Start needs an empty missing list. So with only the
    // hearing model and SIP absent, the line names just the model, the phone button shows and
    // Start stays disabled.
    const Case cases[] = {
        {"nothing installed",
         {},
         false,
         false,
         false,
         "Still needed: " + QStringList{kLivekitItem, kWhisperItem, kHearingItem, kAgentItem}.join(kDot),
         true,
         true,
         false},
        {"only the person's tools missing",
         {},
         true,
         true,
         true,
         "Still needed: " + kLivekitItem + kDot + kWhisperItem,
         false,
         false,
         false},
        {"only the hearing model missing",
         {"livekit-server", "whisper-server"},
         false,
         true,
         false,
         "Still needed: " + kHearingItem,
         false,
         true,
         false},
        {"only the agent missing",
         {"livekit-server", "whisper-server"},
         true,
         false,
         true,
         "Still needed: " + kAgentItem,
         true,
         false,
         false},
        {"everything installed",
         {"livekit-server", "whisper-server"},
         true,
         true,
         true,
         "(not shown)",
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine outlives the case, so its files must go first; the agent of one case would
        // otherwise hide the Install button of the next. installTools makes the tool folder again
        // even for an empty list.
        QDir(toolsDir()).removeRecursively();
        QDir(voiceData("engine")).removeRecursively();
        QDir(voiceData("models")).removeRecursively();
        QDir(voiceData("bin")).removeRecursively();
        installTools(c.tools);
        if (c.hearingModel)
            placeHearingModel();
        if (c.agent)
            placeAgent();
        if (c.sip)
            placeSip();
        // A new view makes the panel look again, over the files just placed.
        ViewHarness view(panelModules());
        ASSERT_TRUE(open(view));
        EXPECT_EQ(text(view, "voice-engine-still-needed"), c.stillNeeded);
        EXPECT_EQ(text(view, "voice-engine-install", "label"),
                  c.installVoice ? QStringLiteral("Install live voice") : QStringLiteral("(not shown)"));
        EXPECT_EQ(text(view, "voice-engine-install-phone", "label"),
                  c.installPhone ? QStringLiteral("Install phone calling") : QStringLiteral("(not shown)"));
        EXPECT_EQ(text(view, "voice-engine-start", "label"), "Start");
        EXPECT_EQ(enabled(view, "voice-engine-start"), c.startEnabled);
        EXPECT_FALSE(shown(view, "voice-engine-stop"));
    }
}

TEST_F(VoiceEnginePanelTest, AfterAStartThatFoundAToolMissingTheRedisRowSaysWhetherRedisIsInstalled) {
    startHostSide();
    // Model, agent and SIP service are in place throughout, so the cases differ only in their
    // programs.
    placeHearingModel();
    placeAgent();
    placeSip();
    struct Case {
        const char* name;
        QStringList tools;
        QString redis;
        QString livekit;
        QString stillNeeded;
    };
    // whisper-server is absent from each case, which is what makes each start stop at the missing
    // tools. The LiveKit row then says "not installed" even where livekit-server is there, while
    // the Redis row depends on redis-server itself. A missing Redis still does not enter the
    // still-needed line.
    const Case cases[] = {
        {"redis-server on the PATH, not running",
         {"livekit-server", "redis-server"},
         "off",
         "not installed",
         "Still needed: " + kWhisperItem},
        {"no redis-server",
         {"livekit-server"},
         "not installed",
         "not installed",
         "Still needed: " + kWhisperItem},
        {"only redis-server",
         {"redis-server"},
         "off",
         "not installed",
         "Still needed: " + kLivekitItem + kDot + kWhisperItem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(toolsDir()).removeRecursively();
        installTools(c.tools);
        // Started on the engine directly, because the panel keeps Start disabled while something
        // is missing. The view opens only after the start is done, so it must show states set
        // before it existed.
        auto started = harlune::ui::testing::startVoid(staged->start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.done(); }, 20'000));
        ViewHarness view(panelModules());
        ASSERT_TRUE(open(view));
        EXPECT_EQ(inRow(view, "redis", "voice-engine-part-word")->property("text").toString(), c.redis);
        EXPECT_EQ(inRow(view, "livekit", "voice-engine-part-word")->property("text").toString(), c.livekit);
        EXPECT_EQ(text(view, "voice-engine-still-needed"), c.stillNeeded);
        EXPECT_EQ(staged->process(EnginePart::redis), nullptr);
    }
}

TEST_F(VoiceEnginePanelTest, BeforeTheFirstLookAnswersStartIsDisabledAndNothingIsSaidToBeMissing) {
    startHostSide();
    holdLook();
    ViewHarness view(panelModules());
    // The last argument keeps open from waiting for the look, which would run into its time limit
    // here.
    VoiceEnginePanelModel* panel = open(view, {}, {720, 640}, false);
    ASSERT_TRUE(panel);
    // No value means not known yet, which differs from an empty list, meaning nothing is missing.
    // The panel must not offer Start or an install on the first.
    EXPECT_FALSE(panel->missing().has_value());
    EXPECT_TRUE(shown(view, "voice-engine-part-agent"));
    EXPECT_FALSE(shown(view, "voice-engine-still-needed"));
    EXPECT_FALSE(shown(view, "voice-engine-install"));
    EXPECT_FALSE(shown(view, "voice-engine-install-phone"));
    ASSERT_TRUE(shown(view, "voice-engine-start"));
    EXPECT_FALSE(enabled(view, "voice-engine-start"));

    openLook();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->missing().has_value(); }, 20'000));
    // The prefix "Still needed: " is 14 characters long with its final space; the items after it
    // are covered by other tests.
    EXPECT_EQ(text(view, "voice-engine-still-needed").left(14), "Still needed: ");
}

TEST_F(VoiceEnginePanelTest, InstallLiveVoiceShowsItsOutcomeAndLooksAgain) {
    startHostSide();
    struct Case {
        const char* name;
        QStringList tools;
        const char* fail;
        QString toast;
        bool installed;
    };
    const Case cases[] = {
        {"neither uv nor Python",
         {},
         "",
         QStringLiteral("Install Python first: sudo apt-get install python3 python3-venv"),
         false},
        // The program's own complaint goes to the log; the toast is the one sentence of the step.
        {"a step fails", {"uv"}, "venv", QString(), false},
        {"the install goes through", {"uv"}, "", QStringLiteral("Live voice is installed."), true},
        {"the system's Python stands in for uv",
         {"python3"},
         "",
         QStringLiteral("Live voice is installed."),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString toast =
            c.toast.isEmpty() ? "Install step failed: " + toolsDir() + "/uv venv --python" : c.toast;
        QDir(toolsDir()).removeRecursively();
        // The agent must be missing at the start of each case; the successful install before the
        // last case would otherwise leave no button to press.
        QDir(voiceData("engine")).removeRecursively();
        // The whole list is compared further down, so toasts of an earlier case must not remain.
        toasts.clear();
        installTools(QStringList{"livekit-server", "whisper-server"} + c.tools);
        placeHearingModel();
        placeSip();
        qputenv("STANDIN_FAIL", c.fail);
        ViewHarness view(panelModules());
        VoiceEnginePanelModel* panel = open(view);
        ASSERT_TRUE(panel);
        EXPECT_EQ(text(view, "voice-engine-still-needed"), "Still needed: " + kAgentItem);
        ASSERT_TRUE(press(view, "voice-engine-install"));
        EXPECT_TRUE(toasted(toast)) << toasts.join(u'|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->installing(); }, 20'000));
        // Exactly one toast: a failing step must not report twice, nor add its raw output.
        EXPECT_EQ(toasts, QStringList{toast});
        // The look after the install shows what is still needed and whether Start can run.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return panel->missing() && (panel->missing()->isEmpty() == c.installed); }, 20'000));
        EXPECT_EQ(text(view, "voice-engine-still-needed"),
                  c.installed ? QStringLiteral("(not shown)") : "Still needed: " + kAgentItem);
        EXPECT_EQ(text(view, "voice-engine-install", "label"),
                  c.installed ? QStringLiteral("(not shown)") : QStringLiteral("Install live voice"));
        EXPECT_EQ(enabled(view, "voice-engine-install"), !c.installed);
        EXPECT_EQ(enabled(view, "voice-engine-start"), c.installed);
        // loggedTexts drops the first nine characters of a line, the time and a space, so the text
        // can be compared whole.
        EXPECT_EQ(loggedTexts().contains("Voice engine installed."), c.installed);
        if (QByteArray(c.fail) == "venv") {
            EXPECT_TRUE(loggedTexts().contains("error: No interpreter found for Python 3.12"));
        }
    }
    qunsetenv("STANDIN_FAIL");
    // The script comes from the last case's install. The fixture serves such an asset as "# ", its
    // path and a newline, 33 bytes here, so an equal size points to the application's copy.
    EXPECT_EQ(QFile(voiceData("engine/harlune_voice.py")).size(),
              QByteArray("# assets/engine/harlune_voice.py\n").size())
        << "the agent script is the application's";
}

TEST_F(VoiceEnginePanelTest, WhileInstallingBothInstallButtonsWaitAndStopStaysUsable) {
    startHostSide();
    installTools({"livekit-server", "whisper-server"});
    placeHearingModel();
    // Held before the press, and not listed among the tools above, so the waiting script is the uv
    // the install finds.
    holdUv();
    ViewHarness view(panelModules());
    VoiceEnginePanelModel* panel = open(view);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(shown(view, "voice-engine-log")) << "an empty log and no install: no box";
    ASSERT_TRUE(press(view, "voice-engine-install"));
    // Checked right after the press: the panel counts as installing at once, which leaves no gap
    // for a second press.
    ASSERT_TRUE(panel->installing());
    // Only one button was pressed, but both wait, since they share the one installing state.
    for (const char* name : {"voice-engine-install", "voice-engine-install-phone"}) {
        EXPECT_EQ(text(view, name, "label"), kInstalling) << name;
        EXPECT_FALSE(enabled(view, name)) << name;
    }
    EXPECT_TRUE(shown(view, "voice-engine-log")) << "the box shows while installing";

    // The voice engine is made to run while uv is still waiting, so Stop is tried in the middle of
    // an install.
    staged->runForCalls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(view, "voice-engine-stop"); }, 5000));
    EXPECT_FALSE(shown(view, "voice-engine-start"));
    ASSERT_TRUE(press(view, "voice-engine-stop"));
    // The state changes within the press itself, while the buttons may swap a little later and are
    // waited for.
    EXPECT_EQ(staged->state(EnginePart::agent), PartState::stopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(view, "voice-engine-start"); }, 5000));

    openInstall();
    EXPECT_TRUE(toasted(QStringLiteral("Live voice is installed."))) << toasts.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->installing(); }, 20'000));
    // No SIP service was placed, so the phone button outlasts the live voice install and must get
    // its own label back.
    EXPECT_EQ(text(view, "voice-engine-install-phone", "label"), "Install phone calling");
    EXPECT_TRUE(enabled(view, "voice-engine-install-phone"));
}

TEST_F(VoiceEnginePanelTest, InstallPhoneCallingSaysWhatToInstallAndTakesAnInstalledSipService) {
    startHostSide();
    // Both failure messages end with this sentence, whether or not packages are missing as well.
    const QString sipHint =
        QStringLiteral("put livekit-sip from github.com/livekit/sip on your PATH or in ~/go/bin "
                       "(it isn’t built on this computer).");
    struct Case {
        const char* name;
        QStringList tools;
        const char* libraries;
        // Put on the PATH after the panel looked, as an owner does before pressing the button.
        bool sipArrives;
        QString toast;
        bool installed;
    };
    const Case cases[] = {
        {"nothing is there",
         {},
         "",
         false,
         "Phone calling needs some packages and LiveKit’s SIP service: sudo apt-get install redis-server "
         "golang-go libopus-dev libsoxr-dev pkg-config, then " +
             sipHint,
         false},
        {"only the SIP service is missing",
         {"redis-server", "go", "pkg-config"},
         "opus soxr",
         false,
         "Phone calling needs LiveKit’s SIP service: " + sipHint,
         false},
        {"the SIP service was installed meanwhile",
         {"redis-server", "go"},
         "",
         true,
         QStringLiteral("Phone calling is installed. Restart live voice to use it."),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(toolsDir()).removeRecursively();
        QFile::remove(dir.filePath("calls"));
        toasts.clear();
        // Live voice is complete in each case, so the phone button is the one install left to
        // offer.
        installEverything();
        installTools(c.tools);
        qputenv("STANDIN_PKG_CONFIG", c.libraries);
        ViewHarness view(panelModules());
        VoiceEnginePanelModel* panel = open(view);
        ASSERT_TRUE(panel);
        EXPECT_FALSE(shown(view, "voice-engine-install")) << "live voice is installed";
        // Added only after the first look, which is why the button is still there to press; the
        // install has to search again rather than rely on what the panel saw.
        if (c.sipArrives)
            installTools({"livekit-sip"});
        ASSERT_TRUE(press(view, "voice-engine-install-phone"));
        EXPECT_TRUE(toasted(c.toast)) << toasts.join(u'|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->installing(); }, 20'000));
        EXPECT_EQ(toasts, QStringList{c.toast});
        // The button's absence must match `installed`: it goes once the new look finds the SIP
        // service and stays after a failure.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (shown(view, "voice-engine-install-phone") == nullptr) == c.installed; }, 20'000));
        // Also true when the install succeeds: the SIP service found on the PATH is used where it
        // is, and nothing is put in the data folder.
        EXPECT_FALSE(QFileInfo::exists(voiceData("bin/livekit-sip"))) << "nothing is built";
        if (!c.installed) {
            EXPECT_TRUE(loggedTexts().contains(c.toast)) << "the command stays in the log to copy";
        }
    }
    // Left by the last case, the only one that succeeds. The log line is shorter than the toast,
    // which also asks for a restart.
    EXPECT_TRUE(loggedTexts().contains("Phone calling installed."));
    qunsetenv("STANDIN_PKG_CONFIG");
}

TEST_F(VoiceEnginePanelTest, StartRunsTheEnginesStartAndStopEndsEveryPart) {
    startHostSide();
    installEverything();
    ViewHarness view(panelModules());
    VoiceEnginePanelModel* panel = open(view);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(enabled(view, "voice-engine-start"));

    // Taken away after the look: the engine's own start finds it gone and marks every part, launching
    // nothing.
    removeTool("livekit-server");
    ASSERT_TRUE(press(view, "voice-engine-start"));
    // The start runs on after the press, so its result is awaited through the error it leaves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return staged->lastError().has_value(); }, 20'000));
    EXPECT_EQ(*staged->lastError(), "Missing: " + kLivekitItem);
    // One missing program is enough to mark all parts, even whisper and the agent, whose files are
    // still in place.
    for (EnginePart part : kEngineParts)
        EXPECT_EQ(inRow(view, partName(part), "voice-engine-part-word")->property("text").toString(),
                  "not installed")
            << partName(part).toStdString();
    EXPECT_EQ(staged->process(EnginePart::livekit), nullptr);

    // Puts the engine into its running state without processes, so the missing livekit-server does
    // not matter from here on.
    staged->runForCalls();
    EXPECT_TRUE(panel->ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(view, "voice-engine-stop"); }, 5000));
    EXPECT_FALSE(shown(view, "voice-engine-start"));
    EXPECT_TRUE(enabled(view, "voice-engine-stop"));
    ASSERT_TRUE(press(view, "voice-engine-stop"));
    // Read straight after the press: the parts are stopped by then, and only the return of the
    // Start button needs waiting for.
    for (EnginePart part : {EnginePart::livekit, EnginePart::whisper, EnginePart::agent, EnginePart::sip})
        EXPECT_EQ(staged->state(part), PartState::stopped) << partName(part).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(view, "voice-engine-start"); }, 5000));
    EXPECT_FALSE(shown(view, "voice-engine-stop"));
    EXPECT_EQ(inRow(view, "agent", "voice-engine-part-word")->property("text").toString(), "off");
}

TEST_F(VoiceEnginePanelTest, TheLogBoxHoldsTheNewest40LinesAndShowsTheNewestAtItsEnd) {
    startHostSide();
    ViewHarness view(panelModules());
    ASSERT_TRUE(open(view));
    EXPECT_FALSE(shown(view, "voice-engine-log"));
    for (int i = 1; i <= 41; ++i)
        staged->logLine(QStringLiteral("[agent] line %1").arg(i));
    ASSERT_TRUE(harlune::ui::testing::waitShown(view, "voice-engine-log"));
    const QStringList lines = text(view, "voice-engine-log-text").split(u'\n');
    ASSERT_EQ(lines.size(), 40);
    EXPECT_TRUE(lines.first().endsWith(" [agent] line 2")) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(" [agent] line 41")) << lines.last().toStdString();
    // The time itself varies, so only the length is compared: eight characters of time and a space
    // before the text.
    EXPECT_EQ(lines.first().size(), QStringLiteral("00:00:00 [agent] line 2").size())
        << "each line keeps its time";

    view.grab();
    QQuickItem* box = shown(view, "voice-engine-log");
    EXPECT_DOUBLE_EQ(box->height(), 120.0);
    QQuickItem* flick = shown(view, "voice-engine-log-view");
    const qreal contentHeight = flick->property("contentHeight").toReal();
    ASSERT_GT(contentHeight, flick->height()) << "40 lines are more than the box shows";
    // Scrolled to the end means the offset equals the content height less the visible height:
    // content 600 high in a view of 120 would give 480.
    EXPECT_NEAR(flick->property("contentY").toReal(), contentHeight - flick->height(), 1);

    // A program that writes one enormous line does not flood the box.
    staged->logLine(QString(1 << 20, u'x'));
    // The line of 1,048,576 characters is the newest, so the text ends with an ellipsis only once
    // that line has arrived and been cut.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text(view, "voice-engine-log-text").endsWith(QChar(0x2026)); }, 5000));
    // An average of 500 characters for each of 40 lines, 20,000 in all, is far less than the uncut
    // line would bring.
    EXPECT_LT(text(view, "voice-engine-log-text").size(), 40 * 500);
}

} // namespace
} // namespace harlune::desk
