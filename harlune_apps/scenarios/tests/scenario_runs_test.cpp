/*
 * Tests runs of test scenarios: first the static steps one by one, then whole runs over a real
 * engine. A run picks cases, leaves out those that passed before, deals the rest into lanes by
 * business, shows each lane's current case in a live file and writes a result line per case to a
 * bench file, where the next run looks for passes. The whole runs share a fixture whose members
 * supply the case files, the environment and the speech lab's answer. Its drive() moves a test
 * clock, so long waits for the AI model pass quickly.
 */
#include "harlune_apps/scenarios/scenario_runs.h"

#include "harlune_apps/testing/bench_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "platform/async/clock_timers.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace harlune {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

Json runsCase(const char* id, const char* app, const char* intent) {
    return Json{{"id", id}, {"app", app}, {"intent", intent}};
}

// An element without an id becomes "?" so that the list keeps its length and order. An id that is
// present must be a string, since get<std::string>() throws on any other type.
QStringList runsIdsOf(const Json& cases) {
    QStringList ids;
    for (const Json& scenario : cases)
        ids.append(scenario.is_object() && scenario.contains("id")
                       ? QString::fromStdString(scenario["id"].get<std::string>())
                       : QStringLiteral("?"));
    return ids;
}

// Three businesses, in file order, with repeated business and intent pairs, journeys and the two prefixes.
Json pickFixture() {
    Json cases = Json::array();
    cases.push_back(runsCase("r-1", "restaurant", "book_table"));
    cases.push_back(runsCase("r-2", "restaurant", "book_table"));
    cases.push_back(runsCase("s-1", "salon", "book"));
    cases.push_back(runsCase("challenge-r", "restaurant", "order"));
    cases.push_back(runsCase("security-s", "salon", "book"));
    cases.push_back(runsCase("security-r", "restaurant", "find"));
    cases.push_back(runsCase("security-d", "dentist", "book"));
    Json journey = runsCase("journey-s", "salon", "cancel");
    journey["steps"] = nullptr; // presence is what counts
    cases.push_back(journey);
    Json steps = runsCase("r-3", "restaurant", "order");
    steps["steps"] = Json::array();
    cases.push_back(steps);
    cases.push_back(runsCase("security-r2", "restaurant", "find"));
    return cases;
}

struct RunsPickRow {
    const char* name;
    ScenarioPick pick;
    std::optional<QString> app;
    QStringList ids;
};

class RunsPick : public ::testing::TestWithParam<RunsPickRow> {};

TEST_P(RunsPick, TakesItsCasesInRunOrder) {
    // The order is compared as well as the choice, because the order decides which business is
    // called next.
    EXPECT_EQ(runsIdsOf(ScenarioRuns::pickScenarios(pickFixture(), GetParam().pick, GetParam().app)),
              GetParam().ids);
}

