/*
 * Runs agents.setUpTeam with small hand-made teams and checks the agent rows, access objects, log
 * lines and notification count it leaves. An answering role is merged into the main assistant, the
 * other roles become rows of their own unless they are there already, and the passTo lists then
 * link agents by id. Each test stores its starting agents before the setup runs, because what is
 * already in the table decides who is the main assistant and who is missing. Ids of new rows are
 * worked out from the newest one, so the order of roles in a test's team matters.
 */
#include "harlune_engine/engine/tests/agent_fixture.h"

#include "harlune_core/data/db_error.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::AgentFixture;

// The stored access object; null when the column is.
Json accessOf(const DbRow& row) {
    // The text is parsed as stored, so the row must hold valid JSON by now; the damaged-access
    // test calls this only after setUpTeam has rewritten the column.
    const QVariant access = row.value(QStringLiteral("access"));
    return access.isNull() ? Json() : Json::parse(access.toString().toStdString());
}

// A null column, a value that is no object and an object without passTo all come out as null.
Json passToOf(const DbRow& row) {
    const Json access = accessOf(row);
    return access.is_object() ? access.value("passTo", Json()) : Json();
}

class TeamSetUp : public AgentFixture {
protected:
    // The name must not reach the main assistant, which stays Ava; the role, instructions and
    // abilities do.
    static RoleTemplate answering() {
        return {.name = QStringLiteral("Ignored"),
                .role = QStringLiteral("Receptionist · Bistro"),
                .instructions = QStringLiteral("Take orders."),
                .abilities = {QStringLiteral("order"), QStringLiteral("message")},
                .answers = true};
    }
    static RoleTemplate chef() {
        return {.name = QStringLiteral("Chef"),
                .role = QStringLiteral("Kitchen"),
                .when = QStringLiteral("Dishes"),
                .instructions = QStringLiteral("Know the menu."),
                .abilities = {QStringLiteral("message")}};
    }
    static RoleTemplate sam() {
        return {.name = QStringLiteral("Sam"),
                .role = QStringLiteral("Owner"),
                .when = QStringLiteral("Complaints"),
                .person = true};
    }
    static RoleTemplate kim() {
        return {.name = QStringLiteral("Kim"),
                .role = QStringLiteral("Bookings"),
                .when = QStringLiteral("Tables")};
    }
    static BusinessTemplate restaurant(QList<RoleTemplate> roles) {
        return {.id = QStringLiteral("restaurant"),
                .label = QStringLiteral("Restaurant / café"),
                .icon = QStringLiteral("🍽"),
                .roles = std::move(roles)};
    }
    qint64 addMain(std::optional<QString> access = std::nullopt) {
        return addAgent({.name = QStringLiteral("Ava"),
                         .access = std::move(access),
                         .instructions = QStringLiteral("Greet callers.")});
    }
    // Depends on the query's default order putting the highest id first, and on the table not
    // being empty.
    qint64 newestAgent() {
        return db->query(QStringLiteral("agents"), DbQuery{}).first().integer(QStringLiteral("id"));
    }
};

TEST_F(TeamSetUp, AddsTheMissingTeamAndWiresPassing) {
    const qint64 main = addMain();
    const qint64 existingKim = addAgent({.name = QStringLiteral("Kim"),
                                         .role = QStringLiteral("Bookings"),
                                         .handles = QStringLiteral("handoff"),
                                         .when = QStringLiteral("Tables")});
    // Zed is a handoff agent like Kim but with a blank when, and is left out of the pass list
    // expected below.
    addAgent({.name = QStringLiteral("Zed"),
              .role = QStringLiteral("Spare"),
              .handles = QStringLiteral("handoff"),
              .when = QStringLiteral("  ")});
    const qint64 secondMain = addAgent({.name = QStringLiteral("Bo"), .role = QStringLiteral("Night")});

    runTask(agents.setUpTeam(restaurant({sam(), answering(), kim(), chef()})));

    const qint64 chefId = newestAgent();
    // Sam stands before the chef in the team, so the row gets the id just below the chef's.
    const qint64 samId = chefId - 1;
    EXPECT_EQ(agent(samId).text("name"), QStringLiteral("Sam"));
    // Four stored agents plus Sam and the chef make 6; the answering role goes into Ava's row.
    EXPECT_EQ(db->count(QStringLiteral("agents")), 6) << "Kim was already there";

    const DbRow mainRow = agent(main);
    EXPECT_EQ(mainRow.text("name"), QStringLiteral("Ava"));
    EXPECT_EQ(mainRow.text("greeting"), QStringLiteral("Hello"));
    EXPECT_EQ(mainRow.text("role"), QStringLiteral("Receptionist · Bistro"));
    EXPECT_EQ(mainRow.text("instructions"), QStringLiteral("Greet callers.\n\nTake orders."));
    // Agents already stored come first, then the new AI agent, then the new person, although Sam's
    // id is lower than the chef's.
    EXPECT_EQ(accessOf(mainRow), (Json{{"abilities", {"order", "message"}},
                                       {"passTo", {existingKim, secondMain, chefId, samId}}}));

    EXPECT_EQ(passToOf(agent(chefId)), (Json{main, samId}));
    EXPECT_EQ(agent(samId).text("access"), QStringLiteral("{}")) << "people get no pass list";
    EXPECT_EQ(passToOf(agent(existingKim)), Json()) << "agents already there are left alone";

    EXPECT_EQ(logs, (QStringList{QStringLiteral("Added person Sam (Owner) to the call flow"),
                                 QStringLiteral("Added agent Chef (Kitchen) to the call flow"),
                                 QStringLiteral("Set up a Restaurant / café team in the call flow")}));
    EXPECT_EQ(notified, 1);
}

