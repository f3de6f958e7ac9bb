/*
 * Runs chat requests through the AI sources against two loopback peers and checks both the text
 * that comes back and what was sent. Each test queues the scripted answers it needs, runs the call
 * to its end, then reads the kept requests by index. The owner's server is stored before each test
 * but neither a source nor a model is, so a test must name one or switch first.
 */
#include "harlune_engine/engine/ai_source_error.h"
#include "harlune_engine/engine/tests/ai_fixture.h"
#include "platform/async/timeout_error.h"

namespace harlune::testing {
namespace {

QList<ChatMessage> question() {
    return {ChatMessage(QStringLiteral("user"), QStringLiteral("What time do you open?"))};
}

class AiCompletionsTest : public AiSourcesTest {
protected:
    // The setting has to be written before the load, because the load is what brings stored
    // settings into the sources. The model stored with this server is "big-model".
    void SetUp() override {
        setSetting("llm.openai", platform::dumpJsonQ(serverAt(server.url()).toJson()));
        ai.load(*db);
    }

    // The usage headers of the owner's server's request `n`: "label|room".
    std::string usageOf(std::size_t n) const {
        // An empty side means that header carried nothing, so "menu_read|" is a label without a
        // room and "|" is neither.
        const HttpPeer::Seen& seen = server.seen().at(n);
        return (seen.header("X-HL-Usage") + "|" + seen.header("X-HL-Room")).toStdString();
    }
};

// The context size sent is the smaller of the memory-based target and 16384: a target of 32768
// goes out as 16384, while 8192 goes out unchanged. The 8 GB case shows that the limit never
// raises a smaller target.
TEST_F(AiCompletionsTest, OllamaCompletionAsksForAtMost16384Tokens) {
    struct Case {
        const char* model;
        double memoryGb;
        int numCtx;
        bool noThink;
    };
    // 64 GB leaves a 32768-token target for either model; 8 GB leaves 8192.
    const Case cases[] = {
        {"qwen3:8b", 64, 16384, true},
        {"gemma3:4b", 64, 16384, false},
        {"qwen3:8b", 8, 8192, true},
    };
    for (const Case& c : cases) {
        Hardware machine;
        machine.memoryGb = c.memoryGb;
        // The sources read this member through a callback, so the new memory applies without
        // another load.
        hardware = machine;
        ChatOptions options;
        // No model is stored, so the one named here is what keeps the call from failing.
        options.model = QString::fromUtf8(c.model);
        options.json = true;
        options.temperature = 0.3;
        QStringList pieces;
        runTask(
            ai.chatStream(question(), options, std::nullopt, [&](const QString& piece) { pieces << piece; }));
        // The fake answers in two pieces, "Hello" and " there", and the space belongs to the
        // second.
        EXPECT_EQ(pieces.join(QString()), "Hello there");
        // The fake keeps the requests of earlier rounds too, so this round's is the last one.
        const Json body = fake.requestsTo("/api/chat").back().json();
        EXPECT_EQ(body["model"], c.model);
        EXPECT_EQ(body["options"]["num_ctx"], c.numCtx) << c.model << " " << c.memoryGb;
        EXPECT_EQ(body["options"]["temperature"], 0.3);
        EXPECT_EQ(body["format"], "json");
        // Only the presence of the field is checked: it goes out for qwen3:8b and is left out
        // altogether for gemma3:4b.
        EXPECT_EQ(body.contains("think"), c.noThink) << c.model;
    }
}

// The source is Ollama with no model chosen. Both the streamed and the collected call must fail,
// and the configured owner's server must not step in, which is why both peers are checked for
// silence.
TEST_F(AiCompletionsTest, NoModelAnywhereFailsBeforeAnyRequest) {
    EXPECT_THROW(runTask(ai.chatStream(question(), {}, std::nullopt, [](const QString&) {})), AiSourceError);
    EXPECT_THROW(runTask(ai.chatText(question())), AiSourceError);
    EXPECT_TRUE(fake.peer.seen().empty());
    EXPECT_TRUE(server.seen().empty());
}

// The model name alone sends the work to the owner's server, although the source is still Ollama.
// Plain "server" uses the stored model, while "server:read" sends the fixed name "read-pictures"
// instead of "big-model".
TEST_F(AiCompletionsTest, OwnersServerGetsTheUsageLabelAndPictureModel) {
    struct Case {
        const char* model;
        const char* usage;
        std::optional<UsageTag> tag;
        const char* sentModel;
        const char* headers;
    };
    // The room holds dashes, underscores and a plus sign, so the test also shows that it reaches
    // the header unchanged.
    const UsageTag call{QStringLiteral("call"), QStringLiteral("pstn-in-1-_+447700900123_x")};
    const Case cases[] = {
        {"server", "", std::nullopt, "big-model", "|"},
        {"server", "", call, "big-model", "call|pstn-in-1-_+447700900123_x"},
        // The server's own label wins, and then no room is sent.
        {"server", "menu_read", call, "big-model", "menu_read|"},
        {"server:read", "receipt", std::nullopt, "read-pictures", "receipt|"},
    };
    // The server keeps its requests across rounds and each round makes one, so this index must
    // advance once a round.
    std::size_t n = 0;
    for (const Case& c : cases) {
        server.then(completion({QStringLiteral("Nine"), QStringLiteral(" am")}));
        ChatOptions options;
        options.model = QString::fromUtf8(c.model);
        options.usage = QString::fromUtf8(c.usage);
        QString text;
        runTask(ai.chatStream(question(), options, c.tag, [&](const QString& piece) { text += piece; }));
        EXPECT_EQ(text, "Nine am");
        EXPECT_EQ(server.seen().at(n).json()["model"], c.sentModel) << c.model;
        EXPECT_EQ(usageOf(n), c.headers) << c.model << " " << c.usage;
        ++n;
    }
    EXPECT_TRUE(fake.peer.seen().empty());
}

// A tag belongs to one call. If it were kept in state shared by the calls, the second would
// overwrite the first while both wait. The builder call passes no tag and falls back to its own
// label, "builder".
TEST_F(AiCompletionsTest, ConcurrentWorkKeepsItsOwnUsageTag) {
    runTask(ai.setLlmSource(QStringLiteral("openai")));
    const HttpPeer::Script held = server.hold();
    // Queued twice, once for each request, so that a single release answers both.
    server.then(held);
    server.then(held);
    auto first = ai.chatText(question(), false, std::nullopt, {},
                             UsageTag{QStringLiteral("call"), QStringLiteral("room-a")});
    auto second = ai.askBuilder(question());
    ASSERT_TRUE(server.waitForRequests(2));
    // Both are in flight before either is answered.
    server.release(platform::http::Response(
        200, "data: {\"choices\":[{\"delta\":{\"content\":\"ok\"}}]}\n\ndata: [DONE]\n\n",
        "text/event-stream"));
    EXPECT_EQ(runTask(std::move(first)), "ok");
    EXPECT_EQ(runTask(std::move(second)), "ok");
    // A set, because either request may reach the server first.
    std::set<std::string> seen{usageOf(0), usageOf(1)};
    EXPECT_EQ(seen, (std::set<std::string>{"call|room-a", "builder|"}));
}

// A tag given by the caller replaces the builder's own label, so the request counts as "call" and
// not "builder". The builder's temperature of 0.2 and the JSON answer format are sent all the
// same.
TEST_F(AiCompletionsTest, BuilderKeepsTheLabelOfTheWorkItRunsIn) {
    runTask(ai.setLlmSource(QStringLiteral("openai")));
    server.then(completion({QStringLiteral("{}")}));
    EXPECT_EQ(runTask(ai.askBuilder(question(), true, std::nullopt,
                                    UsageTag{QStringLiteral("call"), QStringLiteral("room-b")})),
              "{}");
    EXPECT_EQ(usageOf(0), "call|room-b");
    EXPECT_EQ(server.seen().at(0).json()["temperature"], 0.2);
    EXPECT_EQ(server.seen().at(0).json()["response_format"]["type"], "json_object");
}

TEST_F(AiCompletionsTest, AppWritingIsLabelledOnTheOwnersServerOnly) {
    runTask(ai.setLlmSource(QStringLiteral("openai")));
    server.then(completion({QStringLiteral("Fresh "), QStringLiteral("bread")}));
    EXPECT_EQ(runTask(ai.askForApp(question(), false, QStringLiteral("marketing"))), "Fresh bread");
    EXPECT_EQ(usageOf(0), "marketing|");
    EXPECT_EQ(server.seen().at(0).json()["temperature"], 0.4);

    // On Ollama the same work goes to the model in use.
    runTask(ai.setLlmSource(QStringLiteral("local")));
    // No Ollama model is stored yet, so without this the local call would fail before any request.
    runTask(ai.setLlmModel(QStringLiteral("llama3.2:3b")));
    EXPECT_EQ(runTask(ai.askForApp(question(), true, QStringLiteral("sales_insights"))), "Hello there");
    const Json body = fake.requestsTo("/api/chat").back().json();
    EXPECT_EQ(body["model"], "llama3.2:3b");
    EXPECT_EQ(body["options"]["temperature"], 0.4);
    // Still the one request from the first half, so the second piece of work never reached the
    // owner's server.
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(AiCompletionsTest, CollectedTextWaitsOnlyWhilePiecesKeepComing) {
    runTask(ai.setLlmSource(QStringLiteral("openai")));
    // Collected chat and app work have separate idle limits, so both are set here.
    ai.timeouts().chatIdle = std::chrono::milliseconds(1500);
    ai.timeouts().appIdle = std::chrono::milliseconds(1500);
    // Ten pieces 300 ms apart take longer than the idle time in all, but never pause that long.
    std::vector<QByteArray> slowPieces;
    // Each piece is its own digit, so the joined text also proves that none was lost or reordered.
    // The whole answer takes about 3000 ms against a limit of 1500 ms, yet each gap is only 300
    // ms.
    for (int i = 0; i < 10; ++i)
        slowPieces.push_back("data: {\"choices\":[{\"delta\":{\"content\":\"" + QByteArray::number(i) +
                             "\"}}]}\n\n");
    server.then(HttpPeer::pieces(slowPieces, std::chrono::milliseconds(300)));
    EXPECT_EQ(runTask(ai.chatText(question())), "0123456789");

    // The limit now drops to 300 ms while the server sends nothing at all, so both calls must time
    // out.
    ai.timeouts().chatIdle = std::chrono::milliseconds(300);
    ai.timeouts().appIdle = std::chrono::milliseconds(300);
    const HttpPeer::Script silent = server.hold();
    server.then(silent);
    server.then(silent);
    EXPECT_THROW(runTask(ai.chatText(question())), platform::TimeoutError);
    EXPECT_THROW(runTask(ai.askForApp(question(), false, QStringLiteral("marketing"))),
                 platform::TimeoutError);
    // The given-up requests end with the server's late refusal; a later answer is not mixed up with them.
    server.release(platform::http::Response(503));
    server.then(completion({QStringLiteral("next")}));
    EXPECT_EQ(runTask(ai.chatText(question())), "next");
}

// The server's 404 with a JSON error must come out of the collected call as an exception, not as
// an empty answer.
TEST_F(AiCompletionsTest, SourceErrorsReachTheCaller) {
    runTask(ai.setLlmSource(QStringLiteral("openai")));
    server.then(HttpPeer::json(Json{{"error", {{"message", "model not loaded"}}}}, 404));
    EXPECT_THROW(runTask(ai.chatText(question())), platform::UserError);
}

TEST_F(AiCompletionsTest, CloudSourceStreamsThroughTheProvider) {
    // Connecting also makes the cloud the current source, so the call below names no model. The
    // fixture points the cloud hosts at the same peer as the owner's server, which is why the
    // request is found there.
    runTask(ai.connectCloudLlm(cloudConfig()));
    server.then(HttpPeer::pieces({"event: content_block_delta\ndata: "
                                  "{\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\","
                                  "\"text\":\"From the cloud\"}}\n\n",
                                  "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n"}));
    EXPECT_EQ(runTask(ai.chatText(question(), true)), "From the cloud");
    const HttpPeer::Seen& seen = server.seen().at(0);
    EXPECT_EQ(seen.target, "/v1/messages");
    EXPECT_EQ(seen.header("x-api-key"), "sk-cloud-secret-1234");
}

} // namespace
} // namespace harlune::testing
