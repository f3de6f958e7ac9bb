/*
 * Runs whole app builds against a scripted model and a test database, then compares the job's
 * steps with what was stored. SetUp hooks into the moment the model is asked: answer() recognises
 * the prompt by its wording and replies from the maps a test filled beforehand. A test therefore
 * sets its replies first, runs manager->build(job) to its end and only then reads the steps,
 * records and log. Building or retrying the same job again shows which steps are repeated. The
 * last tests call namesFromAnswer and simplePageBlocks directly, without a manager.
 */
#include "harlune_apps/manager/app_building.h"
#include "harlune_apps/manager/tests/manager_fixture.h"
#include "harlune_model/apps/build_job.h"
#include "harlune_model/llm/build_error.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace harlune::testing {
namespace {

using platform::testing::refusalOf;
using platform::testing::runTask;

// The page design given when a test names none. Its two blocks are why an unscripted page step
// reports "2 parts: ".
const char* const kTwoBlocks =
    R"({"blocks":[{"type":"hero","title":"Welcome"},{"type":"text","text":"Hello."}]})";
// The table design given when a test names none; its labels produce the note "2 fields: Name,
// Notes". The required name matters too: a record without one is refused.
const char* const kNameAndNotes =
    R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},
                  {"id":"notes","label":"Notes","type":"longtext"}]})";

// The parts of a build step the tests compare, gathered so that one EXPECT_EQ covers title, state
// and note together.
struct StepSeen {
    std::string title;
    BuildState state;
    std::optional<std::string> note;
    bool operator==(const StepSeen&) const = default;
};

// GoogleTest finds this operator through the type and uses it to print a step that differs, with
// its state as a word and a missing note as "(none)".
std::ostream& operator<<(std::ostream& out, const StepSeen& step) {
    return out << step.title << " [" << buildStateName(step.state) << "] " << step.note.value_or("(none)");
}

// A model that answers each builder prompt by what it asks for: the fields of a table, the blocks of a
// page, example records or the records of a menu text. What it has no answer for it refuses in words,
// which the builder reads as no usable answer.
class AppBuildingTest : public ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        // The reply is worked out at the moment of asking, from the newest prompt, and put ahead
        // of whatever is already queued. Changes a test makes to the maps between two builds
        // therefore take effect.
        onAsk = [this] { replies.push_front(answer(firstUserText(prompts.back()))); };
    }

    // The first user message decides the kind of request, so further messages later in the same
    // conversation do not change the reply. Without a user message the text is empty, and answer()
    // falls through to its last line.
    static QString firstUserText(const QList<ChatMessage>& messages) {
        for (const ChatMessage& message : messages) {
            if (message.role() == QStringLiteral("user"))
                return message.content();
        }
        return QString();
    }

    // The name in double quotes directly after the given words: with "design the fields of the
    // table " the prompt part design the fields of the table "bookings" gives bookings. The words
    // are escaped, so they match literally; an empty pair of quotes does not match.
    static std::optional<std::string> quotedAfter(const QString& prompt, const QString& words) {
        const QRegularExpression pattern(QRegularExpression::escape(words) + QStringLiteral("\"([^\"]+)\""));
        const QRegularExpressionMatch match = pattern.match(prompt);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toStdString();
    }

    QString answer(const QString& prompt) {
        // Runs before the prompt is noted. When the hook throws, the request counts as failed and
        // leaves no entry in asked.
        if (beforeAnswer)
            beforeAnswer(prompt);
        // The wording looked for here must match the builder's prompts. If a prompt is reworded,
        // its request drops to the last line and the step gets no usable answer.
        if (const auto table = quotedAfter(prompt, QStringLiteral("design the fields of the table "))) {
            asked.push_back("fields " + *table);
            const auto found = fields.find(*table);
            return found == fields.end() ? QString::fromUtf8(kNameAndNotes) : found->second;
        }
        if (const auto page = quotedAfter(prompt, QStringLiteral("design the customer page "))) {
            asked.push_back("page " + *page);
            const auto found = blocks.find(*page);
            return found == blocks.end() ? QString::fromUtf8(kTwoBlocks) : found->second;
        }
        if (const auto table = quotedAfter(prompt, QStringLiteral(" for the table "))) {
            asked.push_back("examples " + *table);
            // Kept for tests that check what the model was told; a repeated request for the same
            // table replaces the earlier prompt.
            examplePrompts[*table] = prompt;
            const auto found = examples.find(*table);
            // Refusing is the default, so example records appear only for tables a test has
            // scripted.
            return found == examples.end() ? QStringLiteral("I would rather not.") : found->second;
        }
        if (prompt.contains(QStringLiteral(" gave their "))) {
            asked.push_back("menu");
            menuPrompt = prompt;
            return menuRows.value_or(QStringLiteral("Nothing here."));
        }
        return QStringLiteral("Nothing to say.");
    }

    static AppSpec planOf(const char* json) { return AppSpec::fromJson(Json::parse(json)); }

    // Puts the plan straight onto a new job, so a test starts at the build itself. Examples stay
    // off unless the test turns them on.
    std::shared_ptr<BuildJob> jobFor(const AppSpec& plan) {
        std::shared_ptr<BuildJob> job = manager->newJob();
        job->request = "A small business";
        job->plan = plan;
        return job;
    }

    static std::vector<std::string> titlesOf(const BuildJob& job) {
        std::vector<std::string> titles;
        for (const BuildStep& step : job.steps)
            titles.push_back(step.title);
        return titles;
    }

    // Copies the steps as they are now. Tests call it again after a second run, since the job's
    // own list changes.
    static std::vector<StepSeen> stepsOf(const BuildJob& job) {
        std::vector<StepSeen> steps;
        for (const BuildStep& step : job.steps)
            steps.push_back(StepSeen{step.title, step.state, step.note});
        return steps;
    }

    // Reads the layout from the database row rather than from the job, so it shows what was really
    // saved.
    AppSpec storedSpec(qint64 id) {
        const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. The check below then keeps first() off an empty list.
        EXPECT_EQ(rows.size(), 1);
        if (rows.isEmpty())
            return AppSpec();
        return AppSpec::fromJson(Json::parse(rows.first().text(QStringLiteral("spec")).toStdString()));
    }

    // The records of a table in id order, as stored.
    std::vector<Json> recordsOf(qint64 id, const char* table) {
        const QList<DbRow> rows =
            db->query(QStringLiteral("app_rows"), DbQuery{QStringLiteral("app_id = ? AND tbl = ?"),
                                                          {id, QString::fromUtf8(table)},
                                                          QStringLiteral("id")});
        std::vector<Json> records;
        for (const DbRow& row : rows)
            records.push_back(Json::parse(row.text(QStringLiteral("data")).toStdString()));
        return records;
    }

    // Counts the stored apps, which shows whether a rebuild or a refused job wrote a row.
    qint64 appRows() { return db->query(QStringLiteral("apps"), DbQuery{}).size(); }

    // Replies by table id, and in blocks by page id. They are raw text rather than parsed JSON, so
    // a test can also script an answer that makes no sense.
    std::map<std::string, QString> fields;
    std::map<std::string, QString> blocks;
    std::map<std::string, QString> examples;
    std::map<std::string, QString> examplePrompts;
    std::optional<QString> menuRows;
    QString menuPrompt;
    // One entry per recognised request in the order asked, such as "fields services", "page home"
    // or "menu". Tests clear it before a second run to see only what that run asked.
    std::vector<std::string> asked;
    // Called with each prompt before it is answered. A test throws from it to make the model fail,
    // or cancels the job from it to act in the middle of a step.
    std::function<void(const QString&)> beforeAnswer;
};

