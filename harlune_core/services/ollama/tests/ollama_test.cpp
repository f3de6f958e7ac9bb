#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/ollama/tests/ollama_standin_fixture.h"

#include <gtest/gtest.h>

using harlune::ChatMessage;
using harlune::LoadedModel;
using harlune::Ollama;
using harlune::OllamaChatOptions;
using harlune::OllamaError;
using harlune::OllamaModel;
using harlune::PullProgress;
using harlune::SessionEnvironment;
using harlune::testing::StandinServer;
using platform::testing::runTask;

namespace {

class OllamaTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that never came up.
    void SetUp() override { ASSERT_TRUE(server.ready); }

    // The reply pieces the stand-in streams for a last message of "a|b|c".
    QStringList chatPieces(const QString& script) {
        QStringList pieces;
        Ollama::PieceFn onPiece = [&pieces](const QString& piece) {
            pieces.append(piece);
            return true;
        };
        QList<ChatMessage> messages{ChatMessage("user", script)};
        runTask(ollama.chat("llama3.2:3b", messages, OllamaChatOptions(), onPiece));
        return pieces;
    }

    // The order of these members matters: ollama is built from client and from server.places(), so
    // both must be declared before it, and they are also destroyed after it.
    StandinServer server;
    platform::http::HttpClient client;
    Ollama ollama{client, SessionEnvironment(SessionEnvironment::Store::application), server.places(),
                  harlune::testing::quickTimeouts()};
};

} // namespace

TEST_F(OllamaTest, TellsItsVersionModelsAndCapabilities) {
    EXPECT_EQ(runTask(ollama.version()), std::optional<QString>("0.6.2"));
    const QList<OllamaModel> expected{
        {"llama3.2:3b", "3.2B", "Q4_K_M", 2019393189},
        {"gemma3:4b", "4.3B", "Q4_K_M", 3338801804},
        // No "details" and no size.
        {"bare:latest", "", "", 0},
    };
    EXPECT_EQ(runTask(ollama.models()), expected);
    EXPECT_EQ(runTask(ollama.capabilities("gemma3:4b")), (QStringList{"completion", "vision"}));
    EXPECT_EQ(runTask(ollama.capabilities("bare:latest")), QStringList());
    // An unknown model gives an empty list here rather than an error, just like a model that has
    // no capabilities to tell.
    EXPECT_EQ(runTask(ollama.capabilities("not-installed")), QStringList());
    // The text is compared whole, so the key order and the short names "params" and "quant" are
    // part of the contract.
    EXPECT_EQ(expected[0].toJson().dump(),
              R"({"name":"llama3.2:3b","size":2019393189,"params":"3.2B","quant":"Q4_K_M"})");
}

TEST_F(OllamaTest, LoadsAndUnloadsModels) {
    EXPECT_TRUE(runTask(ollama.loaded()).isEmpty());
    // Loading sends keep_alive -1 and unloading sends 0; those two values are the whole difference
    // between the request bodies.
    runTask(ollama.load("gemma3:4b"));
    EXPECT_EQ(harlune::testing::lastRequest(server.url())["body"].dump(),
              R"({"model":"gemma3:4b","keep_alive":-1})");
    EXPECT_EQ(runTask(ollama.loaded()), (QList<LoadedModel>{{"gemma3:4b", 3338801804, 1669400902}}));
    runTask(ollama.unload("gemma3:4b"));
    EXPECT_EQ(harlune::testing::lastRequest(server.url())["body"].dump(),
              R"({"model":"gemma3:4b","keep_alive":0})");
    EXPECT_TRUE(runTask(ollama.loaded()).isEmpty());
    // The try form is used where the message matters, since EXPECT_THROW would check the type
    // only. FAIL() is reached only if the call returned normally.
    try {
        runTask(ollama.load("not-installed"));
        FAIL() << "loading a model that is not installed succeeded";
    } catch (const OllamaError& error) {
        EXPECT_EQ(error.message(), "model \"not-installed\" not found, try pulling it first");
    }
    // Unloading never fails.
    runTask(ollama.unload("not-installed"));
}

