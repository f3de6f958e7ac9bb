/*
 * Shows the section in a real view and checks what a person would see and press: the empty state,
 * the summary, filters, tiles, dialogs, pictures and the header during a run. Files go into the
 * engine's folder before open(), which builds the view, finds the section model inside it and
 * waits for the first reading. After a press the tests poll until the view has caught up. The last
 * test plays a real batch and stops it, then expects the section to pick up the results that batch
 * wrote.
 */
#include "harlune/ui/desktop/test_runs_section/test_runs_section_model.h"

#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_runs_fixture.h"
#include "harlune_apps/scenarios/scenario_runs.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/async/clock_timers.h"

#include <QDir>
#include <QList>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using namespace harlune::ui::testing;
using namespace testing;

class TestRunsSectionView : public DialogsEngineTest {
protected:
    QString folder() const { return state->testRunsFolder(); }

    // Returns the root so that the caller can assert on it. gtest's ASSERT macros need a function
    // returning void, so the checks in here are EXPECTs, and the null section is guarded by hand.
    QQuickItem* open(Look look = {}, QSize size = {1000, 1300}) {
        QQuickItem* root =
            show(view, QStringLiteral("TestRunsSection { width: 960; model: appState }"), size, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        QQuickItem* shownSection = view.find(QStringLiteral("test-runs-section"));
        // The model is a child of the shown item and belongs to it, so this pointer is not owned
        // here and is looked up again on each open().
        section = shownSection ? shownSection->findChild<TestRunsSectionModel*>() : nullptr;
        EXPECT_TRUE(section);
        if (section) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !section->loading(); }, 10'000));
        }
        // Called once loading has ended, so that a test looks at the view with the results in it.
        view.grab();
        return root;
    }
    // The lanes of a running batch, changed just now on the engine's clock.
    void withLanes() {
        ASSERT_TRUE(copyFixture(QStringLiteral("lanes"), folder()));
        // Copied files carry times from outside the test, while the engine goes by its own clock.
        // Setting them to that clock makes the lanes look freshly written.
        for (const QString& file : QDir(folder()).entryList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(touch(folder() + u'/' + file, clock.nowMs()));
    }
    // Looks once without waiting, so after a press it needs a wait around it, or waitShown in its
    // place.
    bool shownNow(const char* name) { return harlune::ui::testing::shown(view, QString::fromLatin1(name)); }

    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    TestRunsSectionModel* section = nullptr;
};

TEST_F(TestRunsSectionView, EmptyFolderShowsTheHeaderAndTheEmptyStateOnly) {
    startDesk(false);
    // Lane files are put in without a results file, so the folder is not empty but there are still
    // no results to show.
    withLanes();
    ASSERT_TRUE(open());
    EXPECT_TRUE(shownNow("test-runs-header"));
    EXPECT_TRUE(shownNow("test-runs-empty"));
    EXPECT_TRUE(shownNow("test-runs-call"));
    EXPECT_TRUE(shownNow("test-runs-scenarios"));
    EXPECT_FALSE(shownNow("test-runs-stop"));
    EXPECT_FALSE(shownNow("test-runs-summary"));
    EXPECT_FALSE(shownNow("test-runs-list"));
    EXPECT_FALSE(shownNow("live-test-panel")) << "the live panel comes with results only";
    // Only the first 19 characters are compared, the length of "Test your assistant", so the rest
    // of the introduction may change freely.
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-status")).value(0).left(19), u"Test your assistant");
}

