/*
 * Runs the live test panel and the banner against lane files in the state's test runs folder. Time
 * is the engine's test clock: a test changes files, calls wait() to move the clock and fire the
 * timers that are due, and then looks at the models or at the rendered QML. Signal counts matter
 * as much as contents, since both models should stay quiet while what they show is unchanged. File
 * times must come from the same clock, or the four-minute limit would be measured against the
 * wrong present.
 */
#include "harlune/ui/desktop/test_runs_section/live_test_panel_model.h"
#include "harlune/ui/desktop/test_runs_section/test_run_banner_model.h"

#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/page_id.h"
#include "platform/async/clock_timers.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using namespace harlune::ui::testing;
using namespace testing;

class LiveTestViews : public DeskEngineTest {
protected:
    QString folder() const { return state->testRunsFolder(); }
    // The lane files of a fixture, changed just now on the engine's clock.
    void withLanes(const char* fixture) {
        ASSERT_TRUE(copyFixture(QString::fromLatin1(fixture), folder()));
        // The files get the test clock's time, because the copy itself is stamped by the real one.
        for (const QString& file : QDir(folder()).entryList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(touch(folder() + u'/' + file, clock.nowMs()));
    }
    void wait(std::chrono::milliseconds by) {
        // The order matters: timers become due only once the clock has moved. No real time passes.
        clock.advance(by);
        engine().timers().fireDue();
    }
    // A lane's conversation grows by one turn.
    void addTurn(const char* file, const char* turn) {
        const QString path = folder() + u'/' + QString::fromLatin1(file);
        QFile lane(path);
        ASSERT_TRUE(lane.open(QIODevice::ReadOnly));
        Json record = Json::parse(lane.readAll().toStdString());
        lane.close();
        // Reads, extends and rewrites the whole record, then stamps it again, since writing sets
        // the change time from the real clock.
        record["turns"].push_back(turn);
        ASSERT_TRUE(writeText(path, QByteArray::fromStdString(record.dump())));
        ASSERT_TRUE(touch(path, clock.nowMs()));
    }
    static QStringList titles(const LiveTestPanelModel& panel) {
        QStringList out;
        for (const QVariant& card : panel.cards())
            out << card.toMap().value(u"title"_qs).toString();
        return out;
    }

    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
};

TEST_F(LiveTestViews, ThePanelRebuildsOnlyWhenTheLaneFilesChange) {
    startState();
    LiveTestPanelModel panel;
    QSignalSpy rebuilt(&panel, &LiveTestPanelModel::cardsChanged);
    // Attaching comes before any lane file exists, so the cards seen later can only have come from
    // polling.
    panel.setModelObject(state.get());
    EXPECT_TRUE(panel.cards().isEmpty());
    EXPECT_EQ(rebuilt.count(), 0) << "nothing to show is what it showed";

    withLanes("lanes");
    wait(1900ms);
    EXPECT_TRUE(panel.cards().isEmpty()) << "polled every 2 s";
    // 1,900 ms and 100 ms make up the 2 s period, so the first poll that can see the files happens
    // here.
    wait(100ms);
    EXPECT_EQ(titles(panel), (QStringList{u"Line 1 · Testing now: barber · book a haircut"_qs,
                                          u"Line 2 · Testing now: pizzeria · order delivery"_qs}));
    EXPECT_EQ(rebuilt.count(), 1);
    wait(2s);
    wait(2s);
    // Two more polls have passed since the last rebuild.
    EXPECT_EQ(rebuilt.count(), 1) << "the same files, no rebuild";

    addTurn("live-2.json", "AI: Luigi's, how can I help?");
    wait(2s);
    EXPECT_EQ(rebuilt.count(), 2);
    // The second lane had no turns before, so its card now holds exactly the added one.
    EXPECT_EQ(panel.cards().at(1).toMap().value(u"turns"_qs).toList().size(), 1);

    // A lane that stopped without cleaning up stops counting after four minutes.
    wait(241s);
    // Both files are still in the folder. The newer one was stamped 2 s before the long wait, so
    // it is now 243 s old, past the limit of 240 s.
    EXPECT_TRUE(panel.cards().isEmpty());
}

TEST_F(LiveTestViews, TheBannerFollowsTheFirstLane) {
    startState();
    TestRunBannerModel banner;
    QSignalSpy changed(&banner, &TestRunBannerModel::recordChanged);
    banner.setModelObject(state.get());
    // With no lane files the banner is hidden and its headline is empty.
    EXPECT_FALSE(banner.shown());
    EXPECT_EQ(banner.headline(), QString());

    withLanes("lanes");
    wait(3s);
    ASSERT_TRUE(banner.shown());
    // The headline counts both lanes as running, while the figures and the quoted turn come from
    // the first lane's record.
    EXPECT_EQ(banner.headline(), u"Test calls running (2 at the same time): 3 of 12 done, 2 passed");
    EXPECT_EQ(
        banner.nowText(),
        u"Now: barber · book a haircut — AI: One moment. ⏸ (on hold) Tony: Saturday at ten is free.");
    EXPECT_EQ(changed.count(), 1);

    // Only the second lane changes: the banner has nothing new to show.
    addTurn("live-2.json", "AI: Luigi's, how can I help?");
    wait(3s);
    // The poll did see a changed file, but the first record is the same as before, so no signal is
    // sent.
    EXPECT_EQ(changed.count(), 1);
    addTurn("live-1.json", "CALLER: Great, thanks.");
    wait(3s);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(banner.nowText(), u"Now: barber · book a haircut — CALLER: Great, thanks.");

    // Both lanes go before the new fixture arrives, so the single lane left becomes the first.
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/live-1.json")));
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/live-2.json")));
    withLanes("one-lane");
    wait(3s);
    // With one lane the "(2 at the same time)" part has to disappear again.
    EXPECT_EQ(banner.headline(), u"Test calls running: 0 of 4 done, 0 passed");
    EXPECT_EQ(banner.nowText(), u"Now: cafe · speak to a person — CALLER: Could I speak to the manager?");
}

TEST_F(LiveTestViews, WatchOpensTheTestCallsOnTheCallsPage) {
    startState();
    // The files are in place before the banner is created, so it appears without moving the clock.
    withLanes("one-lane");
    QQuickItem* root =
        show(view, QStringLiteral("TestRunBanner { width: 800; model: appState }"), {860, 200});
    ASSERT_TRUE(root) << view.errors().toStdString();
    ASSERT_TRUE(waitShown(view, QStringLiteral("test-run-banner-card")));
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-run-banner-headline")),
              QStringList{u"Test calls running: 0 of 4 done, 0 passed"_qs});
    ASSERT_TRUE(press(view, QStringLiteral("test-run-banner-watch")));
    // One press does two things: it sets the calls filter to the test calls and turns the desktop
    // to the calls page. Either one alone would leave the user looking at the wrong list.
    EXPECT_EQ(engine().callsFilter(), u"test");
    EXPECT_EQ(state->page(), harlune::ui::PageId::calls);
}