// The quick pick keeps the first case of each business and intent pair in file order: r-2 repeats
// restaurant and book_table, and security-s repeats salon and book, so both drop out. The full
// pick takes one case per business in each round, with businesses in order of first appearance:
// r-1, s-1, security-d, then r-2, security-s, and so on until only restaurant cases are left.
INSTANTIATE_TEST_SUITE_P(
    Picks, RunsPick,
    ::testing::Values(
        RunsPickRow{"quick",
                    ScenarioPick::quick,
                    std::nullopt,
                    {"r-1", "s-1", "challenge-r", "security-r", "security-d", "journey-s"}},
        RunsPickRow{"app", ScenarioPick::app, QStringLiteral("salon"), {"s-1", "security-s", "journey-s"}},
        RunsPickRow{"appWithoutCases", ScenarioPick::app, QStringLiteral("florist"), {}},
        RunsPickRow{"appNotGiven", ScenarioPick::app, std::nullopt, {}},
        RunsPickRow{"journeys", ScenarioPick::journeys, std::nullopt, {"journey-s", "r-3"}},
        RunsPickRow{"challenges", ScenarioPick::challenges, std::nullopt, {"challenge-r"}},
        // Interleaved by business: salon came first among the security cases.
        RunsPickRow{"security",
                    ScenarioPick::security,
                    std::nullopt,
                    {"security-s", "security-r", "security-d", "security-r2"}},
        RunsPickRow{"all",
                    ScenarioPick::all,
                    std::nullopt,
                    {"r-1", "s-1", "security-d", "r-2", "security-s", "challenge-r", "journey-s",
                     "security-r", "r-3", "security-r2"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RunsPickInput, CasesOfTheWrongTypeNeitherThrowNorVanishFromEverything) {
    // Six elements, of which three are no objects and one has values of the wrong type. Since a
    // case file is plain JSON, a bad entry has to reach the run and fail there as a case of its
    // own instead of ending the pick with an exception.
    Json cases =
        Json::array({runsCase("a-1", "a", "x"), 5, "text", Json::array(), runsCase("a-2", "a", "x")});
    cases.push_back(Json{{"id", 7}, {"app", 3}, {"intent", nullptr}});
    const Json all = ScenarioRuns::pickScenarios(cases, ScenarioPick::all, std::nullopt);
    EXPECT_EQ(all.size(), cases.size());
    const Json quick = ScenarioRuns::pickScenarios(cases, ScenarioPick::quick, std::nullopt);
    // The first case must still lead the quick pick, whatever happens to the malformed ones after
    // it.
    EXPECT_EQ(quick[0], cases[0]);
    // A number as business compares as its text.
    const Json byApp = ScenarioRuns::pickScenarios(cases, ScenarioPick::app, QStringLiteral("3"));
    ASSERT_EQ(byApp.size(), 1u);
    EXPECT_EQ(byApp[0]["id"], 7);
    // An object in place of the list gives an empty pick, not an error.
    EXPECT_TRUE(
        ScenarioRuns::pickScenarios(Json{{"not", "a list"}}, ScenarioPick::all, std::nullopt).empty());
}

TEST(RunsPickNames, TheDialogListsSixPicksWithTheirLabels) {
    const QList<ScenarioPick> picks = scenarioPicks();
    QStringList labels;
    QStringList names;
    for (ScenarioPick pick : picks) {
        labels.append(scenarioPickLabel(pick));
        names.append(scenarioPickName(pick));
        // Each name must lead back to its own pick, so a new pick needs its name in both
        // directions. Matching is exact: "Quick" with a capital finds nothing.
        EXPECT_EQ(scenarioPickNamed(scenarioPickName(pick)), pick);
    }
    EXPECT_EQ(labels, QStringList({"Quick check", "One app", "Call-backs and teams", "Hard calls", "Security",
                                   "Everything"}));
    EXPECT_EQ(names, QStringList({"quick", "app", "journeys", "challenges", "security", "all"}));
    EXPECT_EQ(scenarioPickNamed(QStringLiteral("Quick")), std::nullopt);
    EXPECT_EQ(scenarioPickNamed(QString()), std::nullopt);
}

// ---- Lanes ---------------------------------------------------------------------------------------------

struct RunsLaneRow {
    const char* name;
    QStringList apps;
    int parallel;
    QList<QStringList> lanes;
};

class RunsLanes : public ::testing::TestWithParam<RunsLaneRow> {};

// Lanes run at the same time, so two cases of one business must not land in different lanes.
// Businesses are dealt to the lanes in order of first appearance: with a, b, a, c, b and two
// lanes, a goes to the first, b to the second and c to the first again. There are never more lanes
// than businesses, and there is at least one lane, even for an empty run or a count of zero or
// less.
TEST_P(RunsLanes, KeepEveryBusinessInOneLane) {
    Json runList = Json::array();
    QHash<QString, int> count;
    for (const QString& app : GetParam().apps) {
        // Numbers the cases within their business, so the second "a" becomes a2 and the expected
        // lanes show both the business and the order.
        const QString id = app + QString::number(++count[app]);
        runList.push_back(Json{{"id", id.toStdString()}, {"app", app.toStdString()}});
    }
    const std::vector<Json> lanes = ScenarioRuns::shareOut(runList, GetParam().parallel);
    QList<QStringList> got;
    for (const Json& lane : lanes)
        got.append(runsIdsOf(lane));
    EXPECT_EQ(got, GetParam().lanes);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, RunsLanes,
    ::testing::Values(
        RunsLaneRow{
            "fourAskedThreeBusinesses", {"a", "b", "a", "c", "b"}, 4, {{"a1", "a2"}, {"b1", "b2"}, {"c1"}}},
        RunsLaneRow{"twoLanesDealTheBusinessesInTurn",
                    {"a", "b", "a", "c", "b"},
                    2,
                    {{"a1", "a2", "c1"}, {"b1", "b2"}}},
        RunsLaneRow{"fourAskedTwoBusinesses", {"a", "b", "b", "a"}, 4, {{"a1", "a2"}, {"b1", "b2"}}},
        RunsLaneRow{"oneBusinessAlwaysOneLane", {"a", "a", "a"}, 4, {{"a1", "a2", "a3"}}},
        RunsLaneRow{"zeroMeansOne", {"a", "b"}, 0, {{"a1", "b1"}}},
        RunsLaneRow{"negativeMeansOne", {"a", "b"}, -3, {{"a1", "b1"}}},
        RunsLaneRow{"emptyRunHasOneLane", {}, 4, {{}}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- The skip rule -------------------------------------------------------------------------------------

void runsWriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    // A fatal assertion returns from this helper only, and it needs a function that returns void.
    // The calling test goes on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// A line counts when it holds the exact text "pass":true, without a space, and also parses as a
// JSON object. The cut line and the one in square brackets hold that text but do not parse. The
// last line of the first file, b, counts without a line break after it.
TEST(RunsSkip, OnlyCompactPassesOfUntaggedRunsCount) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    runsWriteFile(dir.filePath("app-2026-12-01T10-00-00.jsonl"),
                  "{\"id\":\"a\",\"n\":1,\"pass\":true,\"failures\":[]}\n"
                  "{\"id\":\"spaced\",\"pass\": true}\n"
                  "{\"id\":\"failed\",\"pass\":false,\"failures\":[\"no goodbye\"]}\n"
                  "{\"id\":\"cut\",\"pass\":true,\"failu\n"
                  "[\"pass\":true]\n"
                  "{\"id\":\"b\",\"failures\":[],\"pass\":true,\"seconds\":3}");
    // Passes are gathered over all matching files, so c from a second run joins a and b from the
    // first.
    runsWriteFile(dir.filePath("app-2026-12-02T10-00-00.jsonl"), "{\"id\":\"c\",\"pass\":true}\n");
    runsWriteFile(dir.filePath("bench-nightly-2026-12-02T10-00-00.jsonl"),
                  "{\"id\":\"tagged\",\"pass\":true}\n");
    runsWriteFile(dir.filePath("other.jsonl"), "{\"id\":\"other\",\"pass\":true}\n");
    runsWriteFile(dir.filePath("live.json"), "{\"id\":\"live\",\"pass\":true}\n");
    // The folder's name starts like that of an untagged run, as does the file inside it, which
    // shows that subfolders are not searched.
    ASSERT_TRUE(QDir(dir.path()).mkdir("app-folder"));
    runsWriteFile(dir.filePath("app-folder/app-inside.jsonl"), "{\"id\":\"nested\",\"pass\":true}\n");

    EXPECT_EQ(ScenarioRuns::passedIds(dir.path()), QSet<QString>({"a", "b", "c"}));
}

TEST(RunsSkip, AMissingFolderHasNoPasses) {
    EXPECT_TRUE(ScenarioRuns::passedIds(QStringLiteral("/nonexistent/test-runs")).isEmpty());
}

// ---- Names, lines and texts ----------------------------------------------------------------------------

struct RunsNameRow {
    const char* name;
    std::optional<QString> tag;
    const char* file;
};

class RunsBenchName : public ::testing::TestWithParam<RunsNameRow> {};

TEST_P(RunsBenchName, IsThePrefixAndTheLocalStartSecond) {
    // The start is built in local time, so the expected name holds in whatever time zone the test
    // runs. Its 654 milliseconds show that the second is cut, not rounded: 21.654 stays 21.
    const qint64 start =
        QDateTime(QDate(2026, 12, 15), QTime(9, 13, 21, 654), Qt::LocalTime).toMSecsSinceEpoch();
    EXPECT_EQ(ScenarioRuns::benchFileName(start, GetParam().tag), QString::fromUtf8(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RunsBenchName,
    ::testing::Values(RunsNameRow{"untagged", std::nullopt, "app-2026-12-15T09-13-21.jsonl"},
                      RunsNameRow{"tagged", QStringLiteral("nightly"),
                                  "bench-nightly-2026-12-15T09-13-21.jsonl"},
                      RunsNameRow{"emptyTag", QString(), "bench--2026-12-15T09-13-21.jsonl"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RunsBenchFolder, IsTestRunsBesideTheDatabase) {
    EXPECT_EQ(ScenarioRuns::runsFolder(QStringLiteral("/data/engine/harlune.db")),
              QStringLiteral("/data/engine/test-runs"));
}

// The line starts with six fixed keys, with null for those the case lacks, except for setup, which
// has a standing text. The result's keys follow in their own order, then seconds, then the number
// of lanes when it is above one. Other case keys, such as goal and steps, are left out. The order
// and the compact form matter because the lines are compared as text here and searched as text by
// passedIds().
TEST(RunsResultLine, KeepsTheCaseKeysFirstAndTheResultInItsOrder) {
    const Json scenario{{"goal", "Book"}, {"intent", "book_table"}, {"id", "r-1"}, {"app", "restaurant"},
                        {"n", 4},         {"steps", Json::array()}};
    const Json result{{"pass", false},
                      {"failures", Json::array({"no goodbye"})},
                      {"calls", Json::array()},
                      {"speech_notes", Json::array({"heard as"})}};
    EXPECT_EQ(
        platform::dumpJson(ScenarioRuns::resultLine(scenario, result, 12, 1)),
        R"({"id":"r-1","n":4,"app":"restaurant","intent":"book_table","setup":"your assistant","style":null,)"
        R"("pass":false,"failures":["no goodbye"],"calls":[],"speech_notes":["heard as"],"seconds":12})");
    // A key that the result shares with the case takes the result's value but stays in its early
    // place: app becomes "other" and still comes third. Three lanes add the parallel key, which
    // the single lane above did not.
    EXPECT_EQ(platform::dumpJson(ScenarioRuns::resultLine(Json{{"id", "x"}, {"style", "rushed"}},
                                                          Json{{"pass", true}, {"app", "other"}}, 0, 3)),
              R"({"id":"x","n":null,"app":"other","intent":null,"setup":"your assistant","style":"rushed",)"
              R"("pass":true,"seconds":0,"parallel":3})");
    // A case that is not an object still gets its line.
    EXPECT_EQ(
        platform::dumpJson(ScenarioRuns::resultLine(Json(5), ScenarioRuns::couldNotRun("bad case"), 1, 1)),
        R"({"id":null,"n":null,"app":null,"intent":null,"setup":"your assistant","style":null,)"
        R"("pass":false,"failures":["could not run: bad case"],"seconds":1})");
}

// The arguments are the number of lanes, the position of the case counted from one, the total and
// the case. The lane count is named only when it is above one, and underscores in the intent
// become spaces. A case that is no object leaves both names blank.
TEST(RunsProgress, NamesTheLanesTheCountAndTheIntent) {
    const Json scenario{{"app", "restaurant"}, {"intent", "find_and_cancel_booking"}};
    EXPECT_EQ(ScenarioRuns::progressText(1, 3, 9, scenario),
              QStringLiteral("scenario 3 of 9: restaurant · find and cancel booking"));
    EXPECT_EQ(ScenarioRuns::progressText(2, 1, 4, scenario),
              QStringLiteral("2 calls at once · scenario 1 of 4: restaurant · find and cancel booking"));
    EXPECT_EQ(ScenarioRuns::progressText(1, 1, 1, Json(5)), QStringLiteral("scenario 1 of 1:  · "));
}

TEST(RunsLiveStart, WritesTheCaseStartKeysInOrder) {
    const Json scenario{
        {"id", "r-1"}, {"app", "restaurant"}, {"intent", "book"}, {"style", "rushed"}, {"n", 1}};
    EXPECT_EQ(platform::dumpJson(ScenarioRuns::caseStart(scenario, 2, 5, 1, 0, 2)),
              R"({"id":"r-1","app":"restaurant","intent":"book","setup":"your assistant","style":"rushed",)"
              R"("goal":"","done":2,"total":5,"passed":1,"turns":[],"tools":[],"line":1,"lines":2})");
    EXPECT_EQ(ScenarioRuns::caseStart(Json{{"goal", "Book a table"}}, 0, 1, 0, 1, 2)["goal"], "Book a table");
}

// Numbers are found in text at any depth, in facts as well as in seeded values, and stored without
// spaces and without their first two digits: 07700 900 123 becomes 700900123. The fixed length of
// nine gives one form to compare, however the number was spaced in the case.
TEST(RunsCaseNumbers, TakesTheLastNineDigitsOfUkNumbersAnywhere) {
    const Json cases = Json::array(
        {Json{{"facts", Json::array({"Call me on 07700 900 123", "or 01632960456"})}},
         Json{{"seed", Json::array({Json{{"values", Json{{"phone", "02079 460 111"}}}}})}},
         // Not numbers of that shape: too short, glued to other digits, an international form.
         Json{{"facts", Json::array({"0161 496 0000", "107700900999", "+44 7700 900777", "07700 900 12"})}}});
    EXPECT_EQ(ScenarioRuns::caseNumbersOf(cases), QSet<QString>({"700900123", "632960456", "079460111"}));
}

// A name counts only as a string inside a caller object. A caller that is itself a string, a name
// that is a number, an empty caller and a case that is no object are all passed over without an
// error.
TEST(RunsCallerNames, AreTheNamedCallersLowerCased) {
    const Json cases = Json::array(
        {Json{{"caller", Json{{"name", "Amelia Stone"}}}}, Json{{"caller", Json{{"name", "OLIVER"}}}},
         Json{{"caller", "Nora"}}, Json{{"caller", Json{{"name", 3}}}}, Json{{"caller", Json::object()}}, 4});
    EXPECT_EQ(ScenarioRuns::callerNamesOf(cases), QSet<QString>({"amelia stone", "oliver"}));
}

TEST(RunsShippedCases, AreReadFromTheResourcesAndAMissingFileFails) {
    // Reads the real case files, so a file that is listed but not built into the resources, or
    // that holds broken or empty JSON, fails here and not in the middle of a run.
    for (const QString& file : ScenarioRuns::caseFiles()) {
        const QByteArray text =
            runTask(ScenarioRuns::shippedAsset(QStringLiteral("assets/scenarios/") + file));
        const std::optional<Json> cases = platform::parseJson(text);
        EXPECT_TRUE(cases && cases->is_array() && !cases->empty()) << file.toStdString();
    }
    try {
        runTask(ScenarioRuns::shippedAsset(QStringLiteral("assets/scenarios/nothing.json")));
        // Reached only when no exception came; without it the test would pass even if the error
        // were gone.
        ADD_FAILURE() << "a missing case file was read";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The test cases in assets/scenarios/nothing.json could not be read."));
    }
}

// ---- The model-away rule -------------------------------------------------------------------------------

struct RunsAwayRow {
    const char* text;
    bool away;
};

// Shows the text of a failing row, since GoogleTest would otherwise print the struct's bytes.
void PrintTo(const RunsAwayRow& row, std::ostream* out) {
    *out << row.text;
}

class RunsModelAway : public ::testing::TestWithParam<RunsAwayRow> {};

// The rule searches for known phrases anywhere in the text, so it works on a bare message and on a
// message wrapped in a whole result. It decides whether a case gets a second attempt, so a false
// match would repeat a case that failed for its own reasons.
TEST_P(RunsModelAway, KnowsAnUnreachableModel) {
    EXPECT_EQ(ScenarioRuns::modelAway(QString::fromUtf8(GetParam().text)), GetParam().away)
        << GetParam().text;
}

// "Connection closed" counts after "could not be reached" but not after "stopped sending in the
// middle of the answer", so that phrase alone does not settle it. The text recorded for a case
// whose model stayed away does not count either.
INSTANTIATE_TEST_SUITE_P(
    Texts, RunsModelAway,
    ::testing::Values(
        RunsAwayRow{"could not run: The server at 127.0.0.1 could not be reached: Connection refused", true},
        RunsAwayRow{"could not run: The server at 127.0.0.1 could not be reached: Connection closed", true},
        RunsAwayRow{"Connection closed before full header was received", true},
        RunsAwayRow{"SocketException: Connection refused (OS Error), address = 127.0.0.1, port = 11434",
                    true},
        RunsAwayRow{"The server at 127.0.0.1:8940 did not answer", true},
        // Case-sensitive, and a stream cut off after its answer began is no absent model.
        RunsAwayRow{"connection refused", false},
        RunsAwayRow{"The server at 127.0.0.1 stopped sending in the middle of the answer: Connection closed",
                    false},
        RunsAwayRow{"could not run: the AI model is not running", false},
        RunsAwayRow{"website bookings: 500 Internal Server Error", false},
        RunsAwayRow{
            R"({"pass":false,"failures":["did not say goodbye and hang up when the caller finished"]})",
            false}));

// The texts the rule must know are this HTTP client's own: a refused connection and one dropped before any
// answer.
TEST(RunsModelAwayClient, KnowsTheClientsRefusedAndDroppedConnections) {
    platform::http::HttpClient client;
    // Returns the message of the client's error, or an empty string when the request went through.
    // The callers assert that it is not empty first, so a request that succeeds by accident is not
    // mistaken for an unknown text.
    const auto failureOf = [&client](const QUrl& url) {
        platform::http::ClientRequest request;
        request.url = url;
        request.timeout = std::chrono::seconds(5);
        try {
            runTask(client.send(request));
        } catch (const platform::UserError& error) {
            return error.message();
        }
        return QString();
    };

    // A port that nothing listens on, so the connection is refused before any request is sent.
    const quint16 closed = platform::testing::freePort();
    const QString refused = failureOf(QUrl(QStringLiteral("http://127.0.0.1:%1/v1/models").arg(closed)));
    ASSERT_FALSE(refused.isEmpty());
    // The message is wrapped and dumped first, because the rule has to find its phrases within the
    // JSON text of a result.
    EXPECT_TRUE(ScenarioRuns::modelAway(platform::dumpJsonQ(ScenarioRuns::couldNotRun(refused)))) << refused;

    HttpPeer peer;
    // Several hang-ups are queued so that a client that repeats a dropped request still gets no
    // answer.
    for (int i = 0; i < 4; ++i)
        peer.then(HttpPeer::hangUp());
    const QString dropped = failureOf(QUrl(peer.url() + QStringLiteral("/v1/models")));
    ASSERT_FALSE(dropped.isEmpty());
    EXPECT_TRUE(ScenarioRuns::modelAway(platform::dumpJsonQ(ScenarioRuns::couldNotRun(dropped)))) << dropped;
}

// ---- Runs over a real engine ---------------------------------------------------------------------------

// A case for a business no template makes: it ends at once as "could not run".
Json runsGhostCase(const char* id, const char* app, const char* intent = "book_table") {
    return Json{{"id", id},
                {"n", 1},
                {"app", app},
                {"intent", intent},
                {"goal", "Book a table"},
                {"facts", Json::array({"Friday"})}};
}

// Gives the message of the user error that ended the task, or an empty string when it ended
// normally. Any other exception goes through to the test. The test clock is not moved here, so the
// task must not depend on a wait between model checks; those go through drive().
QString runsRefusal(QCoro::Task<void> task) {
    try {
        runTask(std::move(task), std::chrono::seconds(30));
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return QString();
}

// Shared by drive() and its coroutine through a shared pointer, so it stays valid when drive()
// gives up on a hanging task and leaves first.
struct RunsOutcome {
    bool done = false;
    bool value = false;
    std::exception_ptr error;
};

QCoro::Task<void> runsDrive(QCoro::Task<bool> task, std::shared_ptr<RunsOutcome> outcome) {
    try {
        outcome->value = co_await std::move(task);
    } catch (...) {
        // No one awaits this coroutine for its result, so the exception is kept here and thrown
        // again by drive().
        outcome->error = std::current_exception();
    }
    // Set last and on both paths: once the loop in drive() sees it, the value or the error is
    // already in place.
    outcome->done = true;
}

// Lets drive() take a task without a result. The true says only that the task ended without an
// exception, not that any case passed.
QCoro::Task<bool> runsToEnd(QCoro::Task<void> task) {
    co_await std::move(task);
    co_return true;
}

class RunsBench : public harlune::testing::BenchTest {
protected:
    // The runs object was built with the fixture's engine and app servers, so it has to go before
    // the base class takes those down.
    void TearDown() override {
        runs.reset();
        harlune::testing::BenchTest::TearDown();
    }

    // The callbacks read the fixture's members at the moment they are called, so a test can change
    // the files, the environment or the lab between two runs of the same object.
    ScenarioRunsOptions runsOptions(int checks = 120) {
        ScenarioRunsOptions options;
        // The path is taken by value because this is a coroutine: a copy lives in its frame, while
        // a reference could dangle once it suspends. Files a test did not set read as an empty
        // list, so a test names only the ones it needs.
        options.readAsset = [this](QString path) -> QCoro::Task<QByteArray> {
            const QString file = path.section(u'/', -1);
            if (path != QStringLiteral("assets/scenarios/") + file || !files.contains(file))
                co_return QByteArray("[]");
            co_return files.value(file);
        };
        options.environment = [this](QString name) -> std::optional<QString> {
            if (!env.contains(name))
                return std::nullopt;
            return env.value(name);
        };
        options.startSpeechLab = [this]() -> QCoro::Task<std::optional<QString>> { co_return lab; };
        // Clock and timers belong together: a wait falls due by this clock, and fires when drive()
        // asks the timers to check it.
        options.clock = &clock;
        options.timers = &waits;
        options.modelChecks = checks;
        return options;
    }

    // The fixture owns the object; a second call destroys the first one, and references to it
    // become invalid.
    ScenarioRuns& makeRuns(int checks = 120) {
        runs = std::make_unique<ScenarioRuns>(engine(), apps(), runsOptions(checks));
        return *runs;
    }

    void setCases(const QString& file, const Json& cases) {
        files[file] = QByteArray::fromStdString(cases.dump());
    }

    QString runsDir() const { return ScenarioRuns::runsFolder(db().path()); }
    // Lists files only, in name order. A folder in the same place does not show up.
    QStringList runFiles() const { return QDir(runsDir()).entryList(QDir::Files, QDir::Name); }

    std::vector<Json> benchLines(const QString& path) const {
        std::vector<Json> lines;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        // The line break at the end of the file leaves an empty last piece, which is skipped. A
        // broken line does not throw; it stays in the list as a discarded value, so the counts in
        // the tests still notice it.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.push_back(Json::parse(line.toStdString(), nullptr, false));
        return lines;
    }

    QStringList auditLines() const {
        QStringList lines;
        for (const DbRow& row : db().select(QStringLiteral("SELECT what FROM audit ORDER BY id")))
            lines.append(row.text(QStringLiteral("what")));
        return lines;
    }

    // Each model check asks for the list of models once, so this counts the checks. Requests count
    // even while the model refuses them, which lets the tests measure a wait that never succeeds.
    std::size_t modelListings() const {
        std::size_t count = 0;
        for (const auto& request : model.seen())
            if (request.method == "GET" && request.target.endsWith("/models"))
                ++count;
        return count;
    }

    // Runs the task to its end. Whenever a wait between model checks is armed, `armed` decides: true moves
    // the test clock on past it.
    bool drive(
        QCoro::Task<bool> task, const std::function<bool()>& armed = [] { return true; }) {
        // Starts the task at once; it runs until its first real suspension and then goes on inside
        // the event loop below.
        auto outcome = std::make_shared<RunsOutcome>();
        auto driver = runsDrive(std::move(task), outcome);
        // Wakes the loop below now and then, so that a run that hangs is reported instead of blocking.
        QTimer watchdog;
        watchdog.start(500);
        QElapsedTimer real;
        real.start();
        // Counted afresh for each call, so a test can decide by the number of moves within this
        // task alone.
        moves = 0;
        while (!outcome->done) {
            // The callback comes before the move, so it sees the number of moves already made: 0
            // at the first wait. When it returns false the clock stays put, and it is asked again
            // on the next pass while the wait is still armed.
            if (waits.activeCount() > 0 && armed()) {
                // Five seconds is the distance between two model checks, so one move makes exactly
                // one wait fall due.
                clock.advance(std::chrono::seconds(5));
                waits.fireDue();
                ++moves;
            }
            // Blocks until something happens, which also lets the network and the coroutines go
            // on. The timer above makes sure that something does.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (real.elapsed() > 60'000)
                throw platform::testing::TaskTimedOut();
        }
        // Thrown in the test's own call, so an error inside the task looks as if the task had been
        // called directly.
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        return outcome->value;
    }

    platform::ClockTimers waits{clock};
    QHash<QString, QByteArray> files;
    QHash<QString, QString> env;
    std::optional<QString> lab;
    std::unique_ptr<ScenarioRuns> runs;
    int moves = 0;
};

// The idle engine has its AI ready, which leaves the call service as the only reason to refuse.
// The second engine has its service running and loses its AI settings, so each refusal has a
// single cause.
TEST_F(RunsBench, RefusesToStartWithoutTheAiOrTheCallService) {
    setCases("scenarios.json", Json::array({runsGhostCase("a-1", "ghost-a")}));
    // An engine whose AI is set up but whose local API was never started.
    AppEngine idle(harlune::testing::quietEngineOptions());
    idle.ai().load(db());
    ASSERT_TRUE(idle.ai().aiReady());
    ScenarioRuns idleRuns(idle, apps(), runsOptions());
    EXPECT_EQ(runsRefusal(idleRuns.runScenarios(ScenarioPick::all, std::nullopt, 1)),
              QStringLiteral("The call service isn't running."));

    ScenarioRuns& r = makeRuns();
    runTask(engine().ai().forgetOpenAiServer());
    EXPECT_EQ(runsRefusal(r.runScenarios(ScenarioPick::all, std::nullopt, 1)),
              QStringLiteral("Set up the AI first (Settings)."));
    // Nothing was written or set.
    EXPECT_FALSE(QFileInfo::exists(runsDir()));
    EXPECT_EQ(engine().scenarioStatus(), QString());
    EXPECT_EQ(engine().scenarioRun(), nullptr);
    EXPECT_FALSE(r.running());
    EXPECT_FALSE(auditLines().join('\n').contains("test scenarios"));
}

TEST_F(RunsBench, PassedCasesAreSkippedUnlessEveryCaseIsAsked) {
    setCases("scenarios.json",
             Json::array({runsGhostCase("r-1", "ghost-a"), runsGhostCase("r-2", "ghost-b")}));
    // The folder is made by hand because no run has taken place yet. The two passes in it cover
    // both cases of the pick.
    ASSERT_TRUE(QDir().mkpath(runsDir()));
    runsWriteFile(runsDir() + "/app-2026-11-30T10-00-00.jsonl",
                  "{\"id\":\"r-1\",\"pass\":true}\n{\"id\":\"r-2\",\"pass\":true}\n");
    ScenarioRuns& r = makeRuns();

    // "true" is not "1": the passed cases stay out, and the run is empty.
    env["HARLUNE_RUN_ALL"] = "true";
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::quick, std::nullopt, 4))));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 0 passed"));
    // An empty run leaves no bench file behind and, as the count below shows, does not ask for the
    // model either. The start and the end are still written to the audit.
    EXPECT_EQ(runFiles(), QStringList({"app-2026-11-30T10-00-00.jsonl"}));
    EXPECT_TRUE(auditLines().contains("Started 0 test scenarios (text only: no voice)"))
        << auditLines().join('\n');
    EXPECT_TRUE(auditLines().contains("Test scenarios finished: 0 of 0 passed"));
    EXPECT_EQ(modelListings(), 0u);

    // A business without cases gives an empty run too; the speech lab's answer shows in the start line.
    lab = QStringLiteral("http://127.0.0.1:1");
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::app, QStringLiteral("florist"), 1))));
    EXPECT_TRUE(auditLines().contains("Started 0 test scenarios (spoken and heard)"));
    lab.reset();

    // "1" runs them all again, into a tagged bench file.
    env["HARLUNE_RUN_ALL"] = "1";
    env["HARLUNE_RUN_TAG"] = "ci";
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::quick, std::nullopt, 1))));
    ASSERT_TRUE(r.benchFile());
    // The name can be worked out after the run because the test clock stands still unless drive()
    // moves it.
    EXPECT_EQ(QFileInfo(*r.benchFile()).fileName(),
              ScenarioRuns::benchFileName(clock.nowMs(), QStringLiteral("ci")));
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], "r-1");
    EXPECT_EQ(lines[1]["id"], "r-2");
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 2 passed"));
}

