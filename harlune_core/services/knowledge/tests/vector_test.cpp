/*
 * Checks the vector helpers and the embedding texts against values small enough to work out by
 * hand, then the embedder's index and backfill against real rows. The fixture tests put rows into
 * kn_files and kn_chunks, let the embedder load or embed them, and compare the index, the table or
 * the recorded requests. The index is held by reference across reloads, so each check sees its
 * state after the latest call. The backfill tests script the model server first, because
 * embedMissing() sends its requests there.
 */
#include "harlune_core/services/knowledge/embed_text.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/testing/ollama_standin_process.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

TEST(VectorBlobTest, FloatsAreLittleEndianWithoutHeader) {
    const QByteArray blob = vectorToBlob({1.0f, -2.5f});
    // 1.0f has the bits 3f800000 and -2.5f the bits c0200000, so the lowest byte comes first in
    // each group of four.
    EXPECT_EQ(blob, QByteArray::fromHex("0000803f000020c0"));
    EXPECT_EQ(vectorFromBlob(blob), (QList<float>{1.0f, -2.5f}));
}

TEST(VectorBlobTest, ScalingGivesUnitLengthAndLeavesZeroAlone) {
    QList<float> vector{3.0f, 4.0f};
    // The length is sqrt(9 + 16) = 5, which gives 3/5 and 4/5.
    scaleToUnitLength(vector);
    EXPECT_FLOAT_EQ(vector.at(0), 0.6f);
    EXPECT_FLOAT_EQ(vector.at(1), 0.8f);
    QList<float> zero{0.0f, 0.0f, 0.0f};
    // Dividing by the zero length would turn the values into NaN, and the comparison below would
    // then fail.
    scaleToUnitLength(zero);
    EXPECT_EQ(zero, (QList<float>{0.0f, 0.0f, 0.0f}));
}

TEST(VectorBlobTest, DotProductCoversEveryValue) {
    // 19 values: two full groups of eight and a rest of three.
    QList<float> a, b;
    float expected = 0;
    for (int i = 0; i < 19; ++i) {
        a.append(float(i + 1));
        // The factors run -1, 0, 1: each full triple adds 2, six of them 12, and the nineteenth
        // value -19, so the sum is -7. Without the rest of three it would be -6, so a skipped tail
        // shows. These are small whole numbers, exact in float whatever the order of adding.
        b.append(float(i % 3 - 1));
        expected += float(i + 1) * float(i % 3 - 1);
    }
    EXPECT_FLOAT_EQ(dotProduct(a.constData(), b.constData(), a.size()), expected);
}

TEST(EmbedTextTest, TheThreeForms) {
    // Just the last extension goes, so "menu.v2" keeps its dot, and an empty heading brings no
    // dash.
    EXPECT_EQ(documentEmbedText(QStringLiteral("/srv/docs/menu.v2.pdf"), QString(), QStringLiteral("Fish")),
              QStringLiteral("title: menu.v2 | text: Fish"));
    EXPECT_EQ(documentEmbedText(QStringLiteral("/srv/docs/menu.pdf"), QStringLiteral("Mains"),
                                QStringLiteral("Chips")),
              QStringLiteral("title: menu \u2014 Mains | text: Chips"));
    // The title keeps the key's underscore, while the text has the spaced name.
    EXPECT_EQ(toolEmbedText(QStringLiteral("book_table"), QStringLiteral("book table: Books a table")),
              QStringLiteral("title: book_table | text: book table: Books a table"));
    // The question goes unchanged, spaces and all.
    EXPECT_EQ(questionEmbedText(QStringLiteral(" hours? ")),
              QStringLiteral("task: search result | query:  hours? "));
}

class VectorIndexTest : public EmbedderTest {
protected:
    qint64 addFile(qint64 source, const QString& path) {
        return db->insert(QStringLiteral("kn_files"),
                          {{"source_id", source}, {"path", path}, {"size", 1}, {"mtime", 1}});
    }
    // Without `vec` the column stays NULL, the state that embedMissing() looks for. The returned
    // id is what the index lists in chunkIds.
    qint64 addChunk(qint64 file, qint64 source, const QString& text, const QVariant& heading = {},
                    const QVariant& vec = {}) {
        return db->insert(QStringLiteral("kn_chunks"), {{"file_id", file},
                                                        {"source_id", source},
                                                        {"ord", 0},
                                                        {"heading", heading},
                                                        {"text", text},
                                                        {"vec", vec}});
    }
};

