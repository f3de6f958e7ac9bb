/*
 * Checks how the account answer, its workspaces and the step-up settings are read from JSON, and
 * how account preferences are kept apart by region. The readers get literal JSON and the tests
 * compare the fields that come out, so defaults, fallbacks and loosely typed values are pinned one
 * by one. Where a reader must refuse an answer, the ApiException it throws is caught and its code
 * compared. Larger sets of cases sit in tables walked by one loop, with a trace or message that
 * names the failing row. The preferences test works on a file in a temporary directory and runs
 * each write to its end before reading back.
 */
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/step_up_settings.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_environment/api_exception.h"

#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace brenvik;
using platform::testing::runTask;

namespace {

Json parsedMe(const char* text) {
    return Json::parse(text);
}

// The code of the error a reader throws, or "" when it reads.
template <typename Read>
QString readerFailure(Read read) {
    // Only ApiException is caught. An exception of another type leaves the helper and fails the
    // test, so a reader cannot pass by letting some lower-level error through.
    try {
        read();
    } catch (const ApiException& error) {
        return error.code();
    }
    return QString();
}

} // namespace

// No key is required: an empty object is still a readable workspace. Role, status, country and
// language fall back to fixed words, while plan, section, permissions and sectionOnly stay unset,
// which the rules tested further down treat differently from a value that was sent.
TEST(WorkspaceJson, AbsentKeysTakeTheirDefaults) {
    const Workspace workspace = Workspace::fromJson(Json::object());
    EXPECT_EQ(workspace.id, "");
    EXPECT_EQ(workspace.slug, "");
    EXPECT_EQ(workspace.name, "");
    EXPECT_EQ(workspace.role, "member");
    EXPECT_EQ(workspace.status, "active");
    EXPECT_EQ(workspace.country, "GB");
    EXPECT_EQ(workspace.language, "en");
    EXPECT_FALSE(workspace.tourDone);
    EXPECT_FALSE(workspace.plan);
    EXPECT_FALSE(workspace.section);
    EXPECT_TRUE(workspace.sections.isEmpty());
    EXPECT_FALSE(workspace.permissions);
    // This asks whether the optional holds anything, not whether it holds false. A false that was
    // sent would make this line fail.
    EXPECT_FALSE(workspace.sectionOnly);
}

TEST(WorkspaceJson, ReadsAFullEntry) {
    // Each value compared below differs from its default, so a key that is skipped or read from
    // the wrong place shows up. The picture_url key is not compared; it only has to leave the read
    // undisturbed.
    const Workspace workspace = Workspace::fromJson(parsedMe(R"({
        "id": "biz_bakery", "slug": "north-bakery", "name": "North Bakery", "role": "admin",
        "status": "suspended", "country": "IR", "language": "fa", "tour_done": true, "plan_name": "Pro",
        "section": "kitchen", "sections": ["kitchen", "counter"], "permissions": ["team", "reports"],
        "sectionOnly": false, "picture_url": "https://example.test/p.png"})"));
    EXPECT_EQ(workspace.id, "biz_bakery");
    EXPECT_EQ(workspace.slug, "north-bakery");
    EXPECT_EQ(workspace.name, "North Bakery");
    EXPECT_EQ(workspace.role, "admin");
    EXPECT_EQ(workspace.status, "suspended");
    EXPECT_EQ(workspace.country, "IR");
    EXPECT_EQ(workspace.language, "fa");
    EXPECT_TRUE(workspace.tourDone);
    EXPECT_EQ(workspace.plan, QString("Pro"));
    EXPECT_EQ(workspace.section, QString("kitchen"));
    EXPECT_EQ(workspace.sections, (QStringList{"kitchen", "counter"}));
    EXPECT_EQ(workspace.permissions, (QSet<QString>{"team", "reports"}));
    // Comparing with an optional that holds false demands that the sent false was kept, since an
    // unset optional is unequal to it. The difference matters because an explicit false lifts the
    // limit a member's section would bring.
    EXPECT_EQ(workspace.sectionOnly, std::optional<bool>(false));
}

