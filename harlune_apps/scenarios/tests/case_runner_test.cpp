/*
 * Plays whole cases through ScenarioRunner::runCase and compares the returned JSON, the rows in
 * the app's tables and the runner's own fields with what the case should have left behind. The
 * tests share a bench with one incoming agent; run() blocks until the case has ended, and a
 * scripted model stands in for the engine's AI and, in a case without steps, for the caller too.
 * The runner keeps what a case made (row ids, team ids, paused apps, the saved access) after run()
 * returns, so tests read those fields afterwards and cleanUp() is a step of its own. Dates and
 * waits are taken from the bench's clock, which tests move by hand.
 */
#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/testing/bench_fixture.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// Case runs against the real engine, real app servers and real SQLite; the engine's model is scripted and
// the caller speaks "script" lines (or, for a case without steps, the same scripted model).
class CaseRunnerTest : public BenchTest {
protected:
    // The bench has to be up before makeRunner() is asked for a runner on it; TearDown goes the
    // other way round.
    void SetUp() override {
        BenchTest::SetUp();
        runner = makeRunner();
    }
    void TearDown() override {
        // gtest calls TearDown even when SetUp failed part way, so there may be no runner to
        // close.
        if (runner)
            runner->close();
        // As a member the runner would otherwise be destroyed only with the fixture, after the
        // base TearDown had already taken the bench away.
        runner.reset();
        BenchTest::TearDown();
    }

    // An incoming agent whose "access" the case's own team widens and the clean-up puts back.
    void fill(Db& data) override {
        // The clean-up test finds this agent by its name. Its access starts with an empty passTo
        // list, so an agent id that turns up there later was put in by a case.
        data.insert(QStringLiteral("agents"),
                    DbRow{{QStringLiteral("name"), QStringLiteral("Front Desk")},
                          {QStringLiteral("role"), QStringLiteral("Reception")},
                          {QStringLiteral("greeting"), QStringLiteral("Hello, front desk.")},
                          {QStringLiteral("instructions"), QStringLiteral("Answer calls.")},
                          {QStringLiteral("handles"), QStringLiteral("incoming")},
                          {QStringLiteral("enabled"), 1},
                          {QStringLiteral("access"), QStringLiteral("{\"passTo\":[]}")}});
    }

    // An error thrown inside the case comes out of runTask here, which the table of broken cases
    // relies on. The 90 s are the limit handed to runTask for the whole case.
    Json run(Json scenario) { return runTask(runner->runCase(std::move(scenario)), 90s); }

    // Person i (A = 0) of case n.
    static QString person(qint64 n, int i) {
        // Each case owns four consecutive numbers, so i must stay within 0 to 3: case 12 covers 48
        // to 51 and case 13 covers 52 to 55, all shifted by the same 7 * salt. The sum has to
        // agree with the runner's own numbering, because tests compare these phones with the ones
        // it filled in for "$A" and "$B".
        return ScenarioRunner::testPhone(4 * n + 7 * ScenarioRunner::salt() + i);
    }

    // Gives 0 until the runner has built the business, so call it only after useApp() or a run.
    qint64 appId() const { return runner->appIds.value(QStringLiteral("restaurant")); }

    // A reservation written straight into the app, as an earlier run's call would have left it.
    qint64 addReservation(const std::string& name, const QString& phone, const std::string& date,
                          const std::string& time, const std::string& status) {
        // The business must exist already; the tests that use this helper call useApp() first.
        AppData data = runner->appData(QStringLiteral("restaurant"));
        const Json values{{"name", name}, {"phone", phone.toStdString()},
                          {"date", date}, {"time", time},
                          {"guests", 2},  {"status", status}};
        // "via" is "call", so these rows can be told from the ones the runner writes as "seed".
        // Dedupe is off because a test wants a row of its own from each call, however much it
        // resembles an earlier one.
        AddOptions options;
        options.manager = true;
        options.via = QStringLiteral("call");
        options.dedupe = false;
        return runTask(data.add(QStringLiteral("reservations"), values, options));
    }

    // Finds the row by id in the list the site gives. For an unknown id the result is a null
    // value, and asking that for a field throws, so a lost row stops the test instead of comparing
    // as an empty status.
    Json reservation(qint64 id) {
        const Json rows = siteRows(appId(), QStringLiteral("reservations"));
        // The qint64 default also decides the type that is read; a plain 0 would narrow the id to
        // int.
        for (const Json& row : rows)
            if (row.value("id", qint64(0)) == id)
                return row;
        return Json();
    }

    // Keeps the order in which the site lists the rows; the twin test compares dates in that
    // order.
    std::vector<Json> reservationsNamed(const std::string& name) {
        std::vector<Json> found;
        for (const Json& row : siteRows(appId(), QStringLiteral("reservations")))
            if (row.value("name", "") == name)
                found.push_back(row);
        return found;
    }

    // Reads the time stamp straight from the table, since a record that was rewritten with the
    // same values looks unchanged in every other field. The result is -1 when there is no such
    // row.
    qint64 updatedAt(qint64 id) {
        const QList<DbRow> rows =
            db().select(QStringLiteral("SELECT updated_at FROM app_rows WHERE id = ?"), {id});
        return rows.isEmpty() ? -1 : rows.first().integer(QStringLiteral("updated_at"));
    }

