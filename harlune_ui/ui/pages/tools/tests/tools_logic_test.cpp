/*
 * Checks the rules behind the tools page as plain function calls, with no engine, window or
 * network. Most tests run a table of inputs against the exact text or JSON expected, and print the
 * case name or input when one fails. The longest follows a draft and an optional stored row
 * through mcpSaveRow into the row to be written, where the secret depends on the server kind, the
 * sign-in mode and whether the address changed.
 */
#include "harlune_ui/ui/pages/tools/tools_logic.h"

#include "harlune_ui/ui/shared/mcp_scopes.h"

#include <gtest/gtest.h>

#include <optional>

namespace harlune::ui {
namespace {

struct PillCase {
    const char* name;
    McpStatus status;
    qsizetype tools;
    StatusPill expected;
};

// The tool count appears when connected, and when not connected if some tools are stored. The
// connecting, sign-in and error cases pass counts of 4, 3 and 3 to show that these states leave
// the number out.
TEST(ToolsLogic, StatusPillTellsStateAndToolCount) {
    const PillCase cases[] = {
        {"one stored tool, not connected",
         McpStatus::unknown,
         1,
         {"1 tools · not connected yet", "neutral", "off"}},
        {"no tools, not connected", McpStatus::unknown, 0, {"Not connected", "neutral", "off"}},
        {"connecting", McpStatus::connecting, 4, {"Connecting…", "amber", "ring"}},
        {"connected with one tool", McpStatus::connected, 1, {"Connected · 1 tool", "green", "on"}},
        {"connected with none", McpStatus::connected, 0, {"Connected · 0 tools", "green", "on"}},
        {"connected with many", McpStatus::connected, 12, {"Connected · 12 tools", "green", "on"}},
        {"needs sign-in", McpStatus::needsSignIn, 3, {"Needs sign-in", "amber", "off"}},
        {"error", McpStatus::error, 3, {"Can’t connect", "red", "err"}},
    };
    // Text, tone and lamp are compared separately, so a failure tells which part differs.
    for (const PillCase& c : cases) {
        const StatusPill pill = statusPill(c.status, c.tools);
        EXPECT_EQ(pill.text, c.expected.text) << c.name;
        EXPECT_EQ(pill.tone, c.expected.tone) << c.name;
        EXPECT_EQ(pill.lamp, c.expected.lamp) << c.name;
    }
}

TEST(ToolsLogic, InfoLineNamesSignInAndWhoMayUseIt) {
    EXPECT_EQ(serverInfoLine("https://a.example/mcp", McpAuthMode::automatic, "all"),
              "https://a.example/mcp · signs in when asked · Phone calls too (callers and calls Duz makes)");
    EXPECT_EQ(serverInfoLine("npx x", McpAuthMode::token, "contacts"),
              "npx x · API key / token · Calls with my contacts");
    EXPECT_EQ(serverInfoLine("t", McpAuthMode::none, "me"), "t · no sign-in · Only me (chat and Talk)");
    // An unknown scope has an empty label, yet the separator before it stays, so the line ends in
    // a dot and a space.
    EXPECT_EQ(serverInfoLine("t", McpAuthMode::none, "everyone"), "t · no sign-in · ");
}

TEST(ToolsLogic, ScopeLabelsComeInOrderAndNothingOutside) {
    const QList<McpScopeLabel>& labels = mcpScopeLabels();
    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0].scope, "all");
    EXPECT_EQ(labels[1].scope, "contacts");
    EXPECT_EQ(labels[2].scope, "me");
    EXPECT_EQ(mcpScopeLabel("contacts"), "Calls with my contacts");
    // Scope names match by exact case; anything unknown, the empty text included, gives an empty
    // label and not a default one.
    EXPECT_EQ(mcpScopeLabel("Me"), "");
    EXPECT_EQ(mcpScopeLabel(""), "");
}

TEST(ToolsLogic, UrlsMustBeSecureExceptOnThisComputer) {
    const struct {
        const char* target;
        bool accepted;
    } cases[] = {
        {"https://tools.example.com/mcp", true},
        {"https://127.0.0.1:8443/mcp", true},
        {"http://127.0.0.1:3001/mcp", true},
        {"http://localhost:3001/mcp", true},
        {"http://LOCALHOST/mcp", true},
        {"http://[::1]:3001/mcp", true},
        {"http://tools.example.com/mcp", false},
        {"http://127.0.0.2/mcp", false},
        {"http://localhost.example.com/mcp", false},
        {"http://10.0.0.5/mcp", false},
        {"HTTPS://tools.example.com/mcp", false},
        {"ftp://tools.example.com/mcp", false},
        {"tools.example.com/mcp", false},
        {"https://", false},
        {"https:// spaced host/mcp", false},
    };
    for (const auto& c : cases) {
        const std::optional<QString> problem = urlProblem(QString::fromUtf8(c.target));
        // No value means the address is accepted; otherwise the value is the message, the same one
        // for every refused case here.
        EXPECT_EQ(!problem.has_value(), c.accepted) << c.target;
        if (problem) {
            EXPECT_EQ(*problem, "The URL must start with https://") << c.target;
        }
    }
}

