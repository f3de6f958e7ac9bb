#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/ollama/tests/ollama_standin_fixture.h"

#include <gtest/gtest.h>

using harlune::ChatMessage;
using harlune::Ollama;
using harlune::OllamaChatOptions;
using harlune::OllamaError;
using harlune::PullProgress;
using harlune::SessionEnvironment;
using harlune::testing::StandinServer;
using platform::testing::runTask;

namespace {

struct Outcome {
    bool failed = false;
    QString message;
    int reports = 0;
};

// Runs a streamed call, stopping it after 5000 reports; notes whether it failed with OllamaError.
template <typename Start>
Outcome outcomeOf(Start start) {
    Outcome outcome;
    try {
        runTask(start(outcome), std::chrono::seconds(20));
    } catch (const OllamaError& error) {
        outcome.failed = true;
        outcome.message = error.message();
    }
    return outcome;
}

} // namespace

// Every misbehaviour of a server on Ollama's port ends within the time-outs: the version is unknown, the
// lists and streams fail with OllamaError, capabilities are empty. An endless stream of well-formed
// lines is a long answer, not a fault: it runs until its reader stops.
TEST(OllamaFaults, EndWithinTheTimeoutsAsOllamaErrors) {
    struct Case {
        const char* fault;
        const char* chatMessage;
        bool endlessStreams;
        // Loading looks at the status only.
        bool loadFails;
    };
    const Case cases[] = {
        {"garbage", "Ollama sent an answer line that is not a JSON object.", false, false},
        {"html", "Ollama sent an answer line that is not a JSON object.", false, false},
        {"huge-line", "Ollama sent an answer line that is too long.", false, false},
        {"stall", "", false, true},
        {"404", "404 page not found", false, true},
        {"endless", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        StandinServer server(QString::fromLatin1(c.fault));
        ASSERT_TRUE(server.ready);
        platform::http::HttpClient client;
        const Ollama ollama(client, SessionEnvironment(SessionEnvironment::Store::application),
                            server.places(), harlune::testing::quickTimeouts());
        const auto started = std::chrono::steady_clock::now();

        EXPECT_EQ(runTask(ollama.version()), std::nullopt);
        EXPECT_THROW(runTask(ollama.models(), std::chrono::seconds(20)), OllamaError);
        EXPECT_THROW(runTask(ollama.loaded(), std::chrono::seconds(20)), OllamaError);
        EXPECT_EQ(runTask(ollama.capabilities("gemma3:4b")), QStringList());
        if (c.loadFails) {
            EXPECT_THROW(runTask(ollama.load("gemma3:4b"), std::chrono::seconds(20)), OllamaError);
        } else {
            EXPECT_NO_THROW(runTask(ollama.load("gemma3:4b"), std::chrono::seconds(20)));
        }

        const Outcome chat = outcomeOf([&](Outcome& outcome) {
            Ollama::PieceFn onPiece = [&outcome](const QString&) { return ++outcome.reports < 5000; };
            QList<ChatMessage> messages{ChatMessage("user", "hi")};
            return ollama.chat("llama3.2:3b", messages, OllamaChatOptions(), onPiece);
        });
        const Outcome pull = outcomeOf([&](Outcome& outcome) {
            Ollama::PullFn onProgress = [&outcome](const PullProgress&) { return ++outcome.reports < 5000; };
            return ollama.pull("qwen3:1.7b", onProgress);
        });
        if (c.endlessStreams) {
            EXPECT_FALSE(chat.failed) << chat.message.toStdString();
            EXPECT_EQ(chat.reports, 5000);
            EXPECT_FALSE(pull.failed) << pull.message.toStdString();
            EXPECT_EQ(pull.reports, 5000);
        } else {
            EXPECT_TRUE(chat.failed);
            EXPECT_TRUE(pull.failed);
            if (*c.chatMessage) {
                EXPECT_EQ(chat.message, QString::fromLatin1(c.chatMessage));
            }
        }
        // Seven calls, each bounded by its time-out (about 7 s in all for a stalling server), far below
        // the full time-outs even on a busy machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}
