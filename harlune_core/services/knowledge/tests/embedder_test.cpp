#include "harlune_core/services/knowledge/embed_error.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/testing/ollama_standin_process.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// For a vector with itself this is the squared length, so 1 means unit length; for two unit
// vectors it is their cosine. The shorter size bounds the sum, so a size mismatch shows no error
// here and has to be checked separately.
float dot(const QList<float>& a, const QList<float>& b) {
    return dotProduct(a.constData(), b.constData(), std::min(a.size(), b.size()));
}

TEST_F(EmbedderTest, SeventyTextsGoToThePrivateServerInBatchesOf32_32And6) {
    startPrivate();
    QStringList texts;
    for (int i = 0; i < 70; ++i)
        texts.append(QStringLiteral("item%1 fish").arg(i));
    const QList<QList<float>> vectors = embed(texts);

    const QList<Json> bodies = privateServer->embedBodies();
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies.at(0)["input"].size(), 32u);
    EXPECT_EQ(bodies.at(1)["input"].size(), 32u);
    EXPECT_EQ(bodies.at(2)["input"].size(), 6u);
    // The third batch starts at text 64, so its index 5 is text 69, the last one: order is kept
    // across batches.
    EXPECT_EQ(bodies.at(2)["input"][5], "item69 fish");
    QStringList keys;
    for (const auto& item : bodies.at(0).items())
        keys.append(QString::fromStdString(item.key()));
    EXPECT_EQ(keys, (QStringList{"model", "input", "keep_alive", "truncate"}));
    EXPECT_EQ(bodies.at(0)["model"], "embeddinggemma");
    EXPECT_EQ(bodies.at(0)["keep_alive"], "30m");
    EXPECT_EQ(bodies.at(0)["truncate"], true);
    // Nothing went to the standard address while the private server answered.
    EXPECT_TRUE(standard->control->embedBodies().isEmpty());

    ASSERT_EQ(vectors.size(), 70);
    for (const QList<float>& vector : vectors) {
        ASSERT_EQ(vector.size(), 768);
        EXPECT_NEAR(dot(vector, vector), 1.0, 1e-5);
    }
    // Each vector belongs to its own text: asked alone, a text gives the same vector again.
    const QList<QList<float>> again = embed({texts.at(41)});
    EXPECT_NEAR(dot(vectors.at(41), again.first()), 1.0, 1e-5);
    // Text 40 is the neighbour of 41 in the second batch. Without this check, vectors shifted by
    // one place or all alike could still pass.
    EXPECT_LT(dot(vectors.at(40), again.first()), 0.99);
}

