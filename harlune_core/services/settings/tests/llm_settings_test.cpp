/*
 * Exercises LlmSettings::load against a real settings database opened afresh for each test. The
 * tests write raw setting strings and check which source and configurations come back, first with
 * the default handling that throws on undecodable values and then with BadValue::none. Tables of
 * cases share one database within a test, so each row overwrites the keys it depends on.
 */
#include "harlune_core/services/settings/llm_settings.h"

#include "harlune_core/testing/db_fixture.h"
#include "platform/json/record_error.h"

using harlune::CloudProvider;
using harlune::Db;
using harlune::LlmSettings;
using harlune::ServerKind;
using harlune::testing::DataFolderTest;
using platform::RecordError;

class LlmSettingsTest : public DataFolderTest {
protected:
    // The base fixture prepares its part first; the database is opened after that.
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
    }
    void set(const char* key, const QString& value) { db->setSetting(QString::fromUtf8(key), value); }
    std::unique_ptr<Db> db;
};

TEST_F(LlmSettingsTest, NothingSetIsLocal) {
    const LlmSettings settings = LlmSettings::load(*db);
    EXPECT_EQ(settings.source, "local");
    EXPECT_FALSE(settings.cloud.has_value());
    EXPECT_FALSE(settings.openai.has_value());
    EXPECT_FALSE(settings.builtin.has_value());
}

// load runs here with BadValue::fail, so a row that expects "local" must get there without an
// exception.
TEST_F(LlmSettingsTest, SourceFallsBackToLocalWithoutItsConfiguration) {
    struct Case {
        const char* source;
        const char* cloud;
        const char* openai;
        const char* expected;
    };
    // The "mistral" row and the empty baseUrl row have to decode to no configuration rather than
    // throw. "lmStudio" is a server kind and not a source, and "Cloud" shows that the comparison
    // is case-sensitive; both count as unknown. "builtin" needs no configuration to be kept.
    const Case cases[] = {
        {"cloud", "", "", "local"},
        {"cloud", R"({"provider":"anthropic","apiKey":"k","endpoint":"","model":"m"})", "", "cloud"},
        {"cloud", R"({"provider":"mistral","apiKey":"k"})", "", "local"},
        {"openai", "", "", "local"},
        {"openai", "", R"({"baseUrl":"http://127.0.0.1:1234/v1","kind":"lmStudio"})", "openai"},
        {"openai", "", R"({"baseUrl":""})", "local"},
        {"builtin", "", "", "builtin"},
        {"lmStudio", "", "", "local"},
        {"Cloud", R"({"provider":"openai"})", "", "local"},
        {"", "", "", "local"},
    };
    // All three settings are written in each round, with an empty string standing for unset, so
    // nothing is left over from the row before.
    for (const Case& c : cases) {
        set("llm.source", QString::fromUtf8(c.source));
        set("llm.cloud", QString::fromUtf8(c.cloud));
        set("llm.openai", QString::fromUtf8(c.openai));
        EXPECT_EQ(LlmSettings::load(*db).source, c.expected) << c.source << " " << c.cloud << " " << c.openai;
    }
}

// The cloud configuration is read even though the source is "openai": load fills in all the parts,
// not just the selected one.
TEST_F(LlmSettingsTest, ReadsEveryPart) {
    set("llm.source", "openai");
    set("llm.cloud", R"({"provider":"azure","apiKey":"k","endpoint":"https://r.example","model":"gpt"})");
    set("llm.openai",
        R"({"baseUrl":"http://127.0.0.1:8000/v1","apiKey":"","model":"m","kind":"vllm","maxCtx":32768})");
    set("llm.builtin", "qwen3-4b");
    const LlmSettings settings = LlmSettings::load(*db);
    EXPECT_EQ(settings.source, "openai");
    ASSERT_TRUE(settings.cloud.has_value());
    EXPECT_EQ(settings.cloud->provider, CloudProvider::azure);
    EXPECT_EQ(settings.cloud->endpoint, "https://r.example");
    ASSERT_TRUE(settings.openai.has_value());
    EXPECT_EQ(settings.openai->kind, ServerKind::vllm);
    EXPECT_EQ(settings.openai->maxCtx, 32768);
    EXPECT_EQ(settings.builtin, QStringLiteral("qwen3-4b"));
}

// An empty string must not come back as a model with an empty name.
TEST_F(LlmSettingsTest, EmptyBuiltinIsNone) {
    set("llm.builtin", "");
    EXPECT_FALSE(LlmSettings::load(*db).builtin.has_value());
}

TEST_F(LlmSettingsTest, UndecodableSettingFailsTheLoad) {
    // The cases are broken JSON, valid JSON that is not an object, and an object with a field of
    // the wrong type. No source is set, so a bad cloud value fails the load even when the source
    // is "local".
    for (const char* bad : {"{not json", "[1,2]", R"({"provider":"openai","apiKey":5})"}) {
        set("llm.cloud", QString::fromUtf8(bad));
        EXPECT_THROW(LlmSettings::load(*db), platform::RecordError) << bad;
    }
    set("llm.cloud", "");
    set("llm.openai", "http://127.0.0.1:1234");
    // The cloud setting was emptied above, so this failure can come only from "llm.openai", whose
    // bare URL is not JSON.
    EXPECT_THROW(LlmSettings::load(*db), platform::RecordError);
}

TEST_F(LlmSettingsTest, UndecodableSettingReadsAsNoneWhenAsked) {
    struct Case {
        const char* cloud;
        const char* openai;
    };
    // Each row damages exactly one of the two settings: the cloud one in the first three, the
    // server one in the last two.
    const Case cases[] = {
        {"{not json", R"({"baseUrl":"http://127.0.0.1:1234/v1"})"},
        {"[1,2]", R"({"baseUrl":"http://127.0.0.1:1234/v1"})"},
        {R"({"provider":"openai","apiKey":5})", R"({"baseUrl":"http://127.0.0.1:1234/v1"})"},
        {R"({"provider":"openai","model":"m"})", "http://127.0.0.1:1234"},
        {R"({"provider":"openai","model":"m"})", R"({"baseUrl":"http://h/v1","maxCtx":"big"})"},
    };
    set("llm.source", "cloud");
    for (const Case& c : cases) {
        set("llm.cloud", QString::fromUtf8(c.cloud));
        set("llm.openai", QString::fromUtf8(c.openai));
        const LlmSettings settings = LlmSettings::load(*db, LlmSettings::BadValue::none);
        // Only the intact cloud values contain a "model" key, so its presence tells which half of
        // the row is good. For the first row this is false: cloud must be none, openai must be
        // present and the source must fall back to "local".
        const bool cloudGood = QByteArray(c.cloud).contains("\"model\"");
        EXPECT_EQ(settings.cloud.has_value(), cloudGood) << c.cloud;
        EXPECT_EQ(settings.openai.has_value(), !cloudGood) << c.openai;
        // A damaged cloud row cannot keep the source on the cloud.
        EXPECT_EQ(settings.source, cloudGood ? "cloud" : "local") << c.cloud;
    }
}
