/*
 * Runs the team tools by name through call and refusal, and checks the answer, the members in the
 * server's staff store and the audit log together. Members a test needs beforehand are saved
 * straight into the store by addMember, which leaves no audit line, so the log shows only what the
 * tools did. The helpers of TeamTools that read names, sections and persons are also tested
 * directly with tables of cases. Nearly all sentences are compared word for word, so a change of
 * wording in a tool needs the same change here.
 */
#include "harlune_apps/orders/staff_member.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/owner_tools/team_tools.h"
#include "harlune_apps/owner_tools/tests/owner_tools_fixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace harlune::testing::team_tools_test {
namespace {

// The site name the tools put into the team list and at the end of each audit line.
const QString kSite = QStringLiteral("Rosa’s Kitchen");
// The 55 characters a made password may use: 23 small letters, 24 capitals and 8 digits.
// Characters that are easily confused are absent, such as 0 and O or 1, l and I. None of them is
// special inside a regular expression class, which the invite test relies on.
const QString kAlphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");

class TeamToolsTest : public OwnerToolsTest {
protected:
    // Saves a member directly in the store and returns the new id. It takes the last entry of the
    // list as the new one, so it depends on the store listing members in the order they were
    // added.
    qint64 addMember(const char* email, const char* name, const char* role, bool active = true) {
        StaffStore::SaveOptions options;
        options.password = QStringLiteral("Secret-pass-99");
        // Any role but manager doubles as the member's one section. A manager is saved without
        // sections given here, and the store then shows the section "manager" for them, as
        // "[manager]" in the expected lines tells.
        if (QLatin1String(role) != QLatin1String("manager"))
            options.sections = std::vector<QString>{QString::fromLatin1(role)};
        options.active = active;
        // save answers with a refusal text, or with nothing when the member was stored.
        const std::optional<QString> refused = platform::testing::runTask(
            server->team().save(QString::fromLatin1(email), QString::fromUtf8(name),
                                QString::fromLatin1(role), std::move(options)));
        EXPECT_FALSE(refused) << refused.value_or(QString()).toStdString();
        return members().back().id;
    }
    // Reads the store anew on each call, so a result taken before a tool ran doesn't show its
    // changes.
    std::vector<StaffMember> members() { return platform::testing::runTask(server->team().all()); }
    // "name <email> role [sections] active" of each member.
    QStringList team() {
        QStringList lines;
        for (const StaffMember& member : members()) {
            QStringList sections;
            for (const QString& section : member.sections)
                sections.append(section);
            lines.append(member.name + QStringLiteral(" <") + member.email + QStringLiteral("> ") +
                         member.role + QStringLiteral(" [") + sections.join(u',') + QStringLiteral("]") +
                         (member.active ? QString() : QStringLiteral(" off")));
        }
        return lines;
    }
};

TEST_F(TeamToolsTest, ListsNobodyAndThenEveryMemberWithLabelAndSignInState) {
    // An empty team gets a sentence of its own instead of a heading with no lines below it.
    EXPECT_EQ(call("team_list"),
              QStringLiteral("Nobody is on the team of ") + kSite +
                  QStringLiteral(" yet (only you, the owner). Add people with team_invite."));
    const qint64 cook = addMember("cook@rosa.test", "Ciro", "kitchen");
    const qint64 boss = addMember("boss@rosa.test", "Bea", "manager");
    // Saved as not active, so the list must still name this member and add "(sign-in turned off)"
    // after the label.
    const qint64 driver = addMember("van@rosa.test", "Dev", "driver", false);
    const qint64 waiter = addMember("tray@rosa.test", "Wes", "waiter");
    // Members come in the order they were added, each with the label of the section and not the
    // stored word: "waiter" reads "waiting staff". The last line has no line break after it.
    EXPECT_EQ(call("team_list"),
              QStringLiteral("Team of ") + kSite +
                  QStringLiteral(" (they sign in on the website's manager page):\n") +
                  QStringLiteral("- Ciro <cook@rosa.test>: kitchen (id %1)\n").arg(cook) +
                  QStringLiteral("- Bea <boss@rosa.test>: manager (id %1)\n").arg(boss) +
                  QStringLiteral("- Dev <van@rosa.test>: delivery (driver) (sign-in turned off) (id %1)\n")
                      .arg(driver) +
                  QStringLiteral("- Wes <tray@rosa.test>: waiting staff (id %1)").arg(waiter));
}

TEST_F(TeamToolsTest, SectionLabels) {
    // A word that isn't a known section, and an empty one, both give "no section" rather than an
    // error.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"kitchen", "kitchen"},      {"counter", "counter"},
        {"waiter", "waiting staff"}, {"driver", "delivery (driver)"},
        {"manager", "manager"},      {"chef", "no section"},
        {"", "no section"}};
    for (const auto& [role, label] : cases)
        EXPECT_EQ(TeamTools::sectionName(QString::fromLatin1(role)), QString::fromLatin1(label)) << role;
}