// The plan most builds here use. It gives five steps: two table designs, the check, one page and
// the start. Example data adds one for services, and switching the assistant on adds one at the
// end. Step numbers in the tests below depend on this layout.
const char* const kSalonPlan = R"({"name":"Snip","summary":"A hair salon.",
    "tables":[{"id":"services","title":"Services","purpose":"what we do","kind":"list","access":"see"},
              {"id":"bookings","title":"Bookings","purpose":"customer bookings","kind":"list","access":"add"}],
    "pages":[{"id":"home","title":"Home","purpose":"welcome"}],
    "features":{"website":true,"duz":false}})";

TEST_F(AppBuildingTest, ABuildWritesTheAppRowRunsEveryStepAndStartsTheApp) {
    fields["services"] = R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},
                                       {"id":"price","label":"Price","type":"money"}]})";
    examples["services"] = R"({"rows":[{"name":"Cut","price":"20.00"},{"name":"Colour","price":"45.00"}]})";
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    job->request = "A salon in Leeds";
    job->exampleData = true;
    // Counts how often listeners are told; the lower bound is checked at the end of the test.
    int told = 0;
    manager->addListener([&] { ++told; });

    runTask(manager->build(job));

    ASSERT_TRUE(job->appId.has_value());
    const qint64 id = *job->appId;
    // Two designs, the check, the page, one example step and the start. ASSERT stops the test
    // here, because the lines below index into the list.
    ASSERT_EQ(job->steps.size(), 6);
    EXPECT_EQ(stepsOf(*job)[0], (StepSeen{"Design “Services”", BuildState::done, "2 fields: Name, Price"}));
    EXPECT_EQ(stepsOf(*job)[1], (StepSeen{"Design “Bookings”", BuildState::done, "2 fields: Name, Notes"}));
    EXPECT_EQ(stepsOf(*job)[2], (StepSeen{"Check the tables fit together", BuildState::done, "All good."}));
    EXPECT_EQ(job->steps[3].title, "Design page “Home”");
    EXPECT_EQ(job->steps[3].state, BuildState::done);
    // Only the start of the note is compared: the count comes from the two default blocks, while
    // the wording of the parts is left open.
    EXPECT_TRUE(
        QString::fromStdString(job->steps[3].note.value_or("")).startsWith(QStringLiteral("2 parts: ")));
    // Customers add bookings but never see them: no invented bookings.
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example services", BuildState::done, "Added 2."}));
    // The port is read from the stored app, so the note is checked against the port really in use.
    EXPECT_EQ(stepsOf(*job)[5], (StepSeen{"Start the app", BuildState::done,
                                          "Running on port " + std::to_string(portOf(id)) + "."}));
    EXPECT_EQ(job->stage, "done");

    const std::optional<BuiltApp> row = manager->app(id);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->name(), "Snip");
    // The status in the database and the manager's live state are separate answers, so both are
    // checked.
    EXPECT_EQ(statusOf(id), QStringLiteral("running"));
    EXPECT_EQ(manager->runState(id), AppRun::running);
    const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
    EXPECT_EQ(rows.first().text(QStringLiteral("request")), QStringLiteral("A salon in Leeds"));
    EXPECT_EQ(rows.first().text(QStringLiteral("pin")).size(), 6);
    const AppSpec stored = storedSpec(id);
    ASSERT_NE(stored.table("services"), nullptr);
    EXPECT_EQ(stored.table("services")->fields.size(), 2);
    ASSERT_NE(stored.page("home"), nullptr);
    EXPECT_EQ(stored.page("home")->blocks.size(), 2);
    // A new app gets the newer site features switched on.
    EXPECT_NE(stored.siteValue("extras"), nullptr);
    EXPECT_EQ(recordsOf(id, "services").size(), 2);
    EXPECT_EQ(recordsOf(id, "bookings").size(), 0);
    EXPECT_EQ(logLines.back(), QStringLiteral("Built app Snip"));
    // The start, each step's start and end, and the end.
    EXPECT_GE(told, 1 + 2 * 6 + 1);
    // The build's saves keep no earlier versions.
    EXPECT_TRUE(manager->versions(id).empty());
}