TEST_F(VectorIndexTest, IndexFollowsTheFirstStoredLength) {
    const VectorIndex& index = embedder->vectors();
    // The chunk ids the meaning search finds first, with their scores, as the codes and floats are now.
    auto nearest = [&](const QList<float>& question, int count = 5) {
        QList<QPair<qint64, float>> found;
        // A hit carries a row position, which shifts when rows are dropped or reloaded, so it is
        // turned into a chunk id at once.
        for (const VectorIndex::Near& near : index.nearest(question.constData(), count))
            found.append({index.chunkIds.at(near.row), near.score});
        return found;
    };
    const qint64 file = addFile(1, QStringLiteral("/a.txt"));
    // This first vector sets the length to 3. The next chunk, with two values, and the one without
    // a vector are therefore left out of the index.
    const qint64 a = addChunk(file, 1, QStringLiteral("a"), {}, vectorToBlob({1, 0, 0}));
    const qint64 b = addChunk(file, 1, QStringLiteral("b"), {}, vectorToBlob({1, 0}));
    addChunk(file, 1, QStringLiteral("c"));
    const qint64 d = addChunk(file, 2, QStringLiteral("d"), {}, vectorToBlob({0, 0, 1}));
    embedder->loadVectors();
    EXPECT_EQ(index.dim, 3);
    EXPECT_EQ(index.chunkIds, (QList<qint64>{a, d}));
    EXPECT_EQ(index.sourceIds, (QList<qint64>{1, 2}));
    // One row after the other, three floats each.
    EXPECT_EQ(index.matrix, (std::vector<float>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(nearest({0, 0, 1}), (QList<QPair<qint64, float>>{{d, 1.0f}, {a, 0.0f}}));

    // Read once: a new vector is only seen after a forced reload.
    const qint64 e = addChunk(file, 1, QStringLiteral("e"), {}, vectorToBlob({0, 1, 0}));
    embedder->loadVectors();
    EXPECT_EQ(index.rows(), 2);
    embedder->reloadVectors();
    EXPECT_EQ(index.chunkIds, (QList<qint64>{a, d, e}));
    // The scores are 0.8 for d, 0.6 for e and 0 for a.
    EXPECT_EQ(nearest({0, 0.6f, 0.8f}).first(), (QPair<qint64, float>{d, 0.8f}));

    // A changed vector, a deleted chunk and a new one, as indexing a file again leaves them.
    db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob({0, 0, -1}), d});
    db->execute(QStringLiteral("DELETE FROM kn_chunks WHERE id = ?"), {e});
    const qint64 f = addChunk(file, 2, QStringLiteral("f"), {}, vectorToBlob({0, 1, 0}));
    embedder->reloadVectors();
    // The changed d now scores -0.8 and still comes back, in last place: a negative score ranks
    // low but is not filtered out. Asking for five of three rows gives three.
    EXPECT_EQ(nearest({0, 0.6f, 0.8f}), (QList<QPair<qint64, float>>{{f, 0.6f}, {a, 0.0f}, {d, -0.8f}}));

    // The codes move with the floats: the best of the two rows left is found from its own codes.
    embedder->dropVectors(1);
    // Source 1 had just a in the index, so d and f move up to rows 0 and 1. The table is
    // untouched: a and b return with the next reload.
    EXPECT_EQ(index.chunkIds, (QList<qint64>{d, f}));
    EXPECT_EQ(index.matrix, (std::vector<float>{0, 0, -1, 0, 1, 0}));
    EXPECT_EQ(nearest({0, 0, -1}, 1), (QList<QPair<qint64, float>>{{d, 1.0f}}));

    // Another model: the first vector now has b's length, and the index takes those of that length.
    db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob({0.6f, 0.8f}), a});
    // f keeps its three values and so drops out of the index below, while b, left out until now,
    // comes in.
    db->execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"), {vectorToBlob({1, 0}), d});
    embedder->reloadVectors();
    EXPECT_EQ(index.dim, 2);
    // b and d both score 0 and stay in row order.
    EXPECT_EQ(nearest({0, 1}), (QList<QPair<qint64, float>>{{a, 0.8f}, {b, 0.0f}, {d, 0.0f}}));
}

