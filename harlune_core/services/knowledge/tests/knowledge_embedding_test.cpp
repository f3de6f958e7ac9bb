#include "harlune_core/services/knowledge/tests/knowledge_fixture.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "harlune_core/testing/ollama_standin_process.h"

#include <cmath>

namespace harlune::testing {
namespace {

using KnowledgeEmbedding = KnowledgeStoreTest;

TEST_F(KnowledgeEmbedding, ChunksWaitingForTheModelAreEmbeddedOnceItAnswers) {
    // The model is unreachable: chunks are stored without vectors and the failure is kept for the page.
    write("docs/hours.txt", "Open every day from nine.");
    const qint64 id = addAndIndex(docPath("docs"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM kn_chunks WHERE vec IS NULL"), 1);
    EXPECT_FALSE(service->embedError().isEmpty());

    StandinProcess model(platform::testing::freePort());
    ASSERT_TRUE(model.ready);
    model.control->script(Json{{"models", embedModels()}, {"dim", 8}, {"clear", true}});
    EmbedderSettings settings = service->embedder().settings();
    // Only the standard address changes; the private one stays unreachable. The clock stands
    // still, so a down window left by the first run would block the second.
    settings.ollamaUrl = model.control->url();
    service->embedder().setSettings(settings);

    // A new file is embedded as it is written; the waiting chunk by the backfill after the run.
    write("docs/menu.md", "# Starters\n\nSoup of the day with bread.");
    // hours.txt has not changed and is not read again, so its vector can come only from the
    // backfill.
    reindex(id);
    EXPECT_TRUE(service->embedError().isNull()) << service->embedError().toStdString();
    const QList<DbRow> chunks =
        db->select("SELECT text, vec FROM kn_chunks WHERE source_id = ? ORDER BY id", {id});
    ASSERT_EQ(chunks.size(), 2);
    for (const DbRow& chunk : chunks) {
        const QByteArray blob = chunk.value("vec").toByteArray();
        // Eight dimensions of four bytes each make 32. A chunk still without a vector gives an
        // empty blob and stops here.
        ASSERT_EQ(blob.size(), 8 * 4) << chunk.text("text").toStdString();
        float length = 0;
        for (float value : vectorFromBlob(blob))
            length += value * value;
        EXPECT_NEAR(std::sqrt(length), 1.0f, 1e-5f);
    }
    QStringList embedded;
    for (const Json& body : model.control->embedBodies()) {
        for (const Json& text : body["input"])
            embedded.append(platform::stringOf(text));
    }
    // The title is the file name without its extension, joined to the heading if there is one.
    // hours.txt has no heading, so its title is just the name.
    EXPECT_TRUE(embedded.contains(
        QString::fromUtf8("title: menu \u2014 Starters | text: Soup of the day with bread.")))
        << embedded.join(" / ").toStdString();
    EXPECT_TRUE(embedded.contains("title: hours | text: Open every day from nine."))
        << embedded.join(" / ").toStdString();
}

} // namespace
} // namespace harlune::testing