TEST_F(AppBuildingTest, TheStepsAreLaidOutInTheirOrderWithTheirExactTitles) {
    // The table mix covers the cases for example data: a list customers see, one that links to it,
    // one they only add to, one the owner fills and a single-record table. Reviews carries its
    // link in the plan already, since the steps are laid out before any table is designed.
    const AppSpec plan = planOf(R"({"name":"Trattoria",
        "tables":[{"id":"dishes","title":"Dishes","purpose":"food","kind":"list","access":"see",
                   "fields":[{"id":"name","type":"text"},{"id":"price","type":"money"}]},
                  {"id":"reviews","title":"Reviews","purpose":"what guests say","kind":"list","access":"see+add",
                   "fields":[{"id":"name","type":"text"},{"id":"dish","type":"link","link":"dishes"}]},
                  {"id":"orders","title":"Orders","purpose":"orders","kind":"list","access":"add"},
                  {"id":"rooms","title":"Rooms","purpose":"rooms to book","kind":"list","access":"see"},
                  {"id":"hours","title":"Opening Hours","purpose":"when we open","kind":"single","access":"see"}],
        "pages":[{"id":"home","title":"Home","purpose":"welcome"},{"id":"menu","title":"Our menu","purpose":"dishes"}],
        "features":{"website":true,"duz":true}})");
    std::shared_ptr<BuildJob> job = jobFor(plan);
    job->exampleData = true;
    // A key that is a planned table uses that table, "party_rooms" is in no table and is shown as
    // "party rooms", and the blank answer for dishes gives no step. "__" has no letters to show
    // and stays as it is.
    job->setup = {{"rooms", "3"}, {"party_rooms", "Blue, Green"}, {"dishes", "  \n "}, {"__", "x"}};
    PictureNotes menu;
    menu.kind = "menu";
    menu.content = "  Pasta 9.50  ";
    PictureNotes emptyMenu;
    emptyMenu.kind = "menu";
    // Two menu pictures, one of them without text, still make a single photo step.
    job->pictures = {BuildPicture{"a", menu}, BuildPicture{"b", emptyMenu}};
    // The first step fails, so the run stops with everything laid out.
    beforeAnswer = [](const QString&) { throw std::runtime_error("the model is down"); };

    runTask(manager->build(job));

    // Hours comes before reviews although the plan lists it later, because reviews links to
    // dishes. Dishes is filled from the photo, rooms from the owner's list, and orders is
    // add-only, which leaves these two for examples.
    EXPECT_EQ(titlesOf(*job), (std::vector<std::string>{
                                  "Design “Dishes”",
                                  "Design “Reviews”",
                                  "Design “Orders”",
                                  "Design “Rooms”",
                                  "Design “Opening Hours”",
                                  "Check the tables fit together",
                                  "Design page “Home”",
                                  "Design page “Our menu”",
                                  "Add your rooms",
                                  "Add your party rooms",
                                  "Add your __",
                                  "Add your dishes from your photo",
                                  // Tables without links first; the menu, customers' orders and own lists get
                                  // no examples.
                                  "Add example opening hours",
                                  "Add example reviews",
                                  "Start the app",
                                  "Connect it to Duz (chat and phone calls)",
                              }));
    EXPECT_EQ(job->steps[0].state, BuildState::failed);
    EXPECT_EQ(job->steps[0].note, std::optional<std::string>("the model is down"));
    // Nothing after the failed step may have been started.
    for (std::size_t i = 1; i < job->steps.size(); ++i)
        EXPECT_EQ(job->steps[i].state, BuildState::waiting) << job->steps[i].title;
    EXPECT_EQ(job->stage, "build");
    EXPECT_TRUE(logLines.empty());
    // The app row is there although the very first step failed; it just was never started.
    EXPECT_EQ(statusOf(*job->appId), QStringLiteral("stopped"));
}

