/*
 * Checks how the AI sources keep their API keys: sealed inside the stored settings rows, opened
 * again on load, and dropped or refused when no usable box is at hand. A test writes through `ai`
 * or straight into the settings, then mostly asks reloaded() for a second instance and compares
 * what that one has read. The box in `secrets` decides whether sealing and opening work, so it has
 * to be swapped before the instance under test is built.
 */
#include "harlune_engine/engine/ai_source_error.h"
#include "harlune_engine/engine/tests/ai_fixture.h"

namespace harlune::testing {
namespace {

// Everything logged while it lives.
class LogCapture {
public:
    LogCapture() {
        // The list outlives each capture, so it is emptied here; lines from an earlier case could
        // otherwise satisfy the next case's check that something was logged.
        lines().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
    }
    ~LogCapture() { qInstallMessageHandler(_previous); }
    // Static because qInstallMessageHandler takes a plain function pointer, so the handler can't
    // capture an instance. Captures therefore share one list, and a nested one would clear what
    // the outer one had gathered.
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler _previous = nullptr;
};

const QString kCloudKey = QStringLiteral("sk-cloud-secret-1234");
const QString kServerKey = QStringLiteral("lm-server-secret-5678");

class LlmKeysTest : public AiSourcesTest {
protected:
    void SetUp() override { ai.load(*db); }
};

TEST_F(LlmKeysTest, KeysAreSealedAtRestAndReadBack) {
    runTask(ai.connectCloudLlm(cloudConfig(kCloudKey)));
    runTask(ai.connectOpenAiServer(serverAt(QStringLiteral("http://127.0.0.1:1234/v1"), kServerKey)));

    const QString cloudRow = setting("llm.cloud").value_or(QString());
    const QString serverRow = setting("llm.openai").value_or(QString());
    // Searching for the tail alone also catches a row that kept just the end of the key.
    EXPECT_FALSE(cloudRow.contains(QStringLiteral("secret-1234")));
    EXPECT_FALSE(serverRow.contains(QStringLiteral("secret-5678")));
    // The rows keep their shape, so what is not secret still reads without the key.
    const Json cloudJson = platform::parseJson(cloudRow).value_or(Json());
    EXPECT_EQ(cloudJson["provider"], "anthropic");
    EXPECT_EQ(cloudJson["model"], "claude-x");
    EXPECT_TRUE(McpSecretBox::isSealed(platform::stringOf(cloudJson["apiKey"])));
    EXPECT_EQ(platform::parseJson(serverRow).value_or(Json())["baseUrl"], "http://127.0.0.1:1234/v1");

    // `ai` still holds the keys in memory, so only a second instance shows that they can be read
    // out of the rows.
    const auto fresh = reloaded();
    ASSERT_TRUE(fresh->cloud().has_value());
    ASSERT_TRUE(fresh->openAiServer().has_value());
    EXPECT_EQ(fresh->cloud()->apiKey, kCloudKey);
    EXPECT_EQ(fresh->openAiServer()->apiKey, kServerKey);
    // The server was connected after the cloud model, and the latest connection is the one in use.
    EXPECT_EQ(fresh->source(), "openai");
    // In memory the key is the real one, as the requests need it.
    EXPECT_EQ(ai.cloud()->apiKey, kCloudKey);
}

TEST_F(LlmKeysTest, PlainKeysWrittenEarlierStillRead) {
    // No connect call runs here, so the source has to be set by hand along with the rows.
    setSetting("llm.source", QStringLiteral("cloud"));
    setSetting("llm.cloud",
               QStringLiteral(R"({"provider":"openai","apiKey":"sk-plain","endpoint":"","model":"gpt"})"));
    setSetting("llm.openai",
               QStringLiteral(R"({"baseUrl":"http://h:1/v1","apiKey":"plain-two","model":"m"})"));
    const auto fresh = reloaded();
    EXPECT_EQ(fresh->source(), "cloud");
    EXPECT_EQ(fresh->cloud()->apiKey, "sk-plain");
    EXPECT_EQ(fresh->openAiServer()->apiKey, "plain-two");
}

// Only the key is lost: the model and the chosen source survive, and apiKey comes back empty.
TEST_F(LlmKeysTest, KeyThatCannotBeOpenedIsDroppedWithoutShowingIt) {
    runTask(ai.connectCloudLlm(cloudConfig(kCloudKey)));
    struct Case {
        const char* name;
        std::shared_ptr<const McpSecretBox> box;
    };
    const Case cases[] = {
        {"another computer's key", std::make_shared<McpSecretBox>(QByteArray(32, 'z'))},
        {"a box without a key", std::make_shared<McpSecretBox>(QByteArray())},
        {"no box at all", nullptr},
    };
    for (const Case& c : cases) {
        secrets = c.box;
        // Installed before reloaded(), because the messages to inspect are logged while the rows
        // are loaded.
        LogCapture capture;
        const auto fresh = reloaded();
        ASSERT_TRUE(fresh->cloud().has_value()) << c.name;
        EXPECT_EQ(fresh->cloud()->apiKey, QString()) << c.name;
        EXPECT_EQ(fresh->cloud()->model, "claude-x") << c.name;
        EXPECT_EQ(fresh->source(), "cloud") << c.name;
        // Without this check the loop below would pass on an empty log and prove nothing.
        ASSERT_FALSE(LogCapture::lines().isEmpty()) << c.name;
        for (const QString& line : LogCapture::lines())
            EXPECT_FALSE(line.contains(QStringLiteral("secret-1234")) ||
                         line.contains(QStringLiteral("hlsec1:")))
                << c.name;
    }
}

TEST_F(LlmKeysTest, KeyThatCannotBeStoredSafelyIsNotStoredAtAll) {
    for (const auto& box :
         {std::shared_ptr<const McpSecretBox>(), std::make_shared<const McpSecretBox>(QByteArray())}) {
        secrets = box;
        AiSources engine(deps());
        engine.load(*db);
        EXPECT_THROW(runTask(engine.connectCloudLlm(cloudConfig(kCloudKey))), AiSourceError);
        EXPECT_THROW(
            runTask(engine.connectOpenAiServer(serverAt(QStringLiteral("http://h:1/v1"), kServerKey))),
            AiSourceError);
        // The refusal leaves no trace: no row is written, no cloud model is kept in memory, and
        // the source stays "local".
        EXPECT_FALSE(setting("llm.cloud").has_value());
        EXPECT_FALSE(setting("llm.openai").has_value());
        EXPECT_FALSE(engine.cloud().has_value());
        EXPECT_EQ(engine.source(), "local");
    }
    // A server without a key has nothing to seal.
    runTask(ai.connectOpenAiServer(serverAt(QStringLiteral("http://h:1/v1"))));
    // `secrets` still holds the keyless box from the loop's last pass, yet this connection
    // succeeds and stores an empty apiKey.
    EXPECT_EQ(platform::parseJson(setting("llm.openai").value_or(QString())).value_or(Json())["apiKey"], "");
}

TEST_F(LlmKeysTest, DamagedSettingsCountAsNotSet) {
    // In order: text that doesn't parse, valid JSON that is an array, an object whose apiKey is a
    // number, and valid JSON that is a bare string.
    const char* const damaged[] = {"{not json", "[1,2]", R"({"provider":"openai","apiKey":7})", "\"text\""};
    for (const char* value : damaged) {
        setSetting("llm.source", QStringLiteral("cloud"));
        setSetting("llm.cloud", QString::fromUtf8(value));
        setSetting("llm.openai", QString::fromUtf8(value));
        const auto fresh = reloaded();
        EXPECT_FALSE(fresh->cloud().has_value()) << value;
        EXPECT_FALSE(fresh->openAiServer().has_value()) << value;
        // The stored source says "cloud", but with no usable configuration behind it the engine
        // falls back to "local".
        EXPECT_EQ(fresh->source(), "local") << value;
    }
}

} // namespace
} // namespace harlune::testing
