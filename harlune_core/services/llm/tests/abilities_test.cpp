/*
 * Tests how Abilities turns a tool call into a row of the requests table, an audit entry and a
 * message to the team. The fixture gives each test its own Db with a manual clock, and its
 * perform() runs one call to the end and records what the team was told. Plain tests cover the
 * bindings and text helpers, a table of cases covers summaries and details, and the last tests
 * cover repeated, overlapping and racing saves that share a write key.
 */
#include "harlune_core/services/llm/abilities.h"

#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>

#include <QThread>
#include <QTimer>

#include <atomic>

namespace harlune::testing {
namespace {

// Held by shared pointer, because the fixture, the callback and the coroutine frame of tell() all
// use the same list.
struct Told {
    QStringList lines;
};

// Records the line before it throws, so a failing call still shows that the team was addressed.
// The parameters are taken by value because a coroutine's frame must own what it uses after a
// suspension.
QCoro::Task<void> tell(QString kind, QString summary, std::shared_ptr<Told> told, bool fail) {
    told->lines << kind + QStringLiteral(": ") + summary;
    if (fail)
        throw platform::UserError(QStringLiteral("The apps manager is not ready."));
    co_return;
}

// Lets the event loop run once before it completes, so that two saves overlap.
QCoro::Task<void> slowTell(QString, QString) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

// Each test gets a new fixture object, so rows and told lines do not carry over from one test to
// the next.
class AbilitiesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
    }

    // Blocks until the save is finished and returns its outcome. Leaving out the key gives a save
    // that is not tied to a conversation; failTelling makes the team callback throw.
    ToolOutcome perform(const QString& tool, const Json& args, std::optional<QString> agent = std::nullopt,
                        std::optional<QString> key = std::nullopt, bool failTelling = false) {
        auto sink = told;
        Abilities::TellTeam tellTeam = [sink, failTelling](QString kind, QString summary) {
            return tell(std::move(kind), std::move(summary), sink, failTelling);
        };
        return platform::testing::runTask(
            Abilities::perform(*db, tool, args, agent, key, std::move(tellTeam)));
    }

    // Sorted by id, so index 0 is the row added first.
    QList<DbRow> requests() {
        return db->query(QStringLiteral("requests"), DbQuery{{}, {}, QStringLiteral("id ASC")});
    }

    // Declared before db, and members are destroyed in reverse order, so the clock outlives the Db
    // that was given it. It moves only when told to, which lets a test compare created_at exactly.
    platform::ManualClock clock{1'781'611'200'000};
    std::unique_ptr<Db> db;
    std::shared_ptr<Told> told = std::make_shared<Told>();
};

// The result follows the order of the names asked for, and "dance", which is no known ability, is
// left out without an error.
TEST(AbilityBindings, FollowTheGivenNamesAndSkipOthers) {
    const ToolBindings bindings = Abilities::bindings({"message", "order", "dance"});
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0]->fnName, "take_message");
    EXPECT_EQ(bindings[1]->fnName, "place_order");
    for (const ToolBindingPtr& binding : bindings) {
        EXPECT_EQ(binding->serverId, -10);
        EXPECT_EQ(binding->serverName, "This app");
        EXPECT_TRUE(binding->tool.autoApprove());
        EXPECT_FALSE(binding->tool.readOnly());
        EXPECT_FALSE(binding->tool.title().has_value());
    }
    // Compares pointers, not contents: asking again must hand out the same shared binding instead
    // of a new equal one.
    EXPECT_EQ(Abilities::bindings({"order"}).front(), bindings[1]);
    // Compares the schema as text, so the order of the keys counts too. name, phone, when is not
    // alphabetical, so this also relies on Json keeping insertion order.
    EXPECT_EQ(
        platform::dumpJson(Abilities::bindings({"booking"}).front()->tool.inputSchema()),
        R"({"type":"object","properties":{"name":{"type":"string"},"phone":{"type":"string"},)"
        R"("when":{"type":"string","description":"Date and time, e.g. 2026-10-07 19:00"},)"
        R"("service":{"type":"string","description":"What it is for: table for 4, haircut, check-up…"},)"
        R"("people":{"type":"integer"},"notes":{"type":"string"}},"required":["name","when"]})");
    EXPECT_EQ(platform::dumpJson(bindings[1]->tool.inputSchema()["properties"]["delivery"]),
              R"({"type":"string","description":"Delivery address and postcode, or \"collection\""})");
}