TEST_F(OllamaTest, DeletesAnInstalledModelAndNamesTheStatusOfARefusal) {
    // Loaded first so that the check on loaded() further down proves something: the list would be
    // empty anyway if the model had never been in memory.
    runTask(ollama.load("gemma3:4b"));
    runTask(ollama.deleteModel("gemma3:4b"));
    // Kept before models() and loaded() are called, because their requests would then be the last
    // ones seen.
    const Json seen = harlune::testing::lastRequest(server.url());
    EXPECT_EQ(seen["method"], "DELETE");
    EXPECT_EQ(seen["path"], "/api/delete");
    EXPECT_EQ(seen["body"].dump(), R"({"model":"gemma3:4b"})");
    QStringList names;
    for (const OllamaModel& model : runTask(ollama.models()))
        names.append(model.name);
    EXPECT_EQ(names, (QStringList{"llama3.2:3b", "bare:latest"}));
    EXPECT_TRUE(runTask(ollama.loaded()).isEmpty()) << "a deleted model stays in memory";

    // The model is already gone, so the same call now meets a 404, and the message carries the
    // model name and that status.
    try {
        runTask(ollama.deleteModel("gemma3:4b"));
        FAIL() << "deleting a model that is not installed succeeded";
    } catch (const OllamaError& error) {
        EXPECT_EQ(error.message(), "Could not delete gemma3:4b (404).");
    }
}

TEST(OllamaDeleteTest, FailsWithASentenceWhenNoServerAnswers) {
    platform::http::HttpClient client;
    harlune::OllamaPlaces places;
    // The port was free a moment ago and no server is started on it, so the connection finds
    // nobody.
    places.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(harlune::testing::freePort());
    Ollama ollama(client, SessionEnvironment(SessionEnvironment::Store::application), places,
                  harlune::testing::quickTimeouts());
    try {
        runTask(ollama.deleteModel("gemma3:4b"));
        FAIL() << "a delete without a server succeeded";
    } catch (const OllamaError& error) {
        // Only the presence of a message is required; its wording is left open.
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST_F(OllamaTest, PullReportsProgressAndFailsWithTheServersText) {
    QList<PullProgress> reports;
    // Returning true each time lets the pull run to its end.
    Ollama::PullFn onProgress = [&reports](const PullProgress& progress) {
        reports.append(progress);
        return true;
    };
    runTask(ollama.pull("qwen3:1.7b", onProgress));
    EXPECT_EQ(harlune::testing::lastRequest(server.url())["body"].dump(),
              R"({"model":"qwen3:1.7b","stream":true})");
    // A report with only a status counts as 0 of 0; one without "completed" as 0 done.
    const QList<PullProgress> expected{{0, 0},      {0, 1000},    {250, 1000}, {500, 1000},
                                       {750, 1000}, {1000, 1000}, {0, 0},      {0, 0}};
    // The comparison covers number and order too: a report for every step, including the two
    // closing ones that carry only a status.
    EXPECT_EQ(reports, expected);
    // The pulled model is appended to the server's list, after the three it started with.
    EXPECT_EQ(runTask(ollama.models()).last().name, "qwen3:1.7b");

    try {
        runTask(ollama.pull("missing-model", onProgress));
        FAIL() << "a pull that the server failed succeeded";
    } catch (const OllamaError& error) {
        EXPECT_EQ(error.message(), "pull model manifest: file does not exist");
    }
}

TEST_F(OllamaTest, AReaderThatStopsReleasesTheAnswer) {
    int reports = 0;
    // The first call gives 1 < 2, so the pull goes on; the second gives 2 < 2, which is false and
    // stops it. A count of 2 therefore also proves that nothing is reported after the stop.
    Ollama::PullFn stopAfterTwo = [&reports](const PullProgress&) { return ++reports < 2; };
    runTask(ollama.pull("qwen3:1.7b", stopAfterTwo));
    EXPECT_EQ(reports, 2);
    // The download was cut off before its end, so the model was never added.
    for (const OllamaModel& model : runTask(ollama.models()))
        EXPECT_NE(model.name, "qwen3:1.7b");
}

TEST_F(OllamaTest, ChatSendsTheBodyInOrder) {
    struct Case {
        const char* name;
        QList<ChatMessage> messages;
        OllamaChatOptions options;
        const char* body;
    };
    // Sets every option away from its default, so the second case shows both changed numbers and
    // the two extra keys, "format" and "think". With default options those keys are left out
    // altogether instead of being sent as null or true.
    OllamaChatOptions strict;
    strict.noThink = true;
    strict.json = true;
    strict.contextSize = 8192;
    strict.temperature = 0.2;
    const Case cases[] = {
        {"defaults",
         {ChatMessage("system", "Be brief."), ChatMessage("user", "hi")},
         OllamaChatOptions(),
         R"({"model":"llama3.2:3b","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"hi"}],)"
         R"("stream":true,"keep_alive":-1,"options":{"num_ctx":16384,"temperature":0.6}})"},
        {"json, no thinking, pictures",
         {ChatMessage("user", "read", {"aGVsbG8=", "d29ybGQ="})},
         strict,
         R"({"model":"llama3.2:3b","messages":[{"role":"user","content":"read","images":["aGVsbG8=","d29ybGQ="]}],)"
         R"("stream":true,"keep_alive":-1,"options":{"num_ctx":8192,"temperature":0.2},"format":"json","think":false})"},
    };
    for (const Case& c : cases) {
        Ollama::PieceFn ignore = [](const QString&) { return true; };
        runTask(ollama.chat("llama3.2:3b", c.messages, c.options, ignore));
        // Bodies are compared as text, so a changed key order fails even if the JSON means the
        // same.
        EXPECT_EQ(harlune::testing::lastRequest(server.url())["body"].dump(), c.body) << c.name;
    }
}