// Four cases give three picked ones in two lanes: a-1 and a-2 share the lane of ghost-a, and b-1
// has its own. Four lanes were asked for, but two businesses allow only two, and that number is
// what the status, the audit, the live files and the result lines must show.
TEST_F(RunsBench, LanesShareTheBusinessesAndWriteOneLinePerCase) {
    Json seen = runsGhostCase("a-dup", "ghost-a");
    seen["caller"] = Json{{"name", "Amelia Stone"}};
    seen["facts"] = Json::array({"My number is 07700 900 123"});
    // The quick pick leaves the repeated business and intent out; its number and caller still count.
    setCases("scenarios.json", Json::array({runsGhostCase("a-1", "ghost-a"), runsGhostCase("b-1", "ghost-b"),
                                            seen, runsGhostCase("a-2", "ghost-a", "order")}));
    env["HARLUNE_CALLER_MODEL"] = "caller-x";
    ScenarioRuns& r = makeRuns();

    QStringList statuses;
    int runnersSeen = 0;
    Json liveOfFirstLane;
    // The engine calls this on every change, so repeated statuses are dropped first. The runners
    // have to be inspected here, during the run, because the engine's list of them is empty again
    // afterwards.
    const auto listener = engine().addListener([&] {
        if (!statuses.isEmpty() && statuses.last() == engine().scenarioStatus())
            return;
        statuses.append(engine().scenarioStatus());
        if (!engine().scenarioRunners().isEmpty())
            runnersSeen = int(engine().scenarioRunners().size());
        for (ScenarioRunner* runner : engine().scenarioRunners()) {
            EXPECT_EQ(runner->callerModel, QStringLiteral("caller-x"));
            EXPECT_TRUE(runner->caseNumbers.contains("700900123"));
            EXPECT_TRUE(runner->callerNames.contains("amelia stone"));
            EXPECT_EQ(runner->speechLab, std::nullopt);
        }
        // The status names the third case just before the first lane's live file is rewritten for
        // it. At this moment the file still holds a-1, and this is the chance to read it, since
        // the live files are removed at the end.
        if (engine().scenarioStatus().contains("scenario 3 of 3")) {
            QFile file(runsDir() + "/live-1.json");
            if (file.open(QIODevice::ReadOnly))
                liveOfFirstLane = Json::parse(file.readAll().toStdString(), nullptr, false);
        }
    });
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::quick, std::nullopt, 4))));
    // The listener refers to local variables of this test, so it must not outlive them.
    engine().removeListener(listener);

    EXPECT_EQ(runnersSeen, 2);
    EXPECT_TRUE(statuses.contains("2 calls at once · scenario 1 of 3: ghost-a · book table"))
        << statuses.join('\n');
    EXPECT_TRUE(statuses.contains("2 calls at once · scenario 2 of 3: ghost-b · book table"));
    EXPECT_TRUE(statuses.contains("2 calls at once · scenario 3 of 3: ghost-a · order"));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 3 passed"));
    EXPECT_TRUE(
        auditLines().contains("Started 3 test scenarios (text only: no voice), 2 calls at the same time"))
        << auditLines().join('\n');
    EXPECT_TRUE(auditLines().contains("Test scenarios finished: 0 of 3 passed"));

    // The first lane's live file showed its first case while the lane went on.
    EXPECT_EQ(liveOfFirstLane.value("id", ""), "a-1");
    EXPECT_EQ(liveOfFirstLane.value("line", 0), 1);
    EXPECT_EQ(liveOfFirstLane.value("lines", 0), 2);
    EXPECT_EQ(liveOfFirstLane.value("total", 0), 3);
    // The live files are gone; the bench file stays.
    ASSERT_TRUE(r.benchFile());
    EXPECT_EQ(runFiles(), QStringList({QFileInfo(*r.benchFile()).fileName()}));
    EXPECT_TRUE(QFileInfo(*r.benchFile()).fileName().startsWith("app-"));

    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 3u);
    // The lanes finish their cases independently, so the order of the lines is open and the ids
    // are compared as a set.
    QSet<QString> ids;
    for (const Json& line : lines) {
        ids.insert(QString::fromStdString(line.value("id", "")));
        EXPECT_EQ(line.value("parallel", 0), 2);
        EXPECT_EQ(line.value("setup", ""), "your assistant");
        EXPECT_EQ(line["pass"], false);
        ASSERT_TRUE(line["failures"].is_array() && !line["failures"].empty());
        EXPECT_TRUE(
            QString::fromStdString(line["failures"][0].get<std::string>()).startsWith("could not run: "))
            << line.dump();
    }
    EXPECT_EQ(ids, QSet<QString>({"a-1", "b-1", "a-2"}));
    EXPECT_EQ(engine().scenarioRun(), nullptr);
    EXPECT_TRUE(engine().scenarioRunners().isEmpty());
    EXPECT_EQ(engine().testAppId(), std::nullopt);
    EXPECT_FALSE(r.running());
}

