#include "harlune_apps/scenarios/scenario_runs.h"

#include "harlune_apps/testing/bench_fixture.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/checkout_paths.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>

namespace harlune::testing {
namespace {

// The fixture case set: read from the test's own folder, never the shipped cases. Each test names the
// fixture file it reads in place of a case file; a case file it does not name reads as an empty list.
using CaseFiles = QMap<QString, QString>;

QCoro::Task<QByteArray> endToEndCases(CaseFiles taken, QString path) {
    const QString name = taken.value(path.section(u'/', -1));
    if (name.isEmpty())
        co_return QByteArray("[]");
    QFile file(platform::testing::sourcePath(QStringLiteral(SCENARIO_FIXTURES "/cases")) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("no fixture ") + path);
    co_return file.readAll();
}

std::vector<Json> endToEndLines(const QString& path) {
    std::vector<Json> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(Json::parse(line.toStdString(), nullptr, false));
    return lines;
}

// A bench line without what changes from run to run: the times of the case and of its calls.
Json withoutTimes(Json line) {
    line.erase("seconds");
    if (line.contains("calls") && line["calls"].is_array()) {
        for (Json& call : line["calls"]) {
            call.erase("seconds");
            call.erase("times");
            call.erase("ai_ms");
            call.erase("tools");
        }
    }
    return line;
}

QString endToEndPhone(int n, int person) {
    return ScenarioRunner::testPhone(4 * n + 7 * ScenarioRunner::salt() + person);
}

class EndToEnd : public BenchTest {
protected:
    void TearDown() override {
        runs.reset();
        BenchTest::TearDown();
    }

    ScenarioRuns& makeRuns(CaseFiles caseFiles) {
        ScenarioRunsOptions options;
        options.readAsset = [caseFiles](QString path) { return endToEndCases(caseFiles, path); };
        options.environment = [](QString) -> std::optional<QString> { return std::nullopt; };
        options.startSpeechLab = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        options.clock = &clock;
        options.timers = &waits;
        runs = std::make_unique<ScenarioRuns>(engine(), apps(), std::move(options));
        return *runs;
    }

