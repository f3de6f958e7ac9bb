/*
 * Checks how tools are ranked against a question by their embeddings and how the best ones are
 * picked. The fixture gives the ranker a database, an embedder and a clock that the tests can
 * move, while a scripted server answers the embedding requests, fails them or leaves them hanging.
 * Many tests count the requests that reached the server, since that shows whether a vector was
 * computed again or taken from memory or the tool_vecs table.
 */
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/tool_ranker.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/testing/ollama_standin_process.h"

#include <QTest>

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// In the first case the best score is 0.61: 0.55 is 0.06 below it and stays, 0.52 is 0.09 below it
// and goes. In the last case 0.83 stays at 0.07 below 0.9. The lone 0.25 is its own best and still
// goes, so the floor applies even without a rival.
TEST(ToolPickTest, KeepsToolsNearTheBestAndAboveTheFloor) {
    const struct {
        const char* name;
        ToolRanker::Ranking ranked;
        QStringList picked;
    } cases[] = {
        {"band and floor", {{"a", 0.61}, {"b", 0.55}, {"c", 0.52}, {"d", 0.29}}, {"a", "b"}},
        {"single below the floor", {{"a", 0.25}}, {}},
        {"nothing ranked", {}, {}},
        {"all close", {{"a", 0.9}, {"b", 0.85}, {"c", 0.83}}, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolRanker::pickFromRanking(c.ranked), c.picked) << c.name;
}

TEST(ToolPickTest, ToolTextUsesSpacedNameAndFirst300Characters) {
    const QString description = QString(310, u'x');
    EXPECT_EQ(ToolRanker::toolText(QStringLiteral("book_a_table"), description),
              QStringLiteral("book a table: ") + QString(300, u'x'));
}

class ToolRankerTest : public EmbedderTest {
protected:
    // The base has to be set up first, because the ranker is built on its database and embedder.
    // The server needs its models before the first ranking asks for an embedding.
    void SetUp() override {
        EmbedderTest::SetUp();
        standard->control->script(Json{{"models", embedModels()}});
        ranker = std::make_unique<ToolRanker>(*db, *embedder, clock);
    }
    ToolRanker::Ranking rank(const QString& question, const ToolRanker::ToolSet& set, int limit = 4) {
        return runTask(ranker->rankTools(question, set, limit), std::chrono::seconds(20));
    }
    qsizetype embedRequests() { return standard->control->embedBodies().size(); }

    const ToolRanker::ToolSet tools{
        {"book", "book table: reserve a table for dinner tonight"},
        {"pizza", "order pizza: order a pizza for delivery"},
        {"hours", "opening hours: when the shop opens and closes"},
    };
    // Held by pointer so that it can be created after the base's setup and destroyed by a test
    // while a ranking is still running.
    std::unique_ptr<ToolRanker> ranker;
};

TEST_F(ToolRankerTest, RanksByMeaningAndEmbedsEachTextOnce) {
    const ToolRanker::Ranking ranked = rank(QStringLiteral("reserve a table for dinner"), tools);
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked.first().first, QStringLiteral("book"));
    EXPECT_GT(ranked.at(0).second, ranked.at(1).second);
    const QList<Json> bodies = standard->control->embedBodies();
    // One request carries all the new tool texts together, the other the question. The tool texts
    // go first, so the first body holds the titled text of "book".
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies.at(0)["input"][0], "title: book | text: book table: reserve a table for dinner tonight");
    EXPECT_EQ(db->count(QStringLiteral("tool_vecs")), 3);

    // Limit, and nothing more to embed for known texts and the same question.
    EXPECT_EQ(rank(QStringLiteral("reserve a table for dinner"), tools, 1).size(), 1);
    EXPECT_EQ(embedRequests(), 2);
    // A ranker that starts afresh reads the stored vectors: only the new question is embedded.
    ToolRanker fresh(*db, *embedder, clock);
    runTask(fresh.rankTools(QStringLiteral("pizza please"), tools, 2));
    EXPECT_EQ(embedRequests(), 3);
}

TEST_F(ToolRankerTest, SameTextUnderTwoKeysScoresTheSame) {
    const ToolRanker::ToolSet twins{{"first", "send a text message"}, {"second", "send a text message"}};
    const ToolRanker::Ranking ranked = rank(QStringLiteral("text the customer"), twins);
    ASSERT_EQ(ranked.size(), 2);
    EXPECT_EQ(ranked.at(0).second, ranked.at(1).second);
    // Embedded once, under the first key.
    EXPECT_EQ(standard->control->embedBodies().at(0)["input"].size(), 1u);
}