TEST_F(OllamaTest, ChatPassesOnlyTheVisibleReply) {
    struct Case {
        const char* script;
        QStringList pieces;
    };
    // Each '|' ends one streamed piece. In the third case the closing tag and "word" share a
    // piece, and only the part after the tag is passed on. In the fourth, one piece holds two
    // closing tags, and the visible text starts after the second, so "b" is dropped as well.
    // Pieces that hold nothing visible cause no callback, not even an empty one.
    const Case cases[] = {
        {"Hello| there", {"Hello", " there"}},
        {"<think>|some reasoning|</think>|Hello", {"Hello"}},
        {"<think>|reasoning|</think>word", {"word"}},
        {"<think>|a</think>b</think>visible|!", {"visible", "!"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chatPieces(c.script), c.pieces) << c.script;
}

TEST_F(OllamaTest, ChatFailuresCarryTheServersText) {
    QStringList pieces;
    Ollama::PieceFn onPiece = [&pieces](const QString& piece) {
        pieces.append(piece);
        return true;
    };
    QList<ChatMessage> failing{ChatMessage("user", "Hi|!error")};
    try {
        runTask(ollama.chat("llama3.2:3b", failing, OllamaChatOptions(), onPiece));
        FAIL() << "a chat that the server failed succeeded";
    } catch (const OllamaError& error) {
        EXPECT_EQ(error.message(), "an error was encountered while running the model");
    }
    // A piece already handed over stays with the caller when the chat fails later; the exception
    // takes nothing back.
    EXPECT_EQ(pieces, QStringList{"Hi"});
    try {
        runTask(ollama.chat("not-installed", failing, OllamaChatOptions(), onPiece));
        FAIL() << "a chat with a model that is not installed succeeded";
    } catch (const OllamaError& error) {
        EXPECT_EQ(error.message(), "model \"not-installed\" not found, try pulling it first");
    }
}

TEST(OllamaErrorText, TakesTheErrorOfAJsonObjectElseTheBody) {
    struct Case {
        QByteArray body;
        QString text;
    };
    // Only an "error" that is there and not null is taken out. Text comes back without its quotes,
    // while an object such as {"code":5} comes back as JSON. A null error, an array or HTML leaves
    // the body as it is.
    const Case cases[] = {
        {R"({"error":"model is too large"})", "model is too large"},
        {R"({"error":{"code":5}})", R"({"code":5})"},
        {R"({"error":null,"x":1})", R"({"error":null,"x":1})"},
        {"[1,2]", "[1,2]"},
        {"<html>Bad Gateway</html>", "<html>Bad Gateway</html>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ollama::errorText(c.body), c.text) << c.body.toStdString();
}
