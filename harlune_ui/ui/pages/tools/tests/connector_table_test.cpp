/*
 * Checks the fixed table of connectors and its text helpers, then the cards that the section
 * builds from that table and the stored servers. The `ConnectorTable` tests call plain functions
 * and need no model. The `ConnectorCards` tests put rows into a fake table, load the section and
 * read the nested maps from `groups()`. The two halves meet in the target text: a card shows as
 * added when a stored target, cut before its quoted argument, is that of its connector. Changing
 * an address or a command in the table therefore also changes which stored rows are recognised.
 */
#include "harlune_ui/ui/pages/tools/connector.h"
#include "harlune_ui/ui/pages/tools/connector_rows.h"
#include "harlune_ui/ui/pages/tools/connectors_section_model.h"
#include "harlune_ui/ui/pages/tools/tests/connectors_fake_model.h"
#include "platform/testing/run_task.h"

#include <QSet>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

// Each row gets the same id, name and kind, so only the target can decide a match. Even the npx
// targets below carry the kind "http" and still count.
Json serverRow(Json target) {
    return Json{{"id", 1}, {"name", "x"}, {"kind", "http"}, {"target", std::move(target)}};
}

// The cards by connector id, from the section's groups.
QHash<QString, QVariantMap> cardsOf(const ConnectorsSectionModel& section) {
    // A repeated id would replace the earlier card, so a size of 29 also shows that no connector
    // appears in two groups.
    QHash<QString, QVariantMap> cards;
    for (const QVariant& group : section.groups())
        for (const QVariant& card : group.toMap().value(QStringLiteral("cards")).toList())
            cards.insert(card.toMap().value(QStringLiteral("id")).toString(), card.toMap());
    return cards;
}

// The kind decides which optional parts a connector has. Code that handles a kind can then read
// its part without a fallback.
TEST(ConnectorTable, HoldsTwentyNineConnectorsWithWhatTheirKindNeeds) {
    ASSERT_EQ(connectors().size(), 29);
    QSet<QString> ids;
    QSet<QString> keys;
    for (const Connector& c : connectors()) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_FALSE(ids.contains(c.id));
        ids.insert(c.id);
        // Two connectors with one key would show each other as added.
        EXPECT_FALSE(keys.contains(connectorKey(c)));
        keys.insert(connectorKey(c));
        EXPECT_FALSE(c.name.isEmpty());
        EXPECT_FALSE(c.description.isEmpty());
        // Sign-in, Google and token connectors are reached by address; email and local ones have
        // none.
        const bool remote = c.kind == ConnectorKind::signIn || c.kind == ConnectorKind::google ||
                            c.kind == ConnectorKind::token;
        // Comparing `has_value()` with the kind works in both directions: a missing part fails,
        // and so does a stray one, such as an address on an email connector.
        EXPECT_EQ(c.url.has_value(), remote);
        // A failed EXPECT does not stop the test, so the value is read only when it is there.
        if (c.url) {
            EXPECT_TRUE(c.url->startsWith(QLatin1String("https://"))) << c.url->toStdString();
        }
        EXPECT_EQ(c.scopes.has_value(), c.kind == ConnectorKind::google);
        EXPECT_EQ(c.mail.has_value(), c.kind == ConnectorKind::email);
        EXPECT_EQ(c.command.has_value(), c.kind == ConnectorKind::local);
        EXPECT_EQ(c.tokenHelp.has_value(), c.kind == ConnectorKind::token);
        if (c.mail) {
            EXPECT_FALSE(c.mail->help.isEmpty());
        }
        if (c.tokenHelp) {
            EXPECT_FALSE(c.tokenHelp->isEmpty());
        }
    }
    // The order counts as well as the names: the section's second group is read by its index
    // further down.
    EXPECT_EQ(connectorGroups(), (QStringList{"Email & calendar", "Work & notes", "Sales & payments",
                                              "Build & run", "Design & web", "Automation"}));
}

