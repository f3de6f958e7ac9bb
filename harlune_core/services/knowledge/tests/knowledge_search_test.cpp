/*
 * Checks the knowledge search from question to ranked hits: splitting a question into words,
 * ranking chunks by vector and by full text, merging the two rankings, and the fallbacks when one
 * of them is missing. The fixture writes files, chunks and full-text rows straight into the
 * database. Vectors arrive later, either from the embedder or by hand, and after a hand-written
 * one the embedder must reload before the search sees it. Where the order matters, a test works
 * out its own ranking from the stored rows and compares the hits with that.
 */
#include "harlune_core/services/knowledge/knowledge_search.h"
#include "harlune_core/services/knowledge/tests/vector_rows.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/testing/ollama_standin_process.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

// The cases show lower-casing, also beyond ASCII, and splitting at anything that is not a letter
// or digit, so "vegan-friendly" gives two words. Repeats stay: "vegan" comes back twice. OR and
// NEAR are operators in FTS5 queries, but in a question they must come out as the plain words "or"
// and "near", while the single letters x and y are dropped.
TEST(SearchWordsTest, StopWordsAndSingleLettersAreNeverSearchWords) {
    const struct {
        const char* question;
        QStringList words;
    } cases[] = {
        {"What is the price?", {"price"}},
        {"a b c I", {}},
        {"Tell me ABOUT vegan-friendly dishes, vegan!", {"vegan", "friendly", "dishes", "vegan"}},
        {"Café 24h ØL", {"café", "24h", "øl"}},
        {"\"quoted\" OR NEAR(x y)", {"quoted", "or", "near"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnowledgeSearch::searchWords(QString::fromUtf8(c.question)), c.words) << c.question;
}

// The dumped text is compared whole, so renaming or reordering a key fails here even if reading
// back still works.
TEST(KnowledgeHitTest, JsonFormRoundTripsAndKeywordIsStrict) {
    KnowledgeHit hit;
    hit.chunkId = 7;
    hit.sourceId = 2;
    hit.file = QStringLiteral("/docs/menu.pdf");
    hit.heading = QStringLiteral("Mains");
    hit.page = 3;
    hit.text = QStringLiteral("Fish £9");
    hit.score = 0.5;
    hit.keyword = true;
    EXPECT_EQ(
        platform::dumpJson(hit.toJson()),
        R"({"chunkId":7,"sourceId":2,"file":"/docs/menu.pdf","heading":"Mains","page":3,"text":"Fish £9","score":0.5,"keyword":true})");
    EXPECT_EQ(KnowledgeHit::fromJson(hit.toJson()), hit);
    // The number 1 is not accepted as true for keyword. A null heading and an absent page both
    // read as no value, and the other absent fields do not make the parse fail.
    const KnowledgeHit loose =
        KnowledgeHit::fromJson(Json::parse(R"({"chunkId":1,"heading":null,"keyword":1})"));
    EXPECT_FALSE(loose.keyword);
    EXPECT_FALSE(loose.heading.has_value());
    EXPECT_FALSE(loose.page.has_value());
}

// Each test gets its own search over the database and embedder of the base fixture.
class KnowledgeSearchTest : public EmbedderTest {
protected:
    void SetUp() override {
        EmbedderTest::SetUp();
        standard->control->script(Json{{"models", embedModels()}, {"dim", 64}});
        search = std::make_unique<KnowledgeSearch>(*db, *embedder);
    }
    // Adds one chunk the way the search expects to find it and returns its id. No vector is
    // stored, so until embedMissing runs or a test sets vec by hand, the chunk can be found by
    // words only.
    qint64 addChunk(qint64 source, const QString& text, const QVariant& heading = {}) {
        const QString path = QStringLiteral("/docs/source%1.txt").arg(source);
        const QList<DbRow> files =
            db->select(QStringLiteral("SELECT id FROM kn_files WHERE path = ?"), {path});
        // Chunks of one source share one file row: the first call for source 1 inserts
        // /docs/source1.txt, and later calls pick up its id.
        const qint64 file =
            files.isEmpty() ? db->insert(QStringLiteral("kn_files"),
                                         {{"source_id", source}, {"path", path}, {"size", 1}, {"mtime", 1}})
                            : files.first().integer(QStringLiteral("id"));
        const qint64 id = db->insert(QStringLiteral("kn_chunks"), {{"file_id", file},
                                                                   {"source_id", source},
                                                                   {"ord", 0},
                                                                   {"heading", heading},
                                                                   {"page", 1},
                                                                   {"text", text}});
        // The full-text row takes the chunk's id as its rowid. That number is the only link
        // between a word match and its chunk, so the two inserts must stay together.
        db->execute(QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, ?, ?)"),
                    {id, text, heading});
        return id;
    }
    // Eight chunks over two sources. "Fish" stands once in each source, which the source filter
    // test needs, while words such as "toffee" or "grilled" stand in a single chunk, so those
    // tests can expect exactly one hit.
    void addMenu() {
        addChunk(1, QStringLiteral("Fish and chips with mushy peas"), QStringLiteral("Mains"));
        addChunk(1, QStringLiteral("Vegan burger with sweet potato fries"));
        addChunk(1, QStringLiteral("Sticky toffee pudding and custard"), QStringLiteral("Desserts"));
        addChunk(1, QStringLiteral("We open at nine and close at ten every day"));
        addChunk(2, QStringLiteral("Parking is free behind the shop for customers"));
        addChunk(2, QStringLiteral("Gift vouchers can be bought in the shop or online"));
        addChunk(2, QStringLiteral("Fish of the day is grilled sea bass with salad"));
        addChunk(2, QStringLiteral("Children eat free on Sundays with a paying adult"));
    }
    // Runs the search to its end, for at most 20 seconds. Leaving sources out means no limit,
    // which differs from passing an empty set: that one matches nothing.
    KnowledgeSearchResult find(const QString& question, int k = 5, std::optional<QSet<qint64>> sources = {}) {
        return runTask(search->search(question, k, sources), std::chrono::seconds(20));
    }

    std::unique_ptr<KnowledgeSearch> search;
};

// Rebuilds the expected ranking independently. Each list gives a chunk 1 / (60 + rank), with ranks
// from 0, and the two shares are added. A chunk first in both gets 1/60 + 1/60 = 0.0333; one that
// is second by meaning and absent from the words gets 1/61 = 0.0164.
TEST_F(KnowledgeSearchTest, ResultIsTheReciprocalRankFusionOfBothLists) {
    addMenu();
    // Embeds all eight chunks in one request. The count of 2 at the end of the test is this
    // request plus the one for the question.
    runTask(embedder->embedMissing(), std::chrono::seconds(20));
    const QString question = QStringLiteral("Is the fish fresh and is parking free?");
    const KnowledgeSearchResult result = find(question, 5);

    // The two lists as the test computes them: dot products with the question's vector, and FTS5 itself.
    const auto asked = runTask(embedder->queryVector(question));
    ASSERT_TRUE(asked);
    QHash<qint64, double> vectorScore;
    QList<QPair<double, qint64>> byMeaning;
    // All rows are ranked, with no cut at KnowledgeSearch::candidates. A menu larger than that
    // window would give shares here that the search does not count.
    for (const DbRow& row : db->select(QStringLiteral("SELECT id, vec FROM kn_chunks"))) {
        const QList<float> vector = vectorFromBlob(row.value(QStringLiteral("vec")).toByteArray());
        const double score = dotProduct(vector.constData(), asked->constData(), vector.size());
        byMeaning.append({score, row.integer(QStringLiteral("id"))});
        vectorScore.insert(row.integer(QStringLiteral("id")), score);
    }
    std::sort(byMeaning.begin(), byMeaning.end(), [](auto a, auto b) { return a.first > b.first; });
    // These are the question's words without its stop words, quoted and joined by hand, so a
    // change to the question must be repeated here. FTS5's bm25 gives better matches lower
    // numbers, hence the ascending order.
    const QList<DbRow> words = db->select(QStringLiteral("SELECT rowid AS id FROM kn_fts WHERE kn_fts MATCH "
                                                         "'\"fish\" OR \"fresh\" OR \"parking\" OR \"free\"' "
                                                         "ORDER BY bm25(kn_fts)"));
    QHash<qint64, double> fused;
    for (int rank = 0; rank < byMeaning.size(); ++rank)
        fused[byMeaning.at(rank).second] += 1.0 / (60 + rank);
    QSet<qint64> wordIds;
    for (int rank = 0; rank < words.size(); ++rank) {
        fused[words.at(rank).integer(QStringLiteral("id"))] += 1.0 / (60 + rank);
        wordIds.insert(words.at(rank).integer(QStringLiteral("id")));
    }
    // Only the fused values are sorted, not the ids. Chunks with equal values may come in either
    // order, so the check below asks whether the hit at place i has the i-th best value, not
    // whether it is a certain chunk.
    QList<double> best = fused.values();
    std::sort(best.begin(), best.end(), std::greater<>());

    ASSERT_EQ(result.hits.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const KnowledgeHit& hit = result.hits.at(i);
        EXPECT_DOUBLE_EQ(fused.value(hit.chunkId), best.at(i)) << i;
        // The score in a hit is its similarity to the question, not the fused value that decided
        // its place, so scores need not fall from hit to hit.
        EXPECT_NEAR(hit.score, vectorScore.value(hit.chunkId), 1e-6);
        EXPECT_EQ(hit.keyword, wordIds.contains(hit.chunkId));
    }
    const KnowledgeHit& top = result.hits.first();
    EXPECT_EQ(top.file, QStringLiteral("/docs/source%1.txt").arg(top.sourceId));
    EXPECT_EQ(top.page, 1);
    // One embedding for the question: the test's own queryVector came from the cache.
    EXPECT_EQ(standard->control->embedBodies().size(), 2);
}

TEST_F(KnowledgeSearchTest, FirstInBothListsOutranksFirstInOne) {
    // Vectors by hand: chunk a is first by meaning and by words, b first by nothing, c matches words only.
    const qint64 a = addChunk(1, QStringLiteral("salmon salmon salmon"));
    const qint64 b = addChunk(1, QStringLiteral("unrelated text"));
    // This chunk gets no vector, which keeps it out of the ranking by meaning altogether.
    const qint64 c = addChunk(1, QStringLiteral("salmon"));
    const auto asked = runTask(embedder->queryVector(QStringLiteral("salmon")));
    ASSERT_TRUE(asked);
    // With the question's own vector, a scores the dot product of a unit vector with itself, the
    // 1.0 expected below.
    db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob(*asked), a});
    QList<float> away(asked->size(), 0.0f);
    // Gives b a dot product of exactly 0 with the question in both cases. If the question's first
    // component is 0, a 1 there adds nothing; otherwise b stays all zeros.
    away[0] = asked->at(0) == 0 ? 1.0f : 0.0f;
    db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob(away), b});
    // The vectors were written behind the embedder's back, so it has to read them again before the
    // search can rank by them.
    embedder->reloadVectors();
    const KnowledgeSearchResult result = find(QStringLiteral("salmon"), 5);
    ASSERT_EQ(result.hits.size(), 3);
    EXPECT_EQ(result.hits.at(0).chunkId, a);
    EXPECT_TRUE(result.hits.at(0).keyword);
    EXPECT_NEAR(result.hits.at(0).score, 1.0, 1e-5);
    // c (second by words, 1/61) and b (second by meaning, 1/61) tie below a (1/60 + 1/60).
    const KnowledgeHit& wordsOnly = result.hits.at(1).chunkId == c ? result.hits.at(1) : result.hits.at(2);
    EXPECT_EQ(wordsOnly.chunkId, c);
    // Without a vector there is no similarity to report, so a hit by words alone carries 0.
    EXPECT_EQ(wordsOnly.score, 0.0);
    EXPECT_TRUE(wordsOnly.keyword);
    // The tie leaves the order of b and c open, so each is looked for in both places. If it is in
    // neither, the id check after it fails.
    const KnowledgeHit& meaningOnly = result.hits.at(1).chunkId == b ? result.hits.at(1) : result.hits.at(2);
    EXPECT_EQ(meaningOnly.chunkId, b);
    EXPECT_FALSE(meaningOnly.keyword);
}

