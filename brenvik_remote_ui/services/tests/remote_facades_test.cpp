/*
 * Checks the link facades from both sides: the exact call each operation sends, and how answers
 * and state values are read back. Facades puts them over one fake link. Tables of cases run on a
 * new set each time, with the answer queued before the operation runs, since the fake link replies
 * at once from its queue. The state tests work in two ways: knowledge and MCP are given their
 * state through applyState, while data and rooms read it from the link when asked.
 */
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/services/remote_auth.h"
#include "brenvik_remote_ui/services/remote_data.h"
#include "brenvik_remote_ui/services/remote_knowledge.h"
#include "brenvik_remote_ui/services/remote_mcp.h"
#include "brenvik_remote_ui/services/remote_rooms.h"
#include "brenvik_remote_ui/services/rpc_menu_api.h"
#include "brenvik_remote_ui/services/team_people.h"
#include "brenvik_remote_ui/services/tests/fake_link.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <functional>

using brenvik::RemoteAuth;
using brenvik::RemoteData;
using brenvik::RemoteKnowledge;
using brenvik::RemoteMcp;
using brenvik::RemoteRooms;
using brenvik::RpcFailure;
using brenvik::RpcMenuApi;
using brenvik::testing::FakeLink;
using harlune::McpStatus;
using harlune::Role;
using platform::testing::runTask;

