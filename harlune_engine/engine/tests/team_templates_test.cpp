/*
 * Checks the ready-made team and role templates, the voice table they draw on and the agent rows
 * they turn into. The plain tests read the lists directly and fix their shape, counts and wording,
 * so adding or rewording a template means changing the numbers and strings here too. The
 * TemplateTeams tests then feed templates through setUpTeam and addRole on a database and compare
 * the stored rows with them. That comparison leans on the shape checked first: the answering role
 * at index 0, which goes into the main assistant, and the others in order behind it.
 */
#include "harlune_engine/engine/team_templates.h"
#include "harlune_engine/engine/tests/agent_fixture.h"
#include "harlune_engine/engine/voices_by_language.h"
#include "platform/testing/run_task.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace harlune {
namespace {

using platform::testing::runTask;
using testing::AgentFixture;

// The abilities a team's roles may name; a template using a further one fails until it is added
// here.
const QSet<QString> kAbilities{QStringLiteral("message"), QStringLiteral("booking"), QStringLiteral("order")};

QStringList roleTitles(const BusinessTemplate& team) {
    QStringList titles;
    for (const RoleTemplate& role : team.roles)
        titles << role.role;
    return titles;
}

// Fixes the order other code can count on: one answering AI role first, AI roles with a when and
// instructions in the middle, a person last.
TEST(TeamTemplates, EveryTeamAnswersFirstAndEndsWithAPerson) {
    ASSERT_EQ(businessTemplates().size(), 6);
    QSet<QString> ids;
    for (const BusinessTemplate& team : businessTemplates()) {
        SCOPED_TRACE(team.id.toStdString());
        ids.insert(team.id);
        EXPECT_FALSE(team.label.isEmpty());
        EXPECT_FALSE(team.icon.isEmpty());
        // Three is the least that leaves a role between the first and the last. Being an ASSERT,
        // it also ends the test before first() and last() are called on an empty list.
        ASSERT_GE(team.roles.size(), 3);
        const RoleTemplate& first = team.roles.first();
        EXPECT_TRUE(first.answers);
        EXPECT_FALSE(first.person);
        EXPECT_EQ(first.name, QStringLiteral("Duz"));
        EXPECT_TRUE(first.when.isEmpty());
        EXPECT_FALSE(first.voice);
        const RoleTemplate& last = team.roles.last();
        EXPECT_TRUE(last.person);
        EXPECT_FALSE(last.answers);
        EXPECT_TRUE(last.instructions.isEmpty());
        EXPECT_TRUE(last.abilities.isEmpty());
        EXPECT_FALSE(last.voice);
        // Skips both ends: with 4 roles, i is 1 and then 2.
        for (qsizetype i = 1; i + 1 < team.roles.size(); ++i) {
            const RoleTemplate& role = team.roles.at(i);
            EXPECT_FALSE(role.person || role.answers) << role.name.toStdString();
            EXPECT_FALSE(role.when.isEmpty()) << role.name.toStdString();
            EXPECT_FALSE(role.instructions.isEmpty()) << role.name.toStdString();
        }
        for (const RoleTemplate& role : team.roles)
            for (const QString& ability : role.abilities)
                EXPECT_TRUE(kAbilities.contains(ability)) << ability.toStdString();
    }
    // The set drops duplicates, so two teams sharing an id would leave fewer than 6.
    EXPECT_EQ(ids.size(), 6) << "ids are unique";
}

TEST(TeamTemplates, EveryTemplateVoiceIsOfferedByThePickers) {
    // This is a copy, so the appends below don't touch the shared template list.
    QList<RoleTemplate> all = roleTemplates();
    all << blankRole() << personRole();
    for (const BusinessTemplate& team : businessTemplates())
        all += team.roles;
    int voiced = 0;
    for (const RoleTemplate& role : all)
        if (role.voice) {
            ++voiced;
            EXPECT_TRUE(isKnownVoice(*role.voice)) << role.name.toStdString();
        }
    // Without the count the loop would also pass if no role had a voice at all.
    EXPECT_EQ(voiced, 9);
}

TEST(TeamTemplates, TheVoiceTableHasUniqueIdsGroupedByLanguage) {
    const QList<VoiceOption>& voices = voicesByLanguage();
    ASSERT_EQ(voices.size(), 30);
    QSet<QString> ids;
    QStringList languages;
    for (const VoiceOption& voice : voices) {
        ids.insert(voice.id);
        // A new group starts when the language differs from the last one noted. For en, es, en the
        // third voice starts a group whose language is already in the list, and that fails.
        if (languages.isEmpty() || languages.last() != voice.language) {
            EXPECT_FALSE(languages.contains(voice.language)) << "languages stay together";
            languages << voice.language;
        }
    }
    EXPECT_EQ(ids.size(), voices.size());
    EXPECT_EQ(languages, (QStringList{"en", "es", "fr", "it", "pt", "zh", "fa", "ar", "de"}));
    EXPECT_EQ(voices.first().id, QStringLiteral("kokoro:af_heart"));
    EXPECT_EQ(voices.first().label, QStringLiteral("Heart · natural, American, female"));
    EXPECT_FALSE(isKnownVoice(QStringLiteral("kokoro:nobody")));
    EXPECT_FALSE(isKnownVoice(QString()));
}

// The match is exact, capitals included: "restaurant" is found and "Restaurant" is not.
TEST(TeamTemplates, LooksTeamsUpById) {
    struct Case {
        const char* id;
        std::optional<const char*> label;
    };
    for (const Case& c :
         {Case{"restaurant", "Restaurant / café"}, Case{"hotel", "Hotel / B&B / rentals"},
          Case{"Restaurant", std::nullopt}, Case{"", std::nullopt}, Case{"florist", std::nullopt}}) {
        const std::optional<BusinessTemplate> team = businessTemplate(QString::fromUtf8(c.id));
        ASSERT_EQ(team.has_value(), c.label.has_value()) << c.id;
        if (team) {
            EXPECT_EQ(team->label, QString::fromUtf8(*c.label));
        }
    }
    // The first case above ends the test if this team is not found, so the optional holds a value
    // here.
    EXPECT_EQ(roleTitles(*businessTemplate(QStringLiteral("restaurant"))).join(QStringLiteral(" · ")),
              QStringLiteral("Receptionist · Order taker · Bookings · Manager (person)"));
}

// The 14 are 5 general roles followed by the 9 AI roles of the teams; answering roles and people
// are left out.
TEST(TeamTemplates, OffersTheGeneralRolesThenEveryTeamsAiRoles) {
    const QList<RoleTemplate> offered = offeredRoles();
    ASSERT_EQ(offered.size(), 14);
    for (qsizetype i = 0; i < roleTemplates().size(); ++i)
        EXPECT_EQ(offered.at(i), roleTemplates().at(i));
    QStringList names;
    for (const RoleTemplate& role : offered) {
        EXPECT_FALSE(role.person || role.answers) << role.name.toStdString();
        names << role.name;
    }
    // Position 5 is the first one after the general roles.
    EXPECT_EQ(names.mid(5),
              (QStringList{"Sam", "Lily", "Mia", "Nora", "Leo", "Returns", "Support", "Sales", "Ella"}));
    // One Support is in the list just above, so the other is among the first five.
    EXPECT_EQ(names.count(QStringLiteral("Support")), 2) << "repeats are kept";
}

// Both texts are compared with the first general role's instructions, so a change of that brief
// must reach the teams' first roles as well.
TEST(TeamTemplates, TheClinicsReceptionistAddsTheMedicalWarning) {
    const QString brief = roleTemplates().first().instructions;
    for (const BusinessTemplate& team : businessTemplates()) {
        const QString own = team.roles.first().instructions;
        const QString expected =
            team.id == QStringLiteral("clinic")
                ? brief + QStringLiteral(" Never give medical advice; for anything urgent "
                                         "tell them to call the emergency number.")
                : brief;
        EXPECT_EQ(own, expected) << team.id.toStdString();
    }
}

// A field that toJson or fromJson leaves out shows up here as soon as a role has a value in it.
TEST(TeamTemplates, RolesTravelAsTheirMapForm) {
    QList<RoleTemplate> all{blankRole(), personRole()};
    for (const BusinessTemplate& team : businessTemplates())
        all += team.roles;
    for (const RoleTemplate& role : all)
        EXPECT_EQ(RoleTemplate::fromJson(role.toJson()), role) << role.name.toStdString();
    // A role without a voice still writes the key, with null as its value.
    EXPECT_TRUE(blankRole().toJson().at("voice").is_null());
}

class TemplateTeams : public AgentFixture {};

TEST_F(TemplateTeams, EachTeamAddsItsCardsOnceAndLinksThemToTheMainAssistant) {
    for (const BusinessTemplate& team : businessTemplates()) {
        SCOPED_TRACE(team.id.toStdString());
        // Clears the last team's cards, which could otherwise count as already there when two
        // teams share a role.
        db->execute(QStringLiteral("DELETE FROM agents"));
        const qint64 main = addAgent({.instructions = QStringLiteral("Greet callers.")});

        runTask(agents.setUpTeam(team));
        // The repeat shows that cards and links are matched and not added a second time.
        runTask(agents.setUpTeam(team));

        // In id order the main assistant comes first and the cards follow in template order, so
        // row i belongs to role i; the loop below relies on it.
        const QList<DbRow> rows =
            db->query(QStringLiteral("agents"), DbQuery{.orderBy = QStringLiteral("id")});
        ASSERT_EQ(rows.size(), team.roles.size()) << "the answering role adds no card, the second run none";
        const DbRow head = rows.first();
        EXPECT_EQ(head.integer("id"), main);
        EXPECT_EQ(head.text("role"), team.roles.first().role);
        // Only the start is compared, because the second run adds the instructions once more at
        // the end.
        EXPECT_TRUE(head.text("instructions")
                        .startsWith(QStringLiteral("Greet callers.\n\n") + team.roles.first().instructions));
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const DbRow& row = rows.at(i);
            const RoleTemplate& role = team.roles.at(i);
            EXPECT_EQ(row.text("name"), role.name);
            EXPECT_EQ(row.text("role"), role.role);
            EXPECT_EQ(row.text("transfer_when"), role.when);
            EXPECT_EQ(row.text("handles"), role.person ? QStringLiteral("human") : QStringLiteral("handoff"));
            EXPECT_EQ(row.value("voice").isNull(), !role.voice);
            if (role.voice) {
                EXPECT_EQ(row.text("voice"), *role.voice);
            }
            // An AI card's instructions open with its name: a role called Mia gets "You are Mia. "
            // and then the template's text. A person's card has none.
            EXPECT_EQ(row.text("instructions"), role.person ? QString()
                                                            : QStringLiteral("You are ") + role.name +
                                                                  QStringLiteral(". ") + role.instructions);
        }
        const Json access = Json::parse(head.text("access").toStdString());
        // Everyone but the answering role is linked once, so a team of 4 roles gives 3 ids even
        // after two runs.
        EXPECT_EQ(access.at("passTo").size(), static_cast<size_t>(team.roles.size() - 1));
    }
}

TEST_F(TemplateTeams, BlankAndPersonRolesMakeTheirCards) {
    const qint64 blank = runTask(agents.addRole(blankRole()));
    const qint64 person = runTask(agents.addRole(personRole()));

    const DbRow blankRow = agent(blank);
    EXPECT_EQ(blankRow.text("name"), QStringLiteral("New agent"));
    EXPECT_EQ(blankRow.text("instructions"),
              QStringLiteral("You are New agent. Be brief, warm and accurate."));
    // A blank card starts with both lists present and empty, while a person's card has an empty
    // object.
    EXPECT_EQ(Json::parse(blankRow.text("access").toStdString()),
              (Json{{"tools", Json::array()}, {"abilities", Json::array()}}));
    const DbRow personRow = agent(person);
    EXPECT_EQ(personRow.text("handles"), QStringLiteral("human"));
    EXPECT_EQ(personRow.text("access"), QStringLiteral("{}")) << "no device, member or number yet";
    EXPECT_EQ(personRow.text("transfer_when"), QStringLiteral("The caller asks for a person or a manager."));
}

} // namespace
} // namespace harlune