TEST_F(AppBuildingTest, WithoutExamplesOrTheAssistantThoseStepsAreLeftOut) {
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    PictureNotes menu;
    menu.kind = "menu";
    // Text of nothing but blanks counts as no menu, so no photo step is laid out.
    menu.content = " \n ";
    job->pictures = {BuildPicture{"a", menu}};
    beforeAnswer = [](const QString&) { throw std::runtime_error("stop here"); };
    runTask(manager->build(job));
    EXPECT_EQ(titlesOf(*job), (std::vector<std::string>{"Design “Services”", "Design “Bookings”",
                                                        "Check the tables fit together", "Design page “Home”",
                                                        "Start the app"}));
}

TEST_F(AppBuildingTest, AFailedStepStopsTheRunAndARetryGoesOnFromIt) {
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    fields["bookings"] = R"({"fields":[{"id":"name","label":"Your name","type":"text","required":true},
                                       {"id":"day","label":"Day","type":"date"}]})";
    beforeAnswer = [](const QString& prompt) {
        // Only this one request fails; services is designed normally before it.
        if (prompt.contains(QStringLiteral("design the fields of the table \"bookings\"")))
            throw std::runtime_error("connection reset");
    };
    runTask(manager->build(job));
    const qint64 id = *job->appId;
    EXPECT_EQ(job->steps[0].state, BuildState::done);
    EXPECT_EQ(stepsOf(*job)[1], (StepSeen{"Design “Bookings”", BuildState::failed, "connection reset"}));
    EXPECT_EQ(job->steps[2].state, BuildState::waiting);
    EXPECT_EQ(job->stage, "build");
    // The finished step was saved; the failed one was not.
    EXPECT_EQ(storedSpec(id).table("services")->fields.size(), 2);
    // The plan gave bookings no fields, so an empty list means that nothing of the failed design
    // was stored.
    EXPECT_TRUE(storedSpec(id).table("bookings")->fields.empty());

    // Both are reset so that the retry gets answers and asked shows the retry alone.
    beforeAnswer = nullptr;
    asked.clear();
    runTask(manager->retryFrom(job));
    // Only the failed step and the waiting ones run again.
    EXPECT_EQ(asked, (std::vector<std::string>{"fields bookings", "page home"}));
    for (const BuildStep& step : job->steps)
        EXPECT_EQ(step.state, BuildState::done) << step.title;
    EXPECT_EQ(job->steps[1].note, std::optional<std::string>("2 fields: Your name, Day"));
    EXPECT_EQ(storedSpec(id).table("services")->fields.size(), 2);
    EXPECT_EQ(storedSpec(id).table("bookings")->fields.size(), 2);
    EXPECT_EQ(job->stage, "done");
    // The retry goes on in the same app instead of creating a second one.
    EXPECT_EQ(appRows(), 1);
}

TEST_F(AppBuildingTest, DesignsTheModelNeverGivesGetPlainFallbacksThatLaterStepsUse) {
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    job->exampleData = true;
    // Plain words instead of JSON, so the builder finds no design in them. The example record
    // below fills "details", a field only the fallback table has, and so shows that later steps
    // work with the fallback.
    fields["services"] = "I can't.";
    blocks["home"] = "No blocks today.";
    examples["services"] = R"({"rows":[{"name":"Cut","details":"Wash and cut"}]})";
    runTask(manager->build(job));
    const qint64 id = *job->appId;

    EXPECT_EQ(
        stepsOf(*job)[0],
        (StepSeen{"Design “Services”", BuildState::simple,
                  "The AI struggled here, so it got a simple version (name and details). Change it later "
                  "with “Change”."}));
    // A simple result is not a failure: the run goes on, and the stage still reaches done.
    EXPECT_EQ(stepsOf(*job)[3], (StepSeen{"Design page “Home”", BuildState::simple,
                                          "The AI struggled here, so the page got a simple layout."}));
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example services", BuildState::done, "Added 1."}));
    EXPECT_EQ(job->stage, "done");

    const AppSpec stored = storedSpec(id);
    const TableSpec* services = stored.table("services");
    ASSERT_NE(services, nullptr);
    ASSERT_EQ(services->fields.size(), 2);
    EXPECT_EQ(services->fields[0].id, "name");
    EXPECT_EQ(services->fields[0].label, "Name");
    EXPECT_EQ(services->fields[0].type, "text");
    EXPECT_TRUE(services->fields[0].required);
    EXPECT_EQ(services->fields[1].id, "details");
    EXPECT_EQ(services->fields[1].type, "longtext");
    EXPECT_FALSE(services->fields[1].required);
    // The expected blocks are computed from the stored layout, so the fallback page must fit the
    // tables as they ended up, not as they were planned.
    EXPECT_EQ(stored.page("home")->blocks, simplePageBlocks(stored, *stored.page("home")));
    // The example step asked for records of the fallback table.
    EXPECT_TRUE(examplePrompts["services"].contains(QStringLiteral("{\"rows\":[{\"name\":")));
    EXPECT_EQ(recordsOf(id, "services").size(), 1);
}