namespace {

// The facades over one fake link.
struct Facades {
    // Must stay the first member: members are built in the order they are declared, and the
    // facades below are given a reference to it. For the same reason a Facades must not be copied
    // or moved, as the references would still point at the old link.
    FakeLink link;
    RemoteData data{link};
    RemoteAuth auth{link};
    RemoteKnowledge knowledge{link};
    RemoteMcp mcp{link};
    RemoteRooms rooms{link};
    RpcMenuApi menu{link};
};

// One operation with the call it must produce. `a` and `n` hold the expected positional and named
// arguments as dumped JSON text, and `answer` is the JSON the engine replies with.
struct SentCase {
    const char* name;
    std::function<void(Facades&)> run;
    const char* method;
    const char* a;
    const char* n;
    // Null suits operations that give nothing back. One that reads its answer needs a fitting
    // value here, or it throws before the call is compared.
    const char* answer = "null";
};

// A server row with nothing but its id, which is enough to look up a status or an error.
harlune::McpServer serverWithId(qint64 id) {
    return harlune::McpServer(harlune::DbRow{{QStringLiteral("id"), QVariant::fromValue<qint64>(id)}});
}

// The arguments are compared as dumped text, so the order of the named keys counts as well as
// their values.
TEST(RemoteFacades, SendEachOperationWithItsArgumentsInOrder) {
    const QString lines = QStringLiteral("lines");
    // An argument the caller leaves out is handled in one of two ways: "orderBy" or "section"
    // simply go missing, while "k":5 and "interactive":false are sent with their defaults.
    const std::vector<SentCase> cases = {
        {"all, table only", [](Facades& f) { runTask(f.data.all(QStringLiteral("calls"))); }, "db.all",
         R"(["calls"])", "{}", "[]"},
        {"all, order only",
         [](Facades& f) {
             // With no filter given, neither "where" nor "args" appears; the order stands alone.
             runTask(
                 f.data.all(QStringLiteral("calls"), std::nullopt, std::nullopt, QStringLiteral("at DESC")));
         },
         "db.all", R"(["calls"])", R"({"orderBy":"at DESC"})", "[]"},
        {"all, everything",
         [](Facades& f) {
             // The filter's values travel beside it in "args", one for the single "?" here, and
             // are not written into the text.
             runTask(f.data.all(QStringLiteral("calls"), QStringLiteral("number = ?"), QList<Json>{"+44"},
                                QStringLiteral("id")));
         },
         "db.all", R"(["calls"])", R"({"orderBy":"id","where":"number = ?","args":["+44"]})", "[]"},
        {"count",
         [&](Facades& f) {
             // The expected text of this case contains a bracket followed by a quote, which would
             // end a plain raw string early, hence its own delimiter.
             runTask(f.data.count(lines, QStringLiteral("provider IN ('twilio', 'sip', 'fxo', 'platform')")));
         },
         "db.count", R"(["lines"])", R"j({"where":"provider IN ('twilio', 'sip', 'fxo', 'platform')"})j",
         "2"},
        {"insert",
         [&](Facades& f) {
             runTask(f.data.insert(lines, Json{{"label", "Shop"}}));
         },
         "db.insert", R"(["lines",{"label":"Shop"}])", "{}", "7"},
        {"update",
         [&](Facades& f) {
             // Table, row id and changed values are positional in this order; swapping them would
             // not show up in the named arguments.
             runTask(f.data.update(lines, 7, Json{{"label", "Bar"}}));
         },
         "db.update", R"(["lines",7,{"label":"Bar"}])", "{}"},
        {"delete", [](Facades& f) { runTask(f.data.delete_(QStringLiteral("calls"), 9)); }, "db.delete",
         R"(["calls",9])", "{}"},
        {"setting", [](Facades& f) { runTask(f.data.setting(QStringLiteral("tone"))); }, "db.setting",
         R"(["tone"])", "{}"},
        {"setSetting",
         [](Facades& f) { runTask(f.data.setSetting(QStringLiteral("tone"), QStringLiteral("warm"))); },
         "db.setSetting", R"(["tone","warm"])", "{}"},
        {"seedDefaults", [](Facades& f) { runTask(f.data.seedDefaults(QStringLiteral("Ada"))); },
         "db.seedDefaults", R"(["Ada"])", "{}"},
        {"unlinkSkills", [](Facades& f) { runTask(f.data.unlinkSkills(4)); }, "db.unlinkSkills", "[4]", "{}"},
        {"users", [](Facades& f) { runTask(f.auth.users()); }, "auth.users", "[]", "{}", "[]"},
        {"createUser",
         [](Facades& f) {
             // Password and role come before the username as parameters, yet the call sends
             // "username" second. Sending them by name keeps the engine from depending on either
             // order. The role goes as its text, "admin".
             runTask(f.auth.createUser(QStringLiteral("Ada"), QStringLiteral("pw"), Role::admin,
                                       QStringLiteral("ada")));
         },
         "auth.createUser", "[]", R"({"name":"Ada","username":"ada","password":"pw","role":"admin"})",
         R"({"id":2,"name":"Ada","username":"ada","role":"admin"})"},
        {"setRole", [](Facades& f) { runTask(f.auth.setRole(2, Role::operator_)); }, "auth.setRole",
         R"([2,"operator"])", "{}"},
        {"signIn", [](Facades& f) { runTask(f.auth.signIn(QStringLiteral("ada"), QStringLiteral("pw"))); },
         "auth.signIn", R"(["ada","pw"])", "{}", R"({"id":2,"name":"Ada","username":"ada","role":"owner"})"},
        {"search", [](Facades& f) { runTask(f.knowledge.search(QStringLiteral("hours"))); },
         "knowledge.search", R"(["hours"])", R"({"k":5})", R"({"hits":[],"ms":3})"},
        {"addSource",
         [](Facades& f) {
             // The folder is positional and the scope named.
             runTask(f.knowledge.addSource(QStringLiteral("/srv/docs"), QStringLiteral("all")));
         },
         "knowledge.addSource", R"(["/srv/docs"])", R"({"scope":"all"})", "11"},
        {"removeSource", [](Facades& f) { runTask(f.knowledge.removeSource(3)); }, "knowledge.removeSource",
         "[3]", "{}"},
        {"reindex", [](Facades& f) { runTask(f.knowledge.reindex(3)); }, "knowledge.reindex", "[3]", "{}"},
        {"servers", [](Facades& f) { runTask(f.mcp.servers()); }, "mcp.servers", "[]", "{}", "[]"},
        {"connect, not interactive", [](Facades& f) { runTask(f.mcp.connect(5)); }, "mcp.connect", "[5]",
         R"({"interactive":false})"},
        {"connect, interactive", [](Facades& f) { runTask(f.mcp.connect(5, true)); }, "mcp.connect", "[5]",
         R"({"interactive":true})"},
        {"disconnect", [](Facades& f) { runTask(f.mcp.disconnect(5)); }, "mcp.disconnect", "[5]", "{}"},
        {"signOut", [](Facades& f) { runTask(f.mcp.signOut(5)); }, "mcp.signOut", "[5]", "{}"},
        {"joinToken, listening",
         [](Facades& f) {
             // The two trailing flags are canUpdateOwnMetadata, then hidden, while the call lists
             // "hidden" first. Here they are false and true, so mixing them up would change the
             // expected text.
             runTask(f.rooms.joinToken(false, QStringLiteral("owner-1"), QStringLiteral("Ada"),
                                       QStringLiteral("pstn-in-1"), false, true));
         },
         "callRooms.joinToken", "[]",
         R"({"identity":"owner-1","room":"pstn-in-1","name":"Ada","canPublish":false,"hidden":true,"canUpdateOwnMetadata":false})",
         R"("tok")"},
        {"joinToken, taking over",
         [](Facades& f) {
             // All three flags are the opposite of the listening case, so a flag that was fixed or
             // swapped would fail one of the two.
             runTask(f.rooms.joinToken(true, QStringLiteral("owner-1"), QStringLiteral("Ada"),
                                       QStringLiteral("pstn-in-1"), true, false));
         },
         "callRooms.joinToken", "[]",
         R"({"identity":"owner-1","room":"pstn-in-1","name":"Ada","canPublish":true,"hidden":false,"canUpdateOwnMetadata":true})",
         R"("tok")"},
        {"sendAgent",
         [](Facades& f) {
             // The metadata is text that happens to be JSON. It must arrive as a string with its
             // quotes escaped, not as a nested object.
             runTask(f.rooms.sendAgent(QStringLiteral("pstn-in-1"), QStringLiteral(R"({"a":1})")));
         },
         "callRooms.sendAgent", R"(["pstn-in-1"])", R"({"metadata":"{\"a\":1}"})"},
        {"roomExists", [](Facades& f) { runTask(f.rooms.roomExists(QStringLiteral("pstn-in-1"))); },
         "callRooms.roomExists", R"(["pstn-in-1"])", "{}", "true"},
        {"endCall", [](Facades& f) { runTask(f.rooms.endCall(QStringLiteral("pstn-in-1"))); },
         "callRooms.endCall", R"(["pstn-in-1"])", "{}"},
        {"availability, nothing given", [](Facades& f) { runTask(f.menu.availability()); },
         "menu.availability", "[]", "{}", "{}"},
        {"availability, section and app",
         [](Facades& f) { runTask(f.menu.availability(QStringLiteral("kitchen"), 7)); }, "menu.availability",
         "[]", R"({"app":7,"section":"kitchen"})", "{}"},
        {"autoAccept", [](Facades& f) { runTask(f.menu.autoAccept()); }, "orders.autoAccept", "[]", "{}",
         "{}"},
        {"setAvailability, app and item", [](Facades& f) { runTask(f.menu.setAvailability(7, 12)); },
         "menu.setAvailability", "[]", R"({"app":7,"item":12})", "{}"},
        {"setAvailability, a category until a time",
         [](Facades& f) {
             // No dish is given, so "item" is missing instead of null; a whole category is held.
             // "section" is the third parameter but the last key.
             runTask(f.menu.setAvailability(7, std::nullopt, QStringLiteral("mains"),
                                            QStringLiteral("Pizzas"), QStringLiteral("until"),
                                            QStringLiteral("18:00")));
         },
         "menu.setAvailability", "[]",
         R"({"app":7,"category":"Pizzas","kind":"until","until":"18:00","section":"mains"})", "{}"},
        {"setAutoAccept, app only", [](Facades& f) { runTask(f.menu.setAutoAccept(7)); },
         "orders.setAutoAccept", "[]", R"({"app":7})", "{}"},
        {"setAutoAccept, everything",
         [](Facades& f) {
             // False must still be sent as "hide":false, since leaving it out means something
             // else: no choice was made.
             runTask(f.menu.setAutoAccept(7, false, QStringList{"delivery", "collection"}));
         },
         "orders.setAutoAccept", "[]", R"({"app":7,"kinds":["delivery","collection"],"hide":false})", "{}"},
        {"people", [](Facades& f) { runTask(brenvik::teamPeople(f.link)); }, "team.people", "[]", "{}", "[]"},
    };
    for (const SentCase& c : cases) {
        // A new set for each case, so the call count below starts at zero.
        Facades f;
        f.link.answers.push_back(Json::parse(c.answer));
        c.run(f);
        // ASSERT guards front(), which is undefined on an empty list. It also ends the test, so
        // cases after a failing one do not run.
        ASSERT_EQ(f.link.sent.size(), 1u) << c.name;
        const brenvik::testing::SentCall& sent = f.link.sent.front();
        EXPECT_EQ(sent.method, QString::fromLatin1(c.method)) << c.name;
        EXPECT_EQ(platform::dumpJson(sent.a), c.a) << c.name;
        EXPECT_EQ(platform::dumpJson(sent.n), c.n) << c.name;
    }
}

// Wrong answers are neither converted nor replaced by defaults; the operation throws RpcFailure,
// so a page does not go on with invented data.
TEST(RemoteFacades, AnswersOfTheWrongTypeFailTheOperation) {
    // The text "3" is no count and 2.5 is no row id. One bad entry fails a whole list, as the 3 in
    // [{}, 3] does, and so does a user whose id is text or whose username is missing. An empty
    // list is not accepted where an object is due.
    const std::vector<std::pair<const char*, std::function<void(Facades&)>>> cases = {
        {"[{}, 3]", [](Facades& f) { runTask(f.data.all(QStringLiteral("calls"))); }},
        {"{}", [](Facades& f) { runTask(f.data.all(QStringLiteral("calls"))); }},
        {R"("3")", [](Facades& f) { runTask(f.data.count(QStringLiteral("calls"))); }},
        {"2.5", [](Facades& f) { runTask(f.data.insert(QStringLiteral("calls"), Json::object())); }},
        {"5", [](Facades& f) { runTask(f.data.setting(QStringLiteral("k"))); }},
        {R"([{"id":"2","name":"A","username":"a","role":"admin"}])",
         [](Facades& f) { runTask(f.auth.users()); }},
        {R"({"id":2,"name":"A","role":"admin"})",
         [](Facades& f) { runTask(f.auth.signIn(QStringLiteral("a"), QStringLiteral("b"))); }},
        {"null", [](Facades& f) { runTask(f.rooms.joinToken(true, "i", "n", "r")); }},
        {R"("yes")", [](Facades& f) { runTask(f.rooms.roomExists(QStringLiteral("r"))); }},
        {"[1]", [](Facades& f) { runTask(f.mcp.servers()); }},
        {"[]", [](Facades& f) { runTask(f.menu.setAutoAccept(1)); }},
        {"null", [](Facades& f) { runTask(f.menu.availability()); }},
        {R"("apps")", [](Facades& f) { runTask(f.menu.autoAccept()); }},
        {"[3]", [](Facades& f) { runTask(brenvik::teamPeople(f.link)); }},
    };
    for (const auto& [answer, run] : cases) {
        Facades f;
        f.link.answers.push_back(Json::parse(answer));
        EXPECT_THROW(run(f), RpcFailure) << answer;
    }
}

// The engine's own text must reach the caller unchanged, since it explains the refusal.
TEST(RemoteFacades, TheEnginesRefusalReachesTheCaller) {
    Facades f;
    f.link.failure = RpcFailure::answer(QStringLiteral("That username is taken."));
    try {
        runTask(f.auth.createUser(QStringLiteral("Ada"), QStringLiteral("pw"), Role::viewer,
                                  QStringLiteral("ada")));
        // Reached only when nothing was thrown. FAIL returns from the test without throwing, so
        // the catch below does not hide it.
        FAIL() << "no failure";
    } catch (const RpcFailure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("That username is taken."));
    }
}