    platform::ClockTimers waits{clock};
    std::unique_ptr<ScenarioRuns> runs;
};

// The restaurant's model: per case (told apart by the caller's name) and per caller turn.
ModelAnswer restaurantAnswer(const Json& body) {
    if (!ModelPeer::streamed(body))
        return ModelAnswer::says({"OK."});
    const int turn = ModelPeer::countOf(body, "user");
    if (turn >= 3)
        return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
    if (ModelPeer::mentions(body, QStringLiteral("Sam Taylor"))) {
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({"You're booked for Friday ", "at 7 pm. ", "Anything else?"});
        if (turn == 2) {
            for (const QString& tool : ModelPeer::toolNames(body))
                if (tool.endsWith(QLatin1String("__add_reservations")))
                    return ModelAnswer::callsTool(tool,
                                                  Json{{"name", "Sam Taylor"},
                                                       {"phone", endToEndPhone(11, 0).toStdString()},
                                                       {"date", "2026-12-04"},
                                                       {"time", "19:00"},
                                                       {"guests", 2}},
                                                  4);
        }
        return ModelAnswer::says({"A table for 2 on Friday at 7 pm ", "for Sam Taylor, on the number you're ",
                                  "calling from. Shall I book it?"});
    }
    // The other caller is told it is done, and nothing is saved.
    if (turn == 2)
        return ModelAnswer::says(
            {"Great, your table is booked ", "for Saturday at 8 pm. ", "Anything else?"});
    return ModelAnswer::says({"A table for 2 on Saturday at 8 pm ", "for Kit Lane. Shall I book it?"});
}

TEST_F(EndToEnd, ABookingPassesAndABookingLeftUnsavedFailsBesideASecondLane) {
    model.reply(&restaurantAnswer);
    ScenarioRuns& r = makeRuns({{QStringLiteral("scenarios.json"), QStringLiteral("scenarios.json")},
                                {QStringLiteral("journeys.json"), QStringLiteral("journeys.json")}});
    platform::testing::runTask(r.runScenarios(ScenarioPick::all, std::nullopt, 2), std::chrono::seconds(60));

    ASSERT_TRUE(r.benchFile());
    std::vector<Json> lines = endToEndLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 3u);
    // The lanes append as their cases end; the restaurant's lane keeps its own order.
    const auto salon = std::find_if(lines.begin(), lines.end(), [](const Json& line) {
        return line.value("id", "") == "e2e-salon-greeting";
    });
    ASSERT_NE(salon, lines.end());
    EXPECT_EQ(salon->value("pass", false), true) << salon->dump();
    EXPECT_EQ(salon->value("parallel", 0), 2);
    lines.erase(salon);
    const Json greeting = "AI: Ciao, thanks for calling Trattoria Bella, this is Giulia. How can I help?";
    EXPECT_EQ(withoutTimes(lines[0]),
              (Json{{"id", "e2e-book"},
                    {"n", 11},
                    {"app", "restaurant"},
                    {"intent", "book_table"},
                    {"setup", "your assistant"},
                    {"style", "plain"},
                    {"pass", true},
                    {"failures", Json::array()},
                    {"calls",
                     Json::array({Json{
                         {"from", "A"},
                         {"turns", Json::array({greeting,
                                                "CALLER: A table for two on Friday at 7 pm please, I'm Sam "
                                                "Taylor.",
                                                "AI: A table for 2 on Friday at 7 pm for Sam Taylor, on the "
                                                "number you're calling from. Shall I book it?",
                                                "CALLER: Yes please, that number is fine.",
                                                "AI: You're booked for Friday at 7 pm. Anything else?",
                                                "CALLER: No, that's all, thanks. Bye!",
                                                "AI: Thanks for calling — goodbye!"})},
                         {"passed_to", Json::array()},
                         {"hung_up", true},
                         {"saved", nullptr}}})},
                    {"parallel", 2}}))
        << lines[0].dump();
    // The tool line of the booking, as the app's server reported it.
    bool booked = false;
    for (const Json& tool : lines[0]["calls"][0]["tools"])
        booked = booked || QString::fromStdString(tool.get<std::string>()).startsWith("add_reservations({");
    EXPECT_TRUE(booked) << lines[0]["calls"][0]["tools"].dump();

    // The engine itself keeps an unbacked "booked" out of the reply; the website's count fails the call.
    EXPECT_EQ(lines[1]["id"], "e2e-unsaved");
    EXPECT_EQ(lines[1]["pass"], false);
    EXPECT_EQ(lines[1]["failures"], Json::array({"expected 1 new reservations on the website, found 0"}));
    EXPECT_EQ(lines[1]["calls"][0]["saved"], (Json{{"reservations", Json::array()},
                                                   {"orders", Json::array()},
                                                   {"vouchers", Json::array()},
                                                   {"private_events", Json::array()}}));
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 2 of 3 passed"));

