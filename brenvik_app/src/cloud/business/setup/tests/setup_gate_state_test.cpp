// The set-up gate on the test's clock over a real session: who may set up, what it shows before and after
// the overview, the 15-second limit, leaving the idle home page, and the tour: once per gate, 400 ms after
// the next frame, recorded on the stand-in only when it was gone through.

#include "brenvik_app/src/cloud/business/setup/tests/setup_gate_fixture.h"

#include <QSignalSpy>

#include <thread>

#include <gtest/gtest.h>

namespace brenvik::setup_gate_testing {
namespace {

using namespace std::chrono_literals;

// Checks the rights rule alone, with no session or gate: canSetUp takes an optional workspace, so
// having none open is a case of its own, answered with no.
TEST(SetupGateRights, OwnersAdministratorsAndWebsiteManagersMaySetUp) {
    // Leaving `permissions` out means the role's defaults apply, which differs from an empty set:
    // the administrator row passes an empty set and still may set up, because the role alone
    // decides there.
    auto workspace = [](const char* role, std::optional<QSet<QString>> permissions = std::nullopt) {
        Workspace open;
        open.id = QStringLiteral("biz_test");
        open.role = QString::fromLatin1(role);
        open.permissions = std::move(permissions);
        return std::optional<Workspace>(open);
    };
    struct Case {
        const char* name;
        std::optional<Workspace> workspace;
        bool may;
    };
    const Case cases[] = {
        {"no workspace", std::nullopt, false},
        {"owner", workspace("owner"), true},
        {"administrator", workspace("admin"), true},
        {"administrator even with narrowed permissions", workspace("admin", QSet<QString>{}), true},
        {"member by the role's defaults", workspace("member"), false},
        {"member permitted website_manage", workspace("member", QSet<QString>{"website_manage"}), true},
        {"member with other permissions", workspace("member", QSet<QString>{"website_orders"}), false},
        {"viewer", workspace("viewer"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(canSetUp(c.workspace), c.may);
    }
}

TEST_F(SetupGateTest, ABusinessWithoutAnEngineAppShowsTheChildWhileTheOverviewLoadsThenTheFlow) {
    signIn(kOwner);
    SetupGateState& opened = makeGate();
    opened.open();
    // The count is already 1 without running the event loop, so open() asks directly. The request
    // then stays suspended until give() supplies an answer.
    EXPECT_EQ(overviews.asked, 1);
    EXPECT_FALSE(opened.hasApp().has_value());
    EXPECT_FALSE(opened.showFlow());

    overviews.give(overviewWith(std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return opened.hasApp().has_value(); }));
    // hasApp() has three states: empty while the overview is awaited, false when it came without
    // an app, true when set up. Only after the wait above may it be dereferenced.
    EXPECT_FALSE(*opened.hasApp());
    EXPECT_TRUE(opened.showFlow());
    // No app: the page is left alone and no tour starts.
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_FALSE(opened.tourStarted());
    // Opening again asks nothing more.
    opened.open();
    EXPECT_EQ(overviews.asked, 1);
}

TEST_F(SetupGateTest, ASetUpBusinessLeavesTheIdleHomeAndStartsTheTour400MsAfterTheNextFrame) {
    signIn(kOwner);
    ASSERT_FALSE(session->workspace()->tourDone);
    SetupGateState& opened = openedGate(overviewWith(3));
    EXPECT_TRUE(*opened.hasApp());
    EXPECT_FALSE(opened.showFlow());
    // Leaving the idle home, then the tour's own move to the management page.
    EXPECT_EQ(engine.calls, QStringList({"showPage=management", "showPage=management"}));
    EXPECT_TRUE(opened.tourStarted());
    EXPECT_TRUE(toursShown.isEmpty());

    // Nothing before the frame has been drawn, nor before 400 ms after it.
    clock.advance(1s);
    // A full second is more than the 400 ms pause, yet nothing fires: the pause is armed by the
    // frame callback, which is still sitting in `frames`.
    timers.fireDue();
    EXPECT_TRUE(toursShown.isEmpty());
    // Runs the queued frame callback first, which starts the pause, and then moves the clock 399
    // ms.
    frameThen(399ms);
    EXPECT_TRUE(toursShown.isEmpty());
    // `frames` was emptied by the call before, so this one only adds the last millisecond: 399 + 1
    // reaches the 400 ms limit exactly.
    frameThen(1ms);
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));
    EXPECT_EQ(toursShown.at(0), window.contentItem());
    // Showing the tour sends nothing; the PUT goes out only once the tour has returned its answer.
    EXPECT_EQ(tourMarks(), 0);

