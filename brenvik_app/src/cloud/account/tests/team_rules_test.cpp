/*
 * Checks the team page's rules as plain values: members and invitations read from JSON, request
 * bodies built from changes, the controls and texts of a row, who may give which permission, and
 * how a phone line rings. Most tests run a table of cases through one function, with a trace or
 * message that tells which case failed. The access editor and ring dialog are driven through their
 * state objects: toggles first, then a save or reset, then the answer is read. Small builders
 * supply the workspace, members and key sets, and the tests share no mutable state.
 */
#include "brenvik_app/src/cloud/account/team/team_dialogs.h"
#include "brenvik_app/src/cloud/account/team/team_records.h"
#include "brenvik_app/src/cloud/account/team/team_rules.h"
#include "brenvik_app/src/cloud/team_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brenvik {
namespace {

// Builds an unordered set, so repeated keys collapse and order is lost. Expectations that depend
// on order use QStringList instead.
QSet<QString> keys(std::initializer_list<const char*> list) {
    QSet<QString> set;
    for (const char* key : list)
        set.insert(QString::fromLatin1(key));
    return set;
}

// Reads the live catalogue, so an expectation written as "all keys minus some" also covers a key
// added later.
QSet<QString> allKeys() {
    QSet<QString> set;
    for (const PermissionEntry& entry : permissionCatalogue())
        set.insert(entry.key);
    return set;
}

// Leaving `permissions` out is not the same as passing an empty set: without a list the role alone
// decides, as for the owner and admin cases below, while a list replaces what the role would give.
Workspace workspaceAs(const char* role, std::optional<QSet<QString>> permissions = std::nullopt) {
    Workspace workspace;
    workspace.id = QStringLiteral("biz");
    workspace.role = QString::fromLatin1(role);
    workspace.permissions = std::move(permissions);
    return workspace;
}

// The name is derived from the id, so "a" becomes "Name of a" in the expected texts. Fields not
// set here, such as `ring` and `section`, keep the struct's own defaults, not those of fromJson.
TeamMember memberAs(const char* id, const char* role,
                    std::optional<QSet<QString>> permissions = std::nullopt) {
    TeamMember member;
    member.id = QString::fromLatin1(id);
    member.name = QStringLiteral("Name of ") + member.id;
    member.role = QString::fromLatin1(role);
    member.permissions = std::move(permissions);
    return member;
}

TEST(TeamRecords, MembersAndInvitationsTakeTheirDefaults) {
    struct Case {
        const char* json;
        const char* id;
        const char* role;
        bool ring;
        // nullopt when the JSON has no list, or something other than an array. An empty array
        // stays an empty set.
        std::optional<QSet<QString>> permissions;
        bool custom;
        std::optional<QString> section;
    };
    // Ids and list entries may arrive as numbers and become text: 7 gives "7", and ["team", 3]
    // gives {"team", "3"}. A null or quoted `ring` leaves the default of true.
    const Case cases[] = {
        {R"({"id": 7})", "7", "member", true, std::nullopt, false, std::nullopt},
        {R"({"id": "a", "role": "viewer", "ring": false, "permissions": [], "customPermissions": true})", "a",
         "viewer", false, QSet<QString>{}, true, std::nullopt},
        // Only the JSON values false and true count.
        {R"({"id": "b", "ring": "false", "customPermissions": "true", "permissions": "team"})", "b", "member",
         true, std::nullopt, false, std::nullopt},
        {R"({"id": "c", "ring": null, "permissions": ["team", 3], "section": "kitchen"})", "c", "member",
         true, keys({"team", "3"}), false, QStringLiteral("kitchen")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const TeamMember member = TeamMember::fromJson(Json::parse(c.json));
        EXPECT_EQ(member.id, QLatin1String(c.id));
        EXPECT_EQ(member.role, QLatin1String(c.role));
        EXPECT_EQ(member.ring, c.ring);
        // Compares the optionals themselves, so a missing list and an empty one count as
        // different.
        EXPECT_EQ(member.permissions, c.permissions);
        EXPECT_EQ(member.customPermissions, c.custom);
        EXPECT_EQ(member.section, c.section);
        EXPECT_TRUE(member.email.isEmpty());
    }
    // `section` is stricter than `id`: a number is neither turned into text nor replaced by a
    // default, it makes the whole parse throw.
    EXPECT_ANY_THROW(TeamMember::fromJson(Json::parse(R"({"id": "d", "section": 4})")));

    const TeamInvite bare = TeamInvite::fromJson(Json::parse(R"({"id": 12})"));
    EXPECT_EQ(bare.id, "12");
    EXPECT_EQ(bare.role, "member");
    EXPECT_EQ(bare.status, "waiting");
    EXPECT_FALSE(bare.section.has_value());
    EXPECT_FALSE(bare.expires_at.has_value());
    const TeamInvite full = TeamInvite::fromJson(Json::parse(
        R"({"id": "i", "email": "a@b.test", "role": "admin", "section": "driver", "status": "gone",
            "expires_at": "2026-05-01T10:00:00Z"})"));
    EXPECT_EQ(full.section, QStringLiteral("driver"));
    // Has to stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(full.expires_at.has_value());
    EXPECT_EQ(full.expires_at->toUTC(), QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC));
    // A status the page does not know counts as waiting.
    EXPECT_EQ(team::inviteState(full), "waiting");
}

// Each field of a change has an "untouched" state that must stay out of the body, besides the
// values it can send.
TEST(TeamRecords, APermissionChangeTellsNoneFromAnEmptyList) {
    MemberChange reset;
    // `permissions` is an optional inside an optional. emplace fills the outer one and leaves the
    // inner one empty, which is sent as null; assigning nullopt would clear the outer one and send
    // nothing.
    reset.permissions.emplace(std::nullopt);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(memberChangeBody(reset), (Json{{"permissions", nullptr}}));
    MemberChange empty;
    empty.permissions.emplace(QStringList{});
    EXPECT_EQ(memberChangeBody(empty), (Json{{"permissions", Json::array()}}));
    MemberChange screen;
    // A null QString still fills the optional, so the field is sent, as "".
    screen.section = QString();
    EXPECT_EQ(memberChangeBody(screen), (Json{{"section", ""}}));
    // With nothing changed the body is an empty object, not a JSON null.
    EXPECT_EQ(memberChangeBody(MemberChange{}), Json::object());
}

TEST(TeamRows, ControlsFollowMyRoleTheTeamPermissionAndWhoseRowItIs) {
    const QSet<QString> withCalls = keys({"calls_answer", "contacts"});
    const QSet<QString> noCalls = keys({"contacts"});
    // Everything except "team", to show what each role loses with that one key.
    const QSet<QString> noTeam = allKeys() - keys({"team"});
    struct Case {
        const char* name;
        Workspace mine;
        TeamMember member;
        team::RowControls expected;
    };
    using C = team::RowControls;
    // The flags run roleChoice, access, screen, calls, remove. An owner without "team" can still
    // choose roles and remove others, but loses access, screen and calls; an admin without it
    // loses all five. Access also needs the member to have a list, and calls stays off for a
    // viewer or for a list without "calls_answer".
    const Case cases[] = {
        {"owner, own row", workspaceAs("owner"), memberAs("me", "owner"),
         C{false, false, false, true, false}},
        {"owner, another owner", workspaceAs("owner"), memberAs("o2", "owner"),
         C{true, false, false, true, true}},
        {"owner, an admin with a list", workspaceAs("owner"), memberAs("a", "admin", withCalls),
         C{true, true, false, true, true}},
        {"owner, staff without calls", workspaceAs("owner"), memberAs("m", "member", noCalls),
         C{true, true, true, false, true}},
        {"owner, a viewer without a list", workspaceAs("owner"), memberAs("v", "viewer"),
         C{true, false, true, false, true}},
        {"owner without team, staff", workspaceAs("owner", noTeam), memberAs("m", "member", withCalls),
         C{true, false, false, false, true}},
        {"owner without team, own row", workspaceAs("owner", noTeam), memberAs("me", "owner"), C{}},
        // An admin's own row offers no removal.
        {"admin, own row", workspaceAs("admin"), memberAs("me", "admin", withCalls),
         C{false, false, false, true, false}},
        {"admin, the owner", workspaceAs("admin"), memberAs("o", "owner"),
         C{false, false, false, true, false}},
        {"admin, staff", workspaceAs("admin"), memberAs("m", "member", withCalls),
         C{false, true, true, true, true}},
        {"admin without team, staff", workspaceAs("admin", noTeam), memberAs("m", "member", withCalls), C{}},
        {"staff with team, an admin", workspaceAs("member", keys({"team"})), memberAs("a", "admin"), C{}},
        {"staff with team, staff", workspaceAs("member", keys({"team"})), memberAs("m", "member"),
         C{false, false, true, true, true}},
        {"staff, own row", workspaceAs("member", keys({"team"})), memberAs("me", "member", withCalls),
         C{false, false, true, true, false}},
        {"viewer, staff", workspaceAs("viewer"), memberAs("m", "member", withCalls), C{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "me" is the signed-in user's id, so a case with that member id tests one's own row.
        const team::RowControls got = team::memberControls(c.mine, QStringLiteral("me"), c.member);
        // Compared one by one, so that a failure names the control that differs.
        EXPECT_EQ(got.roleChoice, c.expected.roleChoice);
        EXPECT_EQ(got.access, c.expected.access);
        EXPECT_EQ(got.screen, c.expected.screen);
        EXPECT_EQ(got.calls, c.expected.calls);
        EXPECT_EQ(got.remove, c.expected.remove);
    }
}

TEST(TeamRows, SubLinesJoinTheCallsTextScreenAndOwnAccess) {
    TeamMember member = memberAs("m", "member");
    member.email = QStringLiteral("m@example.test");
    // Every optional part of the line is switched on here, so the expected text also fixes their
    // order.
    member.ring = false;
    member.section = QStringLiteral("waiter");
    member.customPermissions = true;
    EXPECT_EQ(team::memberSubLine(member, QStringLiteral("en")),
              QStringLiteral("m@example.test · doesn’t take calls · Waiting staff · own access"));
    // Persian isolates the address and uses its own separator.
    EXPECT_TRUE(team::memberSubLine(member, QStringLiteral("fa"))
                    .startsWith(QChar(0x2066) + member.email + QChar(0x2069) + QStringLiteral(" ، ")));
    // Both members have the same default `ring`, so the role alone makes the difference: a viewer
    // gets "takes no calls", not the "doesn’t take calls" of someone who switched it off.
    EXPECT_EQ(team::callsText(memberAs("v", "viewer"), QStringLiteral("en")), "takes no calls");
    EXPECT_EQ(team::callsText(memberAs("m", "member"), QStringLiteral("en")), "takes calls");
    // The second argument is my own id; a match adds "(you)".
    EXPECT_EQ(team::memberTitle(member, QStringLiteral("m"), QStringLiteral("en")), "Name of m (you)");

    TeamInvite invite;
    invite.role = QStringLiteral("member");
    invite.section = QStringLiteral("kitchen");
    invite.status = QStringLiteral("expired");
    EXPECT_EQ(team::inviteSubLine(invite, QStringLiteral("en")),
              QStringLiteral("Invited as staff · Kitchen · the invitation expired"));
    EXPECT_EQ(team::inviteStateLabel(invite, QStringLiteral("en")), "Expired");

    struct Shown {
        const char* stored;
        const char* shown;
    };
    // Only +44 20 followed by exactly eight digits is grouped. One digit more, another +44 prefix
    // or a number already spaced comes back unchanged.
    for (const Shown& s :
         {Shown{"+442079460123", "+44 20 7946 0123"}, Shown{"+4420794601234", "+4420794601234"},
          Shown{"+447700900555", "+447700900555"}, Shown{"020 7946 0123", "020 7946 0123"}}) {
        EXPECT_EQ(team::shownNumber(QString::fromLatin1(s.stored)), QLatin1String(s.shown));
    }
    // Takes the first two words, not the first and last: "byron" adds nothing, and the extra
    // spaces make no empty words.
    EXPECT_EQ(team::initials(QStringLiteral("  ada   lovelace byron ")), "AL");
    EXPECT_EQ(team::initials(QStringLiteral(" \t ")), "?");
}

TEST(TeamAccess, WhoMayGiveWhichKey) {
    const TeamMember staff = memberAs("m", "member", QSet<QString>{});
    const TeamMember viewer = memberAs("v", "viewer", QSet<QString>{});
    struct Case {
        const char* name;
        Workspace mine;
        TeamMember member;
        QSet<QString> givable;
    };
    // Keys an admin cannot give. "billing" is stricter still: the first case shows that an owner
    // cannot give it either.
    const QSet<QString> ownerOnly = keys({"billing", "payments", "takings", "team"});
    // Three limits meet here: the giver's role, the keys the giver holds (an admin without
    // "printers" cannot pass it on) and the member's role. For a viewer the last one decides, so
    // owner and admin get the same five keys.
    const Case cases[] = {
        {"owner for staff", workspaceAs("owner"), staff, allKeys() - keys({"billing"})},
        {"admin for staff", workspaceAs("admin"), staff, allKeys() - ownerOnly},
        {"admin without printers", workspaceAs("admin", allKeys() - ownerOnly - keys({"printers"})), staff,
         allKeys() - ownerOnly - keys({"printers"})},
        {"owner for a viewer", workspaceAs("owner"), viewer,
         keys({"calls_history", "contacts", "reports", "website_orders", "website_manage"})},
        {"admin for a viewer", workspaceAs("admin"), viewer,
         keys({"calls_history", "contacts", "reports", "website_orders", "website_manage"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Walks the whole catalogue, so a key wrongly allowed fails just as one wrongly refused.
        for (const PermissionEntry& entry : permissionCatalogue())
            EXPECT_EQ(team::canGive(c.mine, c.member, entry.key), c.givable.contains(entry.key))
                << entry.key.toStdString();
    }
    EXPECT_EQ(team::accessRows(viewer),
              (QStringList{"calls_history", "contacts", "website_orders", "website_manage", "reports"}));
    // An admin's rows are only these two; "team" and "billing" are not offered.
    EXPECT_EQ(team::accessRows(memberAs("a", "admin", QSet<QString>{})),
              (QStringList{"takings", "payments"}));
    // This count is fixed, so a new catalogue key offered to staff changes it.
    EXPECT_EQ(team::accessRows(staff).size(), 16);
    EXPECT_EQ(team::accessRowHint(workspaceAs("admin"), QStringLiteral("team"), QStringLiteral("en")),
              "Invite and remove people, and change what they can use. Only an owner gives this.");
    EXPECT_EQ(team::accessRowHint(workspaceAs("owner"), QStringLiteral("team"), QStringLiteral("en")),
              "Invite and remove people, and change what they can use");
    EXPECT_EQ(team::permissionLabel(QStringLiteral("printers"), QStringLiteral("en")), "Receipt printers");
    // An unknown key is shown as it is, in Persian too, rather than as an empty label.
    EXPECT_EQ(team::permissionLabel(QStringLiteral("elsewhere"), QStringLiteral("fa")), "elsewhere");
}

TEST(TeamAccess, TheSavedListIsInCatalogueOrderAndKeepsHiddenKeys) {
    // The input is a set without order, so the catalogue supplies it; "nonsense" is not in the
    // catalogue and is dropped.
    EXPECT_EQ(team::savedPermissions(keys({"billing", "team", "nonsense", "calls_answer"})),
              (QStringList{"calls_answer", "team", "billing"}));
    EXPECT_EQ(team::savedPermissions({}), QStringList{});

    // An admin edits staff who hold "billing" and "takings": neither can be turned on again once off, and
    // the hidden "billing" stays in what is saved.
    AccessEditorState editor(memberAs("m", "member", keys({"billing", "takings", "contacts"})),
                             workspaceAs("admin"), QStringLiteral("en"));
    editor.toggle(QStringLiteral("takings"), false);
    // Refused, since an admin cannot give "takings"; it stays off after the line above.
    editor.toggle(QStringLiteral("takings"), true);
    // "billing" has no row for this member, so switching it off has no effect.
    editor.toggle(QStringLiteral("billing"), false);
    editor.toggle(QStringLiteral("printers"), true);
    editor.save();
    EXPECT_EQ(editor.choice().kind, AccessChoice::Kind::granted);
    // From {billing, takings, contacts}, "takings" goes and "printers" comes, then the catalogue
    // order is applied.
    EXPECT_EQ(team::savedPermissions(editor.choice().granted),
              (QStringList{"contacts", "printers", "billing"}));
    bool billingShown = false;
    for (const QVariant& row : editor.rows())
        billingShown = billingShown || row.toMap().value(QStringLiteral("key")) == QLatin1String("billing");
    EXPECT_FALSE(billingShown);
    EXPECT_EQ(editor.defaultsLabel(), "Usual for staff");
    EXPECT_EQ(editor.title(), "What Name of m can use");

    AccessEditorState viewer(memberAs("v", "viewer", QSet<QString>{}), workspaceAs("owner"),
                             QStringLiteral("en"));
    EXPECT_EQ(viewer.defaultsLabel(), "Usual for viewer");
    EXPECT_EQ(viewer.text(), "A viewer only looks: they never change anything.");
    // Sets the choice without a save(). Reset is a kind of its own, distinct from granting an
    // empty list.
    viewer.useDefaults();
    EXPECT_EQ(viewer.choice().kind, AccessChoice::Kind::reset);
}

TEST(TeamLines, TheRingSummaryNamesRolesThenListedPeopleInTeamOrder) {
    // This order, a before b, is the one the summary must follow for people.
    const std::vector<TeamMember> members{memberAs("a", "member"), memberAs("b", "admin")};
    struct Case {
        const char* mode;
        // nullopt means that everyone who takes calls is rung.
        std::optional<RingTo> ringTo;
        const char* summary;
    };
    // In the third case the roles keep the order of the list, while the people b, gone, a come out
    // as a, b: team order, with the id that matches no member left out.
    const Case cases[] = {
        {"ai", std::nullopt, "The assistant answers. Rings everyone who takes calls."},
        {"ring", std::nullopt, "Rings everyone who takes calls."},
        {"off", RingTo{{"member", "owner"}, {"b", "gone", "a"}},
         "Off. Rings staff, owners, Name of a, Name of b."},
        {"ring", RingTo{{"chef"}, {}}, "Rings chefs."},
    };
    for (const Case& c : cases) {
        PhoneNumber line;
        line.answer_mode = QString::fromLatin1(c.mode);
        line.ring_to = c.ringTo;
        EXPECT_EQ(team::ringSummary(line, members, QStringLiteral("en")), QString::fromUtf8(c.summary))
            << c.mode;
    }
    PhoneNumber persian;
    persian.answer_mode = QStringLiteral("ring");
    // Two roles are needed for the Persian comma between them to appear.
    persian.ring_to = RingTo{{"member", "admin"}, {}};
    EXPECT_TRUE(team::ringSummary(persian, members, QStringLiteral("fa"))
                    .contains(QStringLiteral("کارکنان، مدیران")));
}

TEST(TeamLines, TheRingDialogKeepsEarlierEntriesFirstAndNothingTickedRingsEveryone) {
    PhoneNumber line;
    line.number = QStringLiteral("+442079460123");
    line.ring_to = RingTo{{"member", "admin"}, {"b"}};
    RingDialogState dialog(line, {memberAs("a", "member"), memberAs("b", "admin"), memberAs("v", "viewer")},
                           QStringLiteral("en"));
    // The title uses the stored number, without the grouping of shownNumber.
    EXPECT_EQ(dialog.title(), "Who +442079460123 rings");
    // Viewers take no calls: they are not offered.
    EXPECT_EQ(dialog.peopleRows().size(), 2);
    // Roles start as member, admin. Ticking owner appends it, unticking member leaves admin,
    // owner, and ticking member again puts it last, not back in its old place.
    dialog.tickRole(QStringLiteral("owner"), true);
    dialog.tickRole(QStringLiteral("member"), false);
    dialog.tickRole(QStringLiteral("member"), true);
    dialog.tickPerson(QStringLiteral("a"), true);
    dialog.save();
    // `saved` has to be checked apart from `ringTo`, because an empty `ringTo` is a valid answer.
    ASSERT_TRUE(dialog.answer().saved);
    ASSERT_TRUE(dialog.answer().ringTo.has_value());
    EXPECT_EQ(dialog.answer().ringTo->roles, (QStringList{"admin", "owner", "member"}));
    EXPECT_EQ(dialog.answer().ringTo->users, (QStringList{"b", "a"}));

    // Opened with no members, so "b" has no person behind it, yet its earlier entry can still be
    // unticked.
    RingDialogState cleared(line, {}, QStringLiteral("en"));
    cleared.tickRole(QStringLiteral("member"), false);
    cleared.tickRole(QStringLiteral("admin"), false);
    cleared.tickPerson(QStringLiteral("b"), false);
    cleared.save();
    EXPECT_TRUE(cleared.answer().saved);
    // With nothing ticked the answer is nullopt, not two empty lists; ringSummary reads that as
    // everyone who takes calls.
    EXPECT_FALSE(cleared.answer().ringTo.has_value());
}

TEST(PermissionCatalogueWords, EveryKeyHasItsLabelAndDescriptionInBothLanguages) {
    // Covers each catalogue entry, so a key added without its Persian words fails here under its
    // own name.
    for (const PermissionEntry& entry : permissionCatalogue()) {
        SCOPED_TRACE(entry.key.toStdString());
        EXPECT_FALSE(entry.label.isEmpty());
        EXPECT_FALSE(entry.persianLabel.isEmpty());
        EXPECT_FALSE(entry.persianSentence.isEmpty());
        EXPECT_EQ(team::permissionHint(entry.key, QStringLiteral("en")), entry.sentence);
        EXPECT_EQ(team::permissionLabel(entry.key, QStringLiteral("fa")), entry.persianLabel);
    }
    // Pins one literal text, since the loop only compares the lookups with the catalogue itself.
    EXPECT_EQ(team::permissionLabel(QStringLiteral("calls_history"), QStringLiteral("en")),
              "Calls & recordings");
}

} // namespace
} // namespace brenvik
