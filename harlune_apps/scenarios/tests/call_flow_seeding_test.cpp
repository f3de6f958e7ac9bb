/*
 * Runs ScenarioRunner against the fixture's database and compares the rows it leaves in agents,
 * skills, audit and settings with what a scenario should find there. The helpers of
 * CallFlowSeeding insert starting rows and read the results back, so a typical test empties the
 * call flow, adds rows, awaits one runner step and looks at the tables. Part of the state lives in
 * the runner (appIds, appAgents, teamAgentIds, savedAccess) and part in the database
 * (test.protected, test.apps). A second makeRunner() in a test plays the next run or another lane,
 * because it starts without the first runner's fields.
 */
#include "harlune_apps/testing/bench_fixture.h"

#include "harlune_apps/scenarios/scenario_runner.h"
#include "harlune_apps/scenarios/test_businesses.h"
#include "harlune_core/data/db.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune {
namespace {

using testing::BenchTest;

// Blocks until the coroutine has finished and hands back its value, so a test body can stay a
// plain function. An exception thrown inside the task comes out of this call, which the try blocks
// around seedingAwait() rely on to catch UserError. The 60 seconds are the limit given to
// runTask(). T may be void, as returning a void expression is allowed.
template <typename T>
T seedingAwait(QCoro::Task<T> task) {
    return platform::testing::runTask(std::move(task), std::chrono::seconds(60));
}

// Starts from Json::array(), so an empty list gives [] and not null, and keeps the order of the
// ids. The order is part of what is tested: passTo and skills are compared as ordered lists.
Json seedingIdsJson(std::initializer_list<qint64> list) {
    Json out = Json::array();
    for (const qint64 id : list)
        out.push_back(id);
    return out;
}

// The same for ids gathered at run time, such as the passTo list built in a loop further down. A
// braced call like seedingIdsJson({3, 1}) still picks the overload above, since going to an
// initializer_list ranks ahead of constructing a QList.
Json seedingIdsJson(const QList<qint64>& list) {
    Json out = Json::array();
    for (const qint64 id : list)
        out.push_back(id);
    return out;
}

// accessOf() has to give an object whatever the column holds. Null, empty text, broken text and
// JSON of another kind come out as {}, so code that looks up or adds keys needs no type check
// first. The last case holds a filled object and comes back whole, with passTo still in the order
// 3, 1.
TEST(AgentAccess, ReadsOnlyObjects) {
    struct Case {
        const char* name;
        // A QVariant, so that one case can hold a null column and the next an empty text; both are
        // inputs the column can have and both must read as {}.
        QVariant stored;
        Json want;
    };
    const Case cases[] = {
        {"null column", QVariant(), Json::object()},
        {"empty text", QStringLiteral(""), Json::object()},
        {"empty object", QStringLiteral("{}"), Json::object()},
        {"not JSON", QStringLiteral("{passTo: [1]"), Json::object()},
        {"a list", QStringLiteral("[1,2]"), Json::object()},
        {"a string", QStringLiteral("\"passTo\""), Json::object()},
        {"a number", QStringLiteral("7"), Json::object()},
        {"an object", QStringLiteral("{\"passTo\":[3,1],\"tools\":[]}"),
         Json{{"passTo", seedingIdsJson({3, 1})}, {"tools", Json::array()}}},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so the trace is what tells a reader of a failure which
        // of them it was.
        SCOPED_TRACE(c.name);
        const DbRow agent{{QStringLiteral("id"), 1}, {QStringLiteral("access"), c.stored}};
        EXPECT_EQ(ScenarioRunner::accessOf(agent), c.want);
    }
    // Key order is kept: the access is written back as it was read.
    const DbRow ordered{{QStringLiteral("access"), QStringLiteral("{\"z\":1,\"a\":2}")}};
    // Comparing the dumped text makes the key order part of the check. "z" was stored ahead of
    // "a", and a Json type that sorted its keys would give {"a":2,"z":1} here.
    EXPECT_EQ(ScenarioRunner::accessOf(ordered).dump(), "{\"z\":1,\"a\":2}");
}

// Writes rows straight to the database and reads them back, so a test sees what a runner stored
// and not what it remembers. idOf() and skillId() add a failure of their own when a name has no
// row or several, then still return 0 or the first match, so later failures in the same test may
// only be a result of that one. Nothing is emptied here by itself: a test that compares row counts
// calls emptyCallFlow() first.
class CallFlowSeeding : public BenchTest {
protected:
    // `access` is a QVariant and is stored as given, which lets a test put null or unparsable text
    // there. `handles` is "incoming", "handoff" or "human" in these tests, and `when` goes to
    // transfer_when, the text protect() looks at to decide whether calls can be passed to a
    // handoff agent.
    qint64 addAgent(const QString& name, const QString& handles, const QString& when, const QVariant& access,
                    int enabled = 1) {
        return db().insert(QStringLiteral("agents"),
                           DbRow{{QStringLiteral("name"), name},
                                 {QStringLiteral("role"), QStringLiteral("Staff")},
                                 {QStringLiteral("greeting"), QString()},
                                 {QStringLiteral("instructions"), QString()},
                                 {QStringLiteral("language"), QStringLiteral("English")},
                                 {QStringLiteral("handles"), handles},
                                 {QStringLiteral("transfer_when"), when},
                                 {QStringLiteral("access"), access},
                                 {QStringLiteral("enabled"), enabled}});
    }
    // The name doubles as description and instructions, as the tests that use this helper look at
    // ids, names and counts and not at the texts.
    qint64 addSkill(const QString& name) {
        return db().insert(QStringLiteral("skills"), DbRow{{QStringLiteral("name"), name},
                                                           {QStringLiteral("description"), name},
                                                           {QStringLiteral("instructions"), name},
                                                           {QStringLiteral("enabled"), 1}});
    }
    // The call flow starts empty, whatever the database's first run put there.
    void emptyCallFlow() {
        // The expected passTo and skills lists of protect() hold ids of all fitting rows in the
        // tables, so an agent or skill left from the first run would turn up in them as an extra
        // id.
        db().execute(QStringLiteral("DELETE FROM agents"));
        db().execute(QStringLiteral("DELETE FROM skills"));
    }