    closeTour(true);
    ASSERT_TRUE(waitUntil([&] { return session->workspace()->tourDone; }));
    EXPECT_EQ(tourMarks(), 1);
}

TEST_F(SetupGateTest, ASkippedTourIsRecordedToo) {
    signIn(kOwner);
    SetupGateState& opened = openedGate(overviewWith(3));
    ASSERT_TRUE(opened.tourStarted());
    frameThen(400ms);
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));
    // The tour coroutine returns false here, and the gate still sends its one PUT, so the
    // workspace's flag ends up set just as after a finished tour.
    closeTour(false);
    ASSERT_TRUE(waitUntil([&] { return tourMarks() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return session->workspace()->tourDone; }));
}

TEST_F(SetupGateTest, AFrameToldTwiceShowsOneTourWhoseSkipEndsIt) {
    signIn(kOwner);
    SetupGateState& opened = openedGate(overviewWith(3));
    ASSERT_EQ(frames.size(), 1u);
    // The same frame's notice comes twice: a second tour would wait under the first, at its first step.
    frames.push_back(frames.front());
    // Both copies of the callback run before the clock moves, so two pauses armed by them would
    // end at the same moment and show two tours.
    frameThen(400ms);
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));
    EXPECT_EQ(toursShown.size(), 1);
    closeTour(false);
    ASSERT_TRUE(waitUntil([&] { return tourMarks() == 1; }));
    // Counted again after the first tour has ended: its answer was used up on return, so a second
    // tour would still be open and would make this 2.
    EXPECT_EQ(toursShown.size(), 1);
    EXPECT_EQ(tourMarks(), 1);
    EXPECT_TRUE(opened.tourStarted());
}

TEST_F(SetupGateTest, FramesSwappedOnTheRenderThreadArmTheTourOnce) {
    signIn(kOwner);
    // Must be set before makeGate(), which reads it while building the seams. With no afterFrame
    // seam given, the gate listens to the window's own frameSwapped.
    windowFrames = true;
    SetupGateState& gated = makeGate();
    gated.open();
    overviews.give(overviewWith(3));
    ASSERT_TRUE(waitUntil([&] { return gated.tourStarted(); }));
    // The test's clock stands still until it is advanced, so a pause armed at any point from here
    // on falls due at exactly this time and can be counted with dueAt().
    const auto due = clock.steadyNow() + SetupGateState::tourDelay;
    EXPECT_EQ(timers.dueAt(due), 0);

    // Two swaps before the GUI thread hears of the first, as the threaded render loop does.
    std::thread render([&] {
        emit window.frameSwapped();
        emit window.frameSwapped();
    });
    // Joining before events are processed puts both signals out before the GUI thread handles
    // either one, which is the order under test. It also has to happen before `render` is
    // destroyed, as a joinable thread would end the program.
    render.join();
    QCoreApplication::processEvents();
    // One timer for two swaps: the second notice must find the gate already armed.
    EXPECT_EQ(timers.dueAt(due), 1);
    clock.advance(SetupGateState::tourDelay);
    timers.fireDue();
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(toursShown.size(), 1);
    closeTour(false);
    ASSERT_TRUE(waitUntil([&] { return tourMarks() == 1; }));
}

TEST_F(SetupGateTest, AFailingRecordOfTheTourIsIgnored) {
    signIn(kOwner);
    cloud->fault(answerWith(kTourPath, 500, Json{{"error", "down"}}, "PUT"));
    SetupGateState& opened = openedGate(overviewWith(3));
    frameThen(400ms);
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));
    closeTour(true);
    ASSERT_TRUE(waitUntil([&] { return tourMarks() == 1; }));
    // A flag that must stay false gives nothing to wait for, so the event loop runs for a fixed
    // time in which the failed answer can arrive.
    QTest::qWait(100);
    EXPECT_FALSE(session->workspace()->tourDone);
    EXPECT_FALSE(opened.showFlow());
}

