/*
 * Checks the rules that decide which tools a caller may use and which servers are left out of a
 * call. CallerToolRules combines three things: the app and role in a server's encoded secret, the
 * links from numbers to apps and skills in CallerAppBindings, and the tables in the app's spec.
 * Tests change the bindings after the rules were built, and the rules must see those changes. The
 * last test covers the bindings alone: which specs are dropped when more are kept than the cap
 * allows.
 */
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/caller_app_bindings.h"
#include "harlune_engine/engine/caller_tool_rules.h"
#include "harlune_engine/engine/tests/test_caller.h"

#include <gtest/gtest.h>

#include <optional>

namespace harlune::testing {
namespace {

// A café's app: orders link to the menu, opening hours are one record, bookings and messages are lists.
AppSpec cafe() {
    // The shape matters to the tests: the link from orders to menu lets an order skill read the
    // menu, the single kind makes opening_hours readable through a get_ tool, and messages can be
    // added to but not read.
    return AppSpec::fromJson(Json::parse(R"({
        "name": "Corner Café",
        "tables": [
            {"id": "orders", "access": "see+add", "fields": [
                {"id": "item", "type": "link", "link": "menu"}, {"id": "qty", "type": "number", "qty": true}]},
            {"id": "menu", "access": "see", "fields": [{"id": "dish", "type": "text"}]},
            {"id": "opening_hours", "kind": "single", "access": "see", "fields": [{"id": "hours", "type": "text"}]},
            {"id": "bookings", "access": "see+add", "fields": [
                {"id": "day", "type": "date"}, {"id": "time", "type": "time"}]},
            {"id": "messages", "access": "add", "fields": [{"id": "text", "type": "text"}]}
        ]})"));
}

// Needs no database or running app; servers are built in memory from a row.
class CallerToolRulesTest : public ::testing::Test {
protected:
    // Names the booking and order tables outright, so these tests do not depend on how they are
    // worked out from a spec. The secrets lambda returns the address of box, which must outlive
    // the rules.
    CallerToolDeps deps() {
        CallerToolDeps d;
        d.secrets = [this] { return &box; };
        d.bookingTables = [](const AppSpec&) { return std::vector<std::string>{"bookings"}; };
        d.orderTables = [](const AppSpec&) { return std::vector<std::string>{"orders"}; };
        return d;
    }

    // Makes a server with the next id, starting at 1. A given secret is encoded with box;
    // otherwise plain is stored as it is, which is how a test makes a secret that cannot be
    // decoded.
    McpServer server(const std::optional<Json>& secret, const QString& plain = QString()) {
        return McpServer(DbRow{{QStringLiteral("id"), ++servers},
                               {QStringLiteral("name"), QStringLiteral("Server")},
                               {QStringLiteral("secret"), secret ? box.encode(*secret) : plain}});
    }