    // An unknown id gives an empty DbRow; first() must not be called on an empty QList.
    DbRow agent(qint64 id) {
        const QList<DbRow> rows =
            db().query(QStringLiteral("agents"), DbQuery{QStringLiteral("id = ?"), {id}});
        return rows.isEmpty() ? DbRow() : rows.first();
    }
    // Returns all matches and not the first, so that a test can check that a clean-up left none
    // and that a second seeding added no twin.
    QList<DbRow> agentsNamed(const QString& name) {
        return db().query(QStringLiteral("agents"),
                          DbQuery{QStringLiteral("name = ?"), {name}, QStringLiteral("id ASC")});
    }
    qint64 idOf(const QString& name) {
        const QList<DbRow> rows = agentsNamed(name);
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and so does not
        // compile in a function that returns an id. That is why the empty case is handled on the
        // next line.
        EXPECT_EQ(rows.size(), 1) << name.toStdString();
        return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("id"));
    }
    // Reads the row anew at each call, so a check after a second seeding sees the stored state. A
    // null, an empty and an unreadable access all look like {} through this helper; the tests that
    // have to tell them apart read the column itself with agent(id).
    Json accessOf(qint64 id) { return ScenarioRunner::accessOf(agent(id)); }
    qint64 skillId(const QString& name) {
        const QList<DbRow> rows =
            db().query(QStringLiteral("skills"), DbQuery{QStringLiteral("name = ?"), {name}});
        EXPECT_EQ(rows.size(), 1) << name.toStdString();
        return rows.isEmpty() ? 0 : rows.first().integer(QStringLiteral("id"));
    }
    qint64 count(const QString& table) { return db().count(table); }
    // Lines come in the order they were written. The tests ask whether a line is contained in the
    // list and not where it stands, as a seeding may log other lines around it.
    QStringList auditLines() {
        QStringList lines;
        for (const DbRow& row :
             db().query(QStringLiteral("audit"), DbQuery{{}, {}, QStringLiteral("id ASC")}))
            lines.append(row.text(QStringLiteral("what")));
        return lines;
    }
    // The setting test.apps holds the ids of the apps the bench made, as a JSON list. A missing
    // setting is read as empty text, and what does not parse becomes a null Json, so a comparison
    // with [id] then fails as an ordinary check.
    Json benchApps() {
        return platform::parseJson(db().getSetting(QStringLiteral("test.apps")).value_or(QString()))
            .value_or(Json());
    }
};

// protect() fills in the access keys that the agents present at that moment lack and keeps the
// ones they have. The four agents stand for an access with one key, a complete one, an unreadable
// one and a person without any.
TEST_F(CallFlowSeeding, ProtectFreezesTheExistingCallFlowOnce) {
    emptyCallFlow();
    // Has "tools" but neither passTo nor skills, so those two are to be filled. Its "when" is
    // empty, yet it is in Billing's passTo below: for an incoming agent the missing text is no
    // bar, while for the handoff agent Quiet it is.
    const qint64 main = addAgent(QStringLiteral("Main"), QStringLiteral("incoming"), QString(),
                                 QStringLiteral("{\"tools\":[\"lookup\"]}"));
    // Blank-only "when": no one passes calls to it.
    const qint64 quiet = addAgent(QStringLiteral("Quiet"), QStringLiteral("handoff"), QStringLiteral(" \t "),
                                  QStringLiteral("{\"passTo\":[],\"skills\":[99],\"tools\":[]}"));
    // The blanks around the "when" do not make it a blank text, so Billing can be passed to. Its
    // access does not parse and is taken as {}, so both keys are added and no "tools" key appears.
    const qint64 billing = addAgent(QStringLiteral("Billing"), QStringLiteral("handoff"),
                                    QStringLiteral("  Billing questions "), QStringLiteral("not json"));
    const qint64 owner = addAgent(QStringLiteral("Owner"), QStringLiteral("human"),
                                  QStringLiteral("The caller asks for the owner."), QVariant());
    const qint64 older = addSkill(QStringLiteral("Opening hours"));
    const qint64 newer = addSkill(QStringLiteral("Parking"));

    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    seedingAwait(runner->protect());

    EXPECT_EQ(db().getSetting(QStringLiteral("test.protected")), QStringLiteral("1"));
    // Only missing keys are added; skills newest first, targets in id order without the agent itself.
    EXPECT_EQ(accessOf(main), (Json{{"tools", Json::array({"lookup"})},
                                    {"passTo", seedingIdsJson({billing, owner})},
                                    {"skills", seedingIdsJson({newer, older})}}));
    // All three keys were there, so the empty passTo and the skill 99 survive. An empty list
    // counts as a setting to keep, not as a gap to fill; otherwise Quiet would now pass calls to
    // Main, Billing and Owner.
    EXPECT_EQ(accessOf(quiet),
              (Json{{"passTo", Json::array()}, {"skills", seedingIdsJson({99})}, {"tools", Json::array()}}));
    EXPECT_EQ(accessOf(billing),
              (Json{{"passTo", seedingIdsJson({main, owner})}, {"skills", seedingIdsJson({newer, older})}}));
    // A person keeps no access.
    EXPECT_TRUE(agent(owner).value(QStringLiteral("access")).isNull());

    // Once per database: a later agent, in this run or the next, is left alone.
    const qint64 later = addAgent(QStringLiteral("Later"), QStringLiteral("handoff"), QStringLiteral("Later"),
                                  QStringLiteral("{}"));
    seedingAwait(runner->protect());
    // The call above is on the same runner and this one on a fresh one, so the guard has to come
    // from the stored test.protected and not from a field of the runner.
    seedingAwait(makeRunner()->protect());
    // Later started with {} just like an agent that lacks both keys, so a protect() that ran again
    // would have filled in passTo and skills here, as it did for Billing.
    EXPECT_EQ(accessOf(later), Json::object());
    EXPECT_EQ(accessOf(main)["passTo"], seedingIdsJson({billing, owner}));
}