TEST_F(ToolRankerTest, FailedEmbeddingWaitsAnHourForNewTexts) {
    standard->control->script(Json{{"models", Json::array()}, {"fault", "404@/api/embed"}});
    EXPECT_TRUE(rank(QStringLiteral("reserve a table"), tools).isEmpty());
    standard->control->script(Json{{"models", embedModels()}, {"fault", ""}, {"clear", true}});
    clock.advance(std::chrono::minutes(59));
    // The question is embedded, the tools are not tried again yet.
    EXPECT_TRUE(rank(QStringLiteral("reserve a table"), tools).isEmpty());
    // The ranking is empty although the question now has a vector, because no tool has one to
    // compare it with. At exactly 60 minutes the tool texts are tried again.
    EXPECT_EQ(embedRequests(), 1);
    clock.advance(std::chrono::minutes(1));
    EXPECT_EQ(rank(QStringLiteral("reserve a table"), tools).size(), 3);
}

TEST_F(ToolRankerTest, VectorOfAnotherLengthLeavesItsToolOut) {
    // Stored vectors are found by their text, so this row is used for the added tool instead of a
    // new embedding. Its 3 values can't be compared with the question's longer vector.
    db->execute(QStringLiteral("INSERT INTO tool_vecs(text, vec) VALUES (?, ?)"),
                {QStringLiteral("old model tool"), vectorToBlob({1.0f, 0.0f, 0.0f})});
    ToolRanker::ToolSet set = tools;
    set.append(QPair<QString, QString>(QStringLiteral("old"), QStringLiteral("old model tool")));
    const ToolRanker::Ranking ranked = rank(QStringLiteral("reserve a table"), set);
    EXPECT_EQ(ranked.size(), 3);
    for (const auto& [key, score] : ranked)
        EXPECT_NE(key, QStringLiteral("old"));
}

TEST_F(ToolRankerTest, QuestionThatCannotBeEmbeddedRanksNothing) {
    // This stores the tools' vectors first, so that the failures below come from the question
    // alone. Both later questions are new, since a known one would need no request that could
    // fail.
    rank(QStringLiteral("reserve a table"), tools);
    standard->control->script(Json{{"fault", "html@/api/embed"}});
    EXPECT_TRUE(rank(QStringLiteral("something new"), tools).isEmpty());
    EXPECT_TRUE(runTask(ranker->pickTools(QStringLiteral("another thing"), tools)).isEmpty());
}

// Takes the task by value, so the coroutine owns it while it waits. The two pointers are written
// only at the end and must stay valid until then.
QCoro::Task<> rankInto(QCoro::Task<ToolRanker::Ranking> ranking, ToolRanker::Ranking* into, bool* done) {
    *into = co_await std::move(ranking);
    *done = true;
}

// A caller's turn can still wait on the tool texts' embedding when the engine owning the ranker shuts down:
// the embedding then ends as cancelled after the ranker is gone, and the ranking ends empty without it.
TEST_F(ToolRankerTest, ARankingThatOutlivesItsRankerEndsEmpty) {
    standard->control->script(Json{{"models", embedModels()}, {"fault", "hang@/api/embed"}});
    // Starts with an entry, so that an empty list at the end proves that a result was really
    // written.
    ToolRanker::Ranking ranked{{QStringLiteral("unset"), 1.0}};
    bool done = false;
    QCoro::Task<> ranking =
        rankInto(ranker->rankTools(QStringLiteral("reserve a table"), tools, 4), &ranked, &done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return embedRequests() == 1; }, 10'000));
    // The order matters: the ranker goes while its request hangs, and only then does stopWork end
    // the embedding, so the ranking resumes without its ranker.
    ranker.reset();
    runTask(embedder->stopWork());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    EXPECT_TRUE(ranked.isEmpty());
    // Nothing was asked for the question once the ranker had gone.
    EXPECT_EQ(embedRequests(), 1);
}

TEST_F(ToolRankerTest, TheKnowledgeServiceRanksAndPicksWithItsOwnEmbedder) {
    KnowledgeService service(*db, clock);
    // The service has an embedder of its own; with the fixture's settings its scores can be
    // compared with those of the fixture's ranker.
    service.embedder().setSettings(embedder->settings());
    const ToolRanker::Ranking direct = rank(QStringLiteral("reserve a table for dinner"), tools);
    const ToolRanker::Ranking ranked =
        runTask(service.rankTools(QStringLiteral("reserve a table for dinner"), tools, 2));
    ASSERT_EQ(ranked, direct.mid(0, 2));
    const QStringList picked =
        runTask(service.pickTools(QStringLiteral("reserve a table for dinner"), tools));
    EXPECT_EQ(picked, ToolRanker::pickFromRanking(direct));
    EXPECT_EQ(picked.value(0), QStringLiteral("book"));
}

} // namespace
} // namespace harlune::testing