TEST_F(TeamToolsTest, InviteRefusalsComeInTheOrderOfTheChecksAndWriteNothing) {
    const QString section = QStringLiteral("The section is kitchen, counter, waiter, driver or none.");
    const QString role = QStringLiteral("The role is member (staff), admin or viewer.");
    const QString viewers =
        QStringLiteral("On this computer the website's team has sections and managers only, no "
                       "viewers. Add them to a section, or as an admin (a manager).");
    const QString one =
        QStringLiteral("On this computer each person on the website's team is in one section: which one?");
    const QString which = QStringLiteral(
        "Which section are they in: kitchen, counter, waiter or driver? (Or role admin for a manager.)");
    // Several cases break two rules at once to fix which check speaks first. "chef" with the role
    // viewer complains about the section, so sections are read before roles. A valid section with
    // the role viewer gets the sentence about viewers. An empty list, "none" and blanks all count
    // as no section and lead to the question which one.
    const std::vector<std::pair<Json, QString>> cases = {
        {Json{{"email", "a@rosa.test"}, {"section", "chef"}, {"role", "viewer"}}, section},
        {Json{{"email", "a@rosa.test"}, {"sections", {"kitchen", "pizza"}}}, section},
        {Json{{"email", "a@rosa.test"}, {"section", "kitchen"}, {"role", "owner"}}, role},
        {Json{{"email", "a@rosa.test"}, {"section", "kitchen"}, {"role", "viewer"}}, viewers},
        {Json{{"email", "a@rosa.test"}, {"sections", {"driver", "kitchen"}}}, one},
        {Json{{"email", "a@rosa.test"}, {"sections", {"driver", "kitchen"}}, {"role", "member"}}, one},
        {Json{{"email", "a@rosa.test"}, {"role", "member"}}, which},
        {Json{{"email", "a@rosa.test"}, {"section", "none"}}, which},
        {Json{{"email", "a@rosa.test"}, {"sections", Json::array()}, {"section", "  "}}, which},
        {Json{{"email", "a@rosa.test"}, {"section", "kitchen"}, {"name", std::string(81, 'n')}}, QString()},
    };
    for (const auto& [args, sentence] : cases) {
        const QString refused = refusal("team_invite", args);
        // An empty sentence means that any refusal will do. It is used for the name of 81
        // characters, whose wording isn't fixed here.
        if (sentence.isEmpty()) {
            // refusal gives back this marker when the tool didn't refuse.
            EXPECT_NE(refused, QStringLiteral("(no refusal)")) << args.dump();
        } else {
            EXPECT_EQ(refused, sentence) << args.dump();
        }
    }
    // Checked once after all the cases: a single member or audit line left by any of them fails
    // the test.
    EXPECT_TRUE(members().empty());
    EXPECT_TRUE(auditLines().isEmpty());
}