TEST_F(AppBuildingTest, TheCheckSaysWhetherItRepairedTheTables) {
    struct Case {
        const char* name;
        QString fields;
        const char* note;
    };
    // The second design links to "stylists", a table the plan lacks, which the check step has to
    // repair.
    const std::vector<Case> cases{
        {"nothing to repair", QString::fromUtf8(kNameAndNotes), "All good."},
        {"a link to a table the app lacks",
         QStringLiteral(R"({"fields":[{"id":"name","label":"Name","type":"text"},
                                      {"id":"stylist","label":"Stylist","type":"link","link":"stylists"}]})"),
         "Fixed a few links between tables."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fields["bookings"] = c.fields;
        // A new job for each case, so every case builds an app of its own.
        std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
        runTask(manager->build(job));
        ASSERT_GE(job->steps.size(), 3);
        EXPECT_EQ(stepsOf(*job)[2], (StepSeen{"Check the tables fit together", BuildState::done, c.note}));
        const AppSpec stored = storedSpec(*job->appId);
        // Passes whether the repair removes the field or only its link; what must not survive is
        // the link to the absent table.
        for (const FieldSpec& field : stored.table("bookings")->fields)
            EXPECT_NE(field.link, std::optional<std::string>("stylists"));
    }
}

TEST_F(AppBuildingTest, TheOwnersListsBecomeRecordsOnceAndARebuildFindsThem) {
    const AppSpec plan = planOf(R"({"name":"Inn","features":{"website":false,"duz":false},
        "tables":[{"id":"rooms","title":"Rooms","purpose":"rooms","kind":"list","access":"see"},
                  {"id":"staff","title":"Staff","purpose":"who works here","kind":"list","access":"none"},
                  {"id":"extras","title":"Extras","purpose":"add-ons","kind":"list","access":"see"}]})");
    std::shared_ptr<BuildJob> job = jobFor(plan);
    // A plain number asks for that many numbered records. In the staff list comma, semicolon and
    // line break all separate names, the empty entry is dropped and the second Ann is ignored,
    // which leaves seven: Ann, Bob, Cyd, Dee, Eve, Fay and Gus.
    job->setup = {{"rooms", " 3 "},
                  {"staff", "Ann, Bob\nCyd;Dee,,Eve\n Fay , Gus, Ann"},
                  {"extras", "Wine; Flowers\nCake, Tour"}};
    runTask(manager->build(job));
    const qint64 id = *job->appId;

    EXPECT_EQ(stepsOf(*job)[4],
              (StepSeen{"Add your rooms", BuildState::done, "Added 3: Room 1, Room 2, Room 3"}));
    // The note names the first four and ends in an ellipsis when there are more. The extras below
    // have exactly four names and get none.
    EXPECT_EQ(stepsOf(*job)[5],
              (StepSeen{"Add your staff", BuildState::done, "Added 7: Ann, Bob, Cyd, Dee…"}));
    EXPECT_EQ(stepsOf(*job)[6],
              (StepSeen{"Add your extras", BuildState::done, "Added 4: Wine, Flowers, Cake, Tour"}));
    std::vector<std::string> rooms;
    for (const Json& record : recordsOf(id, "rooms"))
        rooms.push_back(record.value("name", ""));
    EXPECT_EQ(rooms, (std::vector<std::string>{"Room 1", "Room 2", "Room 3"}));
    EXPECT_EQ(recordsOf(id, "staff").size(), 7);

    // Building the same job again writes no second row and adds nothing twice.
    runTask(manager->build(job));
    EXPECT_EQ(*job->appId, id);
    EXPECT_EQ(appRows(), 1);
    // Three designs, the check, three lists and the start. A rebuild lays the steps out afresh;
    // adding to the old list would give sixteen.
    EXPECT_EQ(job->steps.size(), 8);
    // Steps 4 to 6 are the owner's lists. Each finds its table filled by the first build and
    // leaves it alone.
    for (std::size_t i = 4; i < 7; ++i)
        EXPECT_EQ(stepsOf(*job)[i],
                  (StepSeen{job->steps[i].title, BuildState::done, "Already has records."}));
    EXPECT_EQ(recordsOf(id, "rooms").size(), 3);
}