// Three cases wait for a model that refuses. The stop comes during the first wait, so the first
// case is recorded as failed and the other two never start. The final count is of the cases that
// ran, hence 0 of 1 and not 0 of 3.
TEST_F(RunsBench, AStopWhileWaitingForTheModelEndsTheRunAfterThatCase) {
    setCases("scenarios.json",
             Json::array({runsGhostCase("a-1", "ghost-a"), runsGhostCase("a-2", "ghost-a", "order"),
                          runsGhostCase("a-3", "ghost-a", "find")}));
    ScenarioRuns& r = makeRuns();
    model.setRefusing(true);
    QStringList statuses;
    const auto listener = engine().addListener([&] { statuses.append(engine().scenarioStatus()); });
    const qint64 before = clock.nowMs();
    // The lane waits for the model; the stop comes during the wait, and the clock never moves.
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1)), [&] {
        r.stopScenarios();
        return false;
    }));
    engine().removeListener(listener);

    // Since the clock stood still, the wait did not run out: the stop itself ended it, and no
    // second check followed.
    EXPECT_EQ(clock.nowMs(), before);
    EXPECT_EQ(modelListings(), 1u);
    EXPECT_TRUE(statuses.contains("Waiting for the AI model to come back…")) << statuses.join('\n');
    EXPECT_TRUE(statuses.contains("Stopping after this call…"));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 1 passed"));
    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["id"], "a-1");
    EXPECT_EQ(lines[0]["failures"], Json::array({"could not run: the AI model is not running"}));
    // One lane, so the line carries no parallel key.
    EXPECT_FALSE(lines[0].contains("parallel"));
    // Stopping when no run is going changes nothing.
    r.stopScenarios();
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 1 passed"));
}