TEST(RemoteFacades, ASettingThatIsNotThereIsNoneNotEmpty) {
    Facades f;
    // Used up in order, one for each read: null, an empty text, then "warm".
    f.link.answers = {Json(), Json(""), Json("warm")};
    EXPECT_EQ(runTask(f.data.setting(QStringLiteral("a"))), std::nullopt);
    // In Qt a null QString equals an empty one, so what this checks is that the optional holds a
    // value at all, unlike the missing setting above.
    EXPECT_EQ(runTask(f.data.setting(QStringLiteral("b"))), std::optional<QString>(QString()));
    EXPECT_EQ(runTask(f.data.setting(QStringLiteral("c"))), std::optional<QString>(QStringLiteral("warm")));
}

// A role name that is not known, such as "chef", reads as viewer and the user stays in the list.
// This is milder than a field of the wrong type, which fails the whole answer.
TEST(RemoteFacades, UsersReadTheirRoleByName) {
    Facades f;
    f.link.answers.push_back(Json::parse(R"([{"id":1,"name":"Ada","username":"ada","role":"operator"},
                                             {"id":2,"name":"Bo","username":"bo","role":"chef"}])"));
    const QList<harlune::User> users = runTask(f.auth.users());
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0], (harlune::User{1, QStringLiteral("Ada"), QStringLiteral("ada"), Role::operator_}));
    EXPECT_EQ(users[1].role, Role::viewer);
}

