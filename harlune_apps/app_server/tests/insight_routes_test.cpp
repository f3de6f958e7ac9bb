/*
 * Sends HTTP requests to the report, insight and marketing routes and checks the status, the error
 * sentence, what is stored and how often the model was asked. The fixture puts both route families
 * on one local server; a scripted report maker and a scripted model answer in place of real ones
 * and write down what reached them. Tests change the fixture's fields between requests, and the
 * next request sees the change. The hourly limits count on through a whole test, so adding,
 * removing or moving a request shifts the totals that later lines expect.
 */
#include "harlune_apps/app_server/insight_routes.h"
#include "harlune_apps/app_server/report_routes.h"
#include "harlune_apps/app_server/tests/route_family_loopback.h"
#include "harlune_apps/print/tests/print_fixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::insight_routes_test {
namespace {

using route_family_loopback::Answer;
using route_family_loopback::errorOf;
using route_family_loopback::FamilyServer;
using route_family_loopback::jsonOf;
using route_family_loopback::staffEntry;

// A site with a single text table and no orders or bookings, which leaves it without standard
// reports.
const char* const kNotesSite = R"({"name": "Notes", "features": {"website": true},
  "tables": [{"id": "notes", "title": "Notes", "fields": [{"id": "text", "type": "text"}]}]})";

// Sets the title alone and leaves the other fields at their defaults, enough for tests that tell
// reports apart by title.
Report reportTitled(const std::string& title) {
    Report report;
    report.title = title;
    return report;
}

// The takeaway with orders and bookings (the print fixture's site), the report and insight routes, a
// scripted report maker and a scripted model.
class InsightRoutesTest : public PrintTest {
protected:
    // The order matters: data exists before the server that reads through it, and the hooks are
    // filled in before ReportRoutes is built from them. The first guardsOf() call creates the
    // server, so site can be used for the router below.
    void SetUp() override {
        PrintTest::SetUp();
        data = std::make_unique<AppData>(appData(printSiteSpec(std::nullopt)));
        hooks.askReport = [this](QString question) -> QCoro::Task<std::optional<Report>> {
            questions.append(question);
            // A question beginning with "nothing" stands for one the report maker can't answer.
            // Any other gives a report titled with its first 20 characters, so 300 times "q" is
            // saved under 20 times "q".
            if (question.startsWith(QLatin1String("nothing")))
                co_return std::nullopt;
            co_return reportTitled(question.left(20).toStdString());
        };
        reports = std::make_unique<ReportRoutes>(*guardsOf(), hooks);
        // The lambda looks at modelOn each time it is called, so a test can switch the model on
        // halfway through. An empty AppAsk means there is no model.
        insightRoutes = std::make_unique<InsightRoutes>(
            *guardsOf(), [this] { return modelOn ? model : AppAsk(); },
            [] { return std::optional<QString>(); });
        // Reports are offered requests after the router's limits and insights before them. Both
        // handlers go through the fixture's pointers on each request, so the route objects must
        // exist before the first one is sent.
        site->router->addAfterLimits([this](ApiRequest call) { return reports->routes(std::move(call)); });
        site->router->addBeforeLimits(
            [this](ApiRequest call) { return insightRoutes->routes(std::move(call)); });
    }
    void TearDown() override {
        // The server was built on the base fixture's database and clock, so it goes while those
        // are still whole.
        site.reset();
        PrintTest::TearDown();
    }

    // Builds the server on the first call and returns the same guards afterwards. The last lambda
    // hands out whatever data points to when it is called, which lets a test put another AppData
    // in its place without a new server.
    RequestGuards* guardsOf() {
        if (!site)
            site = std::make_unique<FamilyServer>(*db, clock,
                                                  Json::array({staffEntry(1, "Mona", "manager", {"manager"}),
                                                               staffEntry(2, "Kit", "kitchen", {"kitchen"})}),
                                                  [this]() -> AppData& { return *data; });
        return site->guards.get();
    }