// A line splits at its first equals sign, so A=x=y gives the value x=y. Both sides are trimmed,
// which makes the two API_KEY lines the same name, and the later value 2 wins. A line without an
// equals sign is dropped, while B= keeps an empty value. In the other direction, envText yields an
// empty text when env is not an object.
TEST(ToolsLogic, EnvironmentLinesKeepTheLastValueOfAName) {
    EXPECT_EQ(parseEnv("API_KEY=1\nno equals here\n  API_KEY  =  2  "), (Json{{"API_KEY", "2"}}));
    EXPECT_EQ(parseEnv("A=x=y\nB=\n\n"), (Json{{"A", "x=y"}, {"B", ""}}));
    EXPECT_EQ(parseEnv(""), Json::object());
    EXPECT_EQ(envText(Json{{"env", {{"A", "1"}, {"B", "two"}}}}), "A=1\nB=two");
    EXPECT_EQ(envText(Json{{"env", "not an object"}}), "");
    EXPECT_EQ(envText(Json::array()), "");
}

// Nothing is converted: "7" and 7.5 are refused, not read as 7. The flag in AppRow is true for the
// manager role and false for customers. Other keys, such as header, do not matter.
TEST(ToolsLogic, AppRowsNeedAnIntegerAppAndAKnownRole) {
    const struct {
        const char* name;
        Json secret;
        std::optional<AppRow> expected;
    } cases[] = {
        {"customers", {{"app", 7}, {"role", "customers"}}, AppRow{7, false}},
        {"manager", {{"app", 7}, {"role", "manager"}, {"header", "X-Key"}}, AppRow{7, true}},
        {"app as text", {{"app", "7"}, {"role", "manager"}}, std::nullopt},
        {"app as a fraction", {{"app", 7.5}, {"role", "manager"}}, std::nullopt},
        {"other role", {{"app", 7}, {"role", "owner"}}, std::nullopt},
        {"no role", {{"app", 7}}, std::nullopt},
        {"not an object", Json::array({1, 2}), std::nullopt},
        {"empty", Json::object(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appRowOf(c.secret), c.expected) << c.name;
}

TEST(ToolsLogic, ToolListWordsCountReadOnlyAndAskingTools) {
    // The first of the two flags marks a tool as read-only. It is set for a alone, so the counts
    // are 1 and 2.
    const QList<McpTool> tools{McpTool::make("a", "", Json::object(), true, false),
                               McpTool::make("b", "", Json::object(), false, false),
                               McpTool::make("c", "", Json::object(), false, false)};
    EXPECT_EQ(toolListCounts(tools), "1 read-only · 2 ask first");
    EXPECT_EQ(toolListHeader(false, 3), "Show 3 tools");
    EXPECT_EQ(toolListHeader(true, 3), "Hide 3 tools");
}

// The padded name is deliberate input: each saved row below must come out with the trimmed name
// Scales.
McpDraft draft(QString kind, QString target, McpAuthMode auth = McpAuthMode::automatic) {
    McpDraft d;
    d.name = QStringLiteral("  Scales  ");
    d.kind = std::move(kind);
    d.target = std::move(target);
    d.auth = auth;
    return d;
}

// Fields holding nothing but spaces count as missing. The blank http target gets the missing-field
// message, not the address one, so that check comes before the URL check.
TEST(ToolsLogic, SavingRefusesMissingFieldsAndPlainHttpElsewhere) {
    McpDraft empty = draft("http", "   ");
    EXPECT_EQ(mcpSaveRow(empty, std::nullopt).error, "Add a name and a URL or command.");
    McpDraft nameless = draft("stdio", "npx x");
    nameless.name = QStringLiteral("  ");
    EXPECT_EQ(mcpSaveRow(nameless, std::nullopt).error, "Add a name and a URL or command.");
    EXPECT_EQ(mcpSaveRow(draft("http", "http://tools.example.com/mcp"), std::nullopt).error,
              "The URL must start with https://");
    // A command is not an address.
    EXPECT_FALSE(mcpSaveRow(draft("stdio", "node server.js"), std::nullopt).error);
}

// Each case saves one draft over one stored row, or over none for a new server, and compares the
// secret that would be written. An expected Json() is null and means the row has no secret key;
// Json::object() means an empty secret is written over the old one.
TEST(ToolsLogic, TheSavedSecretFollowsKindAndSignIn) {
    const Json signedIn{{"accessToken", "tok"}, {"refreshToken", "ref"}, {"clientId", "c"}};
    // The key sits here twice, as value and inside headers. After the edit to k2 the expected
    // secret has the new value, while app, role and headers keep what was stored.
    const Json appOwned{{"app", 4},
                        {"role", "manager"},
                        {"header", "X-Key"},
                        {"value", "k1"},
                        {"headers", {{"X-Key", "k1"}, {"X-Pin", "1234"}}}};
    const McpStored autoRow{McpAuthMode::automatic, "http", "https://a.example/mcp", signedIn};
    const McpStored tokenAppRow{McpAuthMode::token, "http", "http://127.0.0.1:4100/mcp", appOwned};

    // Token mode is set on purpose: a command has no sign-in, so the saved mode must be none and
    // the secret must hold just the environment.
    McpDraft stdio = draft("stdio", " node s.js ", McpAuthMode::token);
    stdio.env = QStringLiteral("API_KEY=1\nnothing\nAPI_KEY = 2");
    McpDraft token = draft("http", "https://a.example/mcp", McpAuthMode::token);
    token.header = QStringLiteral(" Authorization ");
    token.value = QStringLiteral(" Bearer abc ");
    McpDraft appToken = draft("http", "http://127.0.0.1:4100/mcp", McpAuthMode::token);
    appToken.header = QStringLiteral("X-Key");
    appToken.value = QStringLiteral("k2");

    const struct {
        const char* name;
        McpDraft draft;
        std::optional<McpStored> existing;
        Json secret;
        const char* authMode;
    } cases[] = {
        {"stdio keeps one variable and never signs in",
         stdio,
         std::nullopt,
         {{"env", {{"API_KEY", "2"}}}},
         "none"},
        {"token header and value, trimmed",
         token,
         std::nullopt,
         {{"header", "Authorization"}, {"value", "Bearer abc"}},
         "token"},
        {"new auto server", draft("http", "https://a.example/mcp"), std::nullopt, Json::object(), "auto"},
        // Left out of the row, the stored sign-in stays as it is.
        {"auto, same address: the sign-in stays", draft("http", " https://a.example/mcp "), autoRow, Json(),
         "auto"},
        {"auto, new address: signs in again", draft("http", "https://b.example/mcp"), autoRow, Json::object(),
         "auto"},
        {"auto to none drops the sign-in", draft("http", "https://a.example/mcp", McpAuthMode::none), autoRow,
         Json::object(), "none"},
        {"an app's row keeps its own keys",
         appToken,
         tokenAppRow,
         {{"app", 4},
          {"role", "manager"},
          {"headers", {{"X-Key", "k1"}, {"X-Pin", "1234"}}},
          {"header", "X-Key"},
          {"value", "k2"}},
         "token"},
    };
    for (const auto& c : cases) {
        const McpSave save = mcpSaveRow(c.draft, c.existing);
        // The message after the assertion is evaluated on failure alone, when error is known to
        // hold a text.
        ASSERT_FALSE(save.error) << c.name << ": " << save.error->toStdString();
        // A missing key reads as null here, which is how the same-address case is told apart from
        // a cleared secret.
        EXPECT_EQ(save.row.value("secret", Json()), c.secret) << c.name << ": " << save.row.dump();
        EXPECT_EQ(save.row["auth_mode"], c.authMode) << c.name;
        EXPECT_EQ(save.row["name"], "Scales") << c.name;
        EXPECT_EQ(save.row["enabled"], 1) << c.name;
        // Connection results are not part of a save; leaving these keys out keeps the row from
        // carrying values for them.
        EXPECT_FALSE(save.row.contains("status") || save.row.contains("tools") || save.row.contains("error"))
            << c.name;
    }
    // The command is trimmed at its ends, while the space between its words stays.
    EXPECT_EQ(mcpSaveRow(stdio, std::nullopt).row["target"], "node s.js");
}

// The first text splits at its commas into team, customers and two empty parts; the empty ones are
// dropped. A setting of bare commas and a missing setting both give the empty set.
TEST(ToolsLogic, AudiencesAreTheTrimmedPartsOfTheSetting) {
    EXPECT_EQ(audiencesOf(QStringLiteral(" team , customers,,")), (QSet<QString>{"team", "customers"}));
    EXPECT_EQ(audiencesOf(QStringLiteral("customers")), QSet<QString>{"customers"});
    EXPECT_TRUE(audiencesOf(QStringLiteral(" , ,")).isEmpty());
    EXPECT_TRUE(audiencesOf(std::nullopt).isEmpty());
}

// Inactive domains are skipped and list order decides among the active ones: old.example is passed
// over and bella.example wins over later.example. With no active domain left, the target is used.
TEST(ToolsLogic, TheSiteAddressIsTheFirstActiveDomainElseTheTarget) {
    SiteDomains site;
    site.target = QStringLiteral("bella.example.net");
    site.domains = {SiteDomain{"old.example", false, {}, {}}, SiteDomain{"bella.example", true, {}, {}},
                    SiteDomain{"later.example", true, {}, {}}};
    EXPECT_EQ(siteAddressOf(site), "bella.example");
    site.domains = {SiteDomain{"old.example", false, {}, {}}};
    EXPECT_EQ(siteAddressOf(site), "bella.example.net");
    EXPECT_EQ(onlineAddress("bella.example", false), "https://bella.example/mcp");
    EXPECT_EQ(onlineAddress("bella.example", true), "https://bella.example/mcp/team");
    // An empty address stays empty, so no link without a host is built.
    EXPECT_EQ(onlineAddress("", true), "");
}

} // namespace
} // namespace harlune::ui