TEST_F(AppBuildingTest, AListForATableTheDesignDroppedIsSkipped) {
    const AppSpec plan = planOf(R"({"name":"Inn","features":{"website":false,"duz":false},
        "tables":[{"id":"rooms","title":"Rooms","purpose":"rooms","kind":"list","access":"see"}]})");
    std::shared_ptr<BuildJob> job = jobFor(plan);
    // No table has the id "suites", so the step is laid out but has nowhere to put the names. It
    // is step 2, after one design and the check.
    job->setup = {{"suites", "Blue, Gold"}};
    runTask(manager->build(job));
    EXPECT_EQ(stepsOf(*job)[2],
              (StepSeen{"Add your suites", BuildState::skipped, "That part isn’t in the app any more."}));
    // A skipped step does not stop the run.
    EXPECT_EQ(job->stage, "done");
}

TEST_F(AppBuildingTest, TheMenuPhotoFillsTheMenuTableRetryingWithoutChoices) {
    // Notes is listed first, so the test also shows that the menu goes to the dishes table and not
    // simply to the first one.
    const AppSpec plan = planOf(R"({"name":"Cafe","features":{"website":false,"duz":false},
        "tables":[{"id":"notes","title":"Notes","purpose":"notes","kind":"list","access":"none"},
                  {"id":"dishes","title":"Dishes","purpose":"food","kind":"list","access":"see"}]})");
    // Course takes only Starter or Main, and the name is required. The cases below break one rule
    // or the other.
    fields["dishes"] = R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},
        {"id":"price","label":"Price","type":"money"},
        {"id":"course","label":"Course","type":"choice","options":["Starter","Main"]}]})";
    struct Case {
        const char* name;
        QString rows;
        StepSeen step;
        std::vector<std::string> stored;
    };
    // Pudding is not an option, so Pasta is refused, tried again without its course and then
    // stored, while Soup keeps its Starter. In the second case both rows lack the required name,
    // so leaving out the choice does not help and nothing is added.
    const std::vector<Case> cases{
        {"one refused for its choice, added without it",
         QStringLiteral(R"({"rows":[{"name":"Pasta","price":"9.50","course":"Pudding"},
                                    {"name":"Soup","price":"5.00","course":"Starter"}]})"),
         {"Add your dishes from your photo", BuildState::done, "Added 2 from your photo."},
         {R"({"name":"Pasta","price":9.5})", R"({"name":"Soup","price":5,"course":"Starter"})"}},
        {"every one refused twice",
         QStringLiteral(R"({"rows":[{"price":"9.50"},{"course":"Main"}]})"),
         {"Add your dishes from your photo", BuildState::skipped,
          "Couldn’t read items from the photo: add them in “Your details”."},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menuRows = c.rows;
        std::shared_ptr<BuildJob> job = jobFor(plan);
        job->exampleData = true;
        PictureNotes menu;
        menu.kind = "menu";
        menu.content = "Pasta 9.50\nSoup 5.00";
        PictureNotes more;
        more.kind = "menu";
        more.content = "Cake 3.00";
        // Two menu pictures, whose texts must reach the model together in one prompt, in this
        // order and on separate lines.
        job->pictures = {BuildPicture{"a", menu}, BuildPicture{"b", more}};
        examples["notes"] = R"({"rows":[{"name":"Remember the milk"}]})";
        runTask(manager->build(job));
        ASSERT_EQ(job->steps.size(), 6);
        EXPECT_EQ(stepsOf(*job)[3], c.step);
        // The menu table gets no invented dishes; the other table does.
        EXPECT_EQ(job->steps[4].title, "Add example notes");
        EXPECT_TRUE(menuPrompt.contains(QStringLiteral("Pasta 9.50\nSoup 5.00\nCake 3.00")));
        std::vector<std::string> stored;
        for (const Json& record : recordsOf(*job->appId, "dishes")) {
            // Copies only the compared fields, in a fixed order, so that the text matches the
            // expected one whatever else the record holds. The prices come back as numbers: "9.50"
            // is stored as 9.5 and "5.00" as 5.
            Json fieldsOnly = Json::object();
            for (const char* key : {"name", "price", "course"}) {
                if (record.contains(key))
                    fieldsOnly[key] = record[key];
            }
            stored.push_back(fieldsOnly.dump());
        }
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(AppBuildingTest, ExamplesOfLinkedTablesUseTheNamesAddedBefore) {
    // Reviews is listed first but links to dishes, so the dishes examples have to come first;
    // otherwise there would be no names to link to.
    const AppSpec plan = planOf(R"({"name":"Bistro","features":{"website":false,"duz":false},
        "tables":[{"id":"reviews","title":"Reviews","purpose":"what guests say","kind":"list","access":"see",
                   "fields":[{"id":"name","type":"text"},{"id":"dish","type":"link","link":"dishes"}]},
                  {"id":"dishes","title":"Dishes","purpose":"food","kind":"list","access":"see"}]})");
    fields["reviews"] = R"({"fields":[{"id":"name","label":"Name","type":"text","required":true},
        {"id":"dish","label":"Dish","type":"link","link":"dishes"}]})";
    examples["dishes"] = R"({"rows":[{"name":"Pasta"},{"name":"Risotto"}]})";
    // The second review fails in two ways: its key is written "Dish" instead of "dish", and its
    // value names no dish.
    examples["reviews"] =
        R"({"rows":[{"name":"Lovely","dish":"Pasta"},{"name":"Great","Dish":"Nowhere to be found"}]})";
    std::shared_ptr<BuildJob> job = jobFor(plan);
    job->exampleData = true;
    runTask(manager->build(job));
    const qint64 id = *job->appId;

    EXPECT_EQ(stepsOf(*job)[3], (StepSeen{"Add example dishes", BuildState::done, "Added 2."}));
    // The second review names no dish that exists: it is kept without its link.
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example reviews", BuildState::done, "Added 2."}));
    // The names come from the records the step before has just added, not from the plan.
    EXPECT_TRUE(examplePrompts["reviews"].contains(QStringLiteral("- dish: use names from Pasta, Risotto")));
    const std::vector<Json> reviews = recordsOf(id, "reviews");
    ASSERT_EQ(reviews.size(), 2);
    // Neither spelling of the key may be stored for the second review.
    EXPECT_TRUE(reviews[0].contains("dish"));
    EXPECT_FALSE(reviews[1].contains("dish"));
    EXPECT_FALSE(reviews[1].contains("Dish"));
}