TEST(AbilityText, ItemsAndSummaryMerging) {
    // A numeric price is shown with two decimals, 8.5 as 8.50, while a text price such as "£2" is
    // kept as written. The count may come as "quantity" or "qty", the name as "name" or "item",
    // and a bare string stands for itself.
    EXPECT_EQ(Abilities::itemText(Json::parse(R"({"quantity": 2, "name": "Margherita", "price": 8.5})")),
              "2 × Margherita (8.50)");
    EXPECT_EQ(Abilities::itemText(Json::parse(R"({"item": "Cola"})")), "Cola");
    EXPECT_EQ(Abilities::itemText(Json::parse(R"({"qty": "3", "name": "Chips", "price": "£2"})")),
              "3 × Chips (£2)");
    EXPECT_EQ(Abilities::itemText(Json("Tea")), "Tea");

    // Merging avoids repeats. When one text holds the other, apart from case and punctuation, the
    // fuller one is kept, whichever came first; when neither does, they are joined with a space.
    // An empty old summary gives just the new one.
    EXPECT_EQ(Abilities::mergeSummary("", "New"), "New");
    EXPECT_EQ(Abilities::mergeSummary("2 pizzas", "2 Pizzas! · £17.00"), "2 Pizzas! · £17.00");
    EXPECT_EQ(Abilities::mergeSummary("2 pizzas · £17.00", "2 pizzas"), "2 pizzas · £17.00");
    EXPECT_EQ(Abilities::mergeSummary("Call back", "about the bill"), "Call back about the bill");
}

// One row of the table: the tool, its arguments as JSON, and the summary and details expected in
// the saved row. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct SummaryCase {
    const char* name;
    const char* tool;
    const char* args;
    const char* summary;
    const char* details;
};

// Takes the database from AbilitiesTest and the case from WithParamInterface, so each case starts
// with an empty table and can expect exactly one row.
class SummaryCases : public AbilitiesTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryCases, RowsCarryTheSummaryAndDetails) {
    const SummaryCase& c = GetParam();
    const ToolOutcome outcome = perform(c.tool, Json::parse(c.args));
    EXPECT_FALSE(outcome.isError);
    const QList<DbRow> rows = requests();
    ASSERT_EQ(rows.size(), 1);
    // The expected texts hold characters outside ASCII, such as × and ·, so they are decoded as
    // UTF-8 explicitly.
    EXPECT_EQ(rows[0].text("summary"), QString::fromUtf8(c.summary));
    EXPECT_EQ(rows[0].text("details"), QString::fromUtf8(c.details));
}