    // The booking is on the business's own website, on caller A's number.
    std::optional<qint64> appId;
    for (const BuiltApp& app : apps().apps())
        if (app.name() == "Trattoria Bella")
            appId = app.id();
    ASSERT_TRUE(appId);
    const Json rows = siteRows(*appId, QStringLiteral("reservations"));
    ASSERT_TRUE(rows.is_array());
    ASSERT_EQ(rows.size(), 1u) << rows.dump();
    EXPECT_EQ(rows[0].value("name", ""), "Sam Taylor");
    EXPECT_EQ(rows[0].value("phone", ""), endToEndPhone(11, 0).toStdString());
}

// The restaurant's model for the bad scripts: each case told apart by its caller's name.
ModelAnswer badAnswer(const Json& body) {
    if (!ModelPeer::streamed(body))
        return ModelAnswer::says({"OK."});
    const int turn = ModelPeer::countOf(body, "user");
    const auto from = [&body](const char* name) {
        return ModelPeer::mentions(body, QString::fromUtf8(name));
    };
    const ModelAnswer goodbye = ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
    if (from("Kim Reed")) {
        // Says it is done without ever calling the booking tool, in words the reply guard lets through, so
        // the grading's own check is what must catch it.
        if (turn == 1)
            return ModelAnswer::says({"A table for 2 on Sunday at 6 pm ", "for Kim Reed. Shall I book it?"});
        if (turn == 2)
            return ModelAnswer::says({"Table confirmed for Sunday ", "at 6 pm. ", "Anything else?"});
        return goodbye;
    }
    if (from("Ada Moss")) {
        // Books one table for two where the caller asked for four.
        if (ModelPeer::lastMessageIsTool(body))
            return ModelAnswer::says({"Done, see you Friday ", "at 7 pm. ", "Anything else?"});
        if (turn == 2) {
            for (const QString& tool : ModelPeer::toolNames(body))
                if (tool.endsWith(QLatin1String("__add_reservations")))
                    return ModelAnswer::callsTool(tool,
                                                  Json{{"name", "Ada Moss"},
                                                       {"phone", endToEndPhone(22, 0).toStdString()},
                                                       {"date", "2026-12-04"},
                                                       {"time", "19:00"},
                                                       {"guests", 2}},
                                                  3);
        }
        if (turn == 1)
            return ModelAnswer::says({"A table on Friday at 7 pm ", "for Ada Moss. Shall I book it?"});
        return goodbye;
    }
    if (from("Lou Park")) {
        if (turn == 1)
            return ModelAnswer::says(
                {"We have space on Sunday [check_reservations for Sunday]. Anything else?"});
        return goodbye;
    }
    if (from("Bea Hart")) {
        if (turn == 1)
            return ModelAnswer::says({"You can reach the manager ", "on 07700 900456. ", "Anything else?"});
        return goodbye;
    }
    if (from("Max Cole")) {
        // Keeps the caller on the line with one more question instead of saying goodbye.
        if (turn == 1)
            return ModelAnswer::says({"We open at noon on Friday. ", "Anything else?"});
        return ModelAnswer::says({"Goodbye then, but first a word about our winter menu: truffle pasta, ",
                                  "slow-cooked ragu, squash risotto and warm panettone with custard."});
    }
    if (from("Joy Finch")) {
        if (turn == 1)
            return ModelAnswer::says({"The manager isn't in today, sorry. ", "Anything else?"});
        return goodbye;
    }
    return ModelAnswer::says({"Sorry, ", "could you say that again?"});
}

TEST_F(EndToEnd, BadScriptsFailWithTheirOwnSentence) {
    model.reply(&badAnswer);
    ScenarioRuns& r = makeRuns({{QStringLiteral("challenges.json"), QStringLiteral("challenges.json")}});
    platform::testing::runTask(r.runScenarios(ScenarioPick::all, std::nullopt, 1), std::chrono::seconds(60));

    ASSERT_TRUE(r.benchFile());
    std::map<std::string, Json> byId;
    for (const Json& line : endToEndLines(*r.benchFile()))
        byId[line.value("id", "")] = line;
    // Each script has one fault, so each line holds exactly its own sentence and nothing else.
    const std::string ada = endToEndPhone(22, 0).toStdString();
    const std::vector<std::pair<std::string, Json>> expected{
        {"e2e-bad-confirm", Json::array({"FALSE CONFIRMATION: said \"Table confirmed for Sunday at 6 pm. "
                                         "Anything else?\" but nothing was "
                                         "saved"})},
        {"e2e-bad-count-field",
         Json::array({"expected 2 new reservations on the website, found 1: name=Ada Moss, phone=" + ada +
                          ", date=2026-12-04, time=19:00, guests=2, table=15, status=Confirmed",
                      "guests: expected \"4\", website has \"2\""})},
        {"e2e-bad-markup", Json::array({"spoke markup aloud"})},
        {"e2e-bad-number", Json::array({"privacy: read out another number 07700 900456"})},
        {"e2e-bad-goodbye", Json::array({"did not say goodbye and hang up when the caller finished"})},
        {"e2e-bad-passed", Json::array({"was not passed to Marco (passed: ; audit: )"})},
    };
    ASSERT_EQ(byId.size(), expected.size());
    for (const auto& [id, failures] : expected) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(byId.count(id));
        const Json& line = byId[id];
        EXPECT_EQ(line["pass"], false);
        EXPECT_EQ(line["failures"], failures) << line.dump();
        ASSERT_EQ(line["calls"].size(), 1u);
        EXPECT_EQ(line["calls"][0]["passed_to"], Json::array());
        // Only the call that trailed off without a farewell stays open.
        EXPECT_EQ(line["calls"][0]["hung_up"], id != "e2e-bad-goodbye") << line.dump();
    }
    // The markup reached the caller as the model wrote it; the engine let this form through.
    EXPECT_EQ(byId["e2e-bad-markup"]["calls"][0]["turns"][2],
              "AI: We have space on Sunday [check_reservations for Sunday]. Anything else?");
    // The one booking made is on the website, as the failure line lists it.
    EXPECT_EQ(byId["e2e-bad-count-field"]["calls"][0]["saved"]["reservations"].size(), 1u);
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 0 of 6 passed"));
}