TEST_F(KnowledgeSearchTest, MeaningRanksByFullPrecisionWhereTheCodesAloneReorder) {
    const QString question = QStringLiteral("zander");
    const auto asked = runTask(embedder->queryVector(question));
    ASSERT_TRUE(asked);
    // Chunks all close to the question in meaning and none holding its word, among far ones: the hits are
    // ranked by meaning alone.
    QRandomGenerator random(3);
    // The generator has a fixed seed, so the vectors are the same on each run. This call and
    // randomUnit below draw from the same sequence; changing their order or number changes the
    // data, and the ASSERT_NE further down may then stop holding.
    const QList<QList<float>> close = closeTo(*asked, 40, random);
    for (int i = 0; i < 200; ++i) {
        const qint64 id = addChunk(1 + i % 2, QStringLiteral("passage %1").arg(i));
        // Every fifth chunk is a close one: i runs to 199, so i / 5 uses each of the 40 close
        // vectors once, and i = 35 takes number 7. The other 160 get random directions.
        const QList<float> vector = i % 5 == 0 ? close.at(i / 5) : randomUnit(random, int(asked->size()));
        db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob(vector), id});
    }
    embedder->reloadVectors();

    // Full precision, as stored: best first, the lower id first between equal scores.
    QList<QPair<float, qint64>> exact;
    // Reading by id and sorting stably is what puts the lower id first between equal scores. With
    // a plain sort, equal scores could come out in any order and the comparison by place could
    // fail.
    for (const DbRow& row : db->select(QStringLiteral("SELECT id, vec FROM kn_chunks ORDER BY id"))) {
        const QList<float> vector = vectorFromBlob(row.value(QStringLiteral("vec")).toByteArray());
        exact.append({dotProduct(vector.constData(), asked->constData(), vector.size()),
                      row.integer(QStringLiteral("id"))});
    }
    std::stable_sort(exact.begin(), exact.end(), [](auto a, auto b) { return a.first > b.first; });
    exact.resize(KnowledgeSearch::candidates);
    QList<qint64> exactIds;
    for (const auto& [score, id] : exact)
        exactIds.append(id);
    QList<qint64> codeIds;
    for (qsizetype row : codeOrder(embedder->vectors(), *asked).mid(0, KnowledgeSearch::candidates))
        codeIds.append(embedder->vectors().chunkIds.at(row));
    // Guards the point of the test: if ranking by the codes alone already gave the exact order,
    // the checks below would pass without showing that the stored vectors decide.
    ASSERT_NE(codeIds, exactIds);

    const KnowledgeSearchResult result = find(question, KnowledgeSearch::candidates);
    ASSERT_EQ(result.hits.size(), KnowledgeSearch::candidates);
    for (int i = 0; i < KnowledgeSearch::candidates; ++i) {
        EXPECT_EQ(result.hits.at(i).chunkId, exact.at(i).second) << i;
        // Compared without a tolerance, because both sides should be the same float dot product
        // over the stored vector, only widened to double.
        EXPECT_EQ(result.hits.at(i).score, double(exact.at(i).first)) << i;
        EXPECT_FALSE(result.hits.at(i).keyword);
    }
}