TEST_F(RunsBench, AModelThatStaysAwayFailsTheCaseAndTheLaneGoesOn) {
    setCases("scenarios.json",
             Json::array({runsGhostCase("a-1", "ghost-a"), runsGhostCase("a-2", "ghost-a", "order")}));
    ScenarioRuns& r = makeRuns();
    model.setRefusing(true);
    // Away for the whole first wait (120 checks over ten minutes on the test clock), back at the second
    // case's second check.
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1)), [&] {
        // The first wait has 120 checks with 119 moves between them. At 119 moves the second case
        // has made its first check and is waiting, so the model returns just before its second
        // one: 120 moves and 122 checks in all.
        if (moves == 119)
            model.setRefusing(false);
        return true;
    }));
    EXPECT_EQ(moves, 120);
    EXPECT_EQ(modelListings(), 122u);
    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["failures"], Json::array({"could not run: the AI model is not running"}));
    // The 119 moves of five seconds, with no wait after the last check.
    EXPECT_EQ(lines[0]["seconds"], 595);
    // The second case fails as well, but for its unknown business, which shows that the lane got
    // past the model check.
    EXPECT_NE(lines[1]["failures"], Json::array({"could not run: the AI model is not running"}));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 2 passed"));
}

TEST_F(RunsBench, WaitsForTheModelOnTheTestClock) {
    ScenarioRuns& r = makeRuns();
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();

    // Down for good: 120 checks 5 s apart, the status set after the first.
    model.setRefusing(true);
    QString statusAtFirstWait;
    EXPECT_FALSE(drive(r.modelBack(*runner), [&] {
        if (statusAtFirstWait.isEmpty())
            statusAtFirstWait = engine().scenarioStatus();
        return true;
    }));
    EXPECT_EQ(statusAtFirstWait, QStringLiteral("Waiting for the AI model to come back…"));
    EXPECT_EQ(modelListings(), 120u);
    EXPECT_EQ(moves, 119);

    // Back on the fourth check.
    const std::size_t listed = modelListings();
    // The first check comes at once. The waits after it see 0, 1 and 2 moves, and the model
    // returns during the third, so the fourth check finds it after three moves.
    EXPECT_TRUE(drive(r.modelBack(*runner), [&] {
        if (moves == 2)
            model.setRefusing(false);
        return true;
    }));
    EXPECT_EQ(modelListings() - listed, 4u);
    EXPECT_EQ(moves, 3);

    // A stopped runner does not wait at all; one stopped during a wait gives up at its next check.
    model.setRefusing(true);
    runner->stopped = true;
    const std::size_t stoppedAt = modelListings();
    EXPECT_FALSE(drive(r.modelBack(*runner)));
    EXPECT_EQ(modelListings(), stoppedAt);
    runner->stopped = false;
    // The first check fails and the wait at 0 moves passes as usual. The stop is set during the
    // second wait, after the second check, and the runner sees it on waking, before a third check:
    // two listings in all.
    EXPECT_FALSE(drive(r.modelBack(*runner), [&] {
        runner->stopped = moves == 1;
        return true;
    }));
    EXPECT_EQ(modelListings() - stoppedAt, 2u);
}

