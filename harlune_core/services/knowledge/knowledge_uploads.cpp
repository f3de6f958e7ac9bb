// Documents picked by the owner: kept as sources (a copy under "uploads" when they are not files on this
// computer) or read once for their text.
#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/knowledge_error.h"
#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/knowledge/text_extractor.h"
#include "platform/async/off_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

namespace harlune {

namespace {

// An empty path or a folder counts as no file here, and both callers then fall back to the
// document's bytes.
bool isExistingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// NewOnly makes the open fail when the file exists, so no document is written over. QFile buffers
// its writes, so the flush is tested as well: a full disk may only show up there.
void writeDocument(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content) != content.size() ||
        !file.flush())
        throw KnowledgeError(QStringLiteral("The document could not be saved: %1").arg(file.errorString()));
}

// A new folder named after the current time in microseconds; a later number when two arrive together.
QString newUploadFolder(const QString& uploads) {
    qint64 stamp = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    QDir dir(uploads);
    // mkpath(".") makes the folder itself with its parents and succeeds when it is already there.
    if (!dir.mkpath(QStringLiteral(".")))
        throw KnowledgeError(QStringLiteral("The folder for uploaded documents could not be made."));
    // Each attempt adds one microsecond to the name. mkdir also fails when someone else made the
    // folder just after the exists() test, so the folder returned is one that this call created.
    for (int attempt = 0; attempt < 1000; ++attempt, ++stamp) {
        const QString name = QString::number(stamp);
        if (!dir.exists(name) && dir.mkdir(name))
            return dir.filePath(name);
    }
    throw KnowledgeError(QStringLiteral("The folder for uploaded documents could not be made."));
}

QString joinedText(const QList<Section>& sections) {
    QStringList texts;
    for (const Section& section : sections)
        texts.append(section.text);
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace

QString KnowledgeService::cleanFileName(const QString& name) {
    // Without Unicode properties \w covers ASCII only, and each refused character becomes one
    // underscore: "Café & co.pdf" is stored as "Caf_ _ co.pdf".
    static const QRegularExpression unsafe(QStringLiteral(R"([^\w .()-])"));
    const QString clean = lastPathComponent(name).replace(unsafe, QStringLiteral("_"));
    // "." and ".." would name the folder itself or its parent.
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        throw KnowledgeError(QStringLiteral("The document has no usable file name."));
    return clean;
}

// The parameters are taken by value because the coroutine uses them after it has been suspended,
// when references to the caller's objects could dangle.
QCoro::Task<qint64> KnowledgeService::addUpload(PickedDocument file, QString scope,
                                                std::optional<QString> title) {
    if (isExistingFile(file.path)) {
        const qint64 id = co_await addSource(file.path, scope, title);
        co_return id;
    }
    // The name is checked before any folder is made, so an unusable one leaves nothing on disk.
    const QString name = cleanFileName(file.name);
    const QString uploads = QDir(QFileInfo(_db.path()).absolutePath()).filePath(QStringLiteral("uploads"));
    // With a folder for each upload, two documents of the same name cannot collide and both keep
    // their name.
    const QString target = QDir(newUploadFolder(uploads)).filePath(name);
    const QByteArray content = file.content;
    auto save = [target, content] { writeDocument(target, content); };
    co_await platform::runOffLoop(std::move(save));
    // Named first: g++ 12 destroys the temporaries of a conditional inside a co_await expression twice.
    const std::optional<QString> shown = title ? title : std::optional<QString>(lastPathComponent(file.name));
    // Without a title the source shows the picked name with its own characters, not the cleaned
    // one used on disk.
    const qint64 id = co_await addSource(target, scope, shown);
    co_return id;
}

QCoro::Task<QString> KnowledgeService::readText(PickedDocument file) {
    if (isExistingFile(file.path)) {
        const QList<Section> sections = co_await TextExtractor::extract(file.path);
        co_return joinedText(sections);
    }
    const QString name = cleanFileName(file.name);
    // Removed with its contents when this returns or fails.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("hl-read-XXXXXX")));
    if (!folder.isValid())
        throw KnowledgeError(QStringLiteral("The document could not be saved: %1").arg(folder.errorString()));
    // The extractor gets nothing but this path, so the copy keeps the cleaned name with its
    // ending.
    const QString target = folder.filePath(name);
    const QByteArray content = file.content;
    auto save = [target, content] { writeDocument(target, content); };
    co_await platform::runOffLoop(std::move(save));
    // The folder object lives in the coroutine's frame, so the copy stays on disk until this
    // extraction has finished.
    const QList<Section> sections = co_await TextExtractor::extract(target);
    co_return joinedText(sections);
}

} // namespace harlune