// The flag is set by hand, so protect() meets a database marked as done whose agent has never been
// filled in. It must go by the flag and not by the state of the agents.
TEST_F(CallFlowSeeding, ProtectDoesNothingWhenAlreadyProtected) {
    emptyCallFlow();
    db().setSetting(QStringLiteral("test.protected"), QStringLiteral("1"));
    const qint64 main =
        addAgent(QStringLiteral("Main"), QStringLiteral("incoming"), QString(), QStringLiteral(""));
    seedingAwait(makeRunner()->protect());
    // Reads the raw column, because accessOf() would show the same {} for the untouched empty text
    // and for a rewritten "{}".
    EXPECT_EQ(agent(main).text(QStringLiteral("access")), QString());
}

// Follows one business through three stages: the first seeding, a repeated seeding by the same
// runner, and a new runner on the same database. The first pins what is written, the second that
// the runner's cache answers, the third which columns of existing rows are written again. The ids
// found in the first stage are used to the end, so the stages cannot be reordered.
TEST_F(CallFlowSeeding, SeedsTheTestBusinessOfTheAppAndReusesItNextRun) {
    emptyCallFlow();
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    seedingAwait(runner->useApp(QStringLiteral("restaurant")));

    // ASSERT, because value() on a missing key gives 0 and the checks that follow would then be
    // about an app that does not exist.
    ASSERT_TRUE(runner->appIds.contains(QStringLiteral("restaurant")));
    const qint64 appId = runner->appIds.value(QStringLiteral("restaurant"));
    EXPECT_EQ(engine().testAppId(), std::optional<qint64>(appId));
    EXPECT_EQ(runner->current, std::optional<QString>(QStringLiteral("restaurant")));
    EXPECT_EQ(apps().runState(appId), AppRun::running);
    EXPECT_EQ(runner->appSpecs.value(QStringLiteral("restaurant")).name, "Trattoria Bella");
    // Made by the bench and linked to the assistant, so test calls reach its tools.
    EXPECT_EQ(benchApps(), seedingIdsJson({appId}));
    EXPECT_EQ(apps().mcpServersOf(appId).size(), 2);
    // useApp() has protected the call flow on its way: the flag is set although this test never
    // calls protect() itself.
    EXPECT_EQ(db().getSetting(QStringLiteral("test.protected")), QStringLiteral("1"));

    const qint64 giulia = idOf(QStringLiteral("Giulia"));
    EXPECT_EQ(runner->appAgents.value(QStringLiteral("restaurant")), giulia);
    const DbRow receptionist = agent(giulia);
    EXPECT_EQ(receptionist.text(QStringLiteral("role")), QStringLiteral("Receptionist · Trattoria Bella"));
    EXPECT_EQ(receptionist.text(QStringLiteral("greeting")),
              QStringLiteral("Ciao, thanks for calling Trattoria Bella, this is Giulia. How can I help?"));
    EXPECT_EQ(receptionist.text(QStringLiteral("instructions")),
              QStringLiteral(
                  "You are Giulia. You answer the phone for Trattoria Bella, an Italian restaurant. Take "
                  "table bookings and food orders (collection, delivery or to a table) with the "
                  "restaurant's system. Be warm and quick, like a good host."));
    // Giulia is stored as handoff with an empty "when", the mix that kept Quiet out of the lists
    // protect() makes. The seeding links agents by their role in the business instead, so her
    // colleagues' passTo still names her, as Paolo's shows below.
    EXPECT_EQ(receptionist.text(QStringLiteral("handles")), QStringLiteral("handoff"));
    EXPECT_EQ(receptionist.text(QStringLiteral("transfer_when")), QString());
    EXPECT_EQ(receptionist.text(QStringLiteral("voice")), QStringLiteral("kokoro:bf_isabella"));
    EXPECT_EQ(receptionist.text(QStringLiteral("language")), QStringLiteral("English"));
    EXPECT_EQ(receptionist.integer(QStringLiteral("enabled")), 1);

    const DbRow lily = agent(idOf(QStringLiteral("Lily")));
    EXPECT_EQ(lily.text(QStringLiteral("role")), QStringLiteral("Bookings · Trattoria Bella"));
    EXPECT_EQ(
        lily.text(QStringLiteral("instructions")),
        QStringLiteral("You are Lily at Trattoria Bella. You handle table bookings: day, time, how many, "
                       "name and phone; check what is free, read it back once, then save it."));
    EXPECT_EQ(lily.text(QStringLiteral("transfer_when")),
              QStringLiteral("The caller wants to book, change or cancel a table, or asks for Lily."));
    EXPECT_EQ(lily.text(QStringLiteral("greeting")), QString());
    EXPECT_EQ(lily.text(QStringLiteral("voice")), QStringLiteral("kokoro:af_bella"));
    // A person is a row in the same table, told apart by handles "human". Voice and access are
    // checked with isNull(), as an empty text would not do: the two columns have to stay null.
    const DbRow marco = agent(idOf(QStringLiteral("Marco")));
    EXPECT_EQ(marco.text(QStringLiteral("role")), QStringLiteral("Manager (person) · Trattoria Bella"));
    EXPECT_EQ(marco.text(QStringLiteral("handles")), QStringLiteral("human"));
    EXPECT_EQ(marco.text(QStringLiteral("instructions")), QString());
    EXPECT_TRUE(marco.value(QStringLiteral("voice")).isNull());
    EXPECT_TRUE(marco.value(QStringLiteral("access")).isNull());

    // A seeded skill has the business's name in front of its own, so two businesses can each have
    // an "Allergies". The order of the three counts, since this list is compared with the "skills"
    // of the accesses below.
    const Json skills = seedingIdsJson({skillId(QStringLiteral("Trattoria Bella: Allergies")),
                                        skillId(QStringLiteral("Trattoria Bella: Delivery area")),
                                        skillId(QStringLiteral("Trattoria Bella: Large groups"))});
    const DbRow allergies =
        db().query(QStringLiteral("skills"), DbQuery{QStringLiteral("id = ?"), {skills[0].get<qint64>()}})
            .first();
    EXPECT_EQ(allergies.text(QStringLiteral("instructions")),
              QStringLiteral(
                  "For every food order, ask once whether anyone has an allergy, and put it in the notes "
                  "for the kitchen."));
    EXPECT_EQ(allergies.text(QStringLiteral("description")), allergies.text(QStringLiteral("instructions")));

    const qint64 sam = idOf(QStringLiteral("Sam"));
    const qint64 paolo = idOf(QStringLiteral("Paolo"));
    const qint64 anna = idOf(QStringLiteral("Anna"));
    const qint64 lilyId = lily.integer(QStringLiteral("id"));
    const qint64 marcoId = marco.integer(QStringLiteral("id"));
    // The receptionist passes to the AI colleagues first and the person last; each colleague back to the
    // receptionist and on to the person.
    EXPECT_EQ(accessOf(giulia), (Json{{"abilities", Json::array({"message", "booking", "order"})},
                                      {"skills", skills},
                                      {"passTo", seedingIdsJson({lilyId, sam, paolo, anna, marcoId})}}));
    // Paolo's access has an empty "tools" beside his abilities, while Giulia's has no "tools" key
    // at all. The whole objects are compared, so a key too many or too few fails in either.
    EXPECT_EQ(accessOf(paolo), (Json{{"tools", Json::array()},
                                     {"abilities", Json::array({"booking", "message"})},
                                     {"skills", skills},
                                     {"passTo", seedingIdsJson({giulia, marcoId})}}));
    EXPECT_TRUE(auditLines().contains(
        QStringLiteral("Added Giulia (Receptionist · Trattoria Bella) to the call flow")));
    EXPECT_TRUE(auditLines().contains(
        QStringLiteral("Added Marco (Manager (person) · Trattoria Bella) to the call flow")));

    // The same runner seeds a template once: the cached receptionist, nothing written.
    const qint64 agentsBefore = count(QStringLiteral("agents"));
    // Empties Paolo's access first so that a write would show: had seedRole() linked the agents
    // again, passTo would be back and the {} expected below would be gone.
    db().update(QStringLiteral("agents"), paolo, DbRow{{QStringLiteral("access"), QStringLiteral("{}")}});
    EXPECT_EQ(seedingAwait(runner->seedRole(QStringLiteral("restaurant"))), std::optional<qint64>(giulia));
    EXPECT_EQ(accessOf(paolo), Json::object());
    EXPECT_EQ(count(QStringLiteral("agents")), agentsBefore);

    // The next run finds the app by name and the agents by name and role: a missing voice is filled, the
    // links are written again, everything else stays as the owner left it.
    db().update(QStringLiteral("agents"), lilyId, DbRow{{QStringLiteral("voice"), QVariant()}});
    // Three edits on one row tell the rules apart. Greeting and voice hold something and are kept,
    // while passTo is written again although it had been set to an empty list.
    db().update(QStringLiteral("agents"), giulia,
                DbRow{{QStringLiteral("greeting"), QStringLiteral("Hello!")},
                      {QStringLiteral("voice"), QStringLiteral("kokoro:af_heart")},
                      {QStringLiteral("access"), QStringLiteral("{\"passTo\":[]}")}});
    const qint64 skillsBefore = count(QStringLiteral("skills"));
    const qint64 appsBefore = qint64(apps().apps().size());
    const std::unique_ptr<ScenarioRunner> next = makeRunner();
    seedingAwait(next->useApp(QStringLiteral("restaurant")));
    EXPECT_EQ(next->appIds.value(QStringLiteral("restaurant")), appId);
    EXPECT_EQ(qint64(apps().apps().size()), appsBefore);
    // Unchanged counts rule out twins: a new agent or skill beside the old one would raise them
    // even if the ids the runner remembers looked right.
    EXPECT_EQ(count(QStringLiteral("agents")), agentsBefore);
    EXPECT_EQ(count(QStringLiteral("skills")), skillsBefore);
    EXPECT_EQ(next->appAgents.value(QStringLiteral("restaurant")), giulia);
    EXPECT_EQ(agent(lilyId).text(QStringLiteral("voice")), QStringLiteral("kokoro:af_bella"));
    EXPECT_EQ(agent(giulia).text(QStringLiteral("voice")), QStringLiteral("kokoro:af_heart"));
    EXPECT_EQ(agent(giulia).text(QStringLiteral("greeting")), QStringLiteral("Hello!"));
    EXPECT_EQ(accessOf(giulia)["passTo"], seedingIdsJson({lilyId, sam, paolo, anna, marcoId}));
    // Paolo's access was still {} from the stage before. The new runner has no cached
    // receptionist, so it goes through the links again and restores his passTo.
    EXPECT_EQ(accessOf(paolo)["passTo"], seedingIdsJson({giulia, marcoId}));
}