TEST(WorkspaceJson, FieldsOfAnotherKindOrShape) {
    struct Case {
        const char* name;
        const char* json;
        // Rows look at different fields, so each brings its own check instead of a shared set of
        // expected columns.
        std::function<void(const Workspace&)> check;
    };
    const std::vector<Case> cases = {
        {"a numeric id is its text and the slug falls back to it", R"({"id": 42})",
         [](const Workspace& w) {
             EXPECT_EQ(w.id, "42");
             // The slug borrows the id after its conversion to text, so the number 42 ends up as
             // "42" in both fields.
             EXPECT_EQ(w.slug, "42");
         }},
        {"texts of another kind", R"({"name": 7, "role": true, "country": null})",
         [](const Workspace& w) {
             EXPECT_EQ(w.name, "7");
             EXPECT_EQ(w.role, "true");
             // A null counts as an absent key, so the default country returns instead of some text
             // for null. The number and the boolean beside it are turned into text.
             EXPECT_EQ(w.country, "GB");
         }},
        {"only true finishes the tour", R"({"tour_done": "true"})",
         [](const Workspace& w) { EXPECT_FALSE(w.tourDone); }},
        {"plan name from the plan object", R"({"plan": {"name": "Starter", "code": "s"}})",
         [](const Workspace& w) { EXPECT_EQ(w.plan, QString("Starter")); }},
        {"plan_name wins over the object", R"({"plan_name": "Pro", "plan": {"name": "Starter"}})",
         [](const Workspace& w) { EXPECT_EQ(w.plan, QString("Pro")); }},
        {"a plan that is a text is not a plan", R"({"plan": "Starter"})",
         [](const Workspace& w) { EXPECT_FALSE(w.plan); }},
        {"no sections list: the section alone", R"({"section": "kitchen"})",
         [](const Workspace& w) { EXPECT_EQ(w.sections, QStringList{"kitchen"}); }},
        {"no sections list and an empty section", R"({"section": ""})",
         [](const Workspace& w) {
             // An empty section is kept as a value that was sent, yet it adds nothing to the
             // sections. Only a section with text stands in for a missing list.
             EXPECT_EQ(w.section, QString(""));
             EXPECT_TRUE(w.sections.isEmpty());
         }},
        {"sections that is not a list counts as absent", R"({"section": "bar", "sections": "kitchen"})",
         [](const Workspace& w) { EXPECT_EQ(w.sections, QStringList{"bar"}); }},
        {"empty entries dropped, others as text", R"({"sections": ["kitchen", "", 7]})",
         [](const Workspace& w) {
             // Three entries go in and two come out: the empty one is dropped, 7 becomes "7", and
             // the order is kept.
             EXPECT_EQ(w.sections, (QStringList{"kitchen", "7"}));
         }},
        {"permissions not a list: the role decides", R"({"permissions": "team"})",
         [](const Workspace& w) { EXPECT_FALSE(w.permissions); }},
        {"an empty permissions list is kept", R"({"permissions": []})",
         [](const Workspace& w) { EXPECT_EQ(w.permissions, QSet<QString>{}); }},
        {"permission entries as text", R"({"permissions": ["team", 3]})",
         [](const Workspace& w) {
             // Permissions are a set, so unlike the sections their order carries no meaning.
             EXPECT_EQ(w.permissions, (QSet<QString>{"team", "3"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Workspace::fromJson(Json::parse(c.json)));
    }
    // sectionOnly is strict where tour_done is lenient: the text "yes" makes the whole read fail,
    // while "true" as a text for tour_done simply reads as false.
    EXPECT_EQ(readerFailure([] { Workspace::fromJson(Json{{"sectionOnly", "yes"}}); }), "invalid_answer");
}

// A non-empty section confines a member but not an admin, unless sectionOnly was sent, which then
// decides in both directions. A member with "kitchen" is confined, the same member with
// sectionOnly false is not, and an owner with sectionOnly true is.
TEST(WorkspaceRules, RoleStatusAndSection) {
    struct Case {
        const char* json;
        // The booleans in a row follow this order, so true, true, false, false, false reads as
        // admin and owner, and nothing more.
        bool admin, owner, suspended, sectionOnly, driver;
    };
    const std::vector<Case> cases = {
        {R"({"role": "owner"})", true, true, false, false, false},
        {R"({"role": "admin", "section": "kitchen"})", true, false, false, false, false},
        {R"({"role": "member", "section": "kitchen"})", false, false, false, true, false},
        {R"({"role": "member", "section": ""})", false, false, false, false, false},
        {R"({"role": "member", "section": "kitchen", "sectionOnly": false})", false, false, false, false,
         false},
        {R"({"role": "owner", "sectionOnly": true})", true, true, false, true, false},
        {R"({"role": "Owner"})", false, false, false, false, false},
        {R"({"status": "suspended"})", false, false, true, false, false},
        {R"({"status": "deleted"})", false, false, true, false, false},
        {R"({"status": "archived"})", false, false, false, false, false},
        {R"({"role": "member", "sections": ["kitchen", "driver"]})", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Workspace w = Workspace::fromJson(Json::parse(c.json));
        // An owner passes as an admin too, but the role is matched by exact case, so "Owner" is
        // neither. Both "suspended" and "deleted" count as suspended, while "archived" does not.
        EXPECT_EQ(w.isAdmin(), c.admin);
        EXPECT_EQ(w.isOwner(), c.owner);
        EXPECT_EQ(w.isSuspended(), c.suspended);
        EXPECT_EQ(w.isSectionOnly(), c.sectionOnly);
        EXPECT_EQ(w.hasDriverSection(), c.driver);
    }
}

// A sent list is the whole answer, whether it gives or takes: an owner sent only "team" loses
// billing, and a viewer sent "billing" gains it. An empty list therefore removes calls_answer from
// a member, whereas no list leaves it to the role. Without a list a section narrows the member's
// defaults: receipts stays, calls_answer goes.
TEST(WorkspaceRules, SentPermissionsReplaceTheRoleDefaults) {
    struct Case {
        const char* json;
        const char* permission;
        bool held;
    };
    const std::vector<Case> cases = {
        {R"({"role": "member"})", "calls_answer", true},
        {R"({"role": "member", "permissions": []})", "calls_answer", false},
        {R"({"role": "member", "permissions": []})", "website_orders", false},
        {R"({"role": "viewer", "permissions": ["billing"]})", "billing", true},
        {R"({"role": "owner", "permissions": ["team"]})", "billing", false},
        {R"({"role": "owner"})", "billing", true},
        {R"({"role": "admin"})", "billing", false},
        {R"({"role": "member", "section": "kitchen"})", "calls_answer", false},
        {R"({"role": "member", "section": "kitchen"})", "receipts", true},
        {R"({"role": "member", "section": ""})", "calls_answer", true},
        {R"({"role": "guest"})", "website_orders", false},
    };
    for (const Case& c : cases) {
        // The std::string has to come first, because two const char pointers cannot be joined with
        // a plus.
        SCOPED_TRACE(std::string(c.json) + " " + c.permission);
        EXPECT_EQ(Workspace::fromJson(Json::parse(c.json)).can(QString::fromLatin1(c.permission)), c.held);
    }
}

TEST(MeJson, ReadsTheAnswerAndItsFlags) {
    struct Case {
        const char* name;
        const char* json;
        std::size_t workspaces;
        // An explicit flag beats the roles, and the snake-case key beats the camel-case one. Only
        // when neither is sent does a workspace with the owner role decide.
        bool ownsBusiness;
        // The count loses its fraction and never drops below zero in these rows: 2.9 gives 2, -4
        // gives 0, and null gives 0.
        int inviteCount;
        bool marketDemoBuyer;
    };
    const std::vector<Case> cases = {
        {"only the person", R"({"user": {"id": "u-1"}})", 0, false, 0, false},
        {"owner role without the flag owns", R"({"user": {}, "tenants": [{"id": "a", "role": "owner"}]})", 1,
         true, 0, false},
        {"no owner role and no flag",
         R"({"user": {}, "tenants": [{"id": "a"}, {"id": "b", "role": "admin"}]})", 2, false, 0, false},
        {"the flag false wins over an owner role",
         R"({"user": {}, "tenants": [{"role": "owner"}], "owns_business": false})", 1, false, 0, false},
        {"the camel-case flag", R"({"user": {}, "ownsBusiness": true})", 0, true, 0, false},
        {"the snake-case flag first", R"({"user": {}, "owns_business": false, "ownsBusiness": true})", 0,
         false, 0, false},
        {"invites truncated", R"({"user": {}, "invites": 2.9})", 0, false, 2, false},
        {"a negative count is none", R"({"user": {}, "invites": -4})", 0, false, 0, false},
        {"null tenants and invites", R"({"user": {}, "tenants": null, "invites": null})", 0, false, 0, false},
        {"only true makes a demo buyer", R"({"user": {}, "market_demo_buyer": "true"})", 0, false, 0, false},
        {"a demo buyer", R"({"user": {}, "market_demo_buyer": true})", 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Me me = Me::fromJson(Json::parse(c.json));
        EXPECT_EQ(me.workspaces.size(), c.workspaces);
        EXPECT_EQ(me.ownsBusiness, c.ownsBusiness);
        EXPECT_EQ(me.inviteCount, c.inviteCount);
        EXPECT_EQ(me.marketDemoBuyer, c.marketDemoBuyer);
    }
    const Me me = Me::fromJson(parsedMe(
        R"({"user": {"id": "u-1", "email": "ann@example.com"}, "tenants": [{"id": "a"}, {"id": "b"}]})"));
    EXPECT_EQ(me.account.id, "u-1");
    EXPECT_EQ(me.account.email, "ann@example.com");
    // This stops the test when the size is wrong, because the next line indexes the second
    // workspace and would reach past the end of a shorter list.
    ASSERT_EQ(me.workspaces.size(), 2u);
    EXPECT_EQ(me.workspaces[1].id, "b");
}

// The user must be an object, though an empty one will do, and tenants must be a list of objects
// when it is not null. One bad entry fails the whole answer instead of being skipped, so a caller
// never gets a shortened list of workspaces from these inputs.
TEST(MeJson, AnswersOfTheWrongShapeFail) {
    const std::vector<const char*> broken = {
        R"({})",
        R"({"user": null})",
        R"({"user": "u-1"})",
        R"({"user": [{"id": "u-1"}]})",
        R"({"user": {}, "tenants": {"id": "a"}})",
        R"({"user": {}, "tenants": "a"})",
        R"({"user": {}, "tenants": [{"id": "a"}, "b"]})",
        R"({"user": {}, "tenants": [null]})",
        R"({"user": {}, "invites": "3"})",
        R"({"user": {}, "owns_business": "yes"})",
        R"({"user": {}, "tenants": [{"sectionOnly": 1}]})",
        R"([{"user": {}}])",
    };
    for (const char* json : broken) {
        // Each text is well-formed JSON, so the failure compared here comes from the reader and
        // not from the parser.
        EXPECT_EQ(readerFailure([json] { Me::fromJson(Json::parse(json)); }), "invalid_answer") << json;
    }
}

TEST(MeJson, MakeDerivesOwnershipOnlyWhenNotGiven) {
    Workspace owned;
    owned.role = "owner";
    // The role is left at its default, which does not count as ownership.
    Workspace joined;
    // The owned workspace stands second, so a derivation that looked only at the first would fail
    // here.
    EXPECT_TRUE(Me::make(Account{}, {joined, owned}, 3, std::nullopt).ownsBusiness);
    EXPECT_FALSE(Me::make(Account{}, {joined}, 0, std::nullopt).ownsBusiness);
    // A given flag is kept even when the workspaces say otherwise: false beside an owner here, and
    // true with no workspace at all on the next line.
    EXPECT_FALSE(Me::make(Account{}, {owned}, 0, false).ownsBusiness);
    EXPECT_TRUE(Me::make(Account{}, {}, 0, true).ownsBusiness);
    // The fifth argument, left out in the calls above, sets the demo buyer flag.
    const Me me = Me::make(Account{}, {owned}, 3, std::nullopt, true);
    EXPECT_EQ(me.inviteCount, 3);
    EXPECT_TRUE(me.marketDemoBuyer);
    EXPECT_EQ(me.workspaces.size(), 1u);
}

// The reader neither strips nor escapes anything: markup, direction controls and path-like slugs
// must come back exactly as sent. Code that displays or joins these texts therefore receives them
// raw.
TEST(MeJson, AHostileAnswerIsReadAsPlainText) {
    // Ten thousand businesses whose names carry bidi controls and markup and whose slugs look like paths.
    const QString bidiName =
        QStringLiteral("\u202Eyrekab\u202C <b>Bold</b> <script>alert(1)</script> \u2066x\u2069");
    Json tenants = Json::array();
    for (int i = 0; i < 10'000; ++i) {
        Json tenant = Json::object();
        tenant["id"] = "biz_" + std::to_string(i);
        // Even positions get the slug with the query and fragment marks and odd ones the path with
        // the dots, which is why entries 0 and 1 are the ones compared below.
        tenant["slug"] = i % 2 ? "../../etc/passwd" : "a/b?c#d";
        tenant["name"] = platform::toStdString(bidiName);
        // Only the last of the ten thousand entries is an owner, so ownership comes out true only
        // if the list is considered to its very end.
        tenant["role"] = i == 9'999 ? "owner" : "member";
        tenant["sections"] = Json::array({"<i>kitchen</i>", "driver"});
        tenants.push_back(std::move(tenant));
    }
    const Me me = Me::fromJson(Json{{"user", Json{{"id", "u-1"}, {"name", "<img src=x onerror=1>"}}},
                                    {"tenants", std::move(tenants)}});
    // The checks below index as far as entry 9999, so a wrong size must end the test here.
    ASSERT_EQ(me.workspaces.size(), 10'000u);
    EXPECT_TRUE(me.ownsBusiness);
    EXPECT_EQ(me.account.name, "<img src=x onerror=1>");
    EXPECT_EQ(me.workspaces[0].name, bidiName);
    EXPECT_EQ(me.workspaces[0].slug, "a/b?c#d");
    EXPECT_EQ(me.workspaces[1].slug, "../../etc/passwd");
    EXPECT_EQ(me.workspaces[1].sections, (QStringList{"<i>kitchen</i>", "driver"}));
    EXPECT_EQ(me.workspaces[9'999].id, "biz_9999");
}

TEST(StepUpSettingsJson, ReadsTheSettingsAnswer) {
    const StepUpSettings settings = StepUpSettings::fromJson(parsedMe(R"({
        "enabled": true, "areas": ["billing", "team"], "usable": ["totp", "sms", "email"],
        "methods": {"totp": true, "sms": {"phone": "+44 ••• ••• 0123"}, "email": "a@b.c"},
        "smsAvailable": true, "minutes": 10, "elevatedUntil": "2026-10-26T10:15:00Z"})"));
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.areas, (QStringList{"billing", "team"}));
    EXPECT_EQ(settings.usable, (QStringList{"totp", "sms", "email"}));
    // The phone sits inside the sms entry of methods, next to entries that are a plain boolean and
    // a plain text.
    EXPECT_EQ(settings.smsPhone, QStringLiteral("+44 ••• ••• 0123"));
    ASSERT_TRUE(settings.elevatedUntil);
    // The Z in the answer marks UTC, and QDateTime compares instants. The expected time must be
    // UTC as well, or the result would depend on the zone of the machine.
    EXPECT_EQ(*settings.elevatedUntil, QDateTime(QDate(2026, 10, 26), QTime(10, 15), Qt::UTC));

    const StepUpSettings none = StepUpSettings::fromJson(Json::object());
    EXPECT_FALSE(none.enabled);
    EXPECT_TRUE(none.areas.isEmpty());
    EXPECT_TRUE(none.usable.isEmpty());
    EXPECT_FALSE(none.smsPhone);
    EXPECT_FALSE(none.elevatedUntil);

    // Here methods is a list and holds no sms entry, so the phone beside it is taken instead. A
    // flag sent as text does not enable anything, and a date that cannot be read is left unset
    // without failing the answer.
    const StepUpSettings loose = StepUpSettings::fromJson(
        parsedMe(R"({"enabled": "true", "phone": "+44 ••• 0123", "elevatedUntil": "soon", "methods": []})"));
    EXPECT_FALSE(loose.enabled);
    EXPECT_EQ(loose.smsPhone, QStringLiteral("+44 ••• 0123"));
    EXPECT_FALSE(loose.elevatedUntil);

    // The two lists are strict: a text or an object in their place fails the read. A workspace's
    // sections differ, since there a text merely counts as absent.
    EXPECT_EQ(readerFailure([] { StepUpSettings::fromJson(Json{{"areas", "billing"}}); }), "invalid_answer");
    EXPECT_EQ(readerFailure([] {
                  StepUpSettings::fromJson(Json{{"usable", Json::object()}});
              }),
              "invalid_answer");
}

TEST(AccountPrefs, InviteReferralAndSectionsPerRegion) {
    // Declared first so that it is destroyed last, after both Prefs that work on a file inside it.
    QTemporaryDir dir;
    Prefs uk(KeyValueStore::open(dir.path() + "/preferences.json"));
    // The second region is derived from the first, not opened separately, and must still see
    // nothing of what the first one writes.
    Prefs ir = uk.forRegion("ir");
    EXPECT_FALSE(uk.invite());
    EXPECT_FALSE(uk.businessReferral());
    EXPECT_FALSE(uk.section("biz_a"));
    EXPECT_FALSE(uk.hasCustomerRefresh());

    runTask(uk.setInvite(QString("tok-1")));
    runTask(uk.setBusinessReferral(QString("REF")));
    runTask(uk.setSection("biz_a", "kitchen"));
    runTask(uk.setSection("biz_b", ""));
    // The refresh entry is written under its literal key, so hasCustomerRefresh and
    // clearCustomerRefresh must both agree with this name.
    runTask(uk.server().setString("brenvik.customer.refresh", "r"));
    EXPECT_EQ(uk.invite(), QString("tok-1"));
    EXPECT_EQ(uk.businessReferral(), QString("REF"));
    EXPECT_EQ(uk.section("biz_a"), QString("kitchen"));
    // The whole business is remembered as the empty text, not as no memory at all.
    EXPECT_EQ(uk.section("biz_b"), QString(""));
    EXPECT_TRUE(uk.hasCustomerRefresh());
    // Reading the store directly pins the stored key, the prefix followed by the workspace id with
    // no region part for this Prefs. Renaming it would lose the sections already remembered.
    EXPECT_EQ(uk.store().getString("brenvik.section.biz_a"), QString("kitchen"));

    // These checks belong between the writes and the clearing. Earlier or later the first region
    // would be empty too, and they would pass without showing any separation.
    EXPECT_FALSE(ir.invite());
    EXPECT_FALSE(ir.businessReferral());
    EXPECT_FALSE(ir.section("biz_a"));
    EXPECT_FALSE(ir.hasCustomerRefresh());

    // Setting nullopt removes the entry, so reading it gives no value again.
    runTask(uk.setInvite(std::nullopt));
    runTask(uk.setBusinessReferral(std::nullopt));
    runTask(uk.clearCustomerRefresh());
    EXPECT_FALSE(uk.invite());
    EXPECT_FALSE(uk.businessReferral());
    EXPECT_FALSE(uk.hasCustomerRefresh());
}