    // The same box encodes the servers' secrets and is handed to the rules. With two different
    // keys the rules could not read what server() wrote.
    McpSecretBox box{QByteArray(32, 'k')};
    qint64 servers = 0;
    CallerAppBindings bindings;
    // Declared last because members are built in order of declaration, and the rules take bindings
    // and, through deps(), box.
    CallerToolRules rules{bindings, deps()};
};

TEST_F(CallerToolRulesTest, EachSkillKindCoversItsTools) {
    struct Case {
        const char* kind;
        const char* tool;
        bool allowed;
    };
    // An order skill covers its own table, the menu it links to for reading, the single
    // opening_hours record and the pay tools of its table. A booking skill gets no pay tools, and
    // "book:tables" covers nothing as the café has no such table. Reception reads, and adds to
    // messages since that is neither a booking nor an order table. The unknown kind "staff" and an
    // "order:" without a table are denied list_menu.
    const Case cases[] = {
        {"all", "cancel_my_bookings", true},
        {"all", "anything", true},
        {"order:orders", "text_pay_orders", true},
        {"order:orders", "check_pay_orders", true},
        {"order:orders", "add_orders", true},
        {"order:orders", "find_my_orders", true},
        {"order:orders", "preorder_my_orders", true},
        {"order:orders", "list_menu", true},
        {"order:orders", "get_menu", true},
        {"order:orders", "get_opening_hours", true},
        {"order:orders", "add_menu", false},
        {"order:orders", "check_menu", false},
        {"order:orders", "list_bookings", false},
        {"order:orders", "text_pay_bookings", false},
        {"order:orders", "orders", false},
        {"book:bookings", "check_bookings", true},
        {"book:bookings", "cancel_my_bookings", true},
        {"book:bookings", "text_pay_bookings", false},
        {"book:bookings", "get_opening_hours", true},
        {"book:bookings", "list_menu", false},
        {"book:tables", "list_tables", false},
        {"reception", "check_bookings", true},
        {"reception", "list_menu", true},
        {"reception", "get_opening_hours", true},
        {"reception", "add_messages", true},
        {"reception", "add_bookings", false},
        {"reception", "add_orders", false},
        {"reception", "cancel_my_bookings", false},
        {"reception", "text_pay_orders", false},
        {"staff", "list_menu", false},
        {"order:", "list_menu", false},
        // Tool names are matched whole.
        {"reception", "list_menu\n", false},
        {"order:orders", "text_pay_orders\n", false},
    };
    const AppSpec spec = cafe();
    for (const Case& c : cases)
        EXPECT_EQ(rules.kindAllows(spec, QString::fromUtf8(c.kind), QString::fromUtf8(c.tool)), c.allowed)
            << c.kind << " " << c.tool;
}

TEST_F(CallerToolRulesTest, AReceptionistAddsNothingWhileTheAppsCannotSayWhichTablesTakeBookings) {
    // With bookingTables and orderTables left unset, the rules cannot tell that messages is not a
    // booking table, so adding is denied. Reading does not depend on that answer and stays
    // allowed.
    CallerToolRules unsure(bindings, CallerToolDeps{.secrets = [this] { return &box; }});
    EXPECT_FALSE(unsure.kindAllows(cafe(), QStringLiteral("reception"), QStringLiteral("add_messages")));
    EXPECT_TRUE(unsure.kindAllows(cafe(), QStringLiteral("reception"), QStringLiteral("list_menu")));
}

TEST_F(CallerToolRulesTest, CallersUseOnlyTheCustomerToolsTheirAgentsSkillsCover) {
    // Only app 1 has a spec. App 2 is given the skill "all" below, yet its tools are still denied,
    // because without a spec there is nothing to check a tool against.
    bindings.keepAppSpec(1, cafe());
    bindings.setCallerAppSkills(
        kNumber, AppKinds{{1, {QStringLiteral("order:orders")}}, {2, {QStringLiteral("all")}}});
    // Known skills that are empty differ from no entry: this number is denied customer tools,
    // while +440000000000, which was never set, is not limited.
    bindings.setCallerAppSkills(QStringLiteral("+15550000000"), AppKinds{});
    const McpServer customers = server(Json{{"app", 1}, {"role", "customers"}});
    const McpServer unknownSpec = server(Json{{"app", 2}, {"role", "customers"}});
    const McpServer otherApp = server(Json{{"app", 3}, {"role", "customers"}});
    // The app is the text "1", not the number 1, so it is not taken for app 1 even though a spec
    // and skills exist for that app.
    const McpServer textApp = server(Json{{"app", "1"}, {"role", "customers"}});
    const McpServer manager = server(Json{{"app", 1}, {"role", "manager"}});
    const McpServer outside = server(Json{{"headers", {{"X-Key", "k"}}}});
    const McpServer unreadable = server(std::nullopt, QStringLiteral("not a secret"));
    struct Case {
        const McpServer* server;
        const char* tool;
        std::optional<QString> number;
        bool allowed;
    };
    // The limits apply to customer servers and to callers with known skills. The manager role and
    // the server with plain headers are not limited. An unreadable secret is denied for a caller
    // with skills, as the server might belong to any app, but allowed when there is no number.
    const Case cases[] = {
        {&customers, "add_orders", kNumber, true},
        {&customers, "list_menu", kNumber, true},
        {&customers, "add_menu", kNumber, false},
        {&customers, "add_menu", std::nullopt, true},
        {&customers, "add_menu", QStringLiteral("+440000000000"), true},
        {&customers, "list_menu", QStringLiteral("+15550000000"), false},
        {&unknownSpec, "list_menu", kNumber, false},
        {&otherApp, "list_menu", kNumber, false},
        {&textApp, "list_menu", kNumber, false},
        {&manager, "add_menu", kNumber, true},
        {&outside, "send_mail", kNumber, true},
        {&outside, "send_mail", QStringLiteral("+15550000000"), true},
        {&unreadable, "list_menu", kNumber, false},
        {&unreadable, "list_menu", std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.callerMayUseTool(*c.server, QString::fromUtf8(c.tool), c.number), c.allowed)
            << c.server->id() << " " << c.tool << " " << c.number.value_or(QStringLiteral("-")).toStdString();
}

TEST_F(CallerToolRulesTest, ServersOfOtherAppsStayOutOfABoundCall) {
    // Ties the caller to app 1. The other number in the cases has no app of its own, so the
    // scenario's app decides for it.
    bindings.setCallerApp(kNumber, 1);
    const McpServer own = server(Json{{"app", 1}, {"role", "customers"}});
    const McpServer ownManager = server(Json{{"app", 1}, {"role", "manager"}});
    const McpServer other = server(Json{{"app", 2}, {"role", "customers"}});
    const McpServer textApp = server(Json{{"app", "1"}});
    const McpServer outside = server(Json{{"headers", {{"X-Key", "k"}}}});
    const McpServer empty = server(std::nullopt);
    const McpServer unreadable = server(std::nullopt, QStringLiteral("not a secret"));
    struct Case {
        const McpServer* server;
        std::optional<QString> number;
        std::optional<qint64> scenarioApp;
        bool leftOut;
    };
    // The call's app is the caller's own, then the scenario's. Servers naming another app are left
    // out, as are those whose app is text or unreadable; servers that name no app stay. With
    // number kNumber and scenario 2, app 1 still wins and its server stays. If neither source
    // gives an app, nothing is left out, not even the unreadable one.
    const Case cases[] = {
        {&own, kNumber, std::nullopt, false},
        {&ownManager, kNumber, std::nullopt, false},
        {&other, kNumber, std::nullopt, true},
        {&textApp, kNumber, std::nullopt, true},
        {&outside, kNumber, std::nullopt, false},
        {&empty, kNumber, std::nullopt, false},
        {&unreadable, kNumber, std::nullopt, true},
        // The caller's own binding comes before the scenario run's app.
        {&own, kNumber, 2, false},
        {&other, QStringLiteral("+15550000000"), std::nullopt, false},
        {&other, QStringLiteral("+15550000000"), 2, false},
        {&own, QStringLiteral("+15550000000"), 2, true},
        {&own, std::nullopt, 2, true},
        {&own, std::nullopt, std::nullopt, false},
        {&unreadable, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Set on every case, also when empty, so that the app of the case before does not carry
        // over.
        bindings.setScenarioApp(c.scenarioApp);
        EXPECT_EQ(rules.serverNotForCaller(*c.server, c.number), c.leftOut)
            << c.server->id() << " " << c.number.value_or(QStringLiteral("-")).toStdString() << " "
            << c.scenarioApp.value_or(0);
    }
}

TEST_F(CallerToolRulesTest, SpecsOfAppsNoCallerUsesAreLetGoPastTheCap) {
    // Three ways for an app to be in use: through a caller's skills, a caller's app and the
    // scenario. Each one must protect its spec from being dropped.
    bindings.setCallerAppSkills(kNumber, AppKinds{{1, {QStringLiteral("all")}}});
    bindings.setCallerApp(QStringLiteral("+15550000000"), 2);
    bindings.setScenarioApp(3);
    // Twenty more than the cap, so twenty specs have to go.
    const qint64 kept = CallerAppBindings::maxAppSpecs + 20;
    for (qint64 app = 1; app <= kept; ++app)
        bindings.keepAppSpec(app, cafe());
    EXPECT_EQ(bindings.appSpecCount(), CallerAppBindings::maxAppSpecs);
    for (const qint64 app : {1, 2, 3})
        EXPECT_NE(bindings.appSpec(app), nullptr) << app;
    // App 4 is the oldest that no caller uses, so it goes first, while the older 1, 2 and 3 stay.
    EXPECT_EQ(bindings.appSpec(4), nullptr);
    EXPECT_NE(bindings.appSpec(kept), nullptr);
    // Keeping one again makes it the newest.
    bindings.keepAppSpec(30, cafe());
    bindings.keepAppSpec(kept + 1, cafe());
    EXPECT_NE(bindings.appSpec(30), nullptr);
    EXPECT_EQ(bindings.appSpecCount(), CallerAppBindings::maxAppSpecs);

    // The specs of one agent's skills are kept together, even past the cap, until the caller is bound to
    // them.
    QHash<qint64, AppSpec> batch;
    // Five more than the cap, so trimming while the batch is being kept would lose some of its own
    // specs.
    for (qint64 app = 1000; app < 1000 + CallerAppBindings::maxAppSpecs + 5; ++app)
        batch.insert(app, cafe());
    bindings.keepAppSpecs(batch);
    for (auto app = batch.cbegin(); app != batch.cend(); ++app)
        EXPECT_NE(bindings.appSpec(app.key()), nullptr) << app.key();
    // The batch pushes out specs not in use, such as 30, but not those in use.
    EXPECT_NE(bindings.appSpec(1), nullptr);
    EXPECT_EQ(bindings.appSpec(30), nullptr);
    // Keeping a single spec trims again: the count, above the cap after the batch, comes back down
    // to it.
    bindings.keepAppSpec(2000, cafe());
    EXPECT_EQ(bindings.appSpecCount(), CallerAppBindings::maxAppSpecs);
    EXPECT_NE(bindings.appSpec(2000), nullptr);
    EXPECT_NE(bindings.appSpec(1), nullptr);
}

} // namespace
} // namespace harlune::testing