    // Takes any JSON value, so that null and numbers can be sent as the question as well as text.
    Answer ask(const Json& question) {
        return site->send("POST", QStringLiteral("_reports/ask"), site->as("pin"),
                          Json{{"question", question}});
    }
    // Reads the stored reports directly and not through the route, in their saved order, which is
    // also the order that removal by position counts in.
    std::vector<std::string> savedTitles() {
        std::vector<std::string> titles;
        for (const Report& report : ReportRoutes::saved(*data))
            titles.push_back(report.title);
        return titles;
    }
    // An order of last week (the week from Monday 23 November 2026).
    void lastWeeksOrder(int day, double total) {
        // Noon in UTC keeps the order well away from the edges of its day, so the given day of
        // November is the day it counts for.
        const qint64 at = QDateTime(QDate(2026, 11, day), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        store(QStringLiteral("orders"),
              {{"name", "Sam"}, {"type", "Collection"}, {"status", "New"}, {"total", total}}, 1, at);
    }

    AppServerHooks hooks;
    std::unique_ptr<AppData> data;
    std::unique_ptr<FamilyServer> site;
    std::unique_ptr<ReportRoutes> reports;
    std::unique_ptr<InsightRoutes> insightRoutes;
    QStringList questions;
    bool modelOn = false;
    // An empty object by default: valid JSON with nothing in it. Tests that look at the written
    // text set their own.
    QString modelAnswer = QStringLiteral("{}");
    // While set, each model call fails with this text.
    std::optional<std::string> modelFailure;
    std::vector<QList<ChatMessage>> asked;
    std::vector<QString> usages;
    // The call is recorded before it can fail, so asked counts failed attempts too. That is how
    // tests tell a retry from an answer taken from storage. Both families must ask for JSON, which
    // is checked on each call.
    AppAsk model = [this](QList<ChatMessage> messages, QString usage, bool json) -> QCoro::Task<QString> {
        EXPECT_TRUE(json);
        asked.push_back(messages);
        usages.push_back(usage);
        if (modelFailure)
            throw std::runtime_error(*modelFailure);
        co_return modelAnswer;
    };
};

// The 403 rows use a method and path that the manager may use, so only the caller can be the
// reason. The remaining rows are sent with the PIN, so only the method or path can be. A DELETE
// must end in a number: "x" or no ending at all gives 405.
TEST_F(InsightRoutesTest, OnlyTheManagerAndOnlyTheirMethods) {
    struct Case {
        const char* who;
        QByteArray method;
        const char* path;
        int status;
        std::string error;
    };
    const std::vector<Case> cases{
        {"visitor", "GET", "_reports", 403, "Only the manager can do that."},
        {"Kit", "POST", "_reports/ask", 403, "Only the manager can do that."},
        {"visitor", "GET", "_insights", 403, "Only the manager can do that."},
        {"Kit", "POST", "_marketing/write", 403, "Only the manager can do that."},
        {"pin", "PUT", "_reports", 405, "Not allowed"},
        {"pin", "POST", "_reports", 405, "Not allowed"},
        {"pin", "POST", "_reports/ask/again", 405, "Not allowed"},
        {"pin", "DELETE", "_reports/x", 405, "Not allowed"},
        {"pin", "DELETE", "_reports", 405, "Not allowed"},
        {"pin", "PUT", "_insights", 405, "Not allowed"},
        {"pin", "GET", "_insights/refresh", 405, "Not allowed"},
        {"pin", "GET", "_marketing/write", 405, "Not allowed"},
        {"pin", "GET", "_insights/other", 404, "Not found"},
    };
    for (const Case& each : cases) {
        const Answer answer = site->send(each.method, QString::fromLatin1(each.path), site->as(each.who),
                                         each.method == "GET" ? Json() : Json::object());
        EXPECT_EQ(answer.status, each.status)
            << each.who << " " << each.method.constData() << " " << each.path;
        EXPECT_EQ(errorOf(answer), each.error) << each.path;
    }
}

// One long test, because the saved list and the hour's count carry over from each step to the
// next.
TEST_F(InsightRoutesTest, ReportListsAskingAndRemoving) {
    const Json lists = jsonOf(site->send("GET", QStringLiteral("_reports/anything"), site->as("Mona")));
    std::vector<std::string> keys;
    for (const auto& [key, value] : lists.items())
        keys.push_back(key);
    // The expected keys are not in alphabetical order, so this also fixes the order in which the
    // answer writes them.
    EXPECT_EQ(keys, (std::vector<std::string>{"standard", "mine", "canAsk"}));
    std::vector<std::string> titles;
    for (const Json& each : lists["standard"])
        titles.push_back(each.value("title", ""));
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Takings by day", "Best sellers this week", "Busiest hours this week",
                          "How people order (30 days)", "Collection, delivery or at a table (30 days)",
                          "Takings by menu section (30 days)", "Guests booked by day"}));
    EXPECT_EQ(lists["mine"], Json::array());

    struct Case {
        Json question;
        int status;
        std::string error;
    };
    // The limit of 300 applies after the ends are trimmed: 300 letters with two spaces on each
    // side are 304 characters and pass, while 301 letters do not. Null and blank text count as no
    // question, and the number 42 is asked as the text "42".
    const std::vector<Case> cases{
        {Json(std::string(300, 'q')), 200, ""},
        {Json(std::string(301, 'q')), 400, "Ask in a sentence (under 300 characters)."},
        {Json("   "), 400, "Ask in a sentence (under 300 characters)."},
        {Json(), 400, "Ask in a sentence (under 300 characters)."},
        {Json("  " + std::string(300, 'p') + "  "), 200, ""},
        {Json("nothing to report"), 400,
         "I couldn’t make a report from that. Try e.g. “how many of each pizza sold today”."},
        {Json(42), 200, ""},
    };
    for (const Case& each : cases) {
        const Answer answer = ask(each.question);
        EXPECT_EQ(answer.status, each.status) << each.question.dump().substr(0, 40);
        EXPECT_EQ(errorOf(answer), each.error);
    }
    // Four of the seven reach the report maker: both of 300 letters, the "nothing" one and 42. The
    // other three are refused before it is asked.
    EXPECT_EQ(questions.size(), 4);
    EXPECT_EQ(questions.back(), QStringLiteral("42"));
    // The "nothing" question gave no report, so three are saved, oldest first.
    EXPECT_EQ(savedTitles(), (std::vector<std::string>{std::string(20, 'q'), std::string(20, 'p'), "42"}));

    // Positions outside the list, even one too large for 64 bits, are answered as done and remove
    // nothing. A page that removes the same report twice therefore gets no error.
    for (const char* path : {"_reports/7", "_reports/-1", "_reports/99999999999999999999"}) {
        const Answer answer = site->send("DELETE", QString::fromLatin1(path), site->as("pin"));
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(jsonOf(answer), (Json{{"ok", true}}));
    }
    EXPECT_EQ(savedTitles().size(), 3u);
    // Positions count from 0, so 1 is the second report, the one of "p". The extra "mine" in the
    // path is accepted too.
    EXPECT_EQ(site->send("DELETE", QStringLiteral("_reports/mine/1"), site->as("pin")).status, 200);
    EXPECT_EQ(savedTitles(), (std::vector<std::string>{std::string(20, 'q'), "42"}));

    // Twenty saved: the model is still asked, and the question still counts against the hour.
    std::vector<Report> twenty(20, reportTitled("Kept"));
    ReportRoutes::save(*data, twenty);
    const qsizetype before = questions.size();
    Answer full = ask(Json("one more"));
    EXPECT_EQ(full.status, 400);
    EXPECT_EQ(errorOf(full), "You have 20 reports: remove one first.");
    EXPECT_EQ(questions.size(), before + 1);
    // Five let through so far (one without a report, one refused as too many saved); 25 more, then the
    // hour is full.
    ReportRoutes::save(*data, {});
    // Even rounds save a report and odd ones get none, so these 25 add 13 reports at most and the
    // saved limit stays out of the way. Both kinds count: 5 before and 25 here make 30, and the
    // next question is the 31st.
    for (int i = 0; i < 25; ++i) {
        const Answer answer = ask(Json(i % 2 ? "nothing at all" : "sales"));
        ASSERT_NE(answer.status, 429) << i;
        if (savedTitles().size() >= 19)
            ReportRoutes::save(*data, {});
    }
    full = ask(Json("sales"));
    EXPECT_EQ(full.status, 429);
    EXPECT_EQ(errorOf(full), "That’s a lot of reports for one hour: try again later.");
    // A question that is too long still gets 400 with the hour full, so its length is checked
    // before the count. For the same reason the refused questions above used up none of the hour.
    EXPECT_EQ(ask(Json(std::string(301, 'x'))).status, 400);
}