    // The local calendar day `days` after the test clock's today.
    std::string day(int days) const {
        // The days are added to a calendar date and not to the milliseconds, so a 23 or 25 hour
        // day on the way cannot shift the result. The ISO text has the same form as the dates
        // stored in the rows.
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs())
            .date()
            .addDays(days)
            .toString(Qt::ISODate)
            .toStdString();
    }

    // The tables every call snapshots: the lists a visitor may add to.
    std::set<std::string> visitorLists() const {
        // Takes the tables that allow adding and are not single. The result is the exact set of
        // keys a failed call's "saved" must have.
        std::set<std::string> ids;
        for (const TableSpec& table : runner->appSpecs.value(QStringLiteral("restaurant")).tables)
            if (table.access.add && !table.single)
                ids.insert(table.id);
        return ids;
    }

    // The engine's model: a streamed answer per caller line (matched by its start), the caller's lines for
    // non-streamed requests (the simulated caller of a case without a script), in turn order.
    void scriptModel(std::map<QString, ModelAnswer> replies, QStringList callerLines = {}) {
        // The handler is called long after this function has returned, so it owns copies of the
        // answers and lines.
        model.reply([replies = std::move(replies), callerLines](const Json& body) {
            if (!ModelPeer::streamed(body)) {
                // The simulated caller's own earlier lines are the assistant messages of its
                // request, so their count is the index of the next line. With two lines, counts 0
                // and 1 give the lines and count 2 gives "[END]".
                const int turn = ModelPeer::countOf(body, "assistant");
                return ModelAnswer::says(
                    {turn < callerLines.size() ? callerLines.at(turn) : QStringLiteral("[END]")});
            }
            const QString said = ModelPeer::lastUser(body);
            // The keys are tried in sorted order and the first that starts the caller's line wins.
            // If one key were the beginning of another, the shorter would hide the longer.
            for (const auto& [line, answer] : replies)
                if (said.startsWith(line))
                    return answer;
            // A line without an entry still gets an answer, so the call goes on and the odd reply
            // shows up in the transcript.
            return ModelAnswer::says({QStringLiteral("Sorry, could you say that again?")});
        });
    }

    std::unique_ptr<ScenarioRunner> runner;
};

// One runner takes the whole table of malformed cases, and each must throw a UserError with
// exactly the given sentence. The checks after the loop therefore hold for all rows together: a
// single case that got as far as building its business would leave an entry.
TEST_F(CaseRunnerTest, BrokenCasesEndWithASentenceBeforeAnythingIsBuilt) {
    // Complete as it stands, having no steps and so meaning one call. Most rows change a single
    // key of it, so the sentence can only come from that key.
    const Json base{{"id", "broken"}, {"app", "restaurant"}, {"n", 1}};
    // Works on a copy, so one row's change never reaches the next.
    auto with = [&base](const char* key, Json value) {
        Json scenario = base;
        scenario[key] = std::move(value);
        return scenario;
    };
    auto without = [&base](const char* key) {
        Json scenario = base;
        scenario.erase(key);
        return scenario;
    };
    // Seeds and steps are counted from 1 in the sentences, and the good first entry in two of the
    // rows shows that the number is the position of the broken one. An "expect" on the case itself
    // is reported as Step 1's, because a case without steps is treated as a single step.
    const struct {
        const char* name;
        Json scenario;
        std::string sentence;
    } cases[] = {
        {"not an object", Json::array({base}), "The case is not a JSON object."},
        {"no app", without("app"), "The case's \"app\" must be the text key of a test business."},
        {"app a number", with("app", 5), "The case's \"app\" must be the text key of a test business."},
        {"no n", without("n"), "The case's \"n\" must be a whole number."},
        {"n a text", with("n", "3"), "The case's \"n\" must be a whole number."},
        {"n a fraction", with("n", 1.5), "The case's \"n\" must be a whole number."},
        {"seed an object", with("seed", Json::object()), "The case's \"seed\" must be a list of records."},
        {"seed without a table", with("seed", Json::array({Json{{"values", Json::object()}}})),
         "Seed 1 must be an object with a \"table\" text and a \"values\" object."},
        {"seed values a list",
         with("seed", Json::array({Json{{"table", "reservations"}, {"values", Json::object()}},
                                   Json{{"table", "reservations"}, {"values", Json::array()}}})),
         "Seed 2 must be an object with a \"table\" text and a \"values\" object."},
        {"steps a text", with("steps", "call"), "The case's \"steps\" must be a list of steps."},
        {"step a number", with("steps", Json::array({1})), "Step 1 is not a JSON object."},
        {"unknown letter", with("steps", Json::array({Json{{"do", "call"}, {"from", "E"}}})),
         "Step 1 calls from \"E\", who is not one of the case's people (A, B, C, D)."},
        {"a lower-case letter", with("steps", Json::array({Json{{"from", "a"}}})),
         "Step 1 calls from \"a\", who is not one of the case's people (A, B, C, D)."},
        {"letter a number", with("steps", Json::array({Json{{"from", 2}}})),
         "Step 1's \"from\" must be the letter of one of the case's people."},
        {"web step without a table",
         with("steps",
              Json::array({Json{{"do", "call"}, {"script", Json::array({"[END]"})}}, Json{{"do", "web"}}})),
         "Step 2 needs a \"table\" text."},
        {"web status a text",
         with("steps", Json::array({Json{{"do", "web"}, {"table", "reservations"}, {"status", "200"}}})),
         "Step 1's \"status\" must be a number."},
        {"web values a list",
         with("steps", Json::array({Json{{"do", "web"}, {"table", "reservations"}, {"values", {1, 2}}}})),
         "Step 1's \"values\" must be an object."},
        {"switch without an app", with("steps", Json::array({Json{{"do", "switch_app"}}})),
         "Step 1 needs an \"app\": the text key of a test business."},
        {"pause a number", with("steps", Json::array({Json{{"do", "pause_app"}, {"app", 3}}})),
         "Step 1 needs an \"app\": the text key of a test business."},
        {"expect a text", with("steps", Json::array({Json{{"expect", "a booking"}}})),
         "Step 1's \"expect\" must be an object."},
        {"the one call's expect a list", with("expect", Json::array({1})),
         "Step 1's \"expect\" must be an object."},
    };
    for (const auto& c : cases) {
        try {
            run(c.scenario);
            // Reached only when the case ran without an error. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.name << ": ran";
        } catch (const platform::UserError& error) {
            EXPECT_EQ(error.message().toStdString(), c.sentence) << c.name;
        }
    }
    // Nothing was built and nobody was called for any of them.
    EXPECT_TRUE(runner->appIds.isEmpty());
    // Asks the engine too, as the runner's own map could be empty while an app had been created.
    EXPECT_TRUE(apps().apps().empty());
}