// Only a real boolean marks a message as urgent; the text "true" does not. For an order, the
// details hold the flattened text, not the list that came in: the items become one string and the
// total 17 becomes "17.00". " chips " with "£4" gives "chips  · £4", with two spaces, because only
// the ends of the finished summary are trimmed, while the details keep the spaces as sent.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryCases,
    ::testing::Values(
        SummaryCase{"Urgent", "take_message", R"({"message": "Call me", "urgent": true})", "URGENT: Call me",
                    R"({"message":"Call me","urgent":true})"},
        SummaryCase{"UrgentAsText", "take_message", R"({"message": "Call me", "urgent": "true"})", "Call me",
                    R"({"message":"Call me","urgent":"true"})"},
        SummaryCase{"BookingOnlyWhen", "book", R"({"when": "2026-10-07 19:00"})",
                    "Booking · 2026-10-07 19:00", R"({"when":"2026-10-07 19:00"})"},
        SummaryCase{"BookingPeople", "book", R"({"when": "Fri 7pm", "people": 4})", "Booking for 4 · Fri 7pm",
                    R"({"when":"Fri 7pm","people":4})"},
        SummaryCase{"Order", "place_order",
                    R"({"items": [{"quantity": 2, "name": "Margherita", "price": 8.5}, {"item": "Cola"}],
                        "total": 17, "delivery": "N1 9GU"})",
                    "2 × Margherita (8.50), Cola · 17.00 · N1 9GU",
                    R"({"items":"2 × Margherita (8.50), Cola","total":"17.00","delivery":"N1 9GU"})"},
        SummaryCase{"OrderTextTotal", "place_order", R"({"items": " chips ", "total": "£4"})", "chips  · £4",
                    R"({"items":" chips ","total":"£4"})"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AbilitiesTest, SavesARowLogsItAndTellsTheTeam) {
    const ToolOutcome outcome =
        perform("take_message", Json::parse(R"({"name": "Ann", "message": " Ring me "})"));
    const QList<DbRow> rows = requests();
    ASSERT_EQ(rows.size(), 1);
    const qint64 id = rows[0].integer("id");
    EXPECT_EQ(outcome.text, QStringLiteral("Saved (message #%1). Tell the caller it\u2019s done.").arg(id));
    EXPECT_EQ(rows[0].text("kind"), "message");
    EXPECT_EQ(rows[0].text("name"), "Ann");
    // Fields that were not given are stored as null, not as empty text.
    EXPECT_TRUE(rows[0].value("phone").isNull());
    EXPECT_TRUE(rows[0].value("agent").isNull());
    EXPECT_TRUE(rows[0].value("write_key").isNull());
    EXPECT_EQ(rows[0].text("status"), "new");
    EXPECT_EQ(rows[0].integer("created_at"), clock.nowMs());
    // The team gets the trimmed summary, while the audit entry checked below keeps the message
    // with its spaces.
    EXPECT_EQ(told->lines, QStringList({"message: Ring me"}));
    // With no agent given, the entry is filed under "Duz"; with one, under the agent's name, as
    // the later tests show.
    const QList<DbRow> audit = db->query("audit", DbQuery{"who = ?", {"Duz"}});
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0].text("what"), "Saved a message:  Ring me ");
}

TEST_F(AbilitiesTest, UnknownActionsAndTeamFailures) {
    const ToolOutcome unknown = perform("dance", Json::object());
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.text, "Unknown action dance");
    // An unknown action is refused before anything is written.
    EXPECT_TRUE(requests().isEmpty());

    // The last argument makes the team callback throw. The request must still be saved and
    // reported as a success, because the caller's booking does not depend on the team being
    // reached.
    const ToolOutcome saved =
        perform("book", Json::parse(R"({"name": "Bo", "when": "today"})"), "Mira", std::nullopt, true);
    EXPECT_FALSE(saved.isError);
    EXPECT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].text("agent"), "Mira");
}