// Each case invites one person and then compares the answer, the stored member and the log. The
// cases share one store, so the team grows from case to case and is compared as a whole at the
// end.
TEST_F(TeamToolsTest, InviteMakesTheAccountWithAMadePasswordAndOneLogLine) {
    struct Case {
        Json args;
        const char* member;
        const char* label;
    };
    // The first email is trimmed and put in small letters, and the name is made from it. "12345"
    // has no letters to make a name of, so the whole email serves as the name. A filled "sections"
    // list wins over "section". For an admin the two sections, which would be refused for a
    // member, are dropped and the person becomes a manager. An empty name counts as none, hence
    // "Wes".
    const std::vector<Case> cases = {
        {Json{{"email", " Jo.Ann_Smith-99@Rosa.test "}, {"section", " Kitchen "}},
         "Jo Ann Smith <jo.ann_smith-99@rosa.test> kitchen [kitchen]", "kitchen"},
        {Json{{"email", "12345@rosa.test"}, {"sections", {"counter"}}, {"section", "driver"}},
         "12345@rosa.test <12345@rosa.test> counter [counter]", "counter"},
        {Json{{"email", "boss@rosa.test"},
              {"sections", {"driver", "kitchen"}},
              {"role", "ADMIN"},
              {"name", " Bea "}},
         "Bea <boss@rosa.test> manager [manager]", "manager"},
        {Json{{"email", "wes@rosa.test"}, {"section", "waiter"}, {"name", ""}},
         "Wes <wes@rosa.test> waiter [waiter]", "waiting staff"},
    };
    QStringList expectedTeam;
    QStringList expectedAudit;
    for (const Case& c : cases) {
        const QString answer = call("team_invite", c.args);
        // Relies on the store listing the newest member last.
        const StaffMember made = members().back();
        // Captures the name, the email, the label and the password in that order. The placeholder
        // inside the brackets takes the alphabet, so the match already proves that the password
        // has 12 characters and only permitted ones.
        const QRegularExpression shape(
            QStringLiteral(
                "^Done: (.+) <(.+)> is on the team as (.+)\\. They sign in on the website's manager "
                "page with their email and this password: ([%1]{12}) — give it to them privately \\(it "
                "isn't shown again; it can be changed on the Team page\\)\\.$")
                .arg(kAlphabet));
        const QRegularExpressionMatch match = shape.match(answer);
        // Has to stop the test here, since the checks below read the captured parts.
        ASSERT_TRUE(match.hasMatch()) << answer.toStdString();
        EXPECT_EQ(match.captured(1), made.name);
        EXPECT_EQ(match.captured(2), made.email);
        EXPECT_EQ(match.captured(3), QString::fromLatin1(c.label));
        // The made password signs the member in; the store keeps only its hash.
        EXPECT_TRUE(platform::testing::runTask(server->team().login(made.email, match.captured(4))));
        EXPECT_FALSE(made.hash.contains(match.captured(4)));
        expectedTeam.append(QString::fromUtf8(c.member));
        // The log names the email and the label, never the password.
        expectedAudit.append(QStringLiteral("The owner’s assistant | added ") + made.email +
                             QStringLiteral(" to the team (") + QString::fromLatin1(c.label) +
                             QStringLiteral(") in ") + kSite);
    }
    EXPECT_EQ(team(), expectedTeam);
    EXPECT_EQ(auditLines(), expectedAudit);
    // A sign-in name already used is the store's own refusal and adds nobody.
    const QString again = refusal("team_invite", Json{{"email", "boss@rosa.test"}, {"section", "kitchen"}});
    EXPECT_NE(again, QStringLiteral("(no refusal)"));
    EXPECT_EQ(team(), expectedTeam);
    // The refused second invitation must not be logged either.
    EXPECT_EQ(auditLines().size(), expectedAudit.size());
}

TEST_F(TeamToolsTest, InviteNamesTheManagerPageAddressWhenTheHostKnowsOne) {
    // With a base address known, the answer adds the manager page in brackets, made of the base
    // and "/manage". Without one the brackets are left out, which the pattern in the test before
    // this one requires.
    server->publicBase = [] { return std::optional<QString>(QStringLiteral("https://rosa.example")); };
    const QString answer = call("team_invite", Json{{"email", "cook@rosa.test"}, {"section", "kitchen"}});
    EXPECT_TRUE(
        answer.contains(QStringLiteral("They sign in on the website's manager page "
                                       "(https://rosa.example/manage) with their email and this password: ")))
        << answer.toStdString();
}