// One runner seeds two businesses, so each receptionist's list must hold the people of its own
// business and none of the other's. "clinic" is asked for twice and the runner still ends with two
// apps on record.
TEST_F(CallFlowSeeding, LinksPersonsLastAndKeepsTemplatesApart) {
    emptyCallFlow();
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    const QStringList templates{QStringLiteral("clinic"), QStringLiteral("hotel"), QStringLiteral("clinic")};
    seedingAwait(runner->prepareApps(templates));
    EXPECT_EQ(runner->appIds.size(), 2);

    // The expected people of a template: `aiRoles` in the order in which passTo must list them,
    // and the person who has to come after them.
    struct Case {
        const char* app;
        const char* receptionist;
        QStringList aiRoles;
        const char* person;
    };
    const Case cases[] = {
        {"clinic",
         "Grace",
         {QStringLiteral("Nora"), QStringLiteral("Victor"), QStringLiteral("Hope")},
         "Practice manager"},
        {"hotel",
         "Isla",
         {QStringLiteral("Ella"), QStringLiteral("Felix"), QStringLiteral("Maeve")},
         "Duty manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        const std::optional<qint64> receptionist = seedingAwait(runner->seedRole(QString::fromUtf8(c.app)));
        // The optional is dereferenced on the next line, which is undefined when it is empty, so
        // the test stops here if the template gave no receptionist.
        ASSERT_TRUE(receptionist.has_value());
        EXPECT_EQ(*receptionist, idOf(QString::fromUtf8(c.receptionist)));
        QList<qint64> passTo;
        for (const QString& name : c.aiRoles)
            passTo.append(idOf(name));
        const qint64 person = idOf(QString::fromUtf8(c.person));
        passTo.append(person);
        EXPECT_EQ(accessOf(*receptionist)["passTo"], seedingIdsJson(passTo));
        // The first AI role stands for its colleagues: it passes back to the receptionist and on
        // to the person, and not sideways to the other AI roles.
        EXPECT_EQ(accessOf(idOf(c.aiRoles.first()))["passTo"], seedingIdsJson({*receptionist, person}));
    }

    // A template without a test business gets an app and nothing else.
    const qint64 agentsBefore = count(QStringLiteral("agents"));
    seedingAwait(runner->useApp(QStringLiteral("pizza")));
    EXPECT_TRUE(runner->appIds.contains(QStringLiteral("pizza")));
    EXPECT_FALSE(runner->appAgents.contains(QStringLiteral("pizza")));
    EXPECT_EQ(seedingAwait(runner->seedRole(QStringLiteral("pizza"))), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("agents")), agentsBefore);
    // The test app is switched to the pizza app even though there was no receptionist to seed.
    EXPECT_EQ(engine().testAppId(), std::optional<qint64>(runner->appIds.value(QStringLiteral("pizza"))));
}

