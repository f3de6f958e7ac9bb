/*
 * Checks how an agent's stored access text turns into limits and abilities. The first tests call
 * AgentAccess::fromJson with a fixed map of skill sources; the others store agents and skills in a
 * database and go through Agents. The distinction that runs through the tables is between an
 * absent list, which sets no limit, and an empty one, which allows nothing. Text that cannot be
 * read closes access instead of opening it.
 */
#include "harlune_engine/engine/tests/agent_fixture.h"

#include "harlune_model/apps/agent_access.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

using Ids = AgentAccess::Ids;
using testing::AgentFixture;
using testing::AgentSeed;

// An empty expected value means no access object at all, hence no limits; damaged tells whether a
// problem text must be reported too.
struct ReadCase {
    const char* name;
    std::optional<QString> text;
    std::optional<AgentAccess> expected;
    bool damaged;
};

TEST(AgentAccessRead, TextToAccess) {
    // Maps a skill to its source document. Skill 4 is left out on purpose, so skills [3,4,5] give
    // the documents 9 and 11 only.
    const QMap<std::int64_t, std::int64_t> sources{{3, 9}, {5, 11}};
    // An object with every list absent. It limits nothing, yet is not equal to the empty optional
    // that null text gives.
    const AgentAccess open{};
    // Fractions are cut toward zero, so [2.9,-1.5] gives 2 and -1, not -2. A single bad entry
    // closes everything: [2,"x"] does not keep skill 2.
    const ReadCase cases[] = {
        {"null text means no limits", std::nullopt, std::nullopt, false},
        {"empty text means no limits", QString(), std::nullopt, false},
        {"empty object limits nothing", "{}", open, false},
        {"explicit nulls read as absent", R"({"tools":null,"docs":null})", open, false},
        {"lists become id sets", R"({"tools":[1,2],"skills":[],"docs":[4]})",
         AgentAccess{Ids{1, 2}, Ids{}, Ids{4}, Ids{}}, false},
        {"fractions are cut", R"({"tools":[2.9,-1.5]})", AgentAccess{Ids{-1, 2}, {}, {}, {}}, false},
        {"skill documents follow skills that have a source", R"({"skills":[3,4,5]})",
         AgentAccess{{}, Ids{3, 4, 5}, {}, Ids{9, 11}}, false},
        {"a skill without a source adds no document", R"({"skills":[4]})", AgentAccess{{}, Ids{4}, {}, Ids{}},
         false},
        {"other keys are not limits", R"({"abilities":["order"],"passTo":[1],"number":"+44"})", open, false},
        {"not JSON allows nothing", "{tools:", AgentAccess::nothing(), true},
        {"a list allows nothing", "[1,2]", AgentAccess::nothing(), true},
        {"a number allows nothing", "7", AgentAccess::nothing(), true},
        {"a JSON text allows nothing", R"("all")", AgentAccess::nothing(), true},
        {"JSON null allows nothing", "null", AgentAccess::nothing(), true},
        {"a non-number in a list allows nothing", R"({"skills":[2,"x"]})", AgentAccess::nothing(), true},
        {"a list of lists allows nothing", R"({"docs":[[1]]})", AgentAccess::nothing(), true},
        {"a text instead of a list allows nothing", R"({"tools":"1,2"})", AgentAccess::nothing(), true},
        {"an object instead of a list allows nothing", R"({"docs":{"1":true}})", AgentAccess::nothing(),
         true},
    };
    for (const ReadCase& c : cases) {
        // New for each case, since a message left over from an earlier one would make a good text
        // look damaged.
        QString problem;
        EXPECT_EQ(AgentAccess::fromJson(c.text, sources, &problem), c.expected) << c.name;
        // Checked apart from the result, so a text that is closed without a reported problem fails
        // as well.
        EXPECT_EQ(!problem.isEmpty(), c.damaged) << c.name << ": " << problem.toStdString();
    }
}

// Other tests compare with nothing(), so its content is pinned here: the lists must be present and
// empty, because an absent list would mean no limit.
TEST(AgentAccessRead, NothingAllowsNoKind) {
    const AgentAccess none = AgentAccess::nothing();
    // Must hold before the next check, which dereferences all three.
    ASSERT_TRUE(none.mcpServers && none.skills && none.docs);
    EXPECT_TRUE(none.mcpServers->empty() && none.skills->empty() && none.docs->empty() &&
                none.skillDocs.empty());
}

class AgentAccessFor : public AgentFixture {};

// Here the map of sources is not passed in; it has to come from the skill rows, one with a source
// and one without.
TEST_F(AgentAccessFor, ReadsSkillSourcesFromTheDatabase) {
    const qint64 withSource = addSkill(9);
    const qint64 withoutSource = addSkill(std::nullopt);
    const QString access = QStringLiteral(R"({"skills":[%1,%2]})").arg(withSource).arg(withoutSource);
    const qint64 id = addAgent({.access = access});

    const std::optional<AgentAccess> got = agents.accessFor(agent(id));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->skills, (Ids{withSource, withoutSource}));
    EXPECT_EQ(got->skillDocs, Ids{9});
    // No "docs" key was stored, so documents stay unlimited even though a skill brought one along.
    EXPECT_FALSE(got->docs);
}