// Before a case starts, open reservations under its people's numbers are cancelled, whatever way
// the number is written. Records that are cancelled already and those of other people are left
// alone, and only then are the seeds written.
TEST_F(CaseRunnerTest, LeftoversOfThePeopleAreCancelledBeforeTheSeedsAreWritten) {
    const qint64 n = 12;
    // Builds the business ahead of the run, so that there is a table to leave old records in.
    runTask(runner->useApp(QStringLiteral("restaurant")), 30s);
    const QString a = person(n, 0);
    const QString b = person(n, 1);
    ASSERT_NE(a, b);
    const qint64 confirmed = addReservation("Left by A", a, day(1), "18:00", "Confirmed");
    const qint64 cancelled = addReservation("Cancelled by A", a, day(1), "18:30", "Cancelled");
    // The same number written the way people write it still counts as A's.
    QString spaced = a;
    // The second position counts the blank just inserted: +447700900101 becomes +44 7700900101 and
    // then +44 7700 900101.
    spaced.insert(3, u' ').insert(8, u' ');
    const qint64 written = addReservation("A with spaces", spaced, day(2), "18:00", "Confirmed");
    // Covers a second person and a status other than Confirmed: both have to be cleared too.
    const qint64 seated = addReservation("Left by B", b, day(2), "19:00", "Seated");
    const qint64 stranger =
        addReservation("Someone else", QStringLiteral("+447700100123"), day(1), "18:00", "Confirmed");
    // Moves time on, so that a rewrite of the cancelled record during the run would show as a
    // later stamp.
    clock.advance(60s);
    const qint64 untouched = updatedAt(cancelled);

    // The seed has the same phone, day and time as "Left by A". Were it written before the
    // clearing, it would be cancelled along with the leftovers. The empty list of steps, unlike a
    // missing one, means no call at all.
    const Json result = run(Json{{"id", "leftovers"},
                                 {"app", "restaurant"},
                                 {"n", n},
                                 {"seed", Json::array({Json{{"table", "reservations"},
                                                            {"values", Json{{"name", "Seeded for A"},
                                                                            {"phone", "$A"},
                                                                            {"date", Json{{"offset", 1}}},
                                                                            {"time", "18:00"},
                                                                            {"guests", 4},
                                                                            {"status", "Confirmed"}}}}})},
                                 {"steps", Json::array()}});

    EXPECT_EQ(result, (Json{{"pass", true}, {"failures", Json::array()}, {"calls", Json::array()}}));
    EXPECT_EQ(reservation(confirmed).value("status", ""), "Cancelled");
    EXPECT_EQ(reservation(written).value("status", ""), "Cancelled");
    EXPECT_EQ(reservation(seated).value("status", ""), "Cancelled");
    EXPECT_EQ(reservation(stranger).value("status", ""), "Confirmed");
    EXPECT_EQ(reservation(cancelled).value("status", ""), "Cancelled");
    EXPECT_EQ(updatedAt(cancelled), untouched) << "an already cancelled record was written again";

    // The seed came after the clearing, so A's own new record stands, with A's number filled in.
    const std::vector<Json> seeded = reservationsNamed("Seeded for A");
    // Fatal on purpose, because the next lines index the first element.
    ASSERT_EQ(seeded.size(), 1u);
    EXPECT_EQ(seeded[0].value("status", ""), "Confirmed");
    EXPECT_EQ(seeded[0].value("phone", ""), a.toStdString());
    EXPECT_EQ(seeded[0].value("via", ""), "seed");
}