// The limit is 12 seconds plus one for each full pair of texts: 32 texts give 12 + 16 = 28, and 7
// give 12 + 3 = 15, the same as 6. One text or none leaves the bare 12.
TEST_F(EmbedderTest, BatchTimeOutGrowsBySecondForEveryTwoTexts) {
    EmbedderSettings defaults;
    embedder->setSettings(defaults);
    const struct {
        qsizetype texts;
        int seconds;
    } cases[] = {{32, 28}, {6, 15}, {1, 12}, {0, 12}, {7, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(embedder->batchTimeout(c.texts), std::chrono::seconds(c.seconds)) << c.texts;
}

TEST_F(EmbedderTest, NoTextsMakeNoRequest) {
    EXPECT_TRUE(embed({}).isEmpty());
    EXPECT_TRUE(standard->control->seen().isEmpty());
}

TEST_F(EmbedderTest, MissingModelIsPulledAtTheStandardAddressThenAskedOnceMore) {
    // No private server: embeddings go to the standard address, which lacks the model.
    const QList<QList<float>> vectors = embed({QStringLiteral("fish and chips")});
    ASSERT_EQ(vectors.size(), 1);
    EXPECT_EQ(standard->control->seen(),
              (QStringList{"POST /api/embed", "GET /api/tags", "POST /api/pull", "POST /api/embed"}));
    // Index 2 is the pull, the third request in the order checked just above.
    const Json pull = standard->control->get("/standin/requests")[2]["body"];
    EXPECT_EQ(platform::dumpJson(pull), R"({"model":"embeddinggemma","stream":false})");
}

// A 404 leads to a look at the model list. The model is there, so the pull is skipped and the
// request repeated once; the second 404 ends in EmbedError instead of another round.
TEST_F(EmbedderTest, ListedModelIsNotPulledAndASecond404Fails) {
    standard->control->script(Json{{"models", embedModels()}, {"fault", "404@/api/embed"}});
    try {
        embed({QStringLiteral("fish")});
        FAIL() << "no failure";
    } catch (const EmbedError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Embedding failed (404): 404 page not found"));
    }
    EXPECT_EQ(standard->control->seen(),
              (QStringList{"POST /api/embed", "GET /api/tags", "POST /api/embed"}));
}

TEST_F(EmbedderTest, UnreadableModelListMeansNoRepeat) {
    // The stand-in plays a private server already running (adopted); the standard address, where the
    // model is checked, answers nothing.
    EmbedderSettings settings = embedder->settings();
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    settings.privateUrl = standard->control->url();
    embedder->setSettings(settings);
    runTask(embedder->startEmbedder(std::nullopt));
    ASSERT_EQ(embedder->embedUrl(), standard->control->url());
    // Drops what startEmbedder caused, so that the last check sees only requests made by embed.
    standard->control->script(Json{{"clear", true}});
    try {
        embed({QStringLiteral("fish")});
        FAIL() << "no failure";
    } catch (const EmbedError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Embedding failed (404): ")));
    }
    EXPECT_EQ(standard->control->seen(), (QStringList{"POST /api/embed"}));
}

TEST_F(EmbedderTest, AnswerWithoutOneVectorPerTextIsAnError) {
    standard->control->script(Json{{"models", embedModels()}, {"fault", "html@/api/embed"}});
    EXPECT_THROW(embed({QStringLiteral("fish")}), EmbedError);
}

// A zero vector has no length to divide by, so scaling it to unit length would give NaN. It has to
// come back as exact zeros, while its neighbour in the same batch is still scaled.
TEST_F(EmbedderTest, TextWithoutWordsKeepsItsAllZeroVector) {
    standard->control->script(Json{{"models", embedModels()}, {"dim", 8}});
    const QList<QList<float>> vectors = embed({QStringLiteral("!!!"), QStringLiteral("fish")});
    EXPECT_EQ(vectors.at(0), QList<float>(8, 0.0f));
    EXPECT_NEAR(dot(vectors.at(1), vectors.at(1)), 1.0, 1e-6);
}

TEST_F(EmbedderTest, SameQuestionTwiceIsEmbeddedOnce) {
    standard->control->script(Json{{"models", embedModels()}});
    const auto first = runTask(embedder->queryVector(QStringLiteral("opening hours")));
    const auto second = runTask(embedder->queryVector(QStringLiteral("opening hours")));
    const auto third = runTask(embedder->queryVector(QStringLiteral("opening hours")));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(*first, *second);
    // The cache keeps its vector however often it answers.
    EXPECT_EQ(*first, *third);
    const QList<Json> bodies = standard->control->embedBodies();
    // Three calls, one request: the second and third answers come from the cache. The request
    // carries the question behind a task prefix, not the bare words.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.first()["input"][0], "task: search result | query: opening hours");
    // A failure gives nothing and keeps the cached question.
    standard->control->script(Json{{"fault", "404@/api/embed"}, {"models", Json::array()}});
    // Unlike embed, queryVector reports a failure as an empty result and does not throw.
    EXPECT_FALSE(runTask(embedder->queryVector(QStringLiteral("parking"))));
    EXPECT_TRUE(runTask(embedder->queryVector(QStringLiteral("opening hours"))));
}

TEST_F(EmbedderTest, TimeOutOpensASixtySecondDownWindow) {
    EmbedderSettings settings = embedder->settings();
    // With nothing added per text, the limit is 300 ms whatever the batch size, which keeps the
    // wait for the hanging server short.
    settings.batchBase = std::chrono::milliseconds(300);
    settings.perTwoTexts = std::chrono::milliseconds(0);
    embedder->setSettings(settings);
    standard->control->script(Json{{"models", embedModels()}, {"fault", "hang@/api/embed"}});
    EXPECT_THROW(embed({QStringLiteral("fish")}), platform::TimeoutError);

    // The server is healthy again and its record empty, so a failure from here on can come only
    // from the embedder's own down window.
    standard->control->script(Json{{"fault", ""}, {"clear", true}});
    clock.advance(std::chrono::seconds(59));
    try {
        embed({QStringLiteral("fish")});
        FAIL() << "no failure";
    } catch (const EmbedError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The embedding model is not answering."));
    }
    EXPECT_TRUE(standard->control->seen().isEmpty());
    // 59 + 1 = 60 seconds: the window is over at exactly sixty, not one tick later.
    clock.advance(std::chrono::seconds(1));
    // Brings back the default time-outs, since 300 ms could be too short for a real answer on a
    // busy machine.
    embedder->setSettings(EmbedderSettings{settings.ollamaUrl, settings.privateUrl});
    EXPECT_EQ(embed({QStringLiteral("fish")}).size(), 1);
}

TEST_F(EmbedderTest, SlowAnswerWithinItsTimeOutIsKept) {
    EmbedderSettings settings = embedder->settings();
    settings.batchBase = std::chrono::seconds(8);
    settings.perTwoTexts = std::chrono::milliseconds(0);
    embedder->setSettings(settings);
    standard->control->script(Json{{"models", embedModels()}, {"delayMs", 300}});
    EXPECT_EQ(embed({QStringLiteral("fish")}).size(), 1);
    settings.batchBase = std::chrono::milliseconds(500);
    embedder->setSettings(settings);
    // Only the delay changes: 3000 ms against a limit of 500 ms must time out, where 300 ms
    // against 8 seconds did not.
    standard->control->script(Json{{"delayMs", 3000}});
    EXPECT_THROW(embed({QStringLiteral("fish")}), platform::TimeoutError);
}

// A refused connection is not a time-out. The clock is not advanced between the two calls, so a
// down window opened by the first would make the second fail.
TEST_F(EmbedderTest, OtherFailuresOpenNoDownWindow) {
    EmbedderSettings settings = embedder->settings();
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    embedder->setSettings(settings);
    EXPECT_THROW(embed({QStringLiteral("fish")}), platform::http::ClientError);
    settings.ollamaUrl = standard->control->url();
    embedder->setSettings(settings);
    standard->control->script(Json{{"models", embedModels()}});
    EXPECT_EQ(embed({QStringLiteral("fish")}).size(), 1);
}

} // namespace
} // namespace harlune::testing