// One session and one engine serve all the rows, while openedGate() builds a new gate for each. No
// frame is drawn, so the moves recorded come from the overview and from the tour's start, not from
// the tour being shown.
TEST_F(SetupGateTest, ACallOnTheLineOrRingingKeepsTheHomePageUntilTheTourStarts) {
    struct Case {
        const char* name;
        bool live;
        bool ringing;
        bool tourDone;
        // The page moves expected, in order. An idle engine with the tour still to do would give
        // two, one for leaving home and one for the tour; a call on the line drops the first.
        QStringList calls;
    };
    const Case cases[] = {
        // The tour's flag is set once and stays: the case with the tour to do comes first.
        {"live call, tour to do: only the tour moves", true, false, false, {"showPage=management"}},
        {"idle, tour done: the overview moves to management", false, false, true, {"showPage=management"}},
        {"live call, tour done: stays home", true, false, true, {}},
        {"ringing, tour done: stays home", false, true, true, {}},
    };
    signIn(kOwner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the row before left in the engine is cleared, and the page is put back to home, the
        // only page the gate moves away from.
        engine.calls.clear();
        engine.pageValue = harlune::ui::PageId::home;
        engine.live.clear();
        engine.rings.clear();
        if (c.live)
            engine.live[QStringLiteral("room-1")] = harlune::ui::LiveCallInfo{};
        if (c.ringing)
            engine.rings[QStringLiteral("room-2")] = harlune::ui::RingingCall{};
        if (c.tourDone && !session->workspace()->tourDone)
            runTask(session->markTourDone());
        ASSERT_EQ(session->workspace()->tourDone, c.tourDone);
        // An answer left from the row before would be taken as soon as the gate asks, instead of
        // the request waiting for the one given below.
        overviews.reset();
        SetupGateState& opened = openedGate(overviewWith(3));
        EXPECT_EQ(engine.calls, c.calls);
        EXPECT_EQ(opened.tourStarted(), !c.tourDone);
    }
    // Another page than home is never moved from.
    engine.calls.clear();
    engine.live.clear();
    engine.pageValue = harlune::ui::PageId::calls;
    overviews.reset();
    openedGate(overviewWith(3));
    EXPECT_TRUE(engine.calls.isEmpty());
}

TEST_F(SetupGateTest, AFailingOverviewCountsAsSetUpWithOneLogLine) {
    signIn(kOwner);
    LogLines log("brenvik.business.setup");
    // An answer of none makes the request throw, unlike overviewWith(std::nullopt), which is a
    // good answer saying there is no app. The failure leaves hasApp() true, so neither flow nor
    // tour appears.
    SetupGateState& opened = openedGate(std::nullopt);
    EXPECT_TRUE(*opened.hasApp());
    EXPECT_FALSE(opened.showFlow());
    EXPECT_FALSE(opened.tourStarted());
    EXPECT_TRUE(engine.calls.isEmpty());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.at(0).contains(QStringLiteral("The engine isn’t there.")))
        << log.lines.at(0).toStdString();
}

TEST_F(SetupGateTest, AnOverviewThatNeverAnswersIsGivenUpAfter15Seconds) {
    signIn(kOwner);
    LogLines log("brenvik.business.setup");
    SetupGateState& opened = makeGate();
    opened.open();
    // The limit counts from open() on the test's clock: at 14,999 ms the gate still waits, and one
    // more millisecond ends it.
    clock.advance(14'999ms);
    timers.fireDue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened.hasApp().has_value());
    clock.advance(1ms);
    timers.fireDue();
    ASSERT_TRUE(waitUntil([&] { return opened.hasApp().has_value(); }));
    EXPECT_TRUE(*opened.hasApp());
    EXPECT_FALSE(opened.showFlow());
    EXPECT_FALSE(opened.tourStarted());
    EXPECT_EQ(log.lines.size(), 1);
    // The late answer changes nothing.
    overviews.give(overviewWith(std::nullopt));
    // The late overview says there is no app, so if it were taken hasApp() would turn false and
    // the flow would show.
    QTest::qWait(50);
    EXPECT_TRUE(*opened.hasApp());
    EXPECT_FALSE(opened.tourStarted());
    EXPECT_EQ(log.lines.size(), 1);
}

TEST_F(SetupGateTest, SomeoneWhoMayNotSetUpNeverSeesTheFlowOrTheTour) {
    signIn(kViewer);
    ASSERT_FALSE(canSetUp(session->workspace()));
    SetupGateState& opened = makeGate();
    opened.open();
    // Without the right to set up, open() asks for no overview and settles hasApp() as true at
    // once, which is why nothing is awaited here.
    EXPECT_EQ(overviews.asked, 0);
    ASSERT_TRUE(opened.hasApp().has_value());
    EXPECT_TRUE(*opened.hasApp());
    // Even an explicit request does not open the flow for this account, so the right outranks the
    // ask.
    session->setupRequested = true;
    session->notifyChanged();
    EXPECT_FALSE(opened.showFlow());
    EXPECT_FALSE(opened.tourStarted());
}