// A weekday that is today's resolves to a week from now, so such a seed gets a second record dated
// today. That holds only for a date with nothing but the weekday and a record without a person's
// placeholder: even a "plus" of 0, which leaves the date the same, or a "$B" phone prevents the
// twin.
TEST_F(CaseRunnerTest, ASeedDatedByTodaysWeekdayGetsATwinForToday) {
    const int today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date().dayOfWeek();
    // Wraps within 1 to 7: Wednesday 3 gives 4, and Sunday 7 gives 7 % 7 + 1 = 1.
    const int tomorrow = today % 7 + 1;
    // The extra key belongs to no field of the table. The runner must drop it and still write the
    // rest of the record.
    auto entry = [](const std::string& name, const std::string& phone, Json date) {
        return Json{{"table", "reservations"},
                    {"values", Json{{"name", name},
                                    {"phone", phone},
                                    {"date", std::move(date)},
                                    {"time", "20:00"},
                                    {"guests", 3},
                                    {"not_a_field", "dropped"}}}};
    };
    const Json seed = Json::array({
        entry("Twinned", "+447700100201", Json{{"weekday", today}}),
        entry("Placeholder", "$B", Json{{"weekday", today}}),
        entry("With plus", "+447700100202", Json{{"weekday", today}, {"plus", 0}}),
        entry("Other weekday", "+447700100203", Json{{"weekday", tomorrow}}),
    });
    const Json result = run(
        Json{{"id", "twins"}, {"app", "restaurant"}, {"n", 21}, {"seed", seed}, {"steps", Json::array()}});
    EXPECT_TRUE(result.value("pass", false)) << result.dump();

    // In the same order as the seeds, since the last loop pairs both by index. The first date of
    // each entry is the seed's own record; "Twinned" adds today's after it.
    const struct {
        std::string name;
        std::vector<std::string> dates;
    } expected[] = {
        {"Twinned", {day(7), day(0)}},
        {"Placeholder", {day(7)}},
        {"With plus", {day(7)}},
        {"Other weekday", {day(1)}},
    };
    // Collects the ids of all five rows, four seeds and one twin.
    QSet<qint64> made;
    for (const auto& e : expected) {
        const std::vector<Json> rows = reservationsNamed(e.name);
        std::vector<std::string> dates;
        for (const Json& row : rows) {
            dates.push_back(row.value("date", ""));
            EXPECT_EQ(row.value("via", ""), "seed") << e.name;
            // The unknown key may be absent or null in the listed row; only a real value counts as
            // not dropped.
            EXPECT_FALSE(row.contains("not_a_field") && !row["not_a_field"].is_null()) << e.name;
            made.insert(row.value("id", qint64(0)));
        }
        EXPECT_EQ(dates, e.dates) << e.name;
    }
    // Equality in both directions: the twin has to be among the made ids, and nothing the run did
    // not write may be.
    EXPECT_EQ(runner->madeIds, made);

    // Every seed index has the record as the website listed it; the twin has none.
    ASSERT_EQ(runner->seedViews.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(runner->seedViews[i].value("name", ""), expected[i].name) << i;
        EXPECT_EQ(runner->seedViews[i].value("date", ""), expected[i].dates.front()) << i;
    }
}

