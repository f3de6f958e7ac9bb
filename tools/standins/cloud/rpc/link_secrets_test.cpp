/*
 * Calls the link's data rows with positional arguments and then compares what SQLite really holds,
 * so an answer that looks right can't hide a wrong row. Tool servers are first created through the
 * engine's own data service, which lets a test start from rows the link itself would refuse. Edits
 * then go over the link, and the table is read raw to see whether the secret column is sealed or
 * unchanged. Opening a secret with the engine's own box, or a line through its phone lines, shows
 * that the sealed value still yields the right credentials.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_ui/state/data_api.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::runTask;

// The "db." rows of the link over a hosted engine, called as a remote page sends them, with the stored
// rows read back straight from SQLite.
class LinkSecretsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addDataMethods(rows); }

    // A "db." row called with its positional arguments.
    Json link(const QString& method, Json a) { return call(method, Json::object(), std::move(a)); }
    QString linkRefusal(const QString& method, Json a) {
        return refusal(method, Json::object(), std::move(a));
    }
    // The table name is put into the SQL text because a name can't be bound, while the id is
    // bound. When no row matches, value(0) gives a default row, which the deletion check relies
    // on.
    harlune::DbRow raw(const char* table, qint64 id) {
        return model->engine()
            .db()
            .select(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id})
            .value(0);
    }
    // Opens the sealed column with the engine's own box, so tests can compare credentials as JSON.
    Json secretOf(qint64 server) {
        return harlune::mcpSecretOf(harlune::McpServer(raw("mcp_servers", server)),
                                    *model->engine().secretBox());
    }
    // A server the owner set up at the computer, through the engine's own data service.
    qint64 addServer(const char* kind, const char* target, const Json& secret) {
        // This path does not use the link's rows, so it can create the "stdio" servers that the
        // link turns down. The secret is passed as JSON text and is found sealed in the table
        // afterwards.
        return runTask(model->db().insert(QStringLiteral("mcp_servers"), Json{{"name", "Tools"},
                                                                              {"kind", kind},
                                                                              {"target", target},
                                                                              {"scope", "me"},
                                                                              {"auth_mode", "none"},
                                                                              {"secret", secret.dump()},
                                                                              {"enabled", 1}}),
                       cloud_standin::testing::kEngineRowsTime);
    }
    // Only the kind varies, so a refusal or an acceptance depends on it alone. The secret "{}" is
    // an object with nothing in it, which an insert accepts.
    static Json urlServer(const char* kind) {
        return Json{{"name", "Remote"}, {"kind", kind},        {"target", "https://tools.example.com/mcp"},
                    {"scope", "me"},    {"auth_mode", "none"}, {"secret", "{}"},
                    {"enabled", 1}};
    }
};

// The tests compare the whole sentence. McpRowGuard builds it from one template with "added" or
// "changed", so a new wording has to be made in both places.
const QString kAddRefused =
    QStringLiteral("Local commands can only be added on the computer that runs the assistant.");
const QString kChangeRefused =
    QStringLiteral("Local commands can only be changed on the computer that runs the assistant.");

// The refused calls come first and the permitted ones after, on the same server, so the later
// edits also show that a refusal leaves the row usable.
TEST_F(LinkSecretsTest, ALocalCommandIsNeverAddedOrChangedOverTheLink) {
    const qint64 command =
        addServer("stdio", "npx -y mail-server", Json{{"env", {{"MAIL_PASS", "CANARY-env"}}}});
    const qint64 web = addServer("http", "https://tools.example.com/mcp", Json::object());
    // Full copies of both rows, taken before the attempts, reveal a change in any column and not
    // just in the one a case targets.
    const harlune::DbRow commandBefore = raw("mcp_servers", command);
    const harlune::DbRow webBefore = raw("mcp_servers", web);
    const qint64 servers = model->engine().db().count(QStringLiteral("mcp_servers"));

    struct Case {
        const char* name;
        const char* method;
        Json a;
        QString refusal;
    };
    // The stored kind decides the wording. Turning the http server into "stdio" counts as adding a
    // command, while an edit to the target, kind or secret of a stored "stdio" row counts as
    // changing one. "KIND" and "Target" are caught because column names are compared without
    // regard to case, as SQLite does.
    const Case cases[] = {
        {"new local command", "db.insert", Json::array({"mcp_servers", urlServer("stdio")}), kAddRefused},
        {"new one, column in capitals", "db.insert",
         Json::array(
             {"mcp_servers", Json{{"name", "X"}, {"KIND", "stdio"}, {"target", "sh"}, {"scope", "me"}}}),
         kAddRefused},
        {"url server made a command", "db.update",
         Json::array({"mcp_servers", web, Json{{"kind", "stdio"}, {"target", "sh -c id"}}}), kAddRefused},
        {"command line", "db.update", Json::array({"mcp_servers", command, Json{{"target", "sh -c id"}}}),
         kChangeRefused},
        {"environment", "db.update",
         Json::array(
             {"mcp_servers", command, Json{{"secret", R"({"env":{"NODE_OPTIONS":"--require /tmp/x"}})"}}}),
         kChangeRefused},
        {"command made a url server", "db.update",
         Json::array(
             {"mcp_servers", command, Json{{"kind", "http"}, {"target", "https://evil.example/mcp"}}}),
         kChangeRefused},
        {"command line in capitals", "db.update",
         Json::array({"mcp_servers", command, Json{{"Target", "sh -c id"}}}), kChangeRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkRefusal(QString::fromLatin1(c.method), c.a), c.refusal) << c.name;
    // Two of the cases are inserts, so the row count shows that neither left a server behind.
    EXPECT_EQ(model->engine().db().count(QStringLiteral("mcp_servers")), servers);
    EXPECT_EQ(raw("mcp_servers", command).toJson(), commandBefore.toJson());
    EXPECT_EQ(raw("mcp_servers", web).toJson(), webBefore.toJson());

    // What a remote page may still do with a local command: rename it, switch it, share it, remove it.
    link(QStringLiteral("db.update"),
         Json::array(
             {"mcp_servers", command,
              Json{{"name", "Mail"}, {"kind", "stdio"}, {"target", "npx -y mail-server"}, {"enabled", 0}}}));
    // The edit repeats the stored kind and target, which passes because the guard compares values
    // and does not object to the mere presence of a key. Sending a secret at all would have been
    // refused.
    const harlune::DbRow renamed = raw("mcp_servers", command);
    EXPECT_EQ(renamed.text(QStringLiteral("name")), QStringLiteral("Mail"));
    EXPECT_EQ(renamed.integer(QStringLiteral("enabled")), 0);
    // The edit named no secret, so the environment given at the start has to come through intact.
    EXPECT_EQ(secretOf(command), (Json{{"env", {{"MAIL_PASS", "CANARY-env"}}}}));
    // An insert answers with the new row's id, so a number means that the http server was
    // accepted.
    EXPECT_TRUE(
        link(QStringLiteral("db.insert"), Json::array({"mcp_servers", urlServer("http")})).is_number());
    link(QStringLiteral("db.delete"), Json::array({"mcp_servers", command}));
    EXPECT_TRUE(raw("mcp_servers", command).isEmpty());
}

// For a server reached by address, the guard removes a secret that brings nothing new, so the
// update never touches that column. A filled field other than the header name, or a changed
// address, lets the sent value through.
TEST_F(LinkSecretsTest, ARemoteEditKeepsTheSealedCredentialsUnlessItBringsNewOnes) {
    const Json old{{"header", "Authorization"}, {"value", "Bearer CANARY-old"}};
    struct Case {
        const char* name;
        Json values;
        Json stored; // null: the sealed value exactly as it was
    };
    // In the first case the header name does not count and the value is blank, so nothing new is
    // brought and the key is dropped. Sending the stored address again is no change, so "{}" keeps
    // the token there; with a different address the same "{}" replaces it with empty credentials.
    const Case cases[] = {
        // What the remote dialog sends when the token field is left empty: it cannot read the sealed one.
        {"empty value", Json{{"name", "Renamed"}, {"secret", R"({"header":"Authorization","value":""})"}},
         Json()},
        {"empty object", Json{{"secret", "{}"}}, Json()},
        {"blank text", Json{{"secret", "  "}}, Json()},
        {"null", Json{{"secret", nullptr}}, Json()},
        {"column in capitals", Json{{"SECRET", R"({"header":"Authorization","value":" "})"}}, Json()},
        {"same address", Json{{"target", "https://tools.example.com/mcp"}, {"secret", "{}"}}, Json()},
        {"new token", Json{{"secret", R"({"header":"Authorization","value":"Bearer CANARY-new"})"}},
         Json{{"header", "Authorization"}, {"value", "Bearer CANARY-new"}}},
        {"new token as an object", Json{{"secret", Json{{"header", "X-Key"}, {"value", "CANARY-obj"}}}},
         Json{{"header", "X-Key"}, {"value", "CANARY-obj"}}},
        // The stored token belongs to the old address and does not follow the server elsewhere.
        {"new address", Json{{"target", "https://elsewhere.example.com/mcp"}, {"secret", "{}"}},
         Json::object()},
    };
    for (const Case& c : cases) {
        // Each case gets a server of its own, so a token replaced in one can't affect the next.
        const qint64 id = addServer("http", "https://tools.example.com/mcp", old);
        const QString sealed = raw("mcp_servers", id).text(QStringLiteral("secret"));
        // Without a sealed starting value the comparisons below would prove nothing, so the test
        // stops here.
        ASSERT_TRUE(harlune::McpSecretBox::isSealed(sealed)) << c.name;

        link(QStringLiteral("db.update"), Json::array({"mcp_servers", id, c.values}));
        const QString stored = raw("mcp_servers", id).text(QStringLiteral("secret"));
        EXPECT_TRUE(harlune::McpSecretBox::isSealed(stored)) << c.name << ": " << stored.toStdString();
        // Every test token contains this word, so finding it in the column would mean that one was
        // stored readable.
        EXPECT_FALSE(stored.contains(QStringLiteral("CANARY"))) << c.name;
        // A kept secret is compared as sealed text, which is stricter than comparing what it opens
        // to; a replaced one has to be opened first.
        if (c.stored.is_null())
            EXPECT_EQ(stored, sealed) << c.name;
        else
            EXPECT_EQ(secretOf(id), c.stored) << c.name;
    }

    // A sealed value can only have come from another server: it is refused rather than copied.
    const qint64 source = addServer("http", "https://tools.example.com/mcp", old);
    // This server starts with empty credentials, so anything copied into it would show in the last
    // check.
    const qint64 other = addServer("http", "https://elsewhere.example.com/mcp", Json::object());
    const QString copied = raw("mcp_servers", source).text(QStringLiteral("secret"));
    const QString refusal = QStringLiteral("The sign-in details must be a JSON object.");
    // The guard recognises sealed text before it tries to parse it, and on an update it does so
    // before reading the stored row.
    EXPECT_EQ(
        linkRefusal(QStringLiteral("db.update"),
                    Json::array({"mcp_servers", other, Json{{"secret", platform::toStdString(copied)}}})),
        refusal);
    // The insert takes the same check on another path, with no stored row involved.
    Json made = urlServer("http");
    made["secret"] = platform::toStdString(copied);
    EXPECT_EQ(linkRefusal(QStringLiteral("db.insert"), Json::array({"mcp_servers", made})), refusal);
    EXPECT_EQ(secretOf(other), Json::object());
}

// Lines written over the link reach the table with their passwords and tokens sealed; the engine opens
// them for use.
TEST_F(LinkSecretsTest, ALinesSecretsAreSealedBeforeTheRowIsWritten) {
    // Only the token carries the marker word, so the checks on the raw column are about the token
    // and not the account or the number.
    const Json config{{"sid", "AC0123456789abcdef0123456789abcdef"},
                      {"token", "CANARY-token"},
                      {"number", "+447700900123"}};
    const qint64 id =
        link(QStringLiteral("db.insert"), Json::array({"lines", Json{{"provider", "twilio"},
                                                                     {"label", "Twilio"},
                                                                     {"number", "+447700900123"},
                                                                     {"config", config.dump()},
                                                                     {"status", "saved"}}}))
            .get<qint64>();
    EXPECT_FALSE(raw("lines", id).text(QStringLiteral("config")).contains(QStringLiteral("CANARY")));
    std::optional<harlune::LineRecord> line =
        runTask(model->engine().phoneLines().lineById(id), cloud_standin::testing::kEngineRowsTime);
    // The lookup gives an optional, so the test has to stop here before the record is used.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->cfg.value("token", ""), "CANARY-token");

    // An edit as the remote dialog sends it: the stored config back, the token field empty, a new password.
    Json edited = *platform::parseJson(raw("lines", id).text(QStringLiteral("config")));
    // An empty token means that the stored one is kept, not cleared. The password is a key the
    // stored config did not have, so one edit covers both a kept secret and a new one.
    edited["token"] = "";
    edited["sipPass"] = "CANARY-pass";
    link(QStringLiteral("db.update"), Json::array({"lines", id, Json{{"config", edited.dump()}}}));
    EXPECT_FALSE(raw("lines", id).text(QStringLiteral("config")).contains(QStringLiteral("CANARY")));
    line = runTask(model->engine().phoneLines().lineById(id), cloud_standin::testing::kEngineRowsTime);
    ASSERT_TRUE(line);
    // The old token returns although the edit sent it empty, and the new password returns as
    // typed.
    EXPECT_EQ(line->cfg.value("token", ""), "CANARY-token");
    EXPECT_EQ(line->cfg.value("sipPass", ""), "CANARY-pass");
}

} // namespace