TEST_F(LiveTestViews, NoLaneFilesTakeNoRoom) {
    startState();
    QQuickItem* root =
        show(view,
             QStringLiteral("Column { width: 800\n"
                            " TestRunBanner { objectName: 'banner'; width: 800; model: appState }\n"
                            " LiveTestPanel { objectName: 'panel'; width: 800; model: appState } }"),
             {860, 300});
    ASSERT_TRUE(root) << view.errors().toStdString();
    view.grab();
    // A zero implicit height is what lets both items stay in a page's column permanently without
    // leaving a gap there.
    EXPECT_EQ(view.find(QStringLiteral("banner"))->implicitHeight(), 0);
    EXPECT_EQ(view.find(QStringLiteral("panel"))->implicitHeight(), 0);
    EXPECT_FALSE(harlune::ui::testing::shown(view, QStringLiteral("test-run-banner-card")));
}

TEST_F(LiveTestViews, PanelPictures) {
    startState();
    withLanes("lanes");
    // Each look loads the view afresh over the same state and lane files, so the pictures differ
    // in look and not in content.
    for (const auto& [suffix, look] : kRunsLooks) {
        QQuickItem* root =
            show(view, QStringLiteral("LiveTestPanel { width: 860; model: appState }"), {900, 760}, look);
        ASSERT_TRUE(root) << view.errors().toStdString();
        ASSERT_TRUE(waitShown(view, QStringLiteral("live-test-card")));
        // Two lanes are on the panel but one goal is expected: a card whose goal is empty shows no
        // goal line.
        EXPECT_EQ(shownTexts(view, QStringLiteral("live-test-goal")),
                  QStringList{u"The caller wants to: Book a skin fade on Saturday at 10am with Tony."_qs});
        // Only tool lines marked as errors carry this name, so ordinary tool lines must not turn
        // up in the list.
        EXPECT_EQ(shownTexts(view, QStringLiteral("live-test-tool-error")),
                  QStringList{u"booking.save(10:00) → ERROR slot taken"_qs});
        savePicture(view, QStringLiteral("live-test-panel-") + QString::fromLatin1(suffix));
    }
}

} // namespace
} // namespace harlune::desk