// Matching tables are not enough to reuse an app. The test asks for two templates in one runner
// and a third in another, and compares ids to see that no app serves twice.
TEST_F(CallFlowSeeding, TwoTemplatesNeverShareAnApp) {
    // A restaurant's app has every table a coffee shop needs, so without care the second would take it.
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    const QStringList both{QStringLiteral("restaurant"), QStringLiteral("coffee")};
    seedingAwait(runner->prepareApps(both));
    const qint64 restaurant = runner->appIds.value(QStringLiteral("restaurant"));
    const qint64 coffee = runner->appIds.value(QStringLiteral("coffee"));
    EXPECT_NE(restaurant, coffee);
    EXPECT_EQ(runner->appSpecs.value(QStringLiteral("coffee")).name, "Ground Coffee Co.");
    EXPECT_EQ(runner->appSpecs.value(QStringLiteral("restaurant")).name, "Trattoria Bella");

    // Nor does another lane of the same run take this lane's app.
    const std::unique_ptr<ScenarioRunner> other = makeRunner();
    // The engine gets plain pointers that do not own the runners. The list is emptied again once
    // the takeaway is made, before the unique_ptrs of this test destroy them.
    engine().setScenarioRunners({runner.get(), other.get()});
    const QStringList takeaway{QStringLiteral("takeaway")};
    seedingAwait(other->prepareApps(takeaway));
    engine().setScenarioRunners({});
    const qint64 grill = other->appIds.value(QStringLiteral("takeaway"));
    EXPECT_NE(grill, restaurant);
    EXPECT_NE(grill, coffee);
    // Different ids alone would not show that the other lane had rewritten this app, so its spec
    // is read again and must still carry the first name.
    EXPECT_EQ(apps().app(restaurant)->spec().name, "Trattoria Bella");

    // An id that names no template fails and records nothing.
    const QStringList unknown{QStringLiteral("submarine")};
    // A try block and not EXPECT_THROW, because the message is compared too. ADD_FAILURE() is
    // reached when no exception came.
    try {
        seedingAwait(other->prepareApps(unknown));
        ADD_FAILURE() << "no error for an unknown template";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("There is no app template \"submarine\"."));
    }
    EXPECT_FALSE(other->appIds.contains(QStringLiteral("submarine")));
}