// Refusing and dropping the connection both count as down. Each is switched off again before the
// next step, so each answer has one cause.
TEST_F(RunsBench, ChecksTheModelByTheAiSource) {
    ScenarioRuns& r = makeRuns();
    EXPECT_TRUE(runTask(r.modelUp()));
    model.setRefusing(true);
    EXPECT_FALSE(runTask(r.modelUp()));
    model.setRefusing(false);
    model.setDropping(true);
    EXPECT_FALSE(runTask(r.modelUp()));
    model.setDropping(false);
    // The cloud counts as up; Ollama, which does not answer here, as down.
    runTask(engine().ai().setLlmSource(AiSources::kCloud));
    EXPECT_TRUE(runTask(r.modelUp()));
    runTask(engine().ai().setLlmSource(AiSources::kLocal));
    EXPECT_FALSE(runTask(r.modelUp()));
}

TEST_F(RunsBench, ABenchFileThatCannotBeWrittenEndsTheRunWithItsError) {
    setCases("scenarios.json",
             Json::array({runsGhostCase("a-1", "ghost-a"), runsGhostCase("b-1", "ghost-b")}));
    ScenarioRuns& r = makeRuns();
    // A folder where the bench file should go.
    ASSERT_TRUE(QDir().mkpath(runsDir() + u'/' + ScenarioRuns::benchFileName(clock.nowMs(), std::nullopt)));
    const QString failure = runsRefusal(r.runScenarios(ScenarioPick::all, std::nullopt, 2));
    EXPECT_TRUE(failure.contains("bench file")) << failure;
    // Both lanes still ended, and the run went through its end.
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 2 passed"));
    EXPECT_EQ(engine().scenarioRun(), nullptr);
    // The blocking folder is not listed, so an empty result means that the live files were cleared
    // away in spite of the error.
    EXPECT_TRUE(runFiles().isEmpty()) << runFiles().join(',');
    EXPECT_FALSE(r.running());
}

