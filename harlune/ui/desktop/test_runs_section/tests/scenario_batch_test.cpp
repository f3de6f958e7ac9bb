/*
 * Runs a whole batch of test scenarios from the dialog's Start button down to the results file,
 * and checks the note, the audit log and the file on the way. The fixture feeds the runner cases
 * from memory, and a listener on the engine records what can be seen only while the batch runs.
 * The file left behind is then read back through the loader the section itself uses.
 */
#include "harlune/ui/desktop/test_runs_section/open_test_dialogs.h"
#include "harlune/ui/desktop/test_runs_section/run_scenarios_dialog_model.h"
#include "harlune/ui/desktop/test_runs_section/test_runs_loader.h"
#include "harlune/ui/desktop/test_runs_section/tests/test_dialogs_fixture.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/scenario_runs.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::desk {
namespace {

using harlune::ui::testing::press;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;

// A case for a business no template makes: the runner ends it at once as "could not run".
Json batchCase(const char* id, const char* app, const char* intent) {
    // Only the id, the business and the intent differ between cases, and the last two form the
    // pair the quick pick looks at.
    return Json{{"id", id},
                {"n", 1},
                {"app", app},
                {"intent", intent},
                {"goal", "Book a table"},
                {"facts", Json::array({"Friday"})}};
}

// One real batch of the desktop's test bench, started from the dialog: the runner reads these cases in place
// of the shipped ones, sees no environment and no speech lab, and runs over the real engine.
class ScenarioBatch : public testing::DialogsEngineTest {
protected:
    // The dialog was opened with a raw pointer to the state, so it goes before the base class
    // takes its own things down. If it has already closed, the pointer is null and the delete does
    // nothing.
    void TearDown() override {
        delete dialog.data();
        DialogsEngineTest::TearDown();
    }

    void giveCases(const Json& cases) {
        // The reader lambda holds its own copy of these bytes, because the batch asks for them
        // after this method has returned.
        const QByteArray text = QByteArray::fromStdString(cases.dump());
        ScenarioRunsOptions options;
        options.readAsset = [text](QString path) -> QCoro::Task<QByteArray> {
            co_return path == QStringLiteral("assets/scenarios/scenarios.json") ? text : QByteArray("[]");
        };
        options.environment = [](QString) -> std::optional<QString> { return std::nullopt; };
        options.startSpeechLab = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        state->setScenarioRunsOptions(std::move(options));
    }
    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& row : engine().db().select(QStringLiteral("SELECT what FROM audit ORDER BY id")))
            lines << row.text(QStringLiteral("what"));
        return lines;
    }

    ViewHarness view{{"Harlune.Ui", "Harlune.Desk.TestRuns"}};
    QPointer<QObject> dialog;
};

TEST_F(ScenarioBatch, FourCallsAtOnceOverTwoAppsRunTwoLanesAndWriteTheResultsTheSectionReads) {
    startDesk();
    // Two businesses; the quick pick takes one case of each pair of business and intent.
    giveCases(
        Json::array({batchCase("a-1", "stray-a", "book_table"), batchCase("b-1", "stray-b", "book_table"),
                     batchCase("a-1-again", "stray-a", "book_table"), batchCase("a-2", "stray-a", "order")}));
    // Both values are gathered during the run, since the engine reports no run any more once it
    // has ended.
    int mostLanes = 0;
    bool runSeen = false;
    // The lambda writes to locals by reference, so it is removed again before they go out of
    // scope.
    const auto listener = engine().addListener([&] {
        mostLanes = std::max(mostLanes, int(engine().scenarioRunners().size()));
        runSeen = runSeen || engine().scenarioRun() != nullptr;
    });

    QQuickItem* root = show(view, QStringLiteral("Item { anchors.fill: parent }"), {900, 860});
    ASSERT_TRUE(root) << view.errors().toStdString();
    dialog = openRunScenariosDialog(root, state.get());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitShown(view, QStringLiteral("run-scenarios-title")));
    ASSERT_TRUE(press(view, QStringLiteral("segment-4")));
    ASSERT_TRUE(press(view, QStringLiteral("run-scenarios-start")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000)) << "Start closes the dialog";
    // The dialog is gone by now, so the end of the batch is read from the note in the state, with
    // up to a minute to get there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->scenarioNote().startsWith(QStringLiteral("Last run:")); },
                                60'000))
        << state->scenarioNote().toStdString();
    engine().removeListener(listener);

    EXPECT_TRUE(runSeen);
    EXPECT_EQ(mostLanes, 2) << "four lanes asked, two businesses";
    EXPECT_EQ(engine().scenarioRun(), nullptr);
    // A case that could not run still counts in the total, as not passed.
    EXPECT_EQ(state->scenarioNote(), QStringLiteral("Last run: 0 of 3 passed"));
    EXPECT_TRUE(auditLines().contains(
        QStringLiteral("Started 3 test scenarios (text only: no voice), 2 calls at the same time")))
        << auditLines().join(u'\n').toStdString();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();

    // One results file stays in the test-runs folder, the live files are gone.
    const QStringList files = runFiles();
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("app-")) && files[0].endsWith(QStringLiteral(".jsonl")));

    // The section's reader finds the file and its three results.
    const ResultsFiles found = listResultsFiles(state->testRunsFolder());
    ASSERT_TRUE(found.folderExists);
    ASSERT_EQ(found.paths.size(), 1);
    const std::vector<ResultSummary> results = readResults(found.paths);
    // A set, because two lanes can finish their cases in either order.
    QSet<QString> ids;
    for (const ResultSummary& result : results) {
        ids.insert(result.id);
        EXPECT_FALSE(result.passed) << result.id.toStdString();
        ASSERT_TRUE(result.firstFailure) << result.id.toStdString();
        EXPECT_TRUE(result.firstFailure->startsWith(QStringLiteral("could not run: ")))
            << result.firstFailure->toStdString();
        const Json line = platform::parseJson(result.line).value_or(Json());
        // The result records the two lanes used, not the four asked for; a missing field would
        // read as 0 and fail.
        EXPECT_EQ(line.value("parallel", 0), 2) << result.id.toStdString();
    }
    // Four cases went in, but a-1-again has the same business and intent as a-1, so three came
    // out.
    EXPECT_EQ(ids, (QSet<QString>{"a-1", "b-1", "a-2"}));
}

} // namespace
} // namespace harlune::desk
