/*
 * Checks that LineSecrets turns a line's JSON config into one without readable secrets and back
 * again, first on Json values, then on rows of the lines table. The Json tests pass configs shaped
 * for four providers through seal and open and compare the results as objects. The database tests
 * write configs as text, run sealPlainLines over the table, and read back both the raw column and
 * configOf. What a LineSecrets can open depends on the box it was given, so the tests vary the
 * key, and pass a null box for having none.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_core/services/mcp/mcp_secret_error.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/testing/db_fixture.h"

#include <gtest/gtest.h>

using harlune::Db;
using harlune::DbRow;
using harlune::LineSecrets;
using harlune::McpSecretBox;

namespace {

// One character repeated 32 times makes the key, so 'k' and 'x' give different keys and a test can
// seal under one and try to open under the other.
std::shared_ptr<McpSecretBox> boxWithKey(char fill) {
    return std::make_shared<McpSecretBox>(QByteArray(32, fill));
}

// The same keys with the same values, in any order.
::testing::AssertionResult sameObject(const Json& a, const Json& b) {
    // With equal sizes one pass over a is enough: keys in an object are unique, so once each key
    // of a is found in b, b has no room for an extra one.
    bool same = a.is_object() && b.is_object() && a.size() == b.size();
    for (auto it = a.begin(); same && it != a.end(); ++it)
        same = b.contains(it.key()) && b.at(it.key()) == it.value();
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
}

struct ProviderCase {
    const char* name;
    Json config;
    std::vector<std::string> secrets;
};

// The tests search the whole stored text for each secret, so a secret must not also occur inside a
// readable value such as the host or sipUser. Each case needs a number and at least one secret.
std::vector<ProviderCase> providerCases() {
    return {
        {"own number",
         Json{{"number", "+447700900001"}, {"domain", "sip.example.com"}, {"password", "pr0vider"}},
         {"pr0vider"}},
        {"twilio",
         Json{{"number", "+447700900002"},
              {"sid", "AC1"},
              {"token", "tw1l1otoken"},
              {"regDomain", "x.sip.twilio.com"},
              {"sipUser", "harlune"},
              {"sipPass", "reg1strar"},
              {"inbound", true}},
         {"tw1l1otoken", "reg1strar"}},
        {"landline",
         Json{{"number", "+442079460000"},
              {"host", "192.168.1.40"},
              {"sipUser", "landline3"},
              {"sipPass", "g4teway"}},
         {"g4teway"}},
        {"telnyx",
         Json{{"number", "+447700900003"},
              {"apiKey", "KEYt3lnyx"},
              {"sipUser", "shop"},
              {"sipPass", "t3lpass"}},
         {"KEYt3lnyx", "t3lpass"}},
    };
}

TEST(LineSecrets, EveryProvidersSecretsAreSealedAndOpenAgain) {
    const LineSecrets secrets(boxWithKey('k'));
    for (const ProviderCase& c : providerCases()) {
        const Json stored = secrets.seal(c.config);
        const std::string text = stored.dump();
        for (const std::string& secret : c.secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << c.name << ": " << text;
        EXPECT_FALSE(LineSecrets::holdsPlainSecret(stored)) << c.name;
        EXPECT_TRUE(stored.contains("sealed")) << c.name;
        EXPECT_EQ(stored.value("number", Json()), c.config["number"])
            << c.name << ": the rest stays readable";
        EXPECT_TRUE(sameObject(secrets.open(stored, 1), c.config)) << c.name;
        // Sealing what was not opened first keeps the sealed secrets.
        EXPECT_TRUE(sameObject(secrets.open(secrets.seal(stored), 1), c.config)) << c.name;
    }
}

TEST(LineSecrets, PlainConfigsOfEarlierVersionsReadAsTheyAre) {
    const LineSecrets secrets(boxWithKey('k'));
    for (const ProviderCase& c : providerCases()) {
        EXPECT_TRUE(LineSecrets::holdsPlainSecret(c.config)) << c.name;
        EXPECT_TRUE(sameObject(secrets.open(c.config, 1), c.config)) << c.name;
    }
    // An empty or null password does not count as a secret, so such a config is not taken for one
    // that still needs sealing.
    EXPECT_FALSE(LineSecrets::holdsPlainSecret(Json{{"password", ""}, {"sipPass", nullptr}}));
    // A config that is not an object reads as an empty object instead of throwing.
    EXPECT_TRUE(sameObject(secrets.open(Json::array({1}), 1), Json::object()));
}

TEST(LineSecrets, SecretsThatCannotBeOpenedAreLeftOutAndOthersKept) {
    const LineSecrets here(boxWithKey('k'));
    const LineSecrets elsewhere(boxWithKey('x'));
    const Json stored = elsewhere.seal(Json{{"number", "+447700900001"}, {"password", "pr0vider"}});
    // Opening under the wrong key does not throw. The password is dropped and so is the "sealed"
    // entry itself: had it stayed, the sizes would be 2 and 1 and the comparison would fail.
    EXPECT_TRUE(sameObject(here.open(stored, 7), Json{{"number", "+447700900001"}}));
    Json garbled = stored;
    garbled["sealed"] = "hlsec1:AAAA";
    EXPECT_TRUE(sameObject(here.open(garbled, 7), Json{{"number", "+447700900001"}}));
    garbled["sealed"] = 42;
    EXPECT_TRUE(sameObject(here.open(garbled, 7), Json{{"number", "+447700900001"}}));

    // A plain password written beside a sealed one is the newer one.
    Json both = here.seal(Json{{"password", "old"}});
    both["password"] = "new";
    EXPECT_EQ(here.open(both, 7)["password"], "new");
}

TEST(LineSecrets, WithoutAKeyNothingIsStoredInPlainInstead) {
    const LineSecrets locked(nullptr);
    EXPECT_THROW(locked.seal(Json{{"password", "pr0vider"}}), harlune::McpSecretError);
    // An empty password is left out of the result, so there is nothing to seal and the null box
    // does not matter. With a real password, as above, seal throws.
    EXPECT_TRUE(sameObject(locked.seal(Json{{"number", "+1"}, {"password", ""}}), Json{{"number", "+1"}}));
}

class LineSecretsDb : public harlune::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
    }
    // Takes the config as text, not Json, so that a test can store broken JSON or unusual spacing.
    qint64 addLine(const char* provider, const QString& config) {
        return db->insert(QStringLiteral("lines"), DbRow{{QStringLiteral("provider"), QString(provider)},
                                                         {QStringLiteral("label"), QStringLiteral("L")},
                                                         {QStringLiteral("number"), QString()},
                                                         {QStringLiteral("config"), config},
                                                         {QStringLiteral("status"), QString()}});
    }
    QString rawConfig(qint64 id) {
        return db->query(QStringLiteral("lines"), {QStringLiteral("id = ?"), {id}}).value(0).text("config");
    }
    std::unique_ptr<Db> db;
};

TEST_F(LineSecretsDb, StoredPlainPasswordsAreSealedOnceAndStillRead) {
    const LineSecrets secrets(boxWithKey('k'));
    const auto cases = providerCases();
    std::vector<qint64> ids;
    for (const ProviderCase& c : cases)
        ids.push_back(addLine("sip", platform::dumpJsonQ(c.config)));
    // The spacing is uneven, with a blank after one colon and none after the other. Parsing and
    // writing the config back would even it out, so the exact comparison below notices any
    // rewrite.
    const qint64 plainOnly = addLine("fxo", QStringLiteral(R"({"host":"192.168.1.9","inbound": true})"));
    const qint64 broken = addLine("fxo", QStringLiteral("{not json"));

    // Four is the number of provider cases, each holding a secret; the two fxo rows do not count.
    // A case added to providerCases changes this number.
    EXPECT_EQ(secrets.sealPlainLines(*db), 4);
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString raw = rawConfig(ids[i]);
        for (const std::string& secret : cases[i].secrets)
            EXPECT_FALSE(raw.contains(QString::fromStdString(secret))) << cases[i].name;
        const QList<DbRow> rows = db->query(QStringLiteral("lines"), {QStringLiteral("id = ?"), {ids[i]}});
        EXPECT_TRUE(sameObject(secrets.configOf(rows.value(0)), cases[i].config)) << cases[i].name;
    }
    // Configs without secrets, and broken ones, are left exactly as they were.
    EXPECT_EQ(rawConfig(plainOnly), R"({"host":"192.168.1.9","inbound": true})");
    EXPECT_EQ(rawConfig(broken), "{not json");
    // A second pass finds nothing to do, because sealed rows no longer hold a plain secret.
    EXPECT_EQ(secrets.sealPlainLines(*db), 0);

    // Without a key nothing is touched.
    const qint64 later = addLine("sip", QStringLiteral(R"({"password":"x"})"));
    // Unlike seal, which throws without a key, the pass over the table just reports 0 rows, even
    // though this one holds a plain password.
    EXPECT_EQ(LineSecrets(nullptr).sealPlainLines(*db), 0);
    EXPECT_EQ(rawConfig(later), R"({"password":"x"})");
}

} // namespace