TEST_F(SetupGateTest, AskingForTheSetUpShowsTheFlowAtOnceAndEndingItClearsTheAsk) {
    signIn(kOwner);
    // With the tour already recorded, opening starts none, so the check at the end shows that
    // closed(false) did not start one either.
    runTask(session->markTourDone());
    SetupGateState& opened = openedGate(overviewWith(3));
    ASSERT_FALSE(opened.showFlow());
    QSignalSpy changes(&opened, &SetupGateState::changed);
    session->setupRequested = true;
    session->notifyChanged();
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(opened.showFlow());

    // Ended without finishing: the child again, no tour.
    opened.closed(false);
    // The flow was showing only because of this request, as hasApp() is true; left set, it would
    // keep the flow open.
    EXPECT_FALSE(session->setupRequested);
    EXPECT_FALSE(opened.showFlow());
    EXPECT_FALSE(opened.tourStarted());
}

TEST_F(SetupGateTest, FinishingTheFlowStartsTheTourEvenWhenItWasDoneButOncePerGate) {
    signIn(kOwner);
    runTask(session->markTourDone());
    SetupGateState& opened = openedGate(overviewWith(std::nullopt));
    ASSERT_TRUE(opened.showFlow());
    // Drops any earlier moves so that the lists compared below hold only what closed() causes.
    engine.calls.clear();
    session->setupRequested = true;

    opened.closed(true);
    EXPECT_FALSE(session->setupRequested);
    // Finishing turns hasApp() from false to true by itself, with no second overview given.
    EXPECT_TRUE(*opened.hasApp());
    EXPECT_FALSE(opened.showFlow());
    EXPECT_TRUE(opened.tourStarted());
    EXPECT_EQ(engine.calls, QStringList({"showPage=management"}));
    frameThen(400ms);
    ASSERT_TRUE(waitUntil([&] { return toursShown.size() == 1; }));

    // The first tour is still open at this point; the fixture's destructor ends it. A second
    // finish adds neither a tour nor a page move.
    opened.closed(true);
    frameThen(400ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(toursShown.size(), 1);
    EXPECT_EQ(engine.calls, QStringList({"showPage=management"}));
}

TEST_F(SetupGateTest, WithoutAMountedPageAfterThePauseTheTourIsNeitherShownNorRecorded) {
    signIn(kOwner);
    SetupGateState& opened = openedGate(overviewWith(3));
    ASSERT_TRUE(opened.tourStarted());
    // The page goes away after the tour has started but before its pause ends. The host is looked
    // at when the pause is over, and tourStarted() stays true though nothing was shown.
    opened.setTourHost(nullptr);
    frameThen(400ms);
    QTest::qWait(50);
    EXPECT_TRUE(toursShown.isEmpty());
    EXPECT_EQ(tourMarks(), 0);
    EXPECT_TRUE(opened.tourStarted());
}

TEST_F(SetupGateTest, AGateNoLongerShownIgnoresTheOverviewAndThePause) {
    signIn(kOwner);
    SetupGateState& first = makeGate();
    first.open();
    // Stopped while the overview is still awaited: the answer given next must leave hasApp()
    // empty.
    first.stop();
    overviews.give(overviewWith(std::nullopt));
    QTest::qWait(50);
    EXPECT_FALSE(first.hasApp().has_value());
    EXPECT_FALSE(first.showFlow());

    overviews.reset();
    // makeGate() replaces the gate inside, which destroys the one `first` refers to, so `first`
    // must not be used from here on.
    SetupGateState& second = openedGate(overviewWith(3));
    ASSERT_TRUE(second.tourStarted());
    // The clock's timers are shared: stopping the gate cancels only its own.
    bool othersFired = false;
    timers.start(400ms, [&othersFired] { othersFired = true; });
    // The frame callback is already queued, and frameThen() still runs it on the stopped gate,
    // where it must lead to no tour.
    second.stop();
    frameThen(400ms);
    QTest::qWait(50);
    EXPECT_TRUE(toursShown.isEmpty());
    EXPECT_TRUE(othersFired);
}

} // namespace
} // namespace brenvik::setup_gate_testing