TEST_F(TeamToolsTest, PasswordsAreTwelveCharactersOfTheAlphabetAndDiffer) {
    QSet<QString> seen;
    // Collects the characters of all passwords together, to show that the whole alphabet is in
    // use.
    QSet<QChar> used;
    for (int i = 0; i < 200; ++i) {
        const QString password = TeamTools::newPassword();
        // The length is an ASSERT because the count of 2400 draws further down rests on it.
        ASSERT_EQ(password.size(), 12);
        for (const QChar c : password) {
            ASSERT_TRUE(kAlphabet.contains(c)) << password.toStdString();
            used.insert(c);
        }
        seen.insert(password);
    }
    // Two equal passwords are practically impossible with a fair draw: there are about 20,000
    // pairs among 200 passwords, against 55 to the power of 12 possible values.
    EXPECT_EQ(seen.size(), 200);
    // 2400 draws from 55 characters leave none out unless the draw is skewed.
    EXPECT_EQ(used.size(), 55);
}

TEST_F(TeamToolsTest, ObserversNeverSeeTheNewPassword) {
    const QString answer = call("team_invite", Json{{"email", "cook@rosa.test"}, {"section", "kitchen"}});
    // Cuts the password out of the answer by its position: the 12 characters that follow "this
    // password: ". A change to that phrase breaks the cut.
    const QString password = answer.section(QStringLiteral("this password: "), 1).left(12);
    const QString observed = OwnerTools::forObservers(QStringLiteral("team_invite"), answer);
    EXPECT_FALSE(observed.contains(password));
    // Only the password is replaced; the rest of the answer must stay letter for letter the same.
    EXPECT_EQ(observed, QString(answer).replace(password, QStringLiteral("[not shown]")));
    // The audit log is a second place where the password could leak, so it is searched as well.
    for (const QString& line : auditLines())
        EXPECT_FALSE(line.contains(password));
    // Other answers pass as they are.
    EXPECT_EQ(OwnerTools::forObservers(QStringLiteral("team_list"), answer), answer);
}

TEST_F(TeamToolsTest, NameFromEmail) {
    // The part before the "@" is split at dots, underscores and hyphens, and each piece gets a
    // capital. A piece of digits only is dropped, so "jo.ann_smith-99" gives "Jo Ann Smith", while
    // "r2d2" has letters and stays. If no piece is left, as with "2024" or "--.", the whole email
    // is returned. Text without an "@" is treated as the part before it.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"jo.ann_smith-99@rosa.test", "Jo Ann Smith"},
        {"sam@rosa.test", "Sam"},
        {"a..b__c@rosa.test", "A B C"},
        {"2024@rosa.test", "2024@rosa.test"},
        {"--.@rosa.test", "--.@rosa.test"},
        {"chef", "Chef"},
        {"r2d2@rosa.test", "R2d2"},
    };
    for (const auto& [email, name] : cases)
        EXPECT_EQ(TeamTools::nameFromEmail(QString::fromLatin1(email)), QString::fromLatin1(name)) << email;
}

TEST_F(TeamToolsTest, SectionsOf) {
    // The result is in small letters, without repeats and in a fixed order: driver, KITCHEN,
    // driver gives kitchen, driver. "none", empty text and null add nothing. A list with entries
    // wins over "section", but an empty list, or a "sections" that is plain text, is passed over
    // and "section" is read instead.
    const std::vector<std::pair<Json, QStringList>> cases = {
        {Json::object(), {}},
        {Json{{"section", " Kitchen "}}, {"kitchen"}},
        {Json{{"section", "none"}}, {}},
        {Json{{"section", nullptr}}, {}},
        {Json{{"sections", {"driver", "KITCHEN", "driver", "none", ""}}}, {"kitchen", "driver"}},
        {Json{{"sections", Json::array()}, {"section", "waiter"}}, {"waiter"}},
        {Json{{"sections", "kitchen"}, {"section", "counter"}}, {"counter"}},
        {Json{{"sections", {"counter"}}, {"section", "kitchen"}}, {"counter"}},
    };
    for (const auto& [args, sections] : cases)
        EXPECT_EQ(TeamTools::sectionsOf(args), sections) << args.dump();
    // One bad entry refuses the whole call, even next to a good one as in kitchen and bar. A
    // number in the list gets the same sentence as an unknown word.
    for (const Json& args :
         {Json{{"section", "chef"}}, Json{{"sections", {1}}}, Json{{"sections", {"kitchen", "bar"}}}}) {
        // Starts empty, so a call that doesn't throw fails the comparison below.
        QString refused;
        try {
            TeamTools::sectionsOf(args);
        } catch (const AppDataError& error) {
            refused = error.message();
        }
        EXPECT_EQ(refused, QStringLiteral("The section is kitchen, counter, waiter, driver or none."))
            << args.dump();
    }
}