TEST_F(RunsBench, BadCasesEndAsCouldNotRunAndTheLaneGoesOn) {
    model.reply([](const Json&) {
        return harlune::testing::ModelAnswer::says({"Sorry, ", "could you say that again?"});
    });
    // Each bad case breaks at another point: one is no object, one lacks its number, and this one
    // has a call from the letter Z. All three must become result lines, and none may end the lane.
    Json letter = Json{{"id", "letter"}, {"n", 3}, {"app", "restaurant"}, {"intent", "book"}};
    letter["steps"] = Json::array({Json{{"do", "call"}, {"from", "Z"}, {"facts", Json::array()}}});
    Json huge = Json{{"id", "huge"}, {"n", 4}, {"app", "restaurant"}, {"intent", "book"}};
    Json script = Json::array();
    for (int i = 0; i < 2000; ++i)
        script.push_back(std::string(2000, 'a'));
    huge["steps"] = Json::array({Json{{"do", "call"},
                                      {"max_turns", 2},
                                      {"facts", Json::array({"Your name is Ada."})},
                                      {"script", script}}});
    // A call that only hears the greeting: nothing to grade, so it passes.
    const Json quiet = Json{{"id", "quiet"},    {"n", 5},         {"app", "restaurant"},
                            {"intent", "book"}, {"max_turns", 0}, {"facts", Json::array()}};
    setCases("scenarios.json",
             Json::array(
                 {5, Json{{"id", "no-n"}, {"app", "restaurant"}, {"intent", "book"}}, letter, huge, quiet}));
    ScenarioRuns& r = makeRuns();
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1))));

    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 5u);
    // Exactly one failure each: the case stops at its first error and is not graded on top of it.
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(lines[i]["failures"].is_array() && lines[i]["failures"].size() == 1) << lines[i].dump();
        EXPECT_TRUE(
            QString::fromStdString(lines[i]["failures"][0].get<std::string>()).startsWith("could not run: "))
            << lines[i].dump();
    }
    // A case without an id is still recorded, with null in its place.
    EXPECT_EQ(lines[0]["id"], nullptr);
    EXPECT_EQ(lines[1]["id"], "no-n");
    EXPECT_EQ(lines[2]["id"], "letter");
    // A huge script is only read as far as the call's turns go.
    EXPECT_EQ(lines[3]["id"], "huge");
    EXPECT_EQ(lines[3]["pass"], true) << lines[3].dump().substr(0, 600);
    // The greeting, then two turns of a caller line and an answer: 1 + 2 × 2 = 5. The other 1998
    // script lines are left unread.
    EXPECT_EQ(lines[3]["calls"][0]["turns"].size(), 5u);
    EXPECT_EQ(lines[4]["id"], "quiet");
    EXPECT_EQ(lines[4]["pass"], true) << lines[4].dump();
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 2 of 5 passed"));

    // The cases that passed are left out of the next run.
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1))));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 3 passed"));
}