TEST_F(CaseRunnerTest, ACaseWithoutStepsIsOneCallWhoseFailuresCarryNoPrefix) {
    // Without steps the caller is the model too (asked without streaming), turn by turn.
    const QStringList caller{QStringLiteral("A table for two on Friday at 7 pm please, I'm Sam."),
                             QStringLiteral("Yes please.")};
    const Json booking{
        {"name", "Sam"}, {"phone", "+447700100301"}, {"date", day(3)}, {"time", "19:00"}, {"guests", 2}};
    // One handler plays both sides: requests without streaming come from the simulated caller,
    // streamed ones from the engine's agent.
    model.reply([caller, booking](const Json& body) {
        if (!ModelPeer::streamed(body)) {
            const int turn = ModelPeer::countOf(body, "assistant");
            return ModelAnswer::says({turn < caller.size() ? caller.at(turn) : QStringLiteral("[END]")});
        }
        // Has to come before the look at the caller's words. After the tool has answered, the last
        // user line is still "Yes please.", so the other order would ask for the booking again and
        // again.
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({"You're booked for Friday at 7 pm. ", "Anything else?"});
        // The tool is picked from those offered in the request by the end of its name, so the test
        // does not depend on what stands in front. If none matches, the question below is the
        // answer and no booking is made.
        if (ModelPeer::lastUser(body).startsWith(caller.at(1)))
            for (const QString& tool : ModelPeer::toolNames(body))
                if (tool.endsWith(QLatin1String("add_reservations")))
                    return ModelAnswer::callsTool(tool, booking);
        return ModelAnswer::says({"A table for two on Friday at 7 pm for Sam. ", "Shall I book it?"});
    });

    // Two calls' worth of bookings are expected, so the one the call made is a failure.
    const Json result = run(Json{{"id", "solo"},
                                 {"app", "restaurant"},
                                 {"n", 31},
                                 {"goal", "Book a table"},
                                 {"facts", {"Two people", "Friday at 7 pm"}},
                                 {"expect", Json{{"table", "reservations"}, {"new", 2}}},
                                 {"max_turns", 2}});

    // The default is the opposite of what is expected, so a result without "pass" fails here too.
    EXPECT_FALSE(result.value("pass", true));
    ASSERT_EQ(result["failures"].size(), 1u) << result.dump();
    // The sentence begins at once, without the "call 2: " that a case with steps puts in front.
    // Only its beginning is compared.
    EXPECT_TRUE(result["failures"][0].get<std::string>().starts_with(
        "expected 2 new reservations on the website, found 1"))
        << result["failures"][0];
    ASSERT_EQ(result["calls"].size(), 1u);
    const Json& call = result["calls"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : call.items())
        keys.push_back(key);
    // Compares the order of the keys as well as their names, so a new, missing or moved key fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"from", "seconds", "turns", "times", "ai_ms", "passed_to",
                                              "tools", "hung_up", "saved"}));
    EXPECT_EQ(call["from"], "A");
    EXPECT_EQ(call["hung_up"], false);
    EXPECT_EQ(call["passed_to"], Json::array());
    // The case's "max_turns" reached the call: two caller turns, then the end.
    ASSERT_EQ(call["turns"].size(), 5u) << call["turns"].dump();
    EXPECT_TRUE(call["turns"][0].get<std::string>().starts_with("AI: "));
    EXPECT_EQ(call["turns"][1], "CALLER: " + caller.at(0).toStdString());
    EXPECT_EQ(call["turns"][3], "CALLER: " + caller.at(1).toStdString());
    // The two streamed pieces of the answer form one turn in the transcript.
    EXPECT_EQ(call["turns"][4], "AI: You're booked for Friday at 7 pm. Anything else?");

    // The booking tool, as the app's server reported it.
    bool booked = false;
    for (const Json& line : call["tools"])
        booked = booked || line.get<std::string>().starts_with("add_reservations(");
    EXPECT_TRUE(booked) << call["tools"].dump();

    // Two timed AI turns: the figures are theirs.
    const Json& times = call["times"];
    // There is one entry per turn. Entries 2 and 4 are the answers to the caller's two lines; the
    // greeting at 0 answers nobody and stays out of the figures.
    ASSERT_EQ(times.size(), 5u) << times.dump();
    const qint64 ms1 = times[2].value("ms", qint64(-1));
    const qint64 ms2 = times[4].value("ms", qint64(-1));
    const qint64 first1 = times[2].value("first_ms", qint64(-1));
    const qint64 first2 = times[4].value("first_ms", qint64(-1));
    // Whole milliseconds, rounded down: answers of 5 and 8 ms would average 6.
    EXPECT_EQ(call["ai_ms"], (Json{{"avg", (ms1 + ms2) / 2},
                                   {"max", std::max(ms1, ms2)},
                                   {"first_avg", (first1 + first2) / 2},
                                   {"first_max", std::max(first1, first2)}}));

    // A failed call lists what every snapshotted table gained: here the booking the AI made.
    ASSERT_TRUE(call["saved"].is_object()) << call.dump();
    // Tables that gained nothing are listed as well, with an empty list, so the keys must equal
    // all the tables a visitor may add to.
    std::set<std::string> tables;
    for (const auto& [table, records] : call["saved"].items()) {
        tables.insert(table);
        if (table != "reservations") {
            EXPECT_EQ(records, Json::array()) << table;
        }
    }
    EXPECT_EQ(tables, visitorLists());
    ASSERT_EQ(call["saved"]["reservations"].size(), 1u) << call["saved"].dump();
    EXPECT_EQ(call["saved"]["reservations"][0].value("name", ""), "Sam");

    // The live view counted the one call.
    EXPECT_EQ(runner->live.value("goal", ""), "Book a table");
    EXPECT_EQ(runner->live.value("call", 0), 1);
    EXPECT_EQ(runner->live.value("calls", 0), 1);
}

// The caller hangs up at once, so the transcript holds only the greeting and no answer is timed.
// Figures that do not apply are null, while "speech_notes" is left out of the result altogether.
TEST_F(CaseRunnerTest, APassingCallSavesNothingAndAnUntimedOneHasNoAiFigures) {
    // Left by a case that ended with an error: not this case's.
    runner->speechNotes = {QStringLiteral("\"two\" heard as \"too\"")};
    const Json result = run(Json{
        {"id", "quiet"},
        {"app", "restaurant"},
        {"n", 41},
        {"steps", Json::array({Json{{"do", "call"}, {"from", "C"}, {"script", Json::array({"[END]"})}}})}});
    EXPECT_EQ(result.value("failures", Json()), Json::array()) << result.dump();
    EXPECT_TRUE(result.value("pass", false));
    EXPECT_FALSE(result.contains("speech_notes")) << result.dump();
    EXPECT_TRUE(runner->speechNotes.isEmpty());
    ASSERT_EQ(result["calls"].size(), 1u);
    const Json& call = result["calls"][0];
    EXPECT_EQ(call["from"], "C");
    EXPECT_EQ(call["turns"].size(), 1u) << call.dump();
    EXPECT_TRUE(call["ai_ms"].is_null()) << call.dump();
    EXPECT_TRUE(call["saved"].is_null()) << call.dump();
    EXPECT_EQ(call["hung_up"], false);
}