TEST(RemoteFacades, DataPathAndRowsComeAsSent) {
    Facades f;
    // Before any state has arrived the path is empty rather than a failure.
    EXPECT_EQ(f.data.path(), QString());
    // Set on the link alone, without telling the facade, which shows that the path is read from
    // the state at the time of asking.
    f.link.state[QStringLiteral("dbPath")] = "/home/shop/.harlune/harlune.db";
    EXPECT_EQ(f.data.path(), QStringLiteral("/home/shop/.harlune/harlune.db"));

    f.link.answers.push_back(Json::parse(R"([{"id":3,"name":"Tools","kind":"http","target":"http://x"}])"));
    const QList<harlune::McpServer> servers = runTask(f.mcp.servers());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers.first().id(), 3);
    EXPECT_EQ(servers.first().name(), QStringLiteral("Tools"));
    EXPECT_EQ(servers.first().target(), QStringLiteral("http://x"));
}

// One search hit as JSON text. When `fails` is true the whole search must throw and the last two
// fields are not looked at; otherwise they are the values expected after reading.
struct HitCase {
    const char* name;
    const char* hit;
    bool fails;
    bool keyword = false;
    std::optional<qint64> page = std::nullopt;
};

// Ids, file, text and score must be there with the right type. The heading may be missing or null,
// and so may the page, but a page given as text fails. Whole numbers such as 0 and 1 are accepted
// as a score. "keyword" is the lenient one: JSON true counts as true, while "true" and 1 read as
// false without failing.
TEST(RemoteFacades, SearchReadsEveryHitByTheRules) {
    const std::vector<HitCase> cases = {
        {"keyword true, page null",
         R"({"chunkId":1,"sourceId":2,"file":"/d/a.txt","heading":null,"page":null,"text":"t","score":0.5,"keyword":true})",
         false, true},
        {"keyword as text",
         R"({"chunkId":1,"sourceId":2,"file":"f","page":4,"text":"t","score":1,"keyword":"true"})", false,
         false, 4},
        {"keyword as 1", R"({"chunkId":1,"sourceId":2,"file":"f","text":"t","score":0,"keyword":1})", false},
        {"no chunk id", R"({"sourceId":2,"file":"f","text":"t","score":0})", true},
        {"chunk id as text", R"({"chunkId":"1","sourceId":2,"file":"f","text":"t","score":0})", true},
        {"no source id", R"({"chunkId":1,"file":"f","text":"t","score":0})", true},
        {"no file", R"({"chunkId":1,"sourceId":2,"text":"t","score":0})", true},
        {"no text", R"({"chunkId":1,"sourceId":2,"file":"f","score":0})", true},
        {"page as text", R"({"chunkId":1,"sourceId":2,"file":"f","page":"4","text":"t","score":0})", true},
        {"score as text", R"({"chunkId":1,"sourceId":2,"file":"f","text":"t","score":"high"})", true},
        {"not an object", "7", true},
    };
    for (const HitCase& c : cases) {
        Facades f;
        // The hit is pasted as it stands into a valid answer, so a failure can only come from the
        // hit itself.
        f.link.answers.push_back(Json::parse(std::string(R"({"hits":[)") + c.hit + R"(],"ms":12})"));
        if (c.fails) {
            // One unreadable hit fails the search as a whole; it is not dropped from the list.
            EXPECT_THROW(runTask(f.knowledge.search(QStringLiteral("q"))), RpcFailure) << c.name;
            continue;
        }
        const harlune::KnowledgeSearchResult result = runTask(f.knowledge.search(QStringLiteral("q")));
        ASSERT_EQ(result.hits.size(), 1) << c.name;
        EXPECT_EQ(result.ms, 12) << c.name;
        EXPECT_EQ(result.hits.first().keyword, c.keyword) << c.name;
        EXPECT_EQ(result.hits.first().page, c.page) << c.name;
    }
    // The hits array and the time are both required.
    for (const char* answer : {R"({"hits":{},"ms":1})", R"({"hits":[]})", R"({"hits":[],"ms":1.5})", "[]"}) {
        Facades f;
        f.link.answers.push_back(Json::parse(answer));
        // The four fail in turn because the hits are an object, the time is missing, the time is
        // 1.5 and not whole, and the answer is a list.
        EXPECT_THROW(runTask(f.knowledge.search(QStringLiteral("q"))), RpcFailure) << answer;
    }
}

TEST(RemoteFacades, SearchKeepsTheHitsWhatThePagesShow) {
    Facades f;
    f.link.answers.push_back(Json::parse(
        R"({"hits":[{"chunkId":9,"sourceId":4,"file":"/d/menu.pdf","heading":"Mains","page":2,"text":"Soup","score":0.75,"keyword":false}],"ms":40})"));
    const harlune::KnowledgeSearchResult result = runTask(f.knowledge.search(QStringLiteral("soup")));
    ASSERT_EQ(result.hits.size(), 1);
    // A reference into `result`, which must therefore stay alive until the checks below are done.
    const harlune::KnowledgeHit& hit = result.hits.first();
    EXPECT_EQ(hit.file, QStringLiteral("/d/menu.pdf"));
    EXPECT_EQ(hit.heading, std::optional<QString>(QStringLiteral("Mains")));
    EXPECT_EQ(hit.page, std::optional<qint64>(2));
    EXPECT_EQ(hit.text, QStringLiteral("Soup"));
    EXPECT_DOUBLE_EQ(hit.score, 0.75);
    EXPECT_FALSE(hit.keyword);
}

// An entry with a status that is not known is kept as unknown, and one whose key is no number is
// skipped.
TEST(RemoteFacades, McpStatusesFollowEachStateAndAreUnknownWithoutAnEntry) {
    Facades f;
    // No state has been applied yet, so there is no entry and the status is unknown rather than a
    // failure.
    EXPECT_EQ(f.mcp.statusOf(serverWithId(5)), McpStatus::unknown);
    f.mcp.applyState(Json::parse(R"({"5":{"status":"connected","error":null},
                                     "6":{"status":"error","error":"Refused"},
                                     "7":{"status":"sleeping","error":null},
                                     "x":{"status":"connected"}})"));
    EXPECT_EQ(f.mcp.statusOf(serverWithId(5)), McpStatus::connected);
    EXPECT_EQ(f.mcp.errorOf(serverWithId(5)), std::nullopt);
    EXPECT_EQ(f.mcp.statusOf(serverWithId(6)), McpStatus::error);
    EXPECT_EQ(f.mcp.errorOf(serverWithId(6)), std::optional<QString>(QStringLiteral("Refused")));
    // "sleeping" is no known status. Server 8 below reads the same for another reason: it has no
    // entry at all.
    EXPECT_EQ(f.mcp.statusOf(serverWithId(7)), McpStatus::unknown);
    EXPECT_EQ(f.mcp.statusOf(serverWithId(8)), McpStatus::unknown);
    // Servers 5, 6 and 7 are stored, while "x" is not a decimal id and leaves no entry: 3 in all.
    EXPECT_EQ(f.mcp.statuses().size(), 3);

    // The new state replaces the old one instead of being merged into it. Server 5 is not in it
    // and falls back to unknown, and the error text of server 6 must go together with its old
    // status.
    f.mcp.applyState(Json::parse(R"({"6":{"status":"needsSignIn","error":null}})"));
    EXPECT_EQ(f.mcp.statusOf(serverWithId(5)), McpStatus::unknown);
    EXPECT_EQ(f.mcp.statusOf(serverWithId(6)), McpStatus::needsSignIn);
    EXPECT_EQ(f.mcp.errorOf(serverWithId(6)), std::nullopt);
}

TEST(RemoteFacades, KnowledgeStateIsReplacedWhole) {
    Facades f;
    // Progress is keyed by the source id as text, so "3" becomes 3 and "x" is skipped, which
    // leaves one entry.
    f.knowledge.applyState(Json::parse(R"({"embedError":"The model is down.","canAddFolders":true,
        "progress":{"3":{"done":1,"total":4,"current":"a.pdf"},"x":{"done":1}}})"));
    EXPECT_EQ(f.knowledge.embedError(), std::optional<QString>(QStringLiteral("The model is down.")));
    EXPECT_TRUE(f.knowledge.canAddFolders());
    ASSERT_EQ(f.knowledge.progress().size(), 1);
    // The values are done, total and current file: 1 of 4, at "a.pdf".
    EXPECT_EQ(f.knowledge.progress().value(3), (harlune::IndexProgress{1, 4, QStringLiteral("a.pdf")}));

    // The text "yes" is not JSON true, so adding folders is turned off again. It does not fail as
    // an operation's answer would. The null error and the empty progress clear what the first
    // state had set.
    f.knowledge.applyState(Json::parse(R"({"embedError":null,"canAddFolders":"yes","progress":{}})"));
    EXPECT_EQ(f.knowledge.embedError(), std::nullopt);
    EXPECT_FALSE(f.knowledge.canAddFolders());
    EXPECT_TRUE(f.knowledge.progress().isEmpty());
}

TEST(RemoteFacades, RoomsAreConnectingUntilTheFirstStateThenFollowIt) {
    Facades f;
    // Nothing is stored under "rooms" yet, so the link gives null and the reason is the connecting
    // text.
    EXPECT_EQ(f.rooms.unavailableReason(), std::optional<QString>(QStringLiteral("Connecting to Brenvik…")));
    EXPECT_EQ(f.rooms.url(), QString());

    // An address without "notReady" means the rooms can be used, so there is no reason to give.
    // The facade needs no call to notice the change, because it asks the link each time.
    f.link.state[QStringLiteral("rooms")] = Json::parse(R"({"url":"wss://media.example"})");
    EXPECT_EQ(f.rooms.unavailableReason(), std::nullopt);
    EXPECT_EQ(f.rooms.url(), QStringLiteral("wss://media.example"));

    f.link.state[QStringLiteral("rooms")] =
        Json::parse(R"({"url":"wss://media.example","notReady":"Voice is off."})");
    // The reason counts even though the address is still there: readiness follows "notReady", not
    // the presence of "url".
    EXPECT_EQ(f.rooms.unavailableReason(), std::optional<QString>(QStringLiteral("Voice is off.")));
}

} // namespace