TEST_F(AppBuildingTest, ExamplesTheModelNeverGivesAreSkippedAndFullTablesKeepTheirRecords) {
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    job->exampleData = true;
    // No examples are scripted, so the model declines and the step is skipped, which still lets
    // the build finish.
    runTask(manager->build(job));
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example services", BuildState::skipped,
                                          "Skipped: add your own in the manager page."}));
    EXPECT_EQ(job->stage, "done");

    // The same job is built twice more. The first rebuild finds services still empty and adds the
    // record; the second finds it filled and leaves it alone, so one record remains.
    examples["services"] = R"({"rows":[{"name":"Cut"}]})";
    runTask(manager->build(job));
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example services", BuildState::done, "Added 1."}));
    runTask(manager->build(job));
    EXPECT_EQ(stepsOf(*job)[4], (StepSeen{"Add example services", BuildState::done, "Already has data."}));
    EXPECT_EQ(recordsOf(*job->appId, "services").size(), 1);
}

TEST_F(AppBuildingTest, CancellingLetsTheRunningStepFinishAndStopsBeforeTheNext) {
    std::shared_ptr<BuildJob> job = jobFor(planOf(kSalonPlan));
    // Cancels while the model is being asked about bookings, which is in the middle of step 1.
    beforeAnswer = [this](const QString& prompt) {
        if (prompt.contains(QStringLiteral("design the fields of the table \"bookings\"")))
            manager->cancelJob();
    };
    runTask(manager->build(job));
    EXPECT_TRUE(job->cancelled);
    // The manager lets go of the cancelled job; the test's own pointer keeps it alive for the
    // checks below.
    EXPECT_EQ(manager->job, nullptr);
    EXPECT_EQ(job->steps[1].state, BuildState::done);
    EXPECT_EQ(job->steps[2].state, BuildState::waiting);
    EXPECT_EQ(job->stage, "build");
    // The finished step was still saved.
    EXPECT_EQ(storedSpec(*job->appId).table("bookings")->fields.size(), 2);

    // A cancelled job stays cancelled: a retry asks nothing, and the waiting step keeps waiting.
    asked.clear();
    runTask(manager->retryFrom(job));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(job->steps[2].state, BuildState::waiting);
}

TEST_F(AppBuildingTest, TheAssistantStepConnectsTheApp) {
    AppSpec plan = planOf(kSalonPlan);
    // The shared plan has the assistant switched off, so it is switched on in a copy. The
    // connection is then the sixth and last step, after the start.
    plan.features.duz = true;
    std::shared_ptr<BuildJob> job = jobFor(plan);
    runTask(manager->build(job));
    ASSERT_EQ(job->steps.size(), 6);
    EXPECT_EQ(stepsOf(*job)[5], (StepSeen{"Connect it to Duz (chat and phone calls)", BuildState::done,
                                          "Duz can now use it."}));
    EXPECT_TRUE(manager->hasMcpServers(*job->appId));
}

TEST_F(AppBuildingTest, AJobWithoutAPlanIsRefusedBeforeAnythingIsWritten) {
    // newJob gives a job without a plan, whereas jobFor would set one. The refusal has to come
    // before the row is written and before the steps are laid out.
    std::shared_ptr<BuildJob> job = manager->newJob();
    const QString refusal = refusalOf<BuildError>([&] { runTask(manager->build(job)); });
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(appRows(), 0);
    EXPECT_FALSE(job->appId.has_value());
    EXPECT_TRUE(job->steps.empty());
}