// A web step takes a place in "calls", so the phone call after it is reported as "call 2". The
// live view counts phone calls only and shows 1 of 1.
TEST_F(CaseRunnerTest, AWebStepCountsInTheCallsNumber) {
    const QString question = QStringLiteral("Do you have a terrace?");
    scriptModel({{question, ModelAnswer::says({"Yes, we do. ", "Anything else?"})}});
    const Json visit{{"name", "Web Visitor"},
                     {"phone", "$B"},
                     {"date", Json{{"offset", 4}}},
                     {"time", "13:00"},
                     {"guests", 2}};
    // Both steps use B: the visitor's "$B" and the caller get the same number, so the booking made
    // on the website is one of the caller's own.
    const Json result =
        run(Json{{"id", "journey"},
                 {"app", "restaurant"},
                 {"n", 51},
                 {"steps", Json::array({Json{{"do", "web"}, {"table", "reservations"}, {"values", visit}},
                                        Json{{"do", "call"},
                                             {"from", "B"},
                                             {"script", Json::array({question.toStdString()})},
                                             {"max_turns", 1},
                                             {"expect", Json{{"table", "reservations"}, {"new", 1}}}}})}});

    ASSERT_EQ(result["calls"].size(), 2u) << result.dump();
    const Json& web = result["calls"][0];
    EXPECT_EQ(web["web"], "reservations");
    // Stops here with the server's answer if the booking was refused, since the checks below need
    // the stored row.
    ASSERT_EQ(web["code"], 200) << web.dump();
    const std::vector<Json> posted = reservationsNamed("Web Visitor");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value("phone", ""), person(51, 1).toStdString());
    const qint64 made = posted[0].value("id", qint64(0));
    EXPECT_TRUE(QString::fromStdString(web["body"].get<std::string>())
                    .contains(QStringLiteral("\"id\":%1").arg(made)));
    // Records posted by web steps are remembered like seeds.
    EXPECT_TRUE(runner->madeIds.contains(made));

    // The visitor's booking was there before the call, so the call made none.
    EXPECT_EQ(result["failures"],
              Json::array({"call 2: expected 1 new reservations on the website, found 0"}));
    EXPECT_EQ(result["calls"][1]["from"], "B");
    EXPECT_EQ(result["calls"][1]["turns"][1], "CALLER: Do you have a terrace?");
    EXPECT_EQ(runner->live.value("call", 0), 1);
    EXPECT_EQ(runner->live.value("calls", 0), 1);
}

// The runner cancels whatever occupies the slot of a web step only if that step is the first one
// and expects success. A step with a refusal in "status" and any later web step must meet the slot
// as it is.
TEST_F(CaseRunnerTest, OnlyTheFirstWebStepExpectingSuccessClearsTheSlot) {
    runTask(runner->useApp(QStringLiteral("restaurant")), 30s);
    // A booking an earlier run left on the slot, under a number from the test range nobody in a case has.
    auto blocker = [this](int days) {
        // As the number belongs to none of the case's people, the clearing of leftovers cannot
        // touch this record; if it ends up cancelled, the slot was cleared.
        return addReservation("Blocker", QStringLiteral("+447700100401"), day(days), "19:00", "Confirmed");
    };
    auto booking = [](int days) {
        return Json{{"do", "web"},
                    {"table", "reservations"},
                    {"values", Json{{"name", "Web Booker"},
                                    {"phone", "$A"},
                                    {"date", Json{{"offset", days}}},
                                    {"time", "19:00"},
                                    {"guests", 2}}}};
    };
    // Takes the step by value and returns the changed copy.
    auto expecting = [](Json step, int status) {
        step["status"] = status;
        return step;
    };
    // A first web step on another day and hour, so the slot under test belongs to the second one.
    Json elsewhere = booking(9);
    elsewhere["values"]["time"] = "12:30";
    // Each row has a day of its own, which keeps the bookings of one case off the slot of the
    // next. In the second row the first step asks for day 10 with a status it will not get, and
    // the step on day 4 comes too late to clear anything.
    const struct {
        const char* name;
        int days;
        Json steps;
        bool cleared;
    } cases[] = {
        {"first web step", 3, Json::array({booking(3)}), true},
        {"first web step expects a refusal", 4, Json::array({expecting(booking(10), 299), booking(4)}),
         false},
        {"second web step", 5, Json::array({elsewhere, booking(5)}), false},
    };
    qint64 n = 60;
    for (const auto& c : cases) {
        const qint64 blocking = blocker(c.days);
        // The result is not looked at, because a blocked booking may well be a failure of the
        // case. What counts is the blocker's status afterwards. The growing n gives each case new
        // people.
        run(Json{{"id", c.name}, {"app", "restaurant"}, {"n", ++n}, {"steps", c.steps}});
        EXPECT_EQ(reservation(blocking).value("status", ""), c.cleared ? "Cancelled" : "Confirmed") << c.name;
    }
}

// An unexpected answer to a web step becomes one failure with the code and the body, and the next
// step still runs, which is why there are two entries in "calls".
TEST_F(CaseRunnerTest, AWebStepAnsweredOtherwiseIsAFailureAndTheCaseGoesOn) {
    const Json result =
        run(Json{{"id", "refused"},
                 {"app", "restaurant"},
                 {"n", 71},
                 {"steps", Json::array({Json{{"do", "web"},
                                             {"table", "reservations"},
                                             {"values", Json{{"name", "No phone"}}},
                                             {"status", 299}},
                                        Json{{"do", "call"}, {"script", Json::array({"[END]"})}}})}});
    ASSERT_EQ(result["calls"].size(), 2u) << result.dump();
    const Json& web = result["calls"][0];
    // Built from the reported code and body, so the test fixes the form of the sentence and not
    // the server's wording.
    const std::string expected = "step 1 website reservations: got " +
                                 std::to_string(web["code"].get<int>()) + " " +
                                 web["body"].get<std::string>() + ", wanted 299";
    EXPECT_NE(web["code"], 299);
    EXPECT_EQ(result["failures"], Json::array({expected}));
    // The failure belongs to the web step alone: the call after it counts as passed and lists no
    // saved records.
    EXPECT_TRUE(result["calls"][1]["saved"].is_null());
}