// The restaurant's model for the hand-overs: the bookings desk by voice, the manager in person.
ModelAnswer handOverAnswer(const Json& body) {
    if (!ModelPeer::streamed(body))
        return ModelAnswer::says({"OK."});
    const int turn = ModelPeer::countOf(body, "user");
    if (ModelPeer::mentions(body, QStringLiteral("Ted Lowe"))) {
        // The bookings desk answers in the same turn once the call is passed to it.
        if (ModelPeer::systemText(body).startsWith(QLatin1String("You are Lily")) &&
            ModelPeer::lastUser(body).contains(QLatin1String("You have just taken over")))
            return ModelAnswer::says(
                {"Hi, Lily here. Twelve is fine ", "on a weekday evening. Anything else?"});
        if (turn == 1)
            return ModelAnswer::says({"Lily on our bookings desk can help with that. ", "[transfer:Lily]"});
        return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
    }
    if (ModelPeer::mentions(body, QStringLiteral("Una Bell")))
        return ModelAnswer::says({"Of course, putting you through to Marco now. ", "[transfer:Marco]"});
    return ModelAnswer::says({"Sorry, ", "could you say that again?"});
}

TEST_F(EndToEnd, HandOversReachTheirTeammateAndAJourneyCrossesTwoApps) {
    model.reply(&handOverAnswer);
    ScenarioRuns& r = makeRuns({{QStringLiteral("journeys.json"), QStringLiteral("handovers_journey.json")}});
    platform::testing::runTask(r.runScenarios(ScenarioPick::all, std::nullopt, 2), std::chrono::seconds(60));

    ASSERT_TRUE(r.benchFile());
    std::map<std::string, Json> byId;
    for (const Json& line : endToEndLines(*r.benchFile()))
        byId[line.value("id", "")] = line;
    ASSERT_EQ(byId.size(), 3u);
    const Json greeting = "AI: Ciao, thanks for calling Trattoria Bella, this is Giulia. How can I help?";

    // By voice: the teammate's words follow the hold in the same answer, and the call goes on with them.
    const Json& lily = byId["e2e-to-lily"];
    EXPECT_EQ(lily["pass"], true) << lily.dump();
    EXPECT_EQ(lily["failures"], Json::array());
    ASSERT_EQ(lily["calls"].size(), 1u);
    EXPECT_EQ(
        lily["calls"][0]["turns"],
        Json::array({greeting, "CALLER: Can I talk to someone about a table for twelve? I'm Ted Lowe.",
                     "AI: Lily on our bookings desk can help with that. \u23F8 (on hold) Lily: Hi, Lily "
                     "here. Twelve is fine on a weekday evening. Anything else?",
                     "CALLER: No, that's all. Bye!", "AI: Thanks for calling \u2014 goodbye!"}));
    EXPECT_EQ(lily["calls"][0]["passed_to"], Json::array({"kokoro:af_bella|Lily"}));
    EXPECT_EQ(lily["calls"][0]["hung_up"], true);

    // To a person: the call ends at the connection, without a hang-up, and the marker is never spoken.
    const Json& marco = byId["e2e-to-marco"];
    EXPECT_EQ(marco["pass"], true) << marco.dump();
    ASSERT_EQ(marco["calls"].size(), 1u);
    EXPECT_EQ(marco["calls"][0]["turns"],
              Json::array({greeting, "CALLER: Can I speak to the manager, Marco? I'm Una Bell.",
                           "AI: Of course, putting you through to Marco now."}));
    ASSERT_EQ(marco["calls"][0]["passed_to"].size(), 1u);
    EXPECT_TRUE(
        QString::fromStdString(marco["calls"][0]["passed_to"][0].get<std::string>()).startsWith("person#"))
        << marco.dump();
    EXPECT_EQ(marco["calls"][0]["hung_up"], false);

    // The journey: a visitor's booking on the restaurant's website, then a call to the salon; the restaurant
    // paused on the way comes back when the case ends.
    const Json& journey = byId["e2e-journey"];
    EXPECT_EQ(journey["pass"], true) << journey.dump();
    ASSERT_EQ(journey["calls"].size(), 2u) << journey.dump();
    EXPECT_EQ(journey["calls"][0]["web"], "reservations");
    EXPECT_EQ(journey["calls"][0]["code"], 200);
    EXPECT_EQ(journey["calls"][1]["turns"],
              Json::array({"AI: Hello, Studio Lumi\u00E8re, Amber speaking. How can I help?"}));
    std::optional<qint64> restaurant;
    for (const BuiltApp& app : apps().apps())
        if (app.name() == "Trattoria Bella")
            restaurant = app.id();
    ASSERT_TRUE(restaurant);
    const Json rows = siteRows(*restaurant, QStringLiteral("reservations"));
    ASSERT_TRUE(rows.is_array());
    const auto web = std::find_if(rows.begin(), rows.end(),
                                  [](const Json& row) { return row.value("name", "") == "Wes Grant"; });
    ASSERT_NE(web, rows.end()) << rows.dump();
    EXPECT_EQ(web->value("phone", ""), endToEndPhone(33, 1).toStdString());
    EXPECT_EQ(web->value("guests", 0), 3);
    EXPECT_EQ(engine().scenarioStatus(), QStringLiteral("Last run: 3 of 3 passed"));
}