// The role decides whether the agent is bound to an app, and with that how an absent document list
// is read.
struct BoundCase {
    const char* name;
    QString role;
    std::optional<QString> access;
    std::optional<AgentAccess> expected;
};

// For a bound agent a missing document list counts as an empty one. {"tools":[1]} thus closes the
// documents of a receptionist bound to an app but leaves them open for "Bookings". The separator
// is a middle dot with a space on each side, and it binds even when no name follows.
TEST_F(AgentAccessFor, AgentsBoundToAnAppSeeOnlyListedDocuments) {
    // Source 6 must stay in skillDocs while the listed documents are closed.
    const qint64 skill = addSkill(6);
    const QString withSkill = QStringLiteral(R"({"tools":[1],"skills":[%1]})").arg(skill);
    const BoundCase cases[] = {
        {"bound, no access", "Receptionist · Bistro", std::nullopt, AgentAccess{{}, {}, Ids{}, {}}},
        {"bound, tools only", "Receptionist · Bistro", R"({"tools":[1]})",
         AgentAccess{Ids{1}, {}, Ids{}, {}}},
        {"bound, skills keep their documents", "Receptionist · Bistro", withSkill,
         AgentAccess{Ids{1}, Ids{skill}, Ids{}, Ids{6}}},
        {"bound, docs listed", "Receptionist · Bistro", R"({"docs":[4]})", AgentAccess{{}, {}, Ids{4}, {}}},
        {"bound with nothing after the separator", "Receptionist · ", std::nullopt,
         AgentAccess{{}, {}, Ids{}, {}}},
        {"bound, damaged access stays closed", "Receptionist · Bistro", "[", AgentAccess::nothing()},
        {"not bound, no access", "Receptionist", std::nullopt, std::nullopt},
        {"not bound, middle dot without spaces", "Receptionist·Bistro", std::nullopt, std::nullopt},
        {"not bound, tools only", "Bookings", R"({"tools":[1]})", AgentAccess{Ids{1}, {}, {}, {}}},
    };
    // Every case adds its own agent, so no row depends on an earlier one.
    for (const BoundCase& c : cases) {
        const qint64 id = addAgent({.role = c.role, .access = c.access});
        EXPECT_EQ(agents.accessFor(agent(id)), c.expected) << c.name;
    }
}

// The role is not bound to an app, so the closed result can come only from the stored text.
TEST_F(AgentAccessFor, NonObjectJsonInTheColumnAllowsNothing) {
    for (const char* stored : {"[]", "\"docs\"", "42", "true", "{\"tools\":"}) {
        const qint64 id = addAgent({.role = QStringLiteral("Bookings"), .access = QString::fromUtf8(stored)});
        EXPECT_EQ(agents.accessFor(agent(id)), AgentAccess::nothing()) << stored;
    }
}

// The handles value matters when the access has no "abilities" key.
struct AbilityCase {
    const char* name;
    QString handles;
    std::optional<QString> access;
    QSet<QString> expected;
};

// Only the main assistant has a default, "message", and only while the key is absent. An empty
// list takes it away, and damaged text gives none rather than the default. Repeated entries count
// once, and [1,true] is read as "1" and "true".
TEST_F(AgentAccessFor, AbilitiesByAccessAndHandles) {
    const QSet<QString> message{QStringLiteral("message")};
    const AbilityCase cases[] = {
        {"main assistant without access", "incoming", std::nullopt, message},
        {"main assistant with empty access", "incoming", QString(), message},
        {"main assistant without the key", "incoming", R"({"tools":[]})", message},
        {"teammate without the key", "handoff", R"({})", {}},
        {"person without access", "human", std::nullopt, {}},
        {"empty list, main assistant", "incoming", R"({"abilities":[]})", {}},
        {"empty list, teammate", "handoff", R"({"abilities":[]})", {}},
        {"listed",
         "handoff",
         R"({"abilities":["booking","order","order"]})",
         {QStringLiteral("booking"), QStringLiteral("order")}},
        {"non-texts by their text form",
         "handoff",
         R"({"abilities":[1,true]})",
         {QStringLiteral("1"), QStringLiteral("true")}},
        {"damaged JSON allows none", "incoming", "{abilities", {}},
        {"non-object JSON allows none", "incoming", R"(["message"])", {}},
        {"a non-list allows none", "incoming", R"({"abilities":"order"})", {}},
    };
    for (const AbilityCase& c : cases) {
        const qint64 id = addAgent({.handles = c.handles, .access = c.access});
        EXPECT_EQ(Agents::abilitiesOf(agent(id)), c.expected) << c.name;
    }
    // No agent at all has no abilities, not even the default.
    EXPECT_TRUE(Agents::abilitiesOf(std::nullopt).isEmpty());
}

} // namespace
} // namespace harlune