TEST_F(CaseRunnerTest, ASlowAnswerIsFlaggedOncePerCall) {
    const QString first = QStringLiteral("Do you have a terrace?");
    const QString second = QStringLiteral("And a garden?");
    // The model takes 6 s over the first answer and 30 s over the second, on the test clock.
    std::map<QString, bool> answered;
    // The clock moves only on the first request for a line. The same line may be the last user
    // message of a further request, and counting its wait twice would spoil the exact times below.
    // The handler refers to locals, so it may be called only while this test is running.
    model.reply([&](const Json& body) {
        const QString said = ModelPeer::lastUser(body);
        if (said.startsWith(first) && !answered[first]) {
            answered[first] = true;
            // Time passes before anything is returned and not between the pieces, so the first
            // words and the whole answer have the same wait.
            clock.advance(6s);
            return ModelAnswer::says({"Yes, a big one. Anything else?"});
        }
        if (said.startsWith(second) && !answered[second]) {
            answered[second] = true;
            clock.advance(30s);
            return ModelAnswer::says({"No garden, sorry. ", "Anything else?"});
        }
        return ModelAnswer::says({"Sorry?"});
    });
    const Json result = run(
        Json{{"id", "slow"},
             {"app", "restaurant"},
             {"n", 81},
             {"steps", Json::array({Json{{"script", Json::array({first.toStdString(), second.toStdString()})},
                                         {"max_turns", 2}}})}});
    ASSERT_EQ(result["calls"].size(), 1u) << result.dump();
    const Json& call = result["calls"][0];
    const Json& times = call["times"];
    ASSERT_EQ(times.size(), 5u) << times.dump();
    EXPECT_EQ(times[2].value("ms", 0), 6000);
    EXPECT_EQ(times[4].value("ms", 0), 30000);
    // The time of day is copied from the timed turn; the seconds are 6000 ms written with one
    // decimal.
    const std::string slow =
        "SLOW: the caller waited 6.0 s for the first words, 6.0 s for the whole answer (at " +
        times[2].value("at", std::string()) + ")";
    // Only the first slow answer counts.
    EXPECT_EQ(result["failures"], Json::array({slow}));
    // The second answer is not flagged but still counts in the figures: (6000 + 30000) / 2 =
    // 18000.
    EXPECT_EQ(call["ai_ms"],
              (Json{{"avg", 18000}, {"max", 30000}, {"first_avg", 18000}, {"first_max", 30000}}));
    // The two waits alone make 6 + 30 = 36 seconds of the call.
    EXPECT_GE(call["seconds"].get<qint64>(), 36);
}

// Whether a hang-up is right depends on the caller's last line. If it says they are finished, the
// AI must have hung up; if it does not, a hang-up is the failure. In the third script "that's all,
// bye" comes one line earlier and does not excuse it.
TEST_F(CaseRunnerTest, GoodbyeChecksFollowTheCallersLastWords) {
    const QString sundays = QStringLiteral("Do you open on Sundays?");
    const QString done = QStringLiteral("No, that's all I needed, thank you.");
    const QString pizzas = QStringLiteral("Two margherita pizzas for collection, please.");
    scriptModel({{sundays, ModelAnswer::says({"Yes, from noon. ", "Anything else?"})},
                 // A reply that asks on keeps the engine from adding its goodbye.
                 {done, ModelAnswer::says({"Before you go, would you like to hear our set menu?"})},
                 {pizzas, ModelAnswer::says({"Two margherita pizzas for collection, that's £18 in total. ",
                                             "Shall I place the order?"})}});
    const struct {
        const char* name;
        QStringList script;
        Json failures;
    } cases[] = {
        {"finished but not hung up on",
         {sundays, done},
         Json::array({"did not say goodbye and hang up when the caller finished"})},
        {"finished and hung up", {sundays, QStringLiteral("Great, bye then.")}, Json::array()},
        // The engine hangs up on a caller who turns down placing the order; the caller never said they were
        // done.
        {"hung up on a refusal",
         {pizzas, QStringLiteral("Actually, that's all, bye."), QStringLiteral("No, leave it.")},
         Json::array({"hung up before checking the caller had nothing else (they said \"No, leave it.\")"})},
    };
    qint64 n = 90;
    for (const auto& c : cases) {
        Json script = Json::array();
        for (const QString& line : c.script)
            script.push_back(line.toStdString());
        // As many turns as lines, so the call ends after the answer to the last one unless the AI
        // hung up.
        const Json step{{"script", script}, {"max_turns", c.script.size()}};
        const Json result =
            run(Json{{"id", "goodbye"}, {"app", "restaurant"}, {"n", ++n}, {"steps", Json::array({step})}});
        // Prints the transcript on a mismatch, since the failure depends on who said what last.
        EXPECT_EQ(result["failures"], c.failures) << c.name << ": " << result["calls"][0]["turns"].dump();
    }
}