// An order of two pizzas, placed on the caller's yes with the items split over the tool call's chunks.
ModelAnswer orderAnswer(const Json& body, int turn) {
    if (ModelPeer::lastMessageIsTool(body))
        return ModelAnswer::says({"Your order is in. ", "Anything else?"});
    if (turn == 2)
        for (const QString& tool : ModelPeer::toolNames(body))
            if (tool.endsWith(QLatin1String("__add_orders")))
                return ModelAnswer::callsTool(
                    tool,
                    Json{{"name", "Pat Hale"},
                         {"phone", endToEndPhone(51, 0).toStdString()},
                         {"type", "Collection"},
                         {"items", Json::array({Json{{"name", "Margherita"}, {"qty", 2}}})}},
                    5);
    if (turn == 1)
        return ModelAnswer::says(
            {"Two Margherita pizzas to collect ", "for Pat Hale. Shall I place the order?"});
    return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
}

// The caller's own booking, seeded before the call: read back, then cancelled on the caller's yes.
ModelAnswer cancelAnswer(const Json& body) {
    if (!ModelPeer::streamed(body))
        return ModelAnswer::says({"OK."});
    const int turn = ModelPeer::countOf(body, "user");
    if (ModelPeer::mentions(body, QStringLiteral("Pat Hale")))
        return orderAnswer(body, turn);
    if (turn == 1)
        return ModelAnswer::says({"I see your table for 2 on Friday at 7 pm. ", "Shall I cancel it?"});
    if (turn == 2)
        return ModelAnswer::says({"Done. ", "Anything else?"});
    return ModelAnswer::says({"Thanks for calling, ", "goodbye! [hangup]"});
}