// The second run finds the cards and links in place, but it still appends the answering
// instructions and notifies again.
TEST_F(TeamSetUp, RunningTwiceAddsNobodyAndKeepsThePassList) {
    const qint64 main = addMain();
    const BusinessTemplate team = restaurant({answering(), chef(), sam()});
    runTask(agents.setUpTeam(team));
    const Json passTo = passToOf(agent(main));
    const qint64 count = db->count(QStringLiteral("agents"));

    runTask(agents.setUpTeam(team));

    EXPECT_EQ(db->count(QStringLiteral("agents")), count);
    EXPECT_EQ(passToOf(agent(main)), passTo);
    EXPECT_EQ(agent(main).text("instructions"),
              QStringLiteral("Greet callers.\n\nTake orders.\n\nTake orders."));
    EXPECT_EQ(notified, 2);
}

// From [70,"x",70,20.9] the text and the second 70 are dropped and 20.9 is cut to 20; the chef's
// id then goes on the end. The tools and number keys are carried over as they were.
TEST_F(TeamSetUp, AnExistingPassListIsKeptAndExtended) {
    const qint64 main =
        addMain(QStringLiteral(R"({"tools":[3],"passTo":[70,"x",70,20.9],"number":"+4420"})"));

    runTask(agents.setUpTeam(restaurant({chef()})));

    const qint64 chefId = newestAgent();
    EXPECT_EQ(accessOf(agent(main)),
              (Json{{"tools", {3}}, {"passTo", {70, 20, chefId}}, {"number", "+4420"}}));
    EXPECT_EQ(agent(main).text("instructions"), QStringLiteral("Greet callers.")) << "no answering entry";
    EXPECT_EQ(passToOf(agent(chefId)), (Json{main}));
}

// Kim is a handoff agent, so the answering role finds no row to go into and adds none: Kim, the
// chef and Sam make 3.
TEST_F(TeamSetUp, WithoutAMainAssistantOnlyAddsTheTeam) {
    addAgent({.name = QStringLiteral("Kim"),
              .handles = QStringLiteral("handoff"),
              .when = QStringLiteral("Tables")});

    runTask(agents.setUpTeam(restaurant({answering(), chef(), sam()})));

    EXPECT_EQ(db->count(QStringLiteral("agents")), 3);
    // Sam is added last, so the id below the newest is the chef's. With no main assistant the
    // chef's access has no passTo key.
    EXPECT_EQ(accessOf(agent(newestAgent() - 1)),
              (Json{{"tools", Json::array()}, {"abilities", {"message"}}}));
    EXPECT_EQ(logs.last(), QStringLiteral("Set up a Restaurant / café team in the call flow"));
    EXPECT_EQ(notified, 1);
}

TEST_F(TeamSetUp, DamagedMainAccessStaysClosed) {
    for (const char* damaged : {"not json", R"(["all"])"}) {
        const qint64 main = addMain(QString::fromUtf8(damaged));
        // Shows that the damaged text grants nothing beforehand, so the check after the setup
        // proves that writing abilities did not open it.
        ASSERT_EQ(agents.accessFor(agent(main)), AgentAccess::nothing());

        runTask(agents.setUpTeam(restaurant({answering()})));

        const DbRow row = agent(main);
        EXPECT_EQ(agents.accessFor(row), AgentAccess::nothing()) << damaged;
        EXPECT_EQ(accessOf(row).value("abilities", Json()), (Json{"order", "message"})) << damaged;
        // The next round needs its own agent to be the main assistant, not this one left over with
        // a lower id.
        db->deleteById(QStringLiteral("agents"), main);
    }
}

TEST_F(TeamSetUp, ADatabaseFailureReachesTheCallerAndKeepsWhatWasDone) {
    const qint64 main = addMain();
    // ABORT undoes just the refused insert, so the rows written before Sam's stay. Sam is last in
    // the team, which puts the answering role and the chef ahead of the failure.
    db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON agents WHEN NEW.name = 'Sam' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_THROW(runTask(agents.setUpTeam(restaurant({answering(), chef(), sam()}))), DbError);

    EXPECT_EQ(db->count(QStringLiteral("agents")), 2) << "the chef stays";
    EXPECT_EQ(agent(main).text("instructions"), QStringLiteral("Greet callers.\n\nTake orders."));
    // The notification belongs to a finished setup; the exception leaves before it is sent.
    EXPECT_EQ(notified, 0);
}

} // namespace
} // namespace harlune