// makeApp() creates this app without a runner, so its id is not in test.apps. Name and tables are
// the same as the template's and cannot tell the two apps apart.
TEST_F(CallFlowSeeding, NeverTakesTheOwnersOwnApp) {
    // The owner's restaurant carries the template's own name and all of its tables.
    const qint64 owners = makeApp("restaurant", "Trattoria Bella", true);
    // With an id of 0 the check that the runner made another app would pass without meaning
    // anything.
    ASSERT_NE(owners, 0);
    // A copy of the stored text, taken before the runner starts. Comparing text shows a rewrite
    // even if the new spec meant the same.
    const std::string ownSpec = apps().app(owners)->row.value("spec", std::string());

    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    seedingAwait(runner->useApp(QStringLiteral("restaurant")));
    const qint64 made = runner->appIds.value(QStringLiteral("restaurant"));
    EXPECT_NE(made, owners);
    EXPECT_EQ(benchApps(), seedingIdsJson({made}));
    EXPECT_EQ(engine().testAppId(), std::optional<qint64>(made));
    // With EXPECT_TRUE around the comparison a mismatch prints the short message instead of two
    // whole specs.
    EXPECT_TRUE(apps().app(owners)->row.value("spec", std::string()) == ownSpec) << "the owner's app changed";

    // The next run takes the bench's app again, still not the owner's.
    const std::unique_ptr<ScenarioRunner> next = makeRunner();
    const QStringList restaurant{QStringLiteral("restaurant")};
    seedingAwait(next->prepareApps(restaurant));
    EXPECT_EQ(next->appIds.value(QStringLiteral("restaurant")), made);
}