// Paths are compared exactly, including the closing slash of "/mcp/" for GitHub. Stored targets
// are matched against these addresses, so one slash more or less would lose the match.
TEST(ConnectorTable, AddressesEndInThePathsOfTheirServers) {
    const std::pair<const char*, const char*> paths[] = {
        {"gmail", "/mcp/v1"},     {"gcal", "/mcp/v1"}, {"gdrive", "/mcp/v1"}, {"notion", "/mcp"},
        {"atlassian", "/v1/mcp"}, {"asana", "/sse"},   {"github", "/mcp/"},   {"zapier", "/api/mcp/mcp"},
        {"supabase", "/mcp"},     {"webflow", "/mcp"},
    };
    for (const auto& [id, path] : paths) {
        const Connector* c = connectorById(QLatin1String(id));
        ASSERT_TRUE(c) << id;
        EXPECT_EQ(QUrl(*c->url).path(), QLatin1String(path)) << id;
    }
    for (const char* id : {"stripe", "vercel"})
        EXPECT_TRUE(QUrl(*connectorById(QLatin1String(id))->url).path().isEmpty()) << id;
    EXPECT_EQ(
        *connectorById(QStringLiteral("gmail"))->scopes,
        QStringLiteral(
            "https://www.googleapis.com/auth/gmail.modify https://www.googleapis.com/auth/gmail.compose"));
    EXPECT_EQ(QUrl(googleAuthorizationEndpoint()).path(), QStringLiteral("/o/oauth2/v2/auth"));
    EXPECT_EQ(QUrl(googleTokenEndpoint()).path(), QStringLiteral("/token"));
    EXPECT_EQ(QUrl(googleConsoleClients()).path(), QStringLiteral("/auth/clients"));
}

TEST(ConnectorTable, TargetsAreCutBeforeAQuotedArgument) {
    // The cut falls at the first quote that follows a space, so two quoted folders are both
    // dropped. An unquoted folder stays, and so does a"b", where the quote stands inside a word. A
    // target that starts with space and quote leaves nothing, null gives an empty text, and the
    // number 5 becomes "5".
    const std::pair<Json, const char*> cases[] = {
        {"npx -y @modelcontextprotocol/server-filesystem \"/home/ann/My files\"",
         "npx -y @modelcontextprotocol/server-filesystem"},
        {"npx -y @modelcontextprotocol/server-filesystem \"/a\" \"/b\"",
         "npx -y @modelcontextprotocol/server-filesystem"},
        {"npx -y @modelcontextprotocol/server-filesystem /home/ann",
         "npx -y @modelcontextprotocol/server-filesystem /home/ann"},
        {"cmd a\"b\" c", "cmd a\"b\" c"},
        {" \"x\"", ""},
        {"https://mcp.notion.com/mcp", "https://mcp.notion.com/mcp"},
        {nullptr, ""},
        {5, "5"},
    };
    for (const auto& [target, cut] : cases)
        EXPECT_EQ(addedTarget(target), QString::fromUtf8(cut)) << target.dump();
}