TEST_F(AppBuildingTest, SaveWritesTheLayoutAndNameWithoutAVersion) {
    const qint64 id = addApp(QStringLiteral("Old"), firstPort);
    // Moves the clock on, so that a save which left updated_at alone would show in the comparison
    // below.
    clock.advance(std::chrono::milliseconds(5000));
    AppSpec spec = planOf(kSalonPlan);
    spec.name = "New name";
    manager->save(id, spec);
    // Compared with the cleaned layout, because that is the form save stores.
    EXPECT_EQ(storedSpec(id), spec.cleaned());
    EXPECT_EQ(manager->app(id)->name(), "New name");
    const QList<DbRow> rows = db->query(QStringLiteral("apps"), DbQuery{QStringLiteral("id = ?"), {id}});
    EXPECT_EQ(rows.first().integer(QStringLiteral("updated_at")), clock.nowMs());
    EXPECT_TRUE(manager->versions(id).empty());
}

TEST(NamesFromAnswer, ListsAndCounts) {
    struct Case {
        const char* text;
        const char* title;
        QStringList names;
    };
    // A whole number makes that many names from the title in the singular: "Categories" gives
    // Category, "Glass" stays, "bikes" gains a capital, and a leading "Our" or "Your" goes in any
    // case. A title with nothing left becomes "#". Zero and negative numbers give no names, and
    // "Room 5" is not a number but one name.
    const std::vector<Case> cases{
        {"3", "Rooms", {"Room 1", "Room 2", "Room 3"}},
        {" 2 ", "Categories", {"Category 1", "Category 2"}},
        {"2", "Glass", {"Glass 1", "Glass 2"}},
        {"2", "Our tables", {"Table 1", "Table 2"}},
        {"1", "YOUR Stylists", {"Stylist 1"}},
        {"1", "bikes", {"Bike 1"}},
        {"2", "Your ", {"# 1", "# 2"}},
        {"0", "Rooms", {}},
        {"-4", "Rooms", {}},
        {"Red, Blue;Green\n\nRed ,  ,Blue", "Rooms", {"Red", "Blue", "Green"}},
        {"Room 5", "Rooms", {"Room 5"}},
        {"  ", "Rooms", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(namesFromAnswer(QString::fromUtf8(c.text), QString::fromUtf8(c.title)), c.names);
    }
}

TEST(NamesFromAnswer, NeverMoreThanTwoHundred) {
    EXPECT_EQ(namesFromAnswer(QStringLiteral("5000"), QStringLiteral("Seats")).size(), 200);
    // This number does not fit into 64 bits; it must still count as a very large number and not as
    // a single name.
    EXPECT_EQ(namesFromAnswer(QStringLiteral("99999999999999999999999"), QStringLiteral("Seats")).size(),
              200);
    EXPECT_EQ(namesFromAnswer(QStringLiteral("5000"), QStringLiteral("Seats")).last(),
              QStringLiteral("Seat 200"));
    QStringList many;
    // The names run from Guest 0 to Guest 249, so the first 200 end at Guest 199.
    for (int i = 0; i < 250; ++i)
        many << QStringLiteral("Guest %1").arg(i);
    const QStringList names = namesFromAnswer(many.join(QLatin1Char(',')), QStringLiteral("Guests"));
    ASSERT_EQ(names.size(), 200);
    EXPECT_EQ(names.last(), QStringLiteral("Guest 199"));
}

TEST(SimplePageBlocks, AHeadingTheFirstTwoTablesCustomersSeeAndAForm) {
    // Stock is hidden from customers, and the single table "info" can only be added to, so neither
    // is shown. Hours and menu are the first two visible tables, which leaves gallery out as the
    // third.
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"tables":[
        {"id":"stock","title":"Stock","kind":"list","access":"none"},
        {"id":"hours","title":"Hours","kind":"single","access":"see"},
        {"id":"info","title":"Shop","kind":"single","access":"add"},
        {"id":"menu","title":"Menu","kind":"list","access":"see+add"},
        {"id":"gallery","title":"Gallery","kind":"list","access":"see"},
        {"id":"orders","title":"Orders","kind":"list","access":"add"}]})"));
    PageSpec page;
    page.id = "home";
    page.title = "Home";
    page.purpose = "Welcome";
    std::vector<Json> maps;
    for (const Block& block : simplePageBlocks(spec, page))
        maps.push_back(block.map);
    // A single-record table becomes an info block and a list gets a search. The form goes to menu,
    // the first list that customers may add to: "info" comes earlier but is no list, and orders
    // comes later.
    EXPECT_EQ(maps, (std::vector<Json>{
                        Json::parse(R"({"type":"text","text":"# Home\nWelcome"})"),
                        Json::parse(R"({"type":"info","table":"hours"})"),
                        Json::parse(R"({"type":"list","table":"menu","search":true})"),
                        Json::parse(R"({"type":"form","table":"menu","title":"Menu"})"),
                    }));
    // With no tables for customers only the heading is left.
    EXPECT_EQ(simplePageBlocks(AppSpec(), page).size(), 1);
}

} // namespace
} // namespace harlune::testing