TEST_F(RunsBench, ACaseWhoseModelDroppedTheConnectionRunsOnceMore) {
    using harlune::testing::ModelAnswer;
    using harlune::testing::ModelPeer;
    // The caller's lines come from the model (no script): until the run checks the model a second time, every
    // such request loses its connection.
    int callerAsks = 0;
    model.reply([&](const Json& body) {
        // The assistant's answers are asked for as a stream and the caller's lines are not, which
        // tells the two kinds of request apart.
        if (ModelPeer::streamed(body))
            return ModelAnswer::says({"Lovely, see you then. ", "Goodbye! [hangup]"});
        ++callerAsks;
        // The first listing is the check before the case. The second comes after the lost
        // connection, so requests fail throughout the first attempt and succeed throughout the
        // second.
        if (modelListings() < 2)
            return ModelAnswer::dropped();
        return ModelAnswer::says({"That's all, thanks. Bye! [END]"});
    });
    const Json once = Json{{"id", "retry-1"},
                           {"n", 6},
                           {"app", "restaurant"},
                           {"intent", "book"},
                           {"goal", "Book"},
                           {"max_turns", 1},
                           {"facts", Json::array({"Your name is Ada."})}};
    setCases("scenarios.json", Json::array({once}));
    ScenarioRuns& r = makeRuns();
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1))));

    EXPECT_TRUE(auditLines().contains("Test retry-1: the AI model went away mid-call, running it again"))
        << auditLines().join('\n');
    EXPECT_EQ(modelListings(), 2u);
    // At least one request for each attempt. The exact number is left open, as a client may repeat
    // a dropped request by itself.
    EXPECT_GE(callerAsks, 2);
    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 1u);
    // The second attempt is the one recorded: it reached the call.
    EXPECT_FALSE(lines[0].dump().find("could not run") != std::string::npos) << lines[0].dump();
    ASSERT_TRUE(lines[0]["calls"].is_array() && lines[0]["calls"].size() == 1) << lines[0].dump();
    // How the repeated call is graded is left open; the status only has to agree with the recorded
    // line.
    EXPECT_EQ(engine().scenarioStatus(),
              QString::fromStdString(lines[0]["pass"] == true ? "Last run: 1 of 1 passed"
                                                              : "Last run: 0 of 1 passed"));
}

TEST_F(RunsBench, AStopDuringACallEndsItAtTheNextCallerTurn) {
    using harlune::testing::ModelAnswer;
    ScenarioRuns& r = makeRuns();
    // The stop arrives while the AI answers the caller's first line.
    model.reply([&](const Json&) {
        r.stopScenarios();
        return ModelAnswer::says({"A table for two, ", "which day would suit you?"});
    });
    Json talk = Json{{"id", "stop-1"}, {"n", 7}, {"app", "restaurant"}, {"intent", "book"}};
    talk["steps"] =
        Json::array({Json{{"do", "call"},
                          {"max_turns", 5},
                          {"facts", Json::array({"Your name is Ada."})},
                          {"script", Json::array({"A table for two, please.", "Friday.", "Ada."})}}});
    // A second case that differs only in its id. It must not appear in the bench file, since the
    // run ends after the call that was stopped.
    Json next = talk;
    next["id"] = "stop-2";
    setCases("scenarios.json", Json::array({talk, next}));
    EXPECT_TRUE(drive(runsToEnd(r.runScenarios(ScenarioPick::all, std::nullopt, 1))));

    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = benchLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["id"], "stop-1");
    ASSERT_TRUE(lines[0]["calls"].is_array() && lines[0]["calls"].size() == 1) << lines[0].dump();
    // The greeting is compared with itself, which leaves its wording free, while the two later
    // turns and the total of three are fixed. The script had two more lines and the call allowed
    // five turns, so only the stop can have ended it here.
    EXPECT_EQ(lines[0]["calls"][0]["turns"],
              Json::array({lines[0]["calls"][0]["turns"][0], "CALLER: A table for two, please.",
                           "AI: A table for two, which day would suit you?"}));
    EXPECT_TRUE(engine().scenarioStatus().endsWith(" of 1 passed"))
        << engine().scenarioStatus().toStdString();
    // The app servers' hook led into this run's listeners: it goes with the run.
    EXPECT_FALSE(apps().testHook);
}

} // namespace
} // namespace harlune