// The write key ties both saves to one conversation. The second save updates the row, and its
// answer says so, so that the model does not tell the caller about a second order.
TEST_F(AbilitiesTest, ASecondSaveWithTheKeyUpdatesTheFirstRow) {
    const ToolOutcome first =
        perform("place_order", Json::parse(R"({"items": "2 pizzas", "phone": "0207"})"), "Mira", "call-1");
    const ToolOutcome second =
        perform("place_order", Json::parse(R"({"items": "2 pizzas", "total": "£17"})"), "Mira", "call-1");
    const QList<DbRow> rows = requests();
    ASSERT_EQ(rows.size(), 1);
    const qint64 id = rows[0].integer("id");
    EXPECT_EQ(first.text, QStringLiteral("Saved (order #%1). Tell the caller it\u2019s done.").arg(id));
    EXPECT_EQ(second.text,
              QStringLiteral("Saved (the same order #%1, brought up to date: not a second one). Tell the "
                             "caller it\u2019s done.")
                  .arg(id));
    // "2 pizzas" is contained in "2 pizzas · £17", so the merged summary is the newer text alone.
    EXPECT_EQ(rows[0].text("summary"), "2 pizzas · £17");
    // The phone number came only with the first save. The other fields take the values of the
    // latest save, so it is null afterwards.
    EXPECT_TRUE(rows[0].value("phone").isNull());
    EXPECT_EQ(rows[0].text("write_key"), "call-1");
    // The team hears of the order once, at the first save, while the audit log gets an entry for
    // each save.
    EXPECT_EQ(told->lines.size(), 1);
    const QList<DbRow> audit = db->query("audit", DbQuery{"who = ?", {"Mira"}, "id ASC"});
    ASSERT_EQ(audit.size(), 2);
    EXPECT_EQ(audit[1].text("what"), "Updated a order: 2 pizzas · £17");

    // The same agent with another key is another conversation, so a second row is added.
    perform("place_order", Json::parse(R"({"items": "tea"})"), "Mira", "call-2");
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(AbilitiesTest, OverlappingSavesOfOneConversationMakeOneRow) {
    Abilities::TellTeam tellTeam = slowTell;
    // A QCoro task starts running when it is called, so both saves are under way before runTask
    // waits for either. slowTell holds the first one open, which makes the second begin while the
    // first is unfinished.
    auto first = Abilities::perform(*db, "place_order", Json::parse(R"({"items": "soup"})"), std::nullopt,
                                    "k", tellTeam);
    auto second = Abilities::perform(*db, "place_order", Json::parse(R"({"items": "soup", "total": "£5"})"),
                                     std::nullopt, "k", tellTeam);
    const ToolOutcome a = platform::testing::runTask(std::move(first));
    const ToolOutcome b = platform::testing::runTask(std::move(second));
    ASSERT_EQ(requests().size(), 1);
    const QString id = QStringLiteral("#%1").arg(requests()[0].integer("id"));
    EXPECT_TRUE(a.text.contains(id));
    // The second answer must name the first one's row, which shows that it found that row although
    // the first save had not completed.
    EXPECT_TRUE(b.text.contains("the same order " + id)) << b.text;
}

// Two connections to one file save the same conversation at the same moment: the unique index lets one
// add the row and the other reports that row.
TEST_F(AbilitiesTest, RacingConnectionsAreSettledByTheUniqueIndex) {
    const QString path = db->path();
    // Which thread wins depends on timing, so the race is run several times, each with a new key
    // so that earlier rows play no part.
    for (int round = 0; round < 20; ++round) {
        const QString key = QStringLiteral("race-%1").arg(round);
        std::atomic<int> ready = 0;
        QString texts[2];
        QString failures[2];
        auto save = [&](int n) {
            try {
                // Each thread opens its own connection to the same file, so only the database
                // itself can settle the race, not anything held in one Db object.
                auto own = Db::openFile(path);
                // A simple barrier: each thread counts itself in and spins until both connections
                // are open, so that the saves start as close together as possible.
                ++ready;
                while (ready < 2) {
                }
                // The TellTeam is empty here, so this also shows that a save works without anyone
                // to tell.
                const ToolOutcome outcome = platform::testing::runTask(
                    Abilities::perform(*own, "take_message", Json::parse(R"({"message": "hi"})"),
                                       std::nullopt, key, Abilities::TellTeam()));
                texts[n] = outcome.text;
            } catch (const std::exception& error) {
                // An exception must not leave a thread's function, so its text is kept and checked
                // on the main thread.
                failures[n] = QString::fromUtf8(error.what());
            }
        };
        std::unique_ptr<QThread> one(QThread::create(save, 0));
        std::unique_ptr<QThread> two(QThread::create(save, 1));
        one->start();
        two->start();
        // Waiting for both threads comes before reading texts and failures: the threads write them
        // without a lock, and the lambda refers to variables of this round.
        ASSERT_TRUE(one->wait(10000));
        ASSERT_TRUE(two->wait(10000));
        ASSERT_TRUE(failures[0].isEmpty()) << failures[0];
        ASSERT_TRUE(failures[1].isEmpty()) << failures[1];
        DbQuery byKey{"write_key = ?", {key}};
        const QList<DbRow> rows = db->query("requests", byKey);
        ASSERT_EQ(rows.size(), 1);
        // chopped(1) drops the bracket again, so row 5 is searched for as "message #5". That fits
        // both "Saved (message #5)" and "the same message #5", so the check holds whichever thread
        // added the row.
        const QString id = QStringLiteral("#%1)").arg(rows[0].integer("id"));
        EXPECT_TRUE(texts[0].contains(QStringLiteral("message ") + id.chopped(1))) << texts[0];
        EXPECT_TRUE(texts[1].contains(QStringLiteral("message ") + id.chopped(1))) << texts[1];
    }
}

} // namespace
} // namespace harlune::testing