TEST(ConnectorTable, FoldersAreQuotedForTheShell) {
    // Inside double quotes a shell still acts on the double quote, the dollar sign, the backtick
    // and the backslash, so exactly these get a backslash. The rest, such as ; or |, stays as it
    // is. A closing backslash matters most: left single, it would escape the final quote and the
    // argument would not end. An empty folder still gives a pair of quotes, which keeps it an
    // argument.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/files", R"j("/home/ann/files")j"},
        {"/tmp/say \"hi\"", R"j("/tmp/say \"hi\"")j"},
        {"/tmp/$(touch x)", R"j("/tmp/\$(touch x)")j"},
        {"/tmp/`touch x`", R"j("/tmp/\`touch x\`")j"},
        {"/tmp/back\\slash\\", R"j("/tmp/back\\slash\\")j"},
        {"/tmp/'single' & ; | * ~ !", R"j("/tmp/'single' & ; | * ~ !")j"},
        {"", R"j("")j"},
    };
    for (const auto& [folder, quoted] : cases)
        EXPECT_EQ(quotedFolder(QString::fromUtf8(folder)), QString::fromUtf8(quoted)) << folder;
}

class ConnectorCards : public ::testing::Test {
protected:
    ConnectorsFakeModel model;
    ConnectorsSectionModel section;

    // The rows are set before the model is attached, so the first read already finds them. Loading
    // is asynchronous, hence the wait. The ASSERT leaves only this helper, not the calling test.
    void load(QList<Json> rows) {
        model.table.rows = std::move(rows);
        section.setModelObject(&model);
        ASSERT_TRUE(QTest::qWaitFor([&] { return section.loaded(); }, 3000));
    }
};

TEST_F(ConnectorCards, ShowAddedForTheConnectorsWhoseServerIsThere) {
    // The Linear row differs from the table by its closing slash and must not match. The null
    // target, the array target and the entry that is no object must be passed over without an
    // error. The GitHub row matches once its quoted part is cut off.
    load({serverRow("https://mcp.notion.com/mcp"),
          serverRow("npx -y @modelcontextprotocol/server-filesystem \"/home/ann/My \\\"files\\\"\""),
          serverRow("npx -y mcp-mail-server #yahoo"), serverRow("https://mcp.linear.app/mcp/"),
          serverRow(nullptr), serverRow(Json::array()), Json("not a row"),
          serverRow("https://api.githubcopilot.com/mcp/ \"extra\"")});
    EXPECT_EQ(model.table.asked.first(), QStringLiteral("all mcp_servers by id"));
    const QHash<QString, QVariantMap> cards = cardsOf(section);
    ASSERT_EQ(cards.size(), 29);
    QStringList added;
    for (const Connector& c : connectors())
        if (cards.value(c.id).value(QStringLiteral("added")).toBool())
            added << c.id;
    // Listed in the order of the connector table, not of the rows: yahoo comes first although its
    // row is third.
    EXPECT_EQ(added, (QStringList{"yahoo", "notion", "github", "files"}));
}

TEST_F(ConnectorCards, FollowTheRowsOnEveryNotification) {
    load({});
    EXPECT_FALSE(cardsOf(section).value(QStringLiteral("stripe")).value(QStringLiteral("added")).toBool());
    // The row is added behind the section's back, so only the notification that follows can make
    // it read the table again.
    model.table.rows.append(serverRow("https://mcp.stripe.com"));
    model.notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return cardsOf(section).value(QStringLiteral("stripe")).value(QStringLiteral("added")).toBool();
        },
        3000));
}

TEST_F(ConnectorCards, NameTheirButtonByWhatItAsksAndShowTwoLetters) {
    load({});
    const QHash<QString, QVariantMap> cards = cardsOf(section);
    // Sign-in and Google connectors say "Connect"; those that ask for a password, a token or a
    // folder say "Add". The logo keeps the letter case of the name, so monday gives "mo".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"notion", "Connect", "No"}, {"gmail", "Connect", "Gm"}, {"yahoo", "Add", "Ya"},
        {"github", "Add", "Gi"},     {"files", "Add", "Fi"},     {"monday", "Connect", "mo"},
    };
    for (const auto& [id, button, logo] : cases) {
        EXPECT_EQ(cards.value(QLatin1String(id)).value(QStringLiteral("button")).toString(),
                  QLatin1String(button));
        EXPECT_EQ(cards.value(QLatin1String(id)).value(QStringLiteral("logo")).toString(),
                  QLatin1String(logo));
    }
    // The cards keep the table's order within their group.
    QStringList work;
    // Index 1 is "Work & notes", the second entry of `connectorGroups()`.
    for (const QVariant& card : section.groups().at(1).toMap().value(QStringLiteral("cards")).toList())
        work << card.toMap().value(QStringLiteral("id")).toString();
    EXPECT_EQ(work, (QStringList{"notion", "atlassian", "linear", "asana", "monday", "clickup", "airtable",
                                 "dropbox", "intercom"}));
}

TEST_F(ConnectorCards, OfferLocalServersOnlyBesideTheEngine) {
    // Set before loading, so the cards are built for a hosted model from the start.
    model.hosted = true;
    load({});
    const QHash<QString, QVariantMap> cards = cardsOf(section);
    for (const char* id : {"files", "apple-cal"})
        EXPECT_FALSE(cards.value(QLatin1String(id)).value(QStringLiteral("offered")).toBool()) << id;
    // Yahoo is still offered although its row also starts an npx command: the connector's kind
    // decides, not the way its server runs.
    for (const char* id : {"notion", "yahoo", "github", "gmail"})
        EXPECT_TRUE(cards.value(QLatin1String(id)).value(QStringLiteral("offered")).toBool()) << id;
    // The action itself has to refuse as well, since it can be called without going through the
    // card.
    platform::testing::runTask(section.connectTo(QStringLiteral("apple-cal"), nullptr));
    EXPECT_EQ(model.table.rows.size(), 0);
}

} // namespace
} // namespace harlune::ui::testing
