/*
 * Builds small Ollama stores on disk and checks which model names and blob files the engine reads
 * out of them. A store has two halves: a manifest whose path gives the model's name, and a blob
 * whose file name comes from the digest inside that manifest. The fixture writes both halves
 * together for a good model, while the tests for skipped entries break one part at a time. Most
 * checks call the static reader with the store's path; the last one goes through an engine and the
 * OLLAMA_MODELS variable.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/async/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

// "ab12" sixteen times makes the 64 hex digits of a SHA-256 digest.
const QString kDigest = "sha256:" + QString("ab12").repeated(16);

class OllamaStore : public ::testing::Test {
protected:
    QString manifests() const { return store.filePath("manifests/registry.ollama.ai"); }
    // The colon becomes a dash in the file name: sha256:ab12... is stored as blobs/sha256-ab12...
    QString blobFor(const QString& digest) const {
        return store.filePath("blobs/" + QString(digest).replace(':', '-'));
    }
    static void write(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Puts a template layer before the layer under test, so a reader that simply took the first
    // digest would find the wrong one.
    static QByteArray manifest(const QString& digest,
                               const char* mediaType = "application/vnd.ollama.image.model") {
        return QStringLiteral(R"({"schemaVersion":2,"layers":[)"
                              R"({"mediaType":"application/vnd.ollama.image.template","digest":"sha256:00"},)"
                              R"({"mediaType":"%1","digest":"%2"}]})")
            .arg(mediaType, digest)
            .toUtf8();
    }
    // A manifest at that path under the registry folder, with its blob in place.
    void model(const QString& relative, const QString& digest = kDigest) {
        write(QDir(manifests()).filePath(relative), manifest(digest));
        write(blobFor(digest), "GGUF");
    }

    QTemporaryDir store;
};

TEST_F(OllamaStore, NamesModelsByTheirManifestPath) {
    model("library/qwen3/4b");
    model("acme/phi4/latest");
    model("hub/team/llama/8b");
    model("library/nomic-embed-text/latest");
    model("library/BGE-m3/latest");
    model("library/all-MiniLM/l6");
    // The last path part becomes the tag and a leading `library` is dropped, so library/qwen3/4b
    // reads qwen3:4b while acme/phi4/latest keeps its owner. The nomic-embed-text, BGE-m3 and
    // all-MiniLM entries have valid manifests and blobs, yet are left out by name, whatever the
    // case of their letters.
    const QMap<QString, QString> found = BuiltinEngine::ollamaBlobsIn(store.path());
    EXPECT_EQ(found.keys(), QStringList({"acme/phi4:latest", "hub/team/llama:8b", "qwen3:4b"}));
    EXPECT_EQ(found.value("qwen3:4b"), blobFor(kDigest));
}

TEST_F(OllamaStore, SkipsManifestsThatDoNotLeadToAModelFile) {
    // One good model stays in the store, so the test also shows that bad neighbours do not end the
    // scan.
    model("library/good/1");
    // A well-formed digest with no blob written for it.
    const QString other = "sha256:" + QString("c").repeated(64);
    const std::vector<std::pair<const char*, QByteArray>> bad = {
        {"library/junk/1", "not json"},
        {"library/nolayers/1", R"({"layers":{}})"},
        {"library/array/1", "[1,2]"},
        {"library/template/1", manifest(other, "application/vnd.ollama.image.template")},
        {"library/noblob/1", manifest(other)},
        // A digest becomes a file name: only sha256 and 64 hex digits are taken.
        {"library/escape/1", manifest("sha256:../../../../etc/passwd")},
        {"library/upper/1", manifest("sha256:" + QString("AB12").repeated(16))},
        {"library/short/1", manifest("sha256:abc")},
        {"library/md5/1", manifest("md5:" + QString("a").repeated(64))},
        {"library/numeric/1",
         R"({"layers":[{"mediaType":"application/vnd.ollama.image.model","digest":7}]})"},
    };
    for (const auto& [path, content] : bad)
        write(QDir(manifests()).filePath(path), content);
    // Gives the upper-case digest a blob of its own, so library/upper/1 is refused for its letters
    // and not for a missing file.
    write(store.filePath("blobs/sha256-" + QString("AB12").repeated(16)), "GGUF");
    EXPECT_EQ(BuiltinEngine::ollamaBlobsIn(store.path()).keys(), QStringList({"good:1"}));
}

TEST_F(OllamaStore, FollowsNoLinks) {
    const QString linkedDigest = "sha256:" + QString("d").repeated(64);
    QTemporaryDir elsewhere;
    write(elsewhere.filePath("secret"), "GGUF");
    write(elsewhere.filePath("library/far/1"), manifest(kDigest));
    model("library/near/1");
    // A blob that is a link, a manifest that is a link and a linked folder of manifests.
    write(QDir(manifests()).filePath("library/linkedblob/1"), manifest(linkedDigest));
    // The target exists and can be read, so a plain existence check would accept this blob.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("secret"), blobFor(linkedDigest)));
    QDir().mkpath(QDir(manifests()).filePath("library/linkedmanifest"));
    ASSERT_TRUE(QFile::link(QDir(manifests()).filePath("library/near/1"),
                            QDir(manifests()).filePath("library/linkedmanifest/1")));
    // Following this link would add outside/far:1, whose digest does have a blob, so only the link
    // itself keeps it out.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("library"), QDir(manifests()).filePath("outside")));
    EXPECT_EQ(BuiltinEngine::ollamaBlobsIn(store.path()).keys(), QStringList({"near:1"}));
}

TEST_F(OllamaStore, StoreRootComesFromTheEnvironment) {
    model("library/qwen3/4b");
    // qgetenv returns an empty array both for an unset and for an empty variable, so whether it
    // was set is kept apart from its value.
    const bool wasSet = qEnvironmentVariableIsSet("OLLAMA_MODELS");
    const QByteArray saved = qgetenv("OLLAMA_MODELS");
    qputenv("OLLAMA_MODELS", store.path().toUtf8());
    BuiltinEngine engine(store.path(), platform::systemClock());
    const QMap<QString, QString> found = engine.ollamaBlob();
    // The environment belongs to the whole process, so it is put back before the checks and later
    // tests see it unchanged.
    if (wasSet)
        qputenv("OLLAMA_MODELS", saved);
    else
        qunsetenv("OLLAMA_MODELS");
    EXPECT_EQ(found.keys(), QStringList({"qwen3:4b"}));

    // A folder without manifests gives an empty map and no error.
    QTemporaryDir empty;
    EXPECT_TRUE(BuiltinEngine::ollamaBlobsIn(empty.path()).isEmpty());
}

} // namespace
} // namespace harlune