// Takes one case through seedTeam(), a second seedTeam() with one more agent, and cleanUp(). Some
// of the case's names collide with rows already there: the agent Giulia and the business's skill
// Allergies are left as they are and not counted as the case's own, so the clean-up must leave
// them standing.
TEST_F(CallFlowSeeding, SeedTeamAddsTheCasesAgentsAndSkillsOnce) {
    emptyCallFlow();
    // The blanks after the colons matter. Parsing and dumping the access would drop them, so the
    // exact text shows at the end whether it was put back as stored. 41 is a target from before
    // the case and has to stay first in the list.
    const qint64 main = addAgent(QStringLiteral("Main"), QStringLiteral("incoming"), QString(),
                                 QStringLiteral("{\"tools\": [], \"passTo\": [41]}"));
    // Disabled incoming agents are passed over.
    addAgent(QStringLiteral("Night"), QStringLiteral("incoming"), QString(),
             QStringLiteral("{\"passTo\":[]}"), 0);
    // Has the role "Staff" while the case's Giulia is "Someone else". In a case's team the name
    // alone decides that an agent is already there, unlike in the next run of useApp(), which goes
    // by name and role.
    const qint64 existing = addAgent(QStringLiteral("Giulia"), QStringLiteral("handoff"), QStringLiteral("x"),
                                     QStringLiteral("{}"));
    addSkill(QStringLiteral("Trattoria Bella: Allergies"));

    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    // "_llergies" differs from "Allergies" in its first letter, and "_" stands for any one
    // character in an SQL LIKE. A lookup with an unescaped LIKE would take the skill for the
    // existing one and not add it. Olly has no role and is a person, so his role falls back to his
    // name and his instructions are dropped.
    const Json scenario = Json::parse(R"({
        "id": "team", "app": "restaurant", "n": 3,
        "agents": [
            {"name": "Sofia", "role": "Sommelier", "when": "The caller asks about wine.",
             "instructions": "Recommend wines.", "abilities": ["message", "booking"]},
            {"name": "Giulia", "role": "Someone else"},
            {"name": "Olly", "person": true, "instructions": "ignored"}
        ],
        "skills": [
            {"name": "Allergies", "instructions": "Already there."},
            {"name": "_llergies", "instructions": "Not the same name."},
            {"name": "Corkage", "instructions": "Corkage is £10 a bottle."}
        ]})");
    seedingAwait(runner->seedTeam(scenario));

    const qint64 sofia = idOf(QStringLiteral("Sofia"));
    const qint64 olly = idOf(QStringLiteral("Olly"));
    EXPECT_EQ(runner->teamAgentIds, (QList<qint64>{sofia, olly}));
    EXPECT_EQ(agentsNamed(QStringLiteral("Giulia")).size(), 1);
    EXPECT_FALSE(runner->teamAgentIds.contains(existing));
    const DbRow sommelier = agent(sofia);
    EXPECT_EQ(sommelier.text(QStringLiteral("role")), QStringLiteral("Sommelier"));
    EXPECT_EQ(sommelier.text(QStringLiteral("instructions")),
              QStringLiteral("You are Sofia. Recommend wines."));
    EXPECT_EQ(sommelier.text(QStringLiteral("handles")), QStringLiteral("handoff"));
    EXPECT_EQ(sommelier.text(QStringLiteral("transfer_when")), QStringLiteral("The caller asks about wine."));
    // The case's abilities are taken over beside an empty "tools", and there is no passTo. The
    // link goes the other way, from the incoming agent to Sofia, as checked below.
    EXPECT_EQ(accessOf(sofia),
              (Json{{"tools", Json::array()}, {"abilities", Json::array({"message", "booking"})}}));
    const DbRow person = agent(olly);
    EXPECT_EQ(person.text(QStringLiteral("role")), QStringLiteral("Olly"));
    EXPECT_EQ(person.text(QStringLiteral("handles")), QStringLiteral("human"));
    EXPECT_EQ(person.text(QStringLiteral("instructions")), QString());
    EXPECT_EQ(accessOf(olly), Json::object());
    EXPECT_TRUE(auditLines().contains(QStringLiteral("Added agent Sofia (Sommelier) to the call flow")));
    EXPECT_TRUE(auditLines().contains(QStringLiteral("Added person Olly (Olly) to the call flow")));

    // The incoming agent may now pass to the case's agents; its access as it was is kept for the clean-up.
    EXPECT_EQ(runner->incomingAgentId, std::optional<qint64>(main));
    ASSERT_TRUE(runner->savedAccess.has_value());
    // The stored text is saved as a string under "access" and not as parsed JSON, so cleanUp() can
    // put it back to the character.
    EXPECT_EQ(*runner->savedAccess, (Json{{"access", "{\"tools\": [], \"passTo\": [41]}"}}));
    // The new ids go behind 41 in the order of the case. Giulia is not among them: an agent that
    // was there already is not linked either.
    EXPECT_EQ(accessOf(main),
              (Json{{"tools", Json::array()}, {"passTo", seedingIdsJson({41, sofia, olly})}}));

    // A case's skill is stored with " (test)" behind its name, while its description keeps the
    // plain name, as the Corkage row shows.
    const qint64 underscore = skillId(QStringLiteral("_llergies (test)"));
    const qint64 corkage = skillId(QStringLiteral("Corkage (test)"));
    EXPECT_EQ(runner->teamSkillIds, (QList<qint64>{underscore, corkage}));
    EXPECT_EQ(count(QStringLiteral("skills")), 3);
    const DbRow corkageRow =
        db().query(QStringLiteral("skills"), DbQuery{QStringLiteral("id = ?"), {corkage}}).first();
    EXPECT_EQ(corkageRow.text(QStringLiteral("description")), QStringLiteral("Corkage"));
    EXPECT_EQ(corkageRow.text(QStringLiteral("instructions")), QStringLiteral("Corkage is £10 a bottle."));

    // A later business of the same case seeds the case's team again with one more agent: the access saved
    // stays the first one, nothing is added twice.
    Json again = scenario;
    // Sofia, Olly and both skills are now found in the tables, so this call may add nothing but
    // Marta. The ids of the first call must stay in the runner's lists, or the clean-up would
    // leave those rows behind.
    again["agents"].push_back(Json{{"name", "Marta"}, {"role", "Wine bar"}});
    seedingAwait(runner->seedTeam(again));
    const qint64 marta = idOf(QStringLiteral("Marta"));
    EXPECT_EQ(runner->teamAgentIds, (QList<qint64>{sofia, olly, marta}));
    // Saving again here would keep a list that already names Sofia and Olly, and the clean-up
    // would then restore links to agents it has just deleted.
    EXPECT_EQ(*runner->savedAccess, (Json{{"access", "{\"tools\": [], \"passTo\": [41]}"}}));
    EXPECT_EQ(accessOf(main)["passTo"], seedingIdsJson({41, sofia, olly, marta}));
    EXPECT_EQ(runner->teamSkillIds, (QList<qint64>{underscore, corkage}));
    EXPECT_EQ(count(QStringLiteral("skills")), 3);

    // The clean-up after the case takes exactly the case's additions away and gives the incoming agent
    // its access back as it was stored.
    seedingAwait(runner->cleanUp());
    EXPECT_TRUE(agentsNamed(QStringLiteral("Sofia")).isEmpty());
    EXPECT_TRUE(agentsNamed(QStringLiteral("Marta")).isEmpty());
    EXPECT_TRUE(agentsNamed(QStringLiteral("Olly")).isEmpty());
    EXPECT_EQ(agentsNamed(QStringLiteral("Giulia")).size(), 1);
    // Three skills less the two in teamSkillIds leave the business's own Allergies.
    EXPECT_EQ(count(QStringLiteral("skills")), 1);
    EXPECT_EQ(agent(main).text(QStringLiteral("access")),
              QStringLiteral("{\"tools\": [], \"passTo\": [41]}"));
}