TEST_F(VectorIndexTest, BackfillEmbedsChunksStoredWithoutVector) {
    // The script has to be in place before the backfill starts; its dim is the length the index
    // must end up with.
    standard->control->script(Json{{"models", embedModels()}, {"dim", 16}});
    const qint64 file = addFile(1, QStringLiteral("/docs/menu.pdf"));
    const qint64 plain = addChunk(file, 1, QStringLiteral("Fish"));
    const qint64 headed = addChunk(file, 1, QStringLiteral("Chips"), QStringLiteral("Mains"));
    // With the two above this makes 132 chunks, so the backfill needs a second round and ends on a
    // request that is not full.
    for (int i = 0; i < 130; ++i)
        addChunk(file, 1, QStringLiteral("dish %1").arg(i));
    runTask(embedder->embedMissing(), std::chrono::seconds(20));

    EXPECT_EQ(db->count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NULL")}), 0);
    EXPECT_EQ(embedder->vectors().rows(), 132);
    EXPECT_EQ(embedder->vectors().dim, 16);
    const QList<Json> bodies = standard->control->embedBodies();
    // 128 then 4: requests of 32, 32, 32, 32 and 4.
    ASSERT_EQ(bodies.size(), 5);
    EXPECT_EQ(bodies.at(4)["input"].size(), 4u);
    // Texts are collected from all requests, so the checks do not depend on which request carried
    // them.
    QStringList sent;
    for (const Json& body : bodies)
        for (const Json& text : body["input"])
            sent.append(platform::stringOf(text));
    EXPECT_TRUE(sent.contains(QStringLiteral("title: menu | text: Fish")));
    EXPECT_TRUE(sent.contains(QStringLiteral("title: menu \u2014 Mains | text: Chips")));
    const QList<DbRow> stored = db->select(QStringLiteral("SELECT vec FROM kn_chunks WHERE id = ?"), {plain});
    const QList<float> vector = vectorFromBlob(stored.first().value(QStringLiteral("vec")).toByteArray());
    // A vector's dot product with itself is its squared length, so this shows that the stored
    // vector was scaled. The tolerance allows for float rounding.
    EXPECT_NEAR(dotProduct(vector.constData(), vector.constData(), vector.size()), 1.0, 1e-5);
    Q_UNUSED(headed);
}

TEST_F(VectorIndexTest, BackfillFailureSetsEmbedErrorAndStops) {
    standard->control->script(Json{{"fault", "404@/api/embed"}, {"models", embedModels()}});
    const qint64 file = addFile(1, QStringLiteral("/docs/menu.pdf"));
    addChunk(file, 1, QStringLiteral("Fish"));
    // The spy must exist before the run, or it would miss the signal.
    QSignalSpy changed(embedder.get(), &Embedder::embedErrorChanged);
    runTask(embedder->embedMissing());
    EXPECT_EQ(embedder->embedError(), QStringLiteral("Embedding failed (404): 404 page not found"));
    EXPECT_EQ(changed.size(), 1);
    // The chunk keeps its NULL, so a later backfill can still find it.
    EXPECT_EQ(db->count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NULL")}), 1);
    // Setting the same text again is no change.
    embedder->setEmbedError(embedder->embedError());
    EXPECT_EQ(changed.size(), 1);
    embedder->setEmbedError(QString());
    // Cleared means a null string, not merely an empty one.
    EXPECT_TRUE(embedder->embedError().isNull());
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(VectorIndexTest, StoppedOwnerEndsTheBackfill) {
    standard->control->script(Json{{"models", embedModels()}});
    const qint64 file = addFile(1, QStringLiteral("/docs/menu.pdf"));
    addChunk(file, 1, QStringLiteral("Fish"));
    // Set before the run, so not even the first request goes out and the chunk stays without a
    // vector.
    embedder->setStopped(true);
    runTask(embedder->embedMissing());
    EXPECT_TRUE(standard->control->embedBodies().isEmpty());
    EXPECT_EQ(db->count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NULL")}), 1);
}

} // namespace
} // namespace harlune::testing
