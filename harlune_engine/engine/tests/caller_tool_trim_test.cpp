/*
 * Checks the two ways in which a long list of tools is cut down for a caller. trimCallerTools
 * drops tools the caller is unlikely to need, judging by the app's tables and the caller's words,
 * and focusCallerApp narrows the list to the one app the words point to. The specs come from hooks
 * that the tests set after the trimmer is built, so it must read the hooks at the time of the
 * call.
 */
#include "harlune_engine/engine/caller_tool_trim.h"
#include "harlune_engine/engine/tests/turn_fixture.h"

namespace harlune::testing {
namespace {

// Builds a table with just the properties the trimming looks at; add comes before see in the
// arguments, so two swapped flags would compile unnoticed.
TableSpec table(const char* id, bool add, bool see, std::vector<FieldSpec> fields = {}, bool single = false) {
    TableSpec spec;
    spec.id = id;
    spec.single = single;
    spec.access.add = add;
    spec.access.see = see;
    spec.fields = std::move(fields);
    return spec;
}

FieldSpec field(const char* id, const char* type = "text", std::optional<std::string> link = {},
                bool qty = false) {
    FieldSpec spec;
    spec.id = id;
    spec.type = type;
    spec.link = std::move(link);
    spec.qty = qty;
    return spec;
}

// Keeps the order of the bindings, so comparing the result checks the order as well as the choice.
QStringList names(const ToolBindings& tools) {
    QStringList out;
    for (const ToolBindingPtr& tool : tools)
        out.append(tool->tool.name());
    return out;
}

// Uses one name for both the tool and its binding, with no server prefix, which lets tests compare
// plain names.
ToolBindingPtr tool(qint64 server, const QString& label, const QString& name) {
    return makeBinding(server, label, McpTool::make(name, QString(), Json::object(), false, false), name);
}

class CallerToolTrimTest : public TurnServicesTest {
protected:
    // Declared before trim, which is built from it.
    ContextBuilder context{*db, mcp, knowledge, ai, loop, clock, hooks};
    CallerToolTrim trim{mcp, context, hooks};
};

// Over fourteen tools, those of tables callers use, payments, the tools of apps the engine cannot read and
// those whose names hold the caller's words stay, in their order.
TEST_F(CallerToolTrimTest, OverFourteenToolsKeepWhatTheCallerCanUse) {
    // This server's secret names app 1, the app the hook below has a spec for. The other server
    // names no app, so its get_anything must be kept.
    const qint64 pizza =
        addServer(QStringLiteral("Pizza Place"), {}, QStringLiteral("all"), appSecret(1, "customers"));
    const qint64 other = addServer(QStringLiteral("Other"), {});
    AppSpec spec;
    // The stays table has two dates and a room link, which marks it as one callers use. The rooms
    // table is closed to callers, but the link from stays keeps list_rooms. The table with a lone
    // text field offers no such sign, so its tools can go.
    spec.tables = {
        table("tables", true, true),
        table("menu_items", false, true),
        table("orders", true, false, {field("items", "link", "menu_items", true)}),
        table("opening_hours", false, true, {}, true),
        table("reviews", true, true, {field("text")}),
        table("stays", true, false,
              {field("check_in", "date"), field("check_out", "date"), field("room", "link", "rooms")}),
        table("rooms", false, false)};
    hooks.appSpec = [spec](qint64 app) -> std::optional<AppSpec> {
        return app == 1 ? std::optional<AppSpec>(spec) : std::nullopt;
    };
    // Marks the tables table as bookable; it has no fields that could show it.
    hooks.bookingTable = [](const AppSpec&, const TableSpec& t) { return t.id == "tables"; };
    // Fifteen tools, and get_anything makes sixteen, two over the limit.
    const QStringList offered{"add_tables",     "check_tables",      "find_my_orders",   "list_menu_items",
                              "add_orders",     "get_opening_hours", "add_reviews",      "list_reviews",
                              "text_pay_order", "check_pay_link",    "add_gift_voucher", "add_stays",
                              "list_rooms",     "list_events",       "get_parking"};
    ToolBindings tools;
    for (const QString& name : offered)
        tools.push_back(tool(pizza, QStringLiteral("Pizza Place"), name));
    tools.push_back(tool(other, QStringLiteral("Other"), QStringLiteral("get_anything")));
    // Two names match the caller's words: "parking" keeps get_parking, though it was said in an
    // earlier turn, and "GIFT" keeps add_gift_voucher whatever its case. Nothing said matches
    // list_events, so it is dropped.
    const Conversation chat{msg("user", QStringLiteral("Is there parking?")),
                            msg("assistant", QStringLiteral("Yes, and gifts?")),
                            msg("user", QStringLiteral("I'd like to buy a GIFT card"))};

    EXPECT_EQ(names(trim.trimCallerTools(tools, chat)),
              (QStringList{"add_tables", "check_tables", "find_my_orders", "list_menu_items", "add_orders",
                           "get_opening_hours", "text_pay_order", "check_pay_link", "add_gift_voucher",
                           "add_stays", "list_rooms", "get_parking", "get_anything"}));
    // Fourteen stay as they are.
    const ToolBindings fourteen(tools.begin(), tools.begin() + 14);
    // The first fourteen include the three tools dropped above, so an equal list shows that the
    // limit is checked before any tool is judged.
    EXPECT_EQ(trim.trimCallerTools(fourteen, chat), fourteen);
    // An app the engine cannot read keeps all its tools.
    hooks.appSpec = [](qint64) -> std::optional<AppSpec> { return std::nullopt; };
    EXPECT_EQ(trim.trimCallerTools(tools, chat).size(), tools.size());
}

TEST_F(CallerToolTrimTest, FocusFindsTheAppTheCallerMeans) {
    // Servers 2 and 3 have names that overlap and both offer add_booking, so neither a loose name
    // match nor that tool can tell them apart.
    const ToolBindings tools{tool(1, QStringLiteral("Pizza Place"), QStringLiteral("add_order")),
                             tool(1, QStringLiteral("Pizza Place"), QStringLiteral("list_menu_items")),
                             tool(2, QStringLiteral("Bistro"), QStringLiteral("add_booking")),
                             tool(2, QStringLiteral("Bistro"), QStringLiteral("check_tables")),
                             tool(3, QStringLiteral("Bistro Soho"), QStringLiteral("add_booking")),
                             tool(3, QStringLiteral("Bistro Soho"), QStringLiteral("check_rooms"))};
    // Returns the ids of the servers left after focusing, in order and without repeats. An empty
    // list means that the words pointed to no app.
    auto servers = [&](const char* said) {
        QList<qint64> ids;
        for (const ToolBindingPtr& binding :
             trim.focusCallerApp(tools, {msg("user", QString::fromUtf8(said))}))
            if (!ids.contains(binding->serverId))
                ids.append(binding->serverId);
        return ids;
    };
    EXPECT_EQ(servers("hello"), QList<qint64>{});
    EXPECT_EQ(servers("Is that Bistro Soho?"), QList<qint64>{3}) << "the longer name wins";
    EXPECT_EQ(servers("I'm calling the bistro"), QList<qint64>{2});
    // No app is named here, so the words are matched with tool names: "tables" is found in
    // check_tables of server 2.
    EXPECT_EQ(servers("do you have tables free"), QList<qint64>{2});
    // "menu" speaks for server 1 and "table", matching check_tables in the singular, for server 2.
    // That is one each, so the order of the tools decides.
    EXPECT_EQ(servers("menu please, and a table"), QList<qint64>{1}) << "a tie goes to the first";
    // "items" does occur in list_menu_items, yet it does not count as a sign of that app.
    EXPECT_EQ(servers("what are your opening hours and items"), QList<qint64>{}) << "words every app has";
    // Both tools of the Bistro come back, although the words match its name and neither tool:
    // focusing picks a whole app.
    EXPECT_EQ(trim.focusCallerApp(tools, {msg("user", QStringLiteral("the Bistro please"))}).size(), 2u);
}

} // namespace
} // namespace harlune::testing