// The incoming agent's access is extended when it has a passTo list. None of these four has one,
// so the column must stay exactly as it was, while the access is still saved for the clean-up.
TEST_F(CallFlowSeeding, SeedTeamLeavesAnIncomingAgentWithoutAPassList) {
    emptyCallFlow();
    struct Case {
        const char* name;
        QVariant access;
    };
    const Case cases[] = {
        {"no passTo", QStringLiteral("{\"tools\":[]}")},
        {"passTo not a list", QStringLiteral("{\"passTo\":\"all\"}")},
        {"unreadable", QStringLiteral("{oops")},
        {"null", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round: a Sofia left from the round before would count as already there,
        // the case would add no agent, and no access would be saved.
        emptyCallFlow();
        const qint64 main = addAgent(QStringLiteral("Main"), QStringLiteral("incoming"), QString(), c.access);
        const std::unique_ptr<ScenarioRunner> runner = makeRunner();
        seedingAwait(runner->seedTeam(Json{{"agents", Json::array({Json{{"name", "Sofia"}}})}}));
        EXPECT_EQ(agent(main).value(QStringLiteral("access")), c.access);
        ASSERT_TRUE(runner->savedAccess.has_value());
        // A null column has to be saved as JSON null, because as an empty text it could not be put
        // back as null.
        EXPECT_EQ((*runner->savedAccess)["access"],
                  c.access.isNull() ? Json() : Json(c.access.toString().toStdString()));
    }

    // Without agents of its own, a case changes no access and saves none.
    emptyCallFlow();
    const qint64 main = addAgent(QStringLiteral("Main"), QStringLiteral("incoming"), QString(),
                                 QStringLiteral("{\"passTo\":[]}"));
    const std::unique_ptr<ScenarioRunner> runner = makeRunner();
    // The case's one agent bears the incoming agent's own name, so it is found and none is added.
    // "skills" set to null counts as no skills and not as a wrong type.
    seedingAwait(
        runner->seedTeam(Json{{"agents", Json::array({Json{{"name", "Main"}}})}, {"skills", nullptr}}));
    EXPECT_TRUE(runner->teamAgentIds.isEmpty());
    EXPECT_FALSE(runner->savedAccess.has_value());
    EXPECT_EQ(agent(main).text(QStringLiteral("access")), QStringLiteral("{\"passTo\":[]}"));
}

// A malformed entry ends seedTeam() with a UserError that says what is wrong, and leaves no row.
// The tables are emptied once before the loop, which is enough as long as no round adds anything.
TEST_F(CallFlowSeeding, SeedTeamRefusesMalformedEntries) {
    emptyCallFlow();
    struct Case {
        const char* name;
        const char* scenario;
        const char* error;
    };
    // In the "abilities" case the name is valid and the fault comes after it, so the count of 0
    // below shows that an entry is checked before its agent is inserted. A name of two blanks
    // counts as no name.
    const Case cases[] = {
        {"agents not a list", R"({"agents": {"name": "Sofia"}})", "The case's \"agents\" must be a list."},
        {"agent not an object", R"({"agents": ["Sofia"]})",
         "Each of the case's \"agents\" must be an object."},
        {"agent without a name", R"({"agents": [{"role": "Sommelier"}]})",
         "Each of the case's \"agents\" needs a \"name\"."},
        {"abilities not a list", R"({"agents": [{"name": "Sofia", "abilities": "message"}]})",
         "The \"abilities\" of Sofia must be a list."},
        {"skills not a list", R"({"skills": "Parking"})", "The case's \"skills\" must be a list."},
        {"skill without a name", R"({"skills": [{"name": "  "}]})",
         "Each of the case's \"skills\" needs a \"name\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ScenarioRunner> runner = makeRunner();
        try {
            seedingAwait(runner->seedTeam(Json::parse(c.scenario)));
            ADD_FAILURE() << "no error";
        } catch (const platform::UserError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(count(QStringLiteral("agents")), 0);
        EXPECT_EQ(count(QStringLiteral("skills")), 0);
    }
}

} // namespace
} // namespace harlune