TEST_F(TeamToolsTest, FindPersonPasses) {
    using People = std::vector<TeamTools::Person>;
    // Each team sets a trap for one pass of the search. Anna stands before Ann, so taking the
    // first partial match for "ann" would find the wrong person.
    const People annAnna = {{"1", "Anna", "first@rosa.test"}, {"2", "Ann", "second@rosa.test"}};
    const People twoAnns = {{"3", "Ann Lee", "lee@rosa.test"}, {"4", "Ann Smith", "smith@rosa.test"}};
    // "12" is the id of Kim and also part of the name "Room 12"; the id must win.
    const People idAndName = {{"5", "Room 12", "room@rosa.test"}, {"12", "Kim", "kim@rosa.test"}};
    struct Case {
        // Points to one of the lists above instead of copying it, so those lists have to outlive
        // the cases.
        const People* people;
        Json person;
        const char* found; // the id, or the refusal
    };
    // " ANN " is trimmed and compared without regard to case. "first" occurs only in Anna's email,
    // so emails are searched in part too. "ann" fits both people of the second team equally, and
    // the refusal names them with their emails to tell them apart. The number 12 and the text "12"
    // mean the same. "Zed " is quoted in the refusal with its blank, while blanks alone and null
    // count as no person given.
    const std::vector<Case> cases = {
        {&annAnna, " ANN ", "2"},
        {&annAnna, "second@rosa.test", "2"},
        {&annAnna, "first", "1"},
        {&twoAnns, "ann",
         "More than one person matches \"ann\": Ann Lee (lee@rosa.test), Ann Smith (smith@rosa.test). Ask "
         "which one, "
         "then use their email."},
        {&twoAnns, "smith", "4"},
        {&idAndName, "12", "12"},
        {&idAndName, 12, "12"},
        {&idAndName, "Zed ",
         "Nobody on the team matches \"Zed \". Look at team_list (an invitation not accepted yet "
         "is cancelled with team_cancel_invite)."},
        {&idAndName, "  ", "Say who (their name or email)."},
        {&idAndName, nullptr, "Say who (their name or email)."},
    };
    // Puts the id found or the refusal into one string, so both kinds of case share a comparison.
    for (const Case& c : cases) {
        QString got;
        try {
            got = TeamTools::findPerson(*c.people, c.person).id;
        } catch (const AppDataError& error) {
            got = error.message();
        }
        EXPECT_EQ(got, QString::fromUtf8(c.found)) << c.person.dump();
    }
}