// A run leaves its team, the widened access and the paused business in place; cleanUp() takes them
// back. A second clean-up finds nothing to undo and still tells the listeners once.
TEST_F(CaseRunnerTest, CleanUpUndoesTheCaseAndOnlyNotifiesWhenThereIsNothingToUndo) {
    // The case pauses its own business; a visitor then finds the website closed.
    const Json visit{{"name", "Visitor"},
                     {"phone", "$A"},
                     {"date", Json{{"offset", 2}}},
                     {"time", "13:00"},
                     {"guests", 2}};
    // The pause has to come before the web step: that order is what makes the website answer 503.
    // The agent and the skill exist only to be removed again.
    const Json scenario{
        {"id", "team"},
        {"app", "restaurant"},
        {"n", 101},
        {"agents",
         Json::array({Json{{"name", "Case Porter"}, {"role", "Porter"}, {"instructions", "Carry bags."}}})},
        {"skills", Json::array({Json{{"name", "Valet parking"}, {"instructions", "We park cars."}}})},
        {"steps", Json::array({Json{{"do", "pause_app"}, {"app", "restaurant"}},
                               Json{{"do", "web"}, {"table", "reservations"}, {"values", visit}}})}};
    const Json result = run(scenario);
    ASSERT_EQ(result["calls"].size(), 1u) << result.dump();
    EXPECT_EQ(result["calls"][0]["code"], 503) << result.dump();
    ASSERT_EQ(result["failures"].size(), 1u) << result.dump();
    // Failures of web steps are numbered by step, and the pause counts as step 1.
    EXPECT_TRUE(result["failures"][0].get<std::string>().starts_with("step 2 website reservations: got 503 "))
        << result["failures"][0];

    // Asks the database on each call, so the same helper serves before and after the clean-up.
    auto agentsNamed = [this](const QString& name) {
        return db().query(QStringLiteral("agents"),
                          DbQuery{.where = QStringLiteral("name = ?"), .args = {name}});
    };
    auto skillsNamed = [this](const QString& name) {
        return db().query(QStringLiteral("skills"),
                          DbQuery{.where = QStringLiteral("name = ?"), .args = {name}});
    };
    // These checks make sure that there is something to undo; without them the clean-up could pass
    // by doing nothing. The skill is stored with " (test)" after its name, the agent under its
    // plain name.
    const qint64 app = appId();
    ASSERT_EQ(agentsNamed(QStringLiteral("Case Porter")).size(), 1);
    ASSERT_EQ(skillsNamed(QStringLiteral("Valet parking (test)")).size(), 1);
    ASSERT_EQ(apps().runState(app), AppRun::paused);
    ASSERT_EQ(runner->pausedApps, QSet<qint64>{app});
    // The incoming agent may pass calls to the case's porter until the clean-up.
    ASSERT_TRUE(runner->savedAccess.has_value());
    // A copy of the old access as text, taken now because cleanUp() empties savedAccess. The text
    // form makes it comparable with the column.
    const QString before =
        platform::fields::textForm(platform::fields::member(*runner->savedAccess, "access"));
    const QString widened = agentsNamed(QStringLiteral("Front Desk")).first().text(QStringLiteral("access"));
    ASSERT_NE(widened, before);
    const qint64 porter = agentsNamed(QStringLiteral("Case Porter")).first().integer(QStringLiteral("id"));
    ASSERT_TRUE(QString(widened).contains(QString::number(porter))) << widened.toStdString();

    int notified = 0;
    const auto listening = engine().addListener([&notified] { ++notified; });
    runTask(runner->cleanUp(), 30s);
    // At least one, as undoing several things may notify more than once; only the second, empty
    // clean-up is held to exactly one.
    EXPECT_GE(notified, 1);
    EXPECT_TRUE(agentsNamed(QStringLiteral("Case Porter")).isEmpty());
    EXPECT_TRUE(skillsNamed(QStringLiteral("Valet parking (test)")).isEmpty());
    EXPECT_EQ(agentsNamed(QStringLiteral("Front Desk")).first().text(QStringLiteral("access")), before);
    EXPECT_EQ(apps().runState(app), AppRun::running);
    // The business is back for visitors too, not just marked as running: its site lists
    // reservations again.
    EXPECT_TRUE(siteRows(app, QStringLiteral("reservations")).is_array());
    EXPECT_TRUE(runner->teamAgentIds.isEmpty());
    EXPECT_TRUE(runner->teamSkillIds.isEmpty());
    EXPECT_TRUE(runner->pausedApps.isEmpty());
    EXPECT_FALSE(runner->savedAccess.has_value());
    EXPECT_FALSE(runner->incomingAgentId.has_value());

    // Again, with nothing left to undo: the listeners hear of it and nothing else changes.
    const qint64 agentCount = db().count(QStringLiteral("agents"));
    // Together with the agent count this shows that the second clean-up removes nobody else's
    // agents or skills.
    const qint64 skillCount = db().count(QStringLiteral("skills"));
    const int earlier = notified;
    runTask(runner->cleanUp(), 30s);
    EXPECT_EQ(notified, earlier + 1);
    EXPECT_EQ(db().count(QStringLiteral("agents")), agentCount);
    EXPECT_EQ(db().count(QStringLiteral("skills")), skillCount);
    EXPECT_EQ(agentsNamed(QStringLiteral("Front Desk")).first().text(QStringLiteral("access")), before);
    EXPECT_EQ(apps().runState(app), AppRun::running);
    // The counter lives on this test's stack: the engine must not call into it after the test.
    engine().removeListener(listening);
}

} // namespace
} // namespace harlune::testing