TEST_F(KnowledgeSearchTest, WordMatchesWithoutAChunkDoNotTakeCandidatePlaces) {
    QSet<qint64> real;
    for (int i = 0; i < 40; ++i)
        real.insert(addChunk(1, QStringLiteral("salmon with a long list of other words number %1").arg(i)));
    // Index rows left without their chunk, and matching better than any real one.
    for (int i = 0; i < 10; ++i)
        db->execute(
            QStringLiteral("INSERT INTO kn_fts(rowid, text, heading) VALUES (?, 'salmon salmon', NULL)"),
            {100'000 + i});
    // No chunk has a vector, so words alone decide. Asking for 50 is more than the window gives,
    // so the window sets the size of the result. If the index rows without a chunk were dropped
    // only after the cut, they would use up places and the result would be shorter.
    const KnowledgeSearchResult result = find(QStringLiteral("salmon"), 50);
    EXPECT_EQ(result.hits.size(), KnowledgeSearch::candidates);
    for (const KnowledgeHit& hit : result.hits)
        EXPECT_TRUE(real.contains(hit.chunkId)) << hit.chunkId;
    // Limited to sources, the same.
    EXPECT_EQ(find(QStringLiteral("salmon"), 50, QSet<qint64>{1}).hits.size(), KnowledgeSearch::candidates);
}

// A source whose word matches all rank below another's more than a window's worth still has them found.
TEST_F(KnowledgeSearchTest, SourcesKeepTheirWeakerWordMatches) {
    // Repeating the word in a short text makes these 40 rank above the long passages of source 2,
    // and 40 is enough to fill the candidate window.
    for (int i = 0; i < 40; ++i)
        addChunk(1, QStringLiteral("salmon salmon salmon %1").arg(i));
    QSet<qint64> weaker;
    for (int i = 0; i < 3; ++i)
        weaker.insert(
            addChunk(2, QStringLiteral("salmon among many other words of a long passage %1").arg(i)));
    // The limit to source 2 has to apply before the window is cut. Filtering afterwards would
    // leave nothing, since the window would hold chunks of source 1 only.
    const KnowledgeSearchResult result = find(QStringLiteral("salmon"), 50, QSet<qint64>{2});
    QSet<qint64> found;
    for (const KnowledgeHit& hit : result.hits)
        found.insert(hit.chunkId);
    EXPECT_EQ(found, weaker);
}

TEST_F(KnowledgeSearchTest, EmbedderDownSearchesByWordsAlone) {
    addMenu();
    // The chunks need vectors first; without them the search does not ask the model at all, and
    // its failure would not be tried.
    runTask(embedder->embedMissing(), std::chrono::seconds(20));
    EmbedderSettings settings = embedder->settings();
    // A free port has nobody listening, so the request for the question's vector fails. The
    // question is new to the embedder, so no cached vector can stand in for it.
    settings.ollamaUrl = QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort());
    embedder->setSettings(settings);
    const KnowledgeSearchResult result = find(QStringLiteral("grilled sea bass"));
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_TRUE(result.hits.first().keyword);
    // The chunk has a stored vector, but with none for the question there is nothing to compare it
    // with.
    EXPECT_EQ(result.hits.first().score, 0.0);
    EXPECT_EQ(result.hits.first().text, QStringLiteral("Fish of the day is grilled sea bass with salad"));
}

// With no chunk vectors, one for the question would have nothing to be compared with, so the
// search must not spend a request on it.
TEST_F(KnowledgeSearchTest, NoVectorsYetSearchesByWordsWithoutAskingTheModel) {
    addMenu();
    const KnowledgeSearchResult result = find(QStringLiteral("toffee"));
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_EQ(result.hits.first().heading, QStringLiteral("Desserts"));
    EXPECT_TRUE(standard->control->embedBodies().isEmpty());
}

TEST_F(KnowledgeSearchTest, SourcesLimitTheSearchAndAnEmptySetFindsNothing) {
    addMenu();
    runTask(embedder->embedMissing(), std::chrono::seconds(20));
    for (const KnowledgeHit& hit : find(QStringLiteral("fish"), 5, QSet<qint64>{2}).hits)
        EXPECT_EQ(hit.sourceId, 2);
    // The loop above would also pass with no hits at all, so this makes sure it had something to
    // check.
    EXPECT_FALSE(find(QStringLiteral("fish"), 5, QSet<qint64>{2}).hits.isEmpty());
    EXPECT_TRUE(find(QStringLiteral("fish"), 5, QSet<qint64>{}).hits.isEmpty());
}

TEST_F(KnowledgeSearchTest, BlankQuestionFindsNothingAtOnce) {
    addMenu();
    const KnowledgeSearchResult result = find(QStringLiteral("   \t "));
    EXPECT_TRUE(result.hits.isEmpty());
    // The time stays at exactly 0 because the search returns before doing any work worth
    // measuring.
    EXPECT_EQ(result.ms, 0);
}

// The first chunk mixes lines to keep with lines to drop. "Cod | £9.50" loses its bar and extra
// space; "cod   £9.50" and, in the next chunk, "COD £9.50" are the same line apart from case and
// spacing, so the first spelling stays. The bare "£1.", the line without a price and the line of
// 221 characters are left out. Source 2 was not asked for.
TEST_F(KnowledgeSearchTest, PriceLinesAreCleanDistinctAndInDocumentOrder) {
    addChunk(1, QStringLiteral("Cod | £9.50\n£1.\ncod   £9.50\nTea \u00a3\u00a02\nNo price here\n") +
                    QString(215, u'x') + QStringLiteral(" £5.00"));
    addChunk(1, QStringLiteral("Chips $3 and more\nCOD £9.50"));
    addChunk(2, QStringLiteral("Other source £4"));
    EXPECT_EQ(search->priceLines({1}), (QStringList{QStringLiteral("Cod £9.50"), QString::fromUtf8("Tea £ 2"),
                                                    QStringLiteral("Chips $3 and more")}));
    EXPECT_TRUE(search->priceLines({}).isEmpty());
}

} // namespace
} // namespace harlune::testing