// Text that isn't JSON, or isn't a list, reads as no saved reports. Within a list each entry
// stands alone: the number and the report whose "top" is text are dropped, and "A" and "C" around
// them stay.
TEST_F(InsightRoutesTest, DamagedSavedReportsCostOnlyThemselves) {
    db->setSetting(ReportRoutes::settingKey(1), QStringLiteral("{broken"));
    EXPECT_TRUE(ReportRoutes::saved(*data).empty());
    db->setSetting(ReportRoutes::settingKey(1), QStringLiteral(R"({"title": "not a list"})"));
    EXPECT_TRUE(ReportRoutes::saved(*data).empty());
    db->setSetting(ReportRoutes::settingKey(1),
                   QStringLiteral(R"([{"title": "A"}, 7, {"title": "B", "top": "lots"}, {"title": "C"}])"));
    EXPECT_EQ(savedTitles(), (std::vector<std::string>{"A", "C"}));
    const Json lists = jsonOf(site->send("GET", QStringLiteral("_reports"), site->as("pin")));
    EXPECT_EQ(lists["mine"].size(), 2u);

    // The running server picks up the new site through the lambda in guardsOf().
    data = std::make_unique<AppData>(dataOf(kNotesSite));
    const Json none = jsonOf(site->send("GET", QStringLiteral("_reports"), site->as("pin")));
    EXPECT_EQ(none["standard"], Json::array());
    // Asking still succeeds on a site without orders: the status is 200 and the body carries the
    // report's own "error", unlike a refusal, which has a 4xx status.
    const Answer answer = ask(Json("orders this week"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_TRUE(jsonOf(answer).contains("error")) << answer.body.toStdString();
}

// Follows one week's record through its life: stored, reused, removed, not stored after failures,
// stored again, then refreshed. The totals of asked build on each other from step to step.
TEST_F(InsightRoutesTest, InsightsAreWorkedOutOnceAWeekAndKeptOnlyWhenNothingFailed) {
    lastWeeksOrder(24, 18.5);
    lastWeeksOrder(25, 9.99);
    // Without a model: worked out from the facts and stored.
    Json first = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_EQ(first["by_ai"], false);
    EXPECT_EQ(first["can_ask"], false);
    EXPECT_FALSE(first.contains("problem"));
    // The key is made from the week the answer itself names, so the test needn't work out which
    // week the server chose.
    const QString key =
        InsightRoutes::insightsKey(1, QString::fromStdString(first["week_start"].get<std::string>()));
    ASSERT_TRUE(db->getSetting(key).has_value());

    // A kept record is answered with the facts of now.
    Json kept = Json::parse(db->getSetting(key)->toStdString());
    // Both fields are altered in the stored record to show which part is reused: the summary comes
    // back as stored, while the stale facts are replaced by fresh ones. The model is on by now and
    // still isn't asked, because a record exists.
    kept["summary"] = "Kept summary.";
    kept["facts"] = "stale";
    db->setSetting(key, platform::dumpJsonQ(kept));
    modelOn = true;
    Json again = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_EQ(again["summary"], "Kept summary.");
    EXPECT_EQ(again["facts"], first["facts"]);
    EXPECT_EQ(again["can_ask"], true);
    EXPECT_TRUE(asked.empty());

    // A failing model: a problem, nothing stored, and the next look tries again.
    db->setSetting(key, std::nullopt);
    // A failure that speaks of a quota becomes the sentence about the allowance. Other failures
    // become the general one, and the raw text is not passed on to the page.
    modelFailure = "RateLimitError: HTTP 429 quota exceeded";
    Json failed = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_EQ(failed["problem"],
              "Your AI allowance is used up for now. It starts again with your next billing month, "
              "or add more in Plan & billing.");
    EXPECT_EQ(failed["by_ai"], false);
    EXPECT_FALSE(db->getSetting(key).has_value());
    modelFailure = "connection reset by peer at 10.0.0.7";
    failed = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_EQ(failed["problem"], "The AI couldn’t do that just now. Please try again in a minute.");
    // Two looks, two calls: a failure leaves no record behind, so the second look had to ask
    // again.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(usages.front(), QStringLiteral("sales_insights"));

    // The model now answers "{}", which counts as success and is stored. That makes three calls,
    // and the look after it is served from the record without a fourth.
    modelFailure.reset();
    Json worked = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_FALSE(worked.contains("problem"));
    EXPECT_TRUE(db->getSetting(key).has_value());
    EXPECT_EQ(asked.size(), 3u);
    site->send("GET", QStringLiteral("_insights"), site->as("pin"));
    EXPECT_EQ(asked.size(), 3u);

    // Refreshing always asks again, six times an hour for the whole site.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(
            site->send("POST", QStringLiteral("_insights/refresh"), site->as(i % 2 ? "pin" : "Mona")).status,
            200);
    EXPECT_EQ(asked.size(), 9u);
    const Answer seventh = site->send("POST", QStringLiteral("_insights/refresh"), site->as("pin"));
    EXPECT_EQ(seventh.status, 429);
    EXPECT_EQ(errorOf(seventh), "That’s a lot of summaries for one hour: try again later.");
}

// The model is on and can_ask says so, yet with no orders in the week the summary is made without
// it.
TEST_F(InsightRoutesTest, AWeekWithoutOrdersNeverAsksTheModel) {
    modelOn = true;
    const Json quiet = jsonOf(site->send("GET", QStringLiteral("_insights"), site->as("pin")));
    EXPECT_EQ(quiet["by_ai"], false);
    EXPECT_EQ(quiet["can_ask"], true);
    EXPECT_TRUE(asked.empty());
}

// Each write in this test counts against the hour, including the refused ones, so the loop near
// the end depends on how many come before it.
TEST_F(InsightRoutesTest, MarketingIsWrittenThroughTheModelWithinItsHour) {
    Answer answer =
        site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json{{"kind", "instagram"}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(errorOf(answer), "Writing needs the AI, which isn’t available here.");

    modelOn = true;
    // An unknown kind is answered with 503 as well, not 400; only the sentence tells it from a
    // missing model.
    answer = site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json{{"kind", "poem"}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(errorOf(answer), "Choose a message, an Instagram or Facebook post, or offer ideas.");

    // Each angle bracket becomes a space and runs of spaces shrink to one, so the tag's letters
    // and slash stay: "<b>pizza</b>" ends as "b pizza /b".
    modelAnswer = QStringLiteral(R"({"text": "Fresh <b>pizza</b> tonight!"})");
    // 299 times "a" plus "bc" is 301 characters. The prompt keeps the first 300, so "b" is the
    // last one in and "c" is cut off, which the two checks on the prompt show from both sides.
    answer = site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"),
                        Json{{"kind", "instagram"}, {"about", std::string(299, 'a') + "bc"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_EQ(jsonOf(answer), (Json{{"kind", "instagram"}, {"text", "Fresh b pizza /b tonight!"}}));
    ASSERT_FALSE(asked.empty());
    QString prompt;
    for (const ChatMessage& message : asked.back())
        prompt += message.content();
    EXPECT_TRUE(prompt.contains(QString(299, QLatin1Char('a')) + QLatin1Char('b')));
    EXPECT_FALSE(prompt.contains(QString(299, QLatin1Char('a')) + QStringLiteral("bc")));
    EXPECT_EQ(usages.back(), QStringLiteral("marketing"));

    // The kind defaults to a message.
    modelAnswer = QStringLiteral(R"({"title": "Hello", "body": "We are open late."})");
    answer = site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json::object());
    EXPECT_EQ(jsonOf(answer), (Json{{"kind", "message"}, {"title", "Hello"}, {"body", "We are open late."}}));

    // The page gets the general sentence and none of the failure's own words.
    modelFailure = "secret internal failure at /srv/key";
    answer =
        site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json{{"kind", "facebook"}});
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(errorOf(answer), "The AI couldn’t do that just now. Please try again in a minute.");
    modelFailure.reset();

    // Five writes counted so far (those without a model or with an unknown kind too); 25 more, then the
    // hour is full.
    for (int i = 0; i < 25; ++i)
        ASSERT_NE(
            site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json::object()).status,
            429)
            << i;
    // This is the 31st write. The failed facebook one counted too; without it this would be the
    // 30th and still go through.
    answer = site->send("POST", QStringLiteral("_marketing/write"), site->as("pin"), Json::object());
    EXPECT_EQ(answer.status, 429);
    EXPECT_EQ(errorOf(answer), "That’s a lot of writing for one hour: try again later.");
}

} // namespace
} // namespace harlune::testing::insight_routes_test