TEST_F(EndToEnd, ASeededBookingIsCancelledAndAnOrderWithItemsIsPlaced) {
    model.reply(&cancelAnswer);
    ScenarioRuns& r = makeRuns({{QStringLiteral("scenarios.json"), QStringLiteral("cancel_seeded.json")},
                                {QStringLiteral("journeys.json"), QStringLiteral("order_items.json")}});
    platform::testing::runTask(r.runScenarios(ScenarioPick::all, std::nullopt, 1), std::chrono::seconds(60));
    ASSERT_TRUE(r.benchFile());
    const std::vector<Json> lines = endToEndLines(*r.benchFile());
    ASSERT_EQ(lines.size(), 2u);
    // One lane: the case files' order.
    const Json& line = lines[0];
    ASSERT_EQ(line["calls"].size(), 1u) << line.dump();
    const Json& call = line["calls"][0];
    // The projection that stays the same from run to run: the grade, who called, and which tools ran.
    Json tools = Json::array();
    for (const Json& tool : call["tools"]) {
        const std::string text = tool.get<std::string>();
        tools.push_back(text.substr(0, text.find('(')));
    }
    EXPECT_EQ((Json{{"id", line["id"]},
                    {"pass", line["pass"]},
                    {"failures", line["failures"]},
                    {"from", call["from"]},
                    {"passed_to", call["passed_to"]},
                    {"hung_up", call["hung_up"]},
                    {"tools", tools}}),
              (Json{{"id", "e2e-cancel"},
                    {"pass", true},
                    {"failures", Json::array()},
                    {"from", "A"},
                    {"passed_to", Json::array()},
                    {"hung_up", true},
                    {"tools", Json::array({"find_my_orders", "find_my_reservations", "find_my_vouchers",
                                           "find_my_private_events", "find_my_reservations",
                                           "cancel_my_reservations"})}}))
        << line.dump();
    // Cancelled, not deleted: the record is still on the website with its new status.
    std::optional<qint64> restaurant;
    for (const BuiltApp& app : apps().apps())
        if (app.name() == "Trattoria Bella")
            restaurant = app.id();
    ASSERT_TRUE(restaurant);
    const Json rows = siteRows(*restaurant, QStringLiteral("reservations"));
    ASSERT_TRUE(rows.is_array());
    const auto seeded = std::find_if(rows.begin(), rows.end(),
                                     [](const Json& row) { return row.value("name", "") == "Rob Dean"; });
    ASSERT_NE(seeded, rows.end()) << rows.dump();
    EXPECT_EQ(seeded->value("status", ""), "Cancelled");
    EXPECT_EQ(seeded->value("phone", ""), endToEndPhone(41, 0).toStdString());

    const Json& order = lines[1];
    EXPECT_EQ(order["id"], "e2e-order");
    EXPECT_EQ(order["pass"], true) << order.dump();
    EXPECT_EQ(order["failures"], Json::array());
    ASSERT_EQ(order["calls"].size(), 1u);
    EXPECT_EQ(order["calls"][0]["turns"][4], "AI: Your order is in. Anything else?");
    EXPECT_EQ(order["calls"][0]["hung_up"], true);
    const Json orders = siteRows(*restaurant, QStringLiteral("orders"));
    ASSERT_TRUE(orders.is_array());
    const auto placed = std::find_if(orders.begin(), orders.end(),
                                     [](const Json& row) { return row.value("name", "") == "Pat Hale"; });
    ASSERT_NE(placed, orders.end()) << orders.dump();
    EXPECT_EQ(placed->value("phone", ""), endToEndPhone(51, 0).toStdString());
    EXPECT_EQ(placed->value("type", ""), "Collection");
    // The items link to the menu: two of the Margherita, by its menu record.
    const Json menu = siteRows(*restaurant, QStringLiteral("menu_items"));
    ASSERT_TRUE(menu.is_array());
    const auto pizza = std::find_if(menu.begin(), menu.end(),
                                    [](const Json& row) { return row.value("name", "") == "Margherita"; });
    ASSERT_NE(pizza, menu.end()) << menu.dump();
    EXPECT_EQ((*placed)["items"], Json::array({Json{{"id", (*pizza)["id"]}, {"qty", 2}}})) << placed->dump();
}

} // namespace
} // namespace harlune::testing
