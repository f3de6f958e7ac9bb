/*
 * Builds McpServer objects from hand-made database rows and checks what their accessors give back.
 * The rows differ in the tools column alone, so a failing case points to how that column's JSON
 * text is turned into tools.
 */
#include "harlune_core/services/mcp/mcp_server.h"

#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using harlune::DbRow;
using harlune::McpServer;
using platform::RecordError;

namespace {
// The id is wrapped in qint64 so that the QVariant holds a 64-bit integer, and the tools value
// goes in untouched, so a null variant reaches McpServer as null.
DbRow serverRow(const QVariant& tools) {
    return DbRow{{"id", qint64(7)},
                 {"name", "Orders"},
                 {"kind", "http"},
                 {"target", "http://127.0.0.1:9001/mcp"},
                 {"tools", tools}};
}
} // namespace

TEST(McpServer, ReadsColumnsOnDemand) {
    const McpServer server(serverRow(QVariant()));
    EXPECT_EQ(server.id(), 7);
    EXPECT_EQ(server.name(), "Orders");
    EXPECT_EQ(server.kind(), "http");
    EXPECT_EQ(server.target(), "http://127.0.0.1:9001/mcp");
}

TEST(McpServer, NullOrEmptyToolsColumnIsAnEmptyList) {
    EXPECT_TRUE(McpServer(serverRow(QVariant())).tools().isEmpty());
    EXPECT_TRUE(McpServer(serverRow(QString())).tools().isEmpty());
    EXPECT_TRUE(McpServer(serverRow("[]")).tools().isEmpty());
}

TEST(McpServer, DecodesToolsInOrder) {
    const McpServer server(serverRow(
        R"([{"name":"list_orders","description":"","inputSchema":{"type":"object","properties":{}},"title":null},
            {"name":"place_order","description":"Creates an order","inputSchema":{"type":"object","properties":{}},
             "title":"Place order","annotations":{"harluneAutoApprove":true}}])"));
    const auto tools = server.tools();
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0].name(), "list_orders");
    // Neither entry states outright whether it is read-only, yet list_orders must count as such
    // and place_order must not.
    EXPECT_TRUE(tools[0].readOnly());
    EXPECT_EQ(tools[1].title(), QStringLiteral("Place order"));
    EXPECT_FALSE(tools[1].readOnly());
    EXPECT_TRUE(tools[1].autoApprove());
}

TEST(McpServer, BrokenToolsColumnFails) {
    // In order: text that does not parse, an object instead of an array, an entry without a name,
    // and an entry that is not an object.
    for (const char* bad : {"{oops", R"({"name":"a"})", R"([{"description":"no name"}])", R"(["a"])"})
        EXPECT_THROW(McpServer(serverRow(QString::fromUtf8(bad))).tools(), platform::RecordError) << bad;
}