TEST_F(TeamToolsTest, SetSectionChecksInOrderThenMovesTheMember) {
    const qint64 cook = addMember("cook@rosa.test", "Ciro", "kitchen");
    addMember("boss@rosa.test", "Bea", "manager");
    // The cases run from the first check to the last: is a section given, is it a known word, does
    // the person exist, is there exactly one section, and is the person something other than a
    // manager. "Nobody Here" with "bar" gets the sentence about sections, which shows that the
    // word is judged before the search. A "sections" of plain text doesn't count as given.
    const std::vector<std::pair<Json, QString>> refusals = {
        // The section is asked for before anyone is looked for.
        {Json{{"person", "Nobody Here"}}, "Which section (kitchen, counter, waiter, driver or none)?"},
        {Json{{"person", "Nobody Here"}, {"section", nullptr}, {"sections", "driver"}},
         "Which section (kitchen, counter, waiter, driver or none)?"},
        {Json{{"person", "Nobody Here"}, {"section", "bar"}},
         "The section is kitchen, counter, waiter, driver or none."},
        // An empty list looks for the person first.
        {Json{{"person", "Nobody Here"}, {"sections", Json::array()}},
         "Nobody on the team matches \"Nobody Here\". Look at team_list (an invitation not accepted yet is "
         "cancelled "
         "with team_cancel_invite)."},
        {Json{{"person", "ciro"}, {"sections", Json::array()}},
         "On this computer everyone on the website's team is in a section (kitchen, counter, waiter or "
         "driver)."},
        {Json{{"person", "ciro"}, {"sections", {"driver", "counter"}}},
         "On this computer each person on the website's team is in one section: which one?"},
        {Json{{"person", "boss@rosa.test"}, {"section", "kitchen"}},
         "Bea is a manager: take them off the team and add them again in a section to change that."},
    };
    for (const auto& [args, sentence] : refusals)
        EXPECT_EQ(refusal("team_set_section", args), sentence) << args.dump();
    // None of the refusals changed a member or wrote a log line.
    EXPECT_EQ(team(), (QStringList{"Ciro <cook@rosa.test> kitchen [kitchen]",
                                   "Bea <boss@rosa.test> manager [manager]"}));
    EXPECT_TRUE(auditLines().isEmpty());

    // The person is given by id, written as text, which the search accepts as well as a name or an
    // email.
    EXPECT_EQ(call("team_set_section",
                   Json{{"person", QString::number(cook).toStdString()}, {"sections", {"driver"}}}),
              QStringLiteral("Done: Ciro is now in delivery (driver)."));
    // The role moves along with the section; both must read driver afterwards.
    EXPECT_EQ(team(), (QStringList{"Ciro <cook@rosa.test> driver [driver]",
                                   "Bea <boss@rosa.test> manager [manager]"}));
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral("The owner’s assistant | moved cook@rosa.test to delivery "
                                         "(driver) in ") +
                          kSite});
}

TEST_F(TeamToolsTest, RemoveAsksFirstUnlessConfirmIsTheValueTrue) {
    // The seeded member is the only one, so the counts below show directly whether a removal took
    // place.
    addMember("cook@rosa.test", "Ciro", "kitchen");
    const QString ask =
        QStringLiteral("NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I take Ciro "
                       "<cook@rosa.test> off the team?\" Only when they say yes, call this tool again "
                       "with the same details and confirm: true.");
    // Only the JSON value true confirms. The text "true", the number 1, false and null all lead to
    // the question again. std::nullopt stands for leaving the key out, which is a different case
    // from a key holding null.
    const std::vector<std::optional<Json>> notConfirmed = {std::nullopt, Json("true"), Json(1), Json(false),
                                                           Json(nullptr)};
    for (const std::optional<Json>& confirm : notConfirmed) {
        Json args = Json{{"person", "Ciro"}};
        if (confirm)
            args["confirm"] = *confirm;
        // The question comes back as a normal answer and not as a refusal, so it is read with
        // call.
        EXPECT_EQ(call("team_remove", args), ask) << args.dump();
    }
    EXPECT_EQ(members().size(), 1U);
    EXPECT_TRUE(auditLines().isEmpty());
    // Confirming doesn't skip the search: an unknown name is still refused and nobody is removed.
    EXPECT_EQ(refusal("team_remove", Json{{"person", "Zoe"}, {"confirm", true}}),
              QStringLiteral(
                  "Nobody on the team matches \"Zoe\". Look at team_list (an invitation not accepted yet is "
                  "cancelled with team_cancel_invite)."));
    EXPECT_EQ(call("team_remove", Json{{"person", "Ciro"}, {"confirm", true}}),
              QStringLiteral("Done: Ciro is off the team."));
    EXPECT_TRUE(members().empty());
    // Exactly one line in the log: the repeated questions and the refusal wrote nothing. The log
    // names the member by email, the answer by name.
    EXPECT_EQ(
        auditLines(),
        QStringList{QStringLiteral("The owner’s assistant | took cook@rosa.test off the team in ") + kSite});
}

} // namespace
} // namespace harlune::testing::team_tools_test