TEST_F(TestRunsSectionView, ResultsSummaryChipsFiltersAndTiles) {
    startDesk(false);
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    ASSERT_TRUE(open());
    EXPECT_FALSE(shownNow("test-runs-empty"));
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-heading")),
              QStringList{u"1 of 5 test scenarios passed"_qs});
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-rate"), "label"), QStringList{u"20%"_qs});
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-rate"), "tone"), QStringList{u"red"_qs});
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-calls")), QStringList{u"4 phone calls"_qs});
    const QList<QQuickItem*> tiles = shownItems(view, QStringLiteral("test-runs-tile"));
    ASSERT_EQ(tiles.size(), 5);
    EXPECT_EQ(tiles.first()->property("title").toString(), u"cafe · speak to a person");
    EXPECT_FALSE(tiles.first()->property("noDivider").toBool());
    // The divider is left out on the last tile alone, where nothing follows.
    EXPECT_TRUE(tiles.last()->property("noDivider").toBool());
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-tile-meta")).last(), u"barber-1 · 35s");
    EXPECT_FALSE(shownNow("test-runs-more"));

    ASSERT_TRUE(press(view, QStringLiteral("test-runs-app-cafe")));
    // The two cafe results, cafe-2 and 7, are what the app filter leaves.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownItems(view, QStringLiteral("test-runs-tile")).size() == 2; }));
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-showing"), "label"),
              QStringList{u"Showing cafe ✕"_qs});
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-runs-app-cafe"), "tone"), QStringList{u"blue"_qs});
    // Pressing the "Showing" chip clears the app filter, so the next press tests the result filter
    // alone.
    ASSERT_TRUE(press(view, QStringLiteral("test-runs-showing")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownItems(view, QStringLiteral("test-runs-tile")).size() == 5; }));
    EXPECT_FALSE(shownNow("test-runs-showing"));

    ASSERT_TRUE(press(view, QStringLiteral("segment-passed")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownItems(view, QStringLiteral("test-runs-tile")).size() == 1; }));
    EXPECT_EQ(section->resultFilter(), u"passed");
    QQuickItem* list = harlune::ui::testing::shown(view, QStringLiteral("test-runs-list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("title").toString(), u"1 scenario · newest first");
}

TEST_F(TestRunsSectionView, ATileOpensItsDetailsAndTheButtonsTheirDialogs) {
    startDesk(false);
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    ASSERT_TRUE(open());
    const QList<QQuickItem*> tiles = shownItems(view, QStringLiteral("test-runs-tile"));
    ASSERT_EQ(tiles.size(), 5);
    // The last tile is barber-1, which ran twice; its details give the reason of the later run.
    view.click(tiles.last());
    ASSERT_TRUE(waitShown(view, QStringLiteral("test-result-title")));
    EXPECT_EQ(shownTexts(view, QStringLiteral("test-result-failure")),
              QStringList{u"• the booking was for Sunday"_qs});
    ASSERT_TRUE(press(view, QStringLiteral("test-result-close")));
    // The dialog has to be gone before the next button is pressed, as it could otherwise take the
    // click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow("test-result-title"); }));

    ASSERT_TRUE(press(view, QStringLiteral("test-runs-call")));
    EXPECT_TRUE(waitShown(view, QStringLiteral("test-call-title"))) << "the test call dialog";
}

TEST_F(TestRunsSectionView, TheScenariosButtonOpensItsDialog) {
    startDesk(false);
    ASSERT_TRUE(open());
    ASSERT_TRUE(press(view, QStringLiteral("test-runs-scenarios")));
    EXPECT_TRUE(waitShown(view, QStringLiteral("run-scenarios-title"))) << "the run scenarios dialog";
}

TEST_F(TestRunsSectionView, ShowMoreUnderOneHundredAndFiftyResults) {
    startDesk(false);
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(writeText(folder() + QStringLiteral("/app-1.jsonl"), resultLines(150, "cafe")));
    // Tall enough to hold sixty tiles and the button under them.
    ASSERT_TRUE(open({}, {1000, 5200}));
    EXPECT_EQ(shownItems(view, QStringLiteral("test-runs-tile")).size(), 60);
    ASSERT_TRUE(press(view, QStringLiteral("test-runs-more")));
    // The limit grows from 60 to 160, above the 150 results, so all tiles show and the button
    // goes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownItems(view, QStringLiteral("test-runs-tile")).size() == 150; }));
    EXPECT_FALSE(shownNow("test-runs-more"));
}

TEST_F(TestRunsSectionView, Pictures) {
    startDesk(false);
    ASSERT_TRUE(copyFixture(QStringLiteral("results"), folder()));
    // Adds the lane files to the folder that already holds the results; the live panel needs both.
    withLanes();
    for (const auto& [suffix, look] : kRunsLooks) {
        // The section is opened anew for each look, and the saved names end in the look's own
        // name, such as "-dark".
        QQuickItem* root = open(look);
        ASSERT_TRUE(root);
        ASSERT_TRUE(waitShown(view, QStringLiteral("live-test-card")));
        EXPECT_EQ(shownItems(view, QStringLiteral("live-test-card")).size(), 2);
        savePicture(view, QStringLiteral("test-runs-section-") + QString::fromLatin1(suffix));
    }
}

// A case for a business no template makes: the runner ends it at once as "could not run".
Json unknownBusinessCase(const std::string& id) {
    // The id is worked into the intent as well, so the three cases differ in both.
    return Json{{"id", id},       {"n", 1},
                {"app", "stray"}, {"intent", "book_table_" + id},
                {"goal", "Book"}, {"facts", Json::array({"Friday"})}};
}

TEST_F(TestRunsSectionView, WhileABatchRunsOnlyStopIsOfferedAndItEndsAfterTheCurrentCall) {
    startDesk();
    const QByteArray cases = QByteArray::fromStdString(
        Json::array({unknownBusinessCase("a"), unknownBusinessCase("b"), unknownBusinessCase("c")}).dump());
    ScenarioRunsOptions options;
    // The path is taken by value because a coroutine keeps its parameters in its own frame. Other
    // assets read as an empty list, so the batch consists of the three cases above.
    options.readAsset = [cases](QString path) -> QCoro::Task<QByteArray> {
        co_return path == QStringLiteral("assets/scenarios/scenarios.json") ? cases : QByteArray("[]");
    };
    // No variable is found, so the settings of the machine cannot change the run.
    options.environment = [](QString) -> std::optional<QString> { return std::nullopt; };
    options.startSpeechLab = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    state->setScenarioRunsOptions(std::move(options));
    ASSERT_TRUE(open());

    // What the header offers each time the engine notifies during the run; "Stop" is pressed as soon as it
    // shows.
    struct Seen {
        QString status;
        bool stop = false;
        bool start = false;
    };
    QList<Seen> seen;
    bool pressed = false;
    // The listener runs inside the engine's notice, and the batch moves on between notices.
    // Looking here catches states that a test polling from outside could miss.
    const auto listener = engine().addListener([&] {
        // Leaves out notices from before and after the run, when the start buttons are rightly
        // shown.
        if (!section->running())
            return;
        seen.append({section->statusText(), shownNow("test-runs-stop"),
                     shownNow("test-runs-call") || shownNow("test-runs-scenarios")});
        // The look is recorded before the press, and the flag keeps Stop from being pressed a
        // second time.
        if (seen.last().stop && !pressed) {
            pressed = true;
            view.click(harlune::ui::testing::shown(view, QStringLiteral("test-runs-stop")));
        }
    });
    auto batch = harlune::ui::testing::startVoid(state->runScenarios(ScenarioPick::all, QString(), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return batch.done(); }, 30'000));
    // The listener holds references to locals of this test, so it is removed as soon as the batch
    // is done.
    engine().removeListener(listener);

    ASSERT_TRUE(pressed) << "Stop never showed";
    // The view follows the engine's notice after its listeners, so the first look may still be the idle one.
    for (const Seen& one : seen) {
        // Exactly one kind of button shows at each look, either Stop or the start buttons. This
        // holds for a late idle look too.
        EXPECT_NE(one.stop, one.start) << one.status.toStdString();
        EXPECT_FALSE(one.status.startsWith(u"Test your assistant")) << "the engine's note, alone";
    }
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const Seen& one) { return one.status == u"Stopping after this call…"; }));

    // Once the lane ended its call the start buttons return, with the run's count after the introduction.
    view.grab();
    EXPECT_FALSE(section->running());
    EXPECT_TRUE(shownNow("test-runs-call"));
    EXPECT_FALSE(shownNow("test-runs-stop"));
    const QString note = engine().scenarioStatus();
    ASSERT_TRUE(note.startsWith(u"Last run: 0 of ")) << note.toStdString();
    // After the run the note follows the introduction with a space before it and a full stop
    // behind, hence two characters more than the note.
    EXPECT_EQ(section->statusText().right(note.size() + 2), u' ' + note + u'.');
    // Split at spaces, "Last run: 0 of 2" has the number of started cases as its fifth part, which
    // is index 4.
    const int started = note.section(u' ', 4, 4).toInt();
    EXPECT_GE(started, 1);
    // At least one case was played and at least one of the three was left out, so Stop took effect
    // between cases.
    EXPECT_LT(started, 3) << "the run stopped before its last case";

    // The scenarios played before the stop are the results the section shows next.
    clock.advance(5s);
    // Five seconds make the section's next poll due, and that poll finds the lines the run wrote.
    engine().timers().fireDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->hasResults() && !section->loading(); }, 10'000));
    // Each started case left one result, also those that could not run, and the cases cut off by
    // Stop left none.
    EXPECT_EQ(int(section->results().size()), started);
}

} // namespace
} // namespace harlune::desk
