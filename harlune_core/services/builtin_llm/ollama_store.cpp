/*
 * Finds the models Ollama has already downloaded, so that their files can be used where they lie.
 * ollamaBlobsIn walks the registry's manifest folder; for each manifest, modelBlob gives the path
 * of the weights and modelName derives a name from the manifest's own path. A manifest that fails
 * either step is skipped without an error, and nothing in the store is changed.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "platform/json/json.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace harlune {

namespace {

const QString kRegistry = QStringLiteral("registry.ollama.ai");
// Manifests are a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxManifestBytes = 1024 * 1024;

std::optional<Json> readManifest(const QString& path) {
    QFile file(path);
    // The size is tested before reading, so a huge file is never loaded. A missing file has size 0
    // and is turned away by open.
    if (file.size() > kMaxManifestBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return platform::parseJson(file.readAll());
}

// The blob file a manifest's model layer names. The digest becomes a path, so only Ollama's own form
// passes: "sha256:" and 64 hex digits.
std::optional<QString> modelBlob(const Json& manifest, const QString& blobsDir) {
    static const QRegularExpression digestForm(QStringLiteral("^sha256:[0-9a-f]{64}$"));
    if (!manifest.is_object() || !manifest.contains("layers") || !manifest["layers"].is_array())
        return std::nullopt;
    // The first model layer decides: if its digest or blob is unusable, the manifest gives nothing
    // and later layers are not tried.
    for (const Json& layer : manifest["layers"]) {
        if (!layer.is_object() || layer.value("mediaType", Json()) != "application/vnd.ollama.image.model")
            continue;
        const Json digest = layer.value("digest", Json());
        if (!digest.is_string())
            return std::nullopt;
        const QString text = QString::fromStdString(digest.get<std::string>());
        if (!digestForm.match(text).hasMatch())
            return std::nullopt;
        // Blob files carry a hyphen where the digest has a colon: "sha256:ab…" is stored as
        // "sha256-ab…".
        const QFileInfo blob(QDir(blobsDir).filePath(QString(text).replace(u':', u'-')));
        // A link could make a chosen "model" any file of the computer.
        if (blob.isSymLink() || !blob.isFile())
            return std::nullopt;
        return blob.filePath();
    }
    return std::nullopt;
}

// "library/qwen3/4b" gives "qwen3:4b"; "acme/phi4/latest" gives "acme/phi4:latest".
std::optional<QString> modelName(const QString& relativePath) {
    static const QRegularExpression embedding(QStringLiteral("embed|bge|minilm"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = relativePath.split(u'/');
    if (parts.size() < 2)
        return std::nullopt;
    QString name = parts[parts.size() - 2] + u':' + parts.last();
    // Embedding models cannot chat, so they are left out. The test runs before the owner is put in
    // front, so only the model name and tag count, not an owner's name.
    if (embedding.match(name).hasMatch())
        return std::nullopt;
    if (parts.first() != u"library" && parts.size() > 2)
        name = parts.mid(0, parts.size() - 2).join(u'/') + u'/' + name;
    return name;
}

} // namespace

QMap<QString, QString> BuiltinEngine::ollamaBlob() const {
    QString root = qEnvironmentVariable("OLLAMA_MODELS");
    // An unset variable and an empty one both lead to the default folder under HOME.
    if (root.isEmpty())
        root = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".ollama/models"));
    return ollamaBlobsIn(root);
}

QMap<QString, QString> BuiltinEngine::ollamaBlobsIn(const QString& storeRoot) {
    const QDir manifests(QDir(storeRoot).filePath(QStringLiteral("manifests/") + kRegistry));
    QMap<QString, QString> found;
    if (!manifests.exists())
        return found;
    const QString blobsDir = QDir(storeRoot).filePath(QStringLiteral("blobs"));
    // Links are neither followed into folders nor read as manifests.
    QDirIterator walk(manifests.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const std::optional<Json> manifest = readManifest(path);
        if (!manifest)
            continue;
        const std::optional<QString> blob = modelBlob(*manifest, blobsDir);
        // The path relative to the registry folder is the form modelName expects, such as
        // "library/qwen3/4b".
        const std::optional<QString> name = modelName(manifests.relativeFilePath(path));
        // If two manifests give the same name, the one walked later replaces the earlier.
        if (blob && name)
            found.insert(*name, *blob);
    }
    return found;
}

} // namespace harlune
