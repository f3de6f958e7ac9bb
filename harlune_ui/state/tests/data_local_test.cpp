/*
 * Runs the in-process adapters for table data, sign-in, knowledge and tool servers against a real
 * database, which SetUp opens and TearDown closes around each test. LocalDataTest owns the
 * database and a LocalData; the other fixtures derive from it, and a service stands between the
 * database and the adapter under test. Tests run an adapter's coroutine to its end with runTask,
 * then check the outcome through the adapter or with SQL straight from the table, which is how the
 * sealing tests see what was really stored. Each layer is built over the one below by reference,
 * so tear-down goes from the top layer to the bottom.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/services/knowledge/embedder.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_ui/state/local_auth.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/local_knowledge.h"
#include "harlune_ui/state/local_mcp.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/testing/free_port.h"
#include "platform/testing/run_task.h"
#include "platform/testing/signal_wait.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using harlune::Db;
using harlune::DbRow;
using harlune::Role;
using harlune::ui::LocalAuth;
using harlune::ui::LocalData;
using harlune::ui::LocalKnowledge;
using harlune::ui::LocalMcp;
using platform::testing::runTask;

namespace {

// The database gets a manual clock, and no test here moves it, so whatever asks the database for
// the time sees it standing still. Fixtures that derive from this one must call its SetUp first
// and its TearDown last, because their services are built over db.
class LocalDataTest : public harlune::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Db::open takes no path, so the base fixture has to settle the folder before this line
        // runs. The last check of the seeding test, that the adapter's path equals dbPath(),
        // depends on that order.
        db = Db::open();
        db->setClock(clock);
        data = std::make_unique<LocalData>(*db);
    }
    void TearDown() override {
        // The adapter goes before the database it was built over, and the database closes before
        // the base fixture ends its own part. In any other order one of them would outlive what it
        // works on.
        data.reset();
        db.reset();
        DataFolderTest::TearDown();
    }

    // Returns the id of the new row. The config is passed as an object and not as text, so tests
    // can see what the table makes of a structured value.
    qint64 addLine(const char* provider, const char* label) {
        return runTask(data->insert(QStringLiteral("lines"), Json{{"provider", provider},
                                                                  {"label", label},
                                                                  {"config", Json{{"sip", true}}},
                                                                  {"status", "ok"}}));
    }
    // Reads past LocalData with plain SQL, so a test sees the columns as they are stored. For an
    // id without a row, value(0) on the empty list gives a default-made DbRow and does not fail.
    DbRow serverRow(qint64 id) {
        return db->select(QStringLiteral("SELECT * FROM mcp_servers WHERE id = ?"), {id}).value(0);
    }
    // Nothing is opened on the way: a sealed secret comes back as its sealed text.
    QString storedSecret(qint64 id) { return serverRow(id).text(QStringLiteral("secret")); }
    // Keeps the order of the rows, so one comparison checks both which rows came and in what
    // sequence.
    static QStringList labels(const QList<Json>& rows) {
        QStringList out;
        for (const Json& row : rows)
            out.append(platform::stringOf(row["label"]));
        return out;
    }

    // Declared ahead of db and data, which makes it the last of the three to be destroyed; SetUp
    // hands it to db.
    platform::ManualClock clock;
    std::unique_ptr<Db> db;
    std::unique_ptr<LocalData> data;
};

// The rows go in as first, second, third, so newest first reads third, second, first. With
// provider = ? bound to sip the middle row drops out, and id ASC turns the other two round to
// first, third.
TEST_F(LocalDataTest, RowsComeNewestFirstUnlessOrderedAndConditionsBindTheirArguments) {
    addLine("sip", "first");
    addLine("twilio", "second");
    addLine("sip", "third");

    EXPECT_EQ(labels(runTask(data->all(QStringLiteral("lines")))), QStringList({"third", "second", "first"}));
    EXPECT_EQ(labels(runTask(data->all(QStringLiteral("lines"), QStringLiteral("provider = ?"),
                                       QList<Json>{"sip"}, QStringLiteral("id ASC")))),
              QStringList({"first", "third"}));
    // A structured value is kept as its JSON text.
    const QList<Json> rows =
        runTask(data->all(QStringLiteral("lines"), QStringLiteral("label = ?"), QList<Json>{"second"}));
    // An ASSERT and not an EXPECT, because first() on an empty list is not allowed; the test has
    // to stop here if the row is missing.
    ASSERT_EQ(rows.size(), 1);
    // The right side is a Json string, not an object: addLine stored an object, and reading it
    // back gives the text without parsing it. Callers that want the fields have to parse the value
    // themselves.
    EXPECT_EQ(rows.first()["config"], Json("{\"sip\":true}"));
    EXPECT_TRUE(rows.first()["id"].is_number_integer());
}

TEST_F(LocalDataTest, CountsThePhoneLinesWithThePagesCondition) {
    for (const char* provider : {"twilio", "sip", "fxo", "platform", "demo"})
        addLine(provider, provider);
    // Of the five providers just added, demo is the one outside the list, so the condition gives 4
    // while the bare count below gives 5.
    EXPECT_EQ(runTask(data->count(QStringLiteral("lines"),
                                  QStringLiteral("provider IN ('twilio', 'sip', 'fxo', 'platform')"))),
              4);
    EXPECT_EQ(runTask(data->count(QStringLiteral("lines"))), 5);
}

TEST_F(LocalDataTest, UpdatesAndDeletesOneRow) {
    const qint64 kept = addLine("sip", "kept");
    const qint64 gone = addLine("sip", "gone");
    runTask(data->update(QStringLiteral("lines"), kept, Json{{"label", "renamed"}}));
    runTask(data->delete_(QStringLiteral("lines"), gone));
    // One comparison covers both calls: a single label is left, so the deleted row is gone, and it
    // reads renamed, so the update reached the kept row.
    EXPECT_EQ(labels(runTask(data->all(QStringLiteral("lines")))), QStringList({"renamed"}));
    // The values have to be an object, because its keys name the columns. An array names none and
    // is refused with a UserError.
    EXPECT_THROW(runTask(data->update(QStringLiteral("lines"), kept, Json::array({1}))), platform::UserError);
}

TEST_F(LocalDataTest, AMissingSettingIsNoneAndAnEmptyOneIsEmpty) {
    EXPECT_EQ(runTask(data->setting(QStringLiteral("absent"))), std::nullopt);
    runTask(data->setSetting(QStringLiteral("blank"), QString()));
    runTask(data->setSetting(QStringLiteral("tone"), QStringLiteral("warm")));
    // In Qt a null QString equals an empty one, so this holds whichever of the two comes back.
    // What it rules out is nullopt, the answer for a key that was never set.
    EXPECT_EQ(runTask(data->setting(QStringLiteral("blank"))), std::optional<QString>(QString()));
    EXPECT_EQ(runTask(data->setting(QStringLiteral("tone"))), std::optional<QString>(QStringLiteral("warm")));
}

TEST_F(LocalDataTest, SeedsDefaultsOnceAndUnlinksSkillsOfASource) {
    runTask(data->seedDefaults(QStringLiteral("Ada")));
    // The number of seeded agents is taken from the first run and not written here, so the test
    // holds when the defaults change. It only has to be above zero, or the comparison after the
    // second run would prove nothing.
    const qint64 agents = runTask(data->count(QStringLiteral("agents")));
    EXPECT_GT(agents, 0);
    runTask(data->seedDefaults(QStringLiteral("Ada")));
    EXPECT_EQ(runTask(data->count(QStringLiteral("agents"))), agents);

    const qint64 skill =
        runTask(data->insert(QStringLiteral("skills"),
                             Json{{"name", "Menu"}, {"description", "d"}, {"enabled", 1}, {"source_id", 7}}));
    // The argument is the id of the source, matching the source_id 7 of the row above, and not the
    // id of the skill. The skill itself has to survive, with its link cleared to null.
    runTask(data->unlinkSkills(7));
    const QList<Json> rows =
        runTask(data->all(QStringLiteral("skills"), QStringLiteral("id = ?"), QList<Json>{skill}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first()["source_id"].is_null());
    EXPECT_EQ(data->path(), dbPath());
}

// MCP credentials are sealed on their way in, whichever page or link wrote them, and still read back.
TEST_F(LocalDataTest, SealsTheCredentialsOfMcpServers) {
    const auto box = std::make_shared<harlune::McpSecretBox>(QByteArray(32, 's'));
    // The box is passed as a function that returns a raw pointer, so ownership stays with the
    // shared_ptr above. Declaring box first keeps it alive for as long as sealing may ask for it.
    LocalData sealing(*db, [&box] { return box.get(); });
    const Json secret = Json{{"env", Json{{"API_KEY", "k-123"}}}};
    const qint64 id = runTask(sealing.insert(QStringLiteral("mcp_servers"), Json{{"name", "Mail"},
                                                                                 {"kind", "stdio"},
                                                                                 {"target", "npx -y mail"},
                                                                                 {"scope", "me"},
                                                                                 {"secret", secret},
                                                                                 {"enabled", 1}}));
    // The text comes straight from the table. It must be recognised as sealed, must not show the
    // key's value, and must open with the same box to the very object that was inserted.
    const QString stored = storedSecret(id);
    EXPECT_TRUE(harlune::McpSecretBox::isSealed(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("k-123")));
    EXPECT_EQ(mcpSecretOf(harlune::McpServer(serverRow(id)), *box), secret);

    // A sealed value is stored as it is; JSON text is sealed like an object; other tables stay plain.
    runTask(
        sealing.update(QStringLiteral("mcp_servers"), id, Json{{"secret", platform::toStdString(stored)}}));
    // Writing the sealed text back has to leave it exactly as it was. If it were sealed a second
    // time, opening it once would give sealed text again and not the credentials.
    EXPECT_EQ(storedSecret(id), stored);
    runTask(
        sealing.update(QStringLiteral("mcp_servers"), id, Json{{"secret", R"({"header":"X","value":"v"})"}}));
    EXPECT_TRUE(harlune::McpSecretBox::isSealed(storedSecret(id)));
    // This update does not name the secret column, so the sealed value has to come through
    // untouched.
    runTask(sealing.update(QStringLiteral("mcp_servers"), id, Json{{"name", "Renamed"}}));
    EXPECT_TRUE(harlune::McpSecretBox::isSealed(storedSecret(id)));
    // SQLite takes the column's name in any case; so does the sealing.
    runTask(sealing.update(QStringLiteral("mcp_servers"), id, Json{{"Secret", R"({"value":"k-caps"})"}}));
    EXPECT_TRUE(harlune::McpSecretBox::isSealed(storedSecret(id)));
    EXPECT_FALSE(storedSecret(id).contains(QStringLiteral("k-caps")));
    // Puts a known object in place before the refused writes, so the final check of the test has
    // something definite to compare with.
    runTask(
        sealing.update(QStringLiteral("mcp_servers"), id, Json{{"secret", R"({"header":"X","value":"v"})"}}));

    // Anything but an object is refused rather than kept readable; the stored value stays.
    for (const Json& junk : {Json("not json"), Json("[1,2]"), Json(42)}) {
        // The three values stand for text that is not JSON, text that is JSON but a list, and a
        // bare number. Each must end in a UserError, and the value itself is printed if it does
        // not.
        EXPECT_THROW(runTask(sealing.update(QStringLiteral("mcp_servers"), id, Json{{"secret", junk}})),
                     platform::UserError)
            << junk.dump();
    }
    // Had one of the refused writes reached the table, the opened secret would no longer be the
    // object stored before the loop.
    EXPECT_EQ(mcpSecretOf(harlune::McpServer(serverRow(id)), *box), (Json{{"header", "X"}, {"value", "v"}}));
}

// Sealing moves the secrets behind the other keys; what matters is that each comes back.
nlohmann::json keysInAnyOrder(const Json& object) {
    // Goes through text into nlohmann::json, whose objects are sorted by key. Objects with the
    // same members then compare equal whatever order they were built in: b before a and a before b
    // both come out with a first.
    return nlohmann::json::parse(object.dump());
}

// A line's passwords and tokens never reach the table readable, whichever page or link wrote the row; the
// engine still opens them for use.
TEST_F(LocalDataTest, SealsTheSecretsOfPhoneLinesBeforeTheRowIsWritten) {
    const auto box = std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'l'));
    LocalData sealing(*db, [&box] { return box.get(); });
    // Shares the box with the adapter, so it can open what the adapter sealed. It plays the part
    // of the engine reading a line for use.
    const harlune::LineSecrets secrets(box);
    // The config may be an object or JSON text, as insert takes both. Only the last case sets
    // column; the others keep the default.
    struct Case {
        const char* name;
        const char* provider;
        Json config;
        // The column as the page names it; SQLite takes any case.
        const char* column = "config";
    };
    // Each readable secret starts with CANARY, so one search of the stored text finds a secret
    // that slipped through, whatever the provider or the key it sits under.
    const Case cases[] = {
        {"own number", "sip", Json{{"domain", "sip.example.com"}, {"password", "CANARY-sip"}}},
        {"twilio as JSON text", "twilio",
         Json(R"({"sid":"AC1","token":"CANARY-twilio","sipPass":"CANARY-reg","inbound":true})")},
        {"landline", "fxo", Json{{"host", "192.168.1.40"}, {"sipPass", "CANARY-box"}}},
        {"telnyx", "telnyx", Json{{"apiKey", "CANARY-key"}, {"sipPass", "CANARY-tel"}}},
        {"column in capitals", "sip", Json{{"password", "CANARY-caps"}}, "Config"},
    };
    // Gives the config column as text, unopened. The searches for CANARY have to run on this,
    // since the reader in secrets would show the passwords again.
    const auto rawConfig = [&](qint64 id) {
        return db->select(QStringLiteral("SELECT config FROM lines WHERE id = ?"), {id})
            .value(0)
            .text("config");
    };
    for (const Case& c : cases) {
        // Brings both forms of config to an object. The case given as JSON text is parsed here, so
        // its fields can be compared and walked through like those of the others.
        const Json plain =
            c.config.is_string() ? *platform::parseJson(platform::stringOf(c.config)) : c.config;
        const qint64 id = runTask(sealing.insert(
            QStringLiteral("lines"),
            Json{{"provider", c.provider}, {"label", "L"}, {c.column, c.config}, {"status", "saved"}}));
        EXPECT_FALSE(rawConfig(id).contains(QStringLiteral("CANARY")))
            << c.name << ": " << rawConfig(id).toStdString();
        const DbRow row = db->select(QStringLiteral("SELECT * FROM lines WHERE id = ?"), {id}).value(0);
        // Opening must give back the whole config, the fields that were sealed as well as those
        // that were not.
        EXPECT_EQ(keysInAnyOrder(secrets.configOf(row)), keysInAnyOrder(plain)) << c.name;

        // An edit sends the stored config back with its secret fields empty but for one newly typed: the
        // others stay sealed as they were and the new one replaces its own.
        Json edited = *platform::parseJson(rawConfig(id));
        // Built alongside edited, but holding what the config should open to after the write,
        // where edited holds what is sent.
        Json expected = plain;
        // Just one secret in each config gets a new value. Where there are two, such as token and
        // sipPass, whichever the loop meets first becomes CANARY-new; the other is sent empty and
        // must still open to its old value.
        bool first = true;
        for (const auto& [key, value] : plain.items()) {
            if (!harlune::LineSecrets::secretKeys().contains(platform::toQString(key)))
                continue;
            edited[key] = first ? "CANARY-new" : "";
            expected[key] = first ? "CANARY-new" : value;
            first = false;
        }
        // This label is a key inside the config and not the label column of the row. It shows that
        // an ordinary change in the same write is kept while the empty secrets are filled in from
        // the stored ones.
        edited["label"] = "renamed";
        expected["label"] = "renamed";
        runTask(sealing.update(QStringLiteral("lines"), id, Json{{c.column, platform::dumpJson(edited)}}));
        const DbRow changed = db->select(QStringLiteral("SELECT * FROM lines WHERE id = ?"), {id}).value(0);
        EXPECT_EQ(keysInAnyOrder(secrets.configOf(changed)), keysInAnyOrder(expected)) << c.name;
        EXPECT_FALSE(rawConfig(id).contains(QStringLiteral("CANARY"))) << c.name;
    }

    // Without a key to seal with, the write is refused and nothing is stored.
    const qint64 before = db->count(QStringLiteral("lines"));
    // The function gives no box. The first config has a password and cannot be stored without one,
    // so insert throws; the second has nothing to seal and goes through on this same adapter.
    LocalData locked(*db, [] { return nullptr; });
    EXPECT_THROW(
        runTask(locked.insert(QStringLiteral("lines"), Json{{"provider", "sip"},
                                                            {"label", "L"},
                                                            {"config", Json{{"password", "CANARY-locked"}}},
                                                            {"status", "saved"}})),
        harlune::McpSecretError);
    EXPECT_EQ(db->count(QStringLiteral("lines")), before);
    // A config without secrets is stored exactly as given.
    const qint64 plainOnly =
        runTask(locked.insert(QStringLiteral("lines"), Json{{"provider", "fxo"},
                                                            {"label", "L"},
                                                            {"config", R"({"host": "192.168.1.9"})"},
                                                            {"status", "saved"}}));
    // The space after the colon matters: parsing the config and writing it out again in compact
    // form would drop it. Equal text means the config was passed through as it came.
    EXPECT_EQ(rawConfig(plainOnly), QStringLiteral(R"({"host": "192.168.1.9"})"));
}

class LocalAuthTest : public LocalDataTest {};

TEST_F(LocalAuthTest, CreatesSignsInAndChangesRoles) {
    harlune::AuthService service(*db);
    LocalAuth auth(service);
    const harlune::User made = runTask(auth.createUser(
        QStringLiteral("Ada Lovelace"), QStringLiteral("s3cret-pass"), Role::admin, QStringLiteral("ada")));
    EXPECT_EQ(made.username, QStringLiteral("ada"));
    EXPECT_EQ(made.name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(made.role, Role::admin);

    EXPECT_EQ(runTask(auth.signIn(QStringLiteral("ada"), QStringLiteral("s3cret-pass"))).id, made.id);
    EXPECT_THROW(runTask(auth.signIn(QStringLiteral("ada"), QStringLiteral("wrong"))), harlune::AuthError);

    // Only an owner changes roles.
    EXPECT_THROW(runTask(auth.setRole(made.id, Role::viewer)), harlune::AuthError);
    // createUser does not ask for a signed-in owner: the first account was made before anyone
    // signed in, and this owner is made while setRole is still refused.
    runTask(auth.createUser(QStringLiteral("Olu"), QStringLiteral("owner-pass-1"), Role::owner,
                            QStringLiteral("olu")));
    // This LocalAuth was given no function that names the current user, so its own signIn decides
    // whom setRole judges. Once the owner is signed in, the very call refused above goes through.
    runTask(auth.signIn(QStringLiteral("olu"), QStringLiteral("owner-pass-1")));
    runTask(auth.setRole(made.id, Role::viewer));
    const QList<harlune::User> users = runTask(auth.users());
    ASSERT_EQ(users.size(), 2);
    // Ada comes before Olu both by creation and by name, so the first entry is the account whose
    // role was changed.
    EXPECT_EQ(users.first().role, Role::viewer);
}

// Puts a KnowledgeService and its adapter over the base fixture's database and clock. Documents
// are indexed by a queue in the service, so a test has to wait for the queue before it searches.
class LocalKnowledgeTest : public LocalDataTest {
protected:
    void SetUp() override {
        LocalDataTest::SetUp();
        service = std::make_unique<harlune::KnowledgeService>(*db, clock);
        // Both addresses point at port 1 of this machine, where no embedding model is expected to
        // answer. The tests need no model this way, and indexing and search have to manage with
        // words alone.
        harlune::EmbedderSettings settings;
        settings.ollamaUrl = QStringLiteral("http://127.0.0.1:1");
        settings.privateUrl = QStringLiteral("http://127.0.0.1:1");
        service->embedder().setSettings(settings);
        knowledge = std::make_unique<LocalKnowledge>(*service);
    }
    void TearDown() override {
        knowledge.reset();
        // gtest runs TearDown even after a SetUp that failed, so the service may not exist yet.
        // When it does, stop is run to its end, with up to 20 seconds, before the service is
        // destroyed and the database under it closes.
        if (service)
            runTask(service->stop(), std::chrono::seconds(20));
        service.reset();
        LocalDataTest::TearDown();
    }

    // Adds a picked document and waits until the queue has indexed it.
    qint64 addIndexed(const QString& name, const QByteArray& text) {
        // The spy has to listen before the file is added. A queue that finished sooner would have
        // sent its signal unheard, and the wait below would run out its 30 seconds and fail.
        QSignalSpy finished(service.get(), &harlune::KnowledgeService::queueFinished);
        const qint64 id = runTask(knowledge->addFile(text, name, QString(), QStringLiteral("all"), name));
        EXPECT_TRUE(platform::testing::waitForSignals(finished, 1, std::chrono::seconds(30)));
        return id;
    }

    std::unique_ptr<harlune::KnowledgeService> service;
    std::unique_ptr<LocalKnowledge> knowledge;
};

TEST_F(LocalKnowledgeTest, ReadsTextFromThePathOrElseFromTheBytes) {
    const QString path = tempPath(QStringLiteral("on-disk.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Opening hours are nine to five.");
    // Closing writes out what QFile still holds in its buffer; readText opens the file by its path
    // and could otherwise find it empty.
    file.close();

    // Here the bytes are empty and the path is set, so the text can only come from the disk. The
    // second call turns this round, with bytes and no path.
    EXPECT_TRUE(runTask(knowledge->readText(QByteArray(), QStringLiteral("on-disk.txt"), path))
                    .contains(QStringLiteral("nine to five")));
    EXPECT_TRUE(runTask(knowledge->readText(QByteArray("Parking is behind the shop."),
                                            QStringLiteral("p.txt"), QString()))
                    .contains(QStringLiteral("behind the shop")));
}

TEST_F(LocalKnowledgeTest, SearchAsksForFiveHitsAndSourcesCanBeRemoved) {
    QList<qint64> ids;
    // All seven documents contain the word tortoise, two more than the five hits expected. Five
    // hits therefore show the limit at work and not the number of matches.
    for (int n = 0; n < 7; ++n)
        ids.append(addIndexed(QStringLiteral("doc%1.txt").arg(n),
                              QByteArray("The courtyard tortoise is called ") + QByteArray::number(n) + "."));
    // addIndexed waited for the queue after each document, so no progress may be left to report.
    EXPECT_TRUE(knowledge->progress().isEmpty());
    // The embedding model is unreachable here: meaning search reports why, words still find the text.
    EXPECT_TRUE(knowledge->embedError().has_value());
    EXPECT_TRUE(knowledge->canAddFolders());

    const harlune::KnowledgeSearchResult found = runTask(knowledge->search(QStringLiteral("tortoise")));
    ASSERT_EQ(found.hits.size(), 5);
    // A hit by words is marked as keyword; with the embedding model out of reach, the hits have to
    // come that way.
    EXPECT_TRUE(found.hits.first().keyword);
    EXPECT_TRUE(found.hits.first().text.contains(QStringLiteral("tortoise")));

    for (const qint64 id : ids)
        runTask(knowledge->removeSource(id));
    // The data adapter reads the database the service writes to, so it sees the rows go. The
    // search after it shows that the text can no longer be found either.
    EXPECT_EQ(runTask(data->count(QStringLiteral("knowledge"))), 0);
    EXPECT_TRUE(runTask(knowledge->search(QStringLiteral("tortoise"))).hits.isEmpty());
}

TEST_F(LocalKnowledgeTest, ReindexQueuesTheSourceAgain) {
    const qint64 id = addIndexed(QStringLiteral("menu.txt"), "Soup of the day.");
    // Created after addIndexed has waited out the first indexing, so the signal it catches belongs
    // to the reindex.
    QSignalSpy indexed(service.get(), &harlune::KnowledgeService::sourceIndexed);
    runTask(knowledge->reindex(id));
    ASSERT_TRUE(platform::testing::waitForSignals(indexed, 1, std::chrono::seconds(30)));
    EXPECT_EQ(indexed.first().first().toLongLong(), id);
}

class LocalMcpAdapterTest : public LocalDataTest {};

TEST_F(LocalMcpAdapterTest, ListsServersAndReportsTheirLiveStatus) {
    harlune::McpManager manager(
        *db, [](QString) -> QCoro::Task<void> { co_return; },
        std::make_shared<harlune::McpSecretBox>(QByteArray(32, 'k')), clock);
    LocalMcp mcp(manager);
    // Nothing listens on a free port, so connecting has to fail and the error state can be checked
    // without a server.
    const quint16 closed = platform::testing::freePort();
    // The row goes in through LocalData, and the manager finds it because both work on the same
    // database. This adapter was made without a box, which is enough here since the row carries no
    // secret.
    const qint64 id = runTask(data->insert(
        QStringLiteral("mcp_servers"),
        Json{{"name", "Tools"},
             {"kind", "http"},
             {"target", platform::toStdString(QStringLiteral("http://127.0.0.1:%1/mcp").arg(closed))},
             {"scope", "all"},
             {"enabled", 1}}));
    QList<harlune::McpServer> servers = runTask(mcp.servers());
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers.first().id(), id);
    // Until a connection is tried the manager has nothing to say about a server, even one that is
    // enabled.
    EXPECT_EQ(mcp.statusOf(servers.first()), harlune::McpStatus::unknown);

    // A failed connection is not thrown to the caller: the task ends normally, and the failure
    // shows in statusOf and errorOf.
    runTask(mcp.connect(id), std::chrono::seconds(30));
    servers = runTask(mcp.servers());
    EXPECT_EQ(mcp.statusOf(servers.first()), harlune::McpStatus::error);
    EXPECT_TRUE(mcp.errorOf(servers.first()).has_value());

    runTask(mcp.signOut(id));
    // servers was read before the sign-out and still gives the new status, so statusOf looks at
    // the manager's live state and not at the row held in the list.
    EXPECT_EQ(mcp.statusOf(servers.first()), harlune::McpStatus::needsSignIn);
    runTask(mcp.disconnect(id));
}

} // namespace
