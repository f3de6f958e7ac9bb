/*
 * Finds the documents in a folder and gives each one's size and modification time.
 * `listFolderDocuments` filters entries by name, kind and extension, then leaves size and time to
 * `statDocument`. Paths cross between QString and the system's bytes through QFile's encoding
 * functions. A walk that fails throws instead of returning the files found so far.
 */
#include "harlune_core/services/knowledge/document_listing.h"

#include "harlune_core/services/knowledge/knowledge_error.h"
#include "harlune_core/services/knowledge/text_extractor.h"

#include <QFile>
#include <QSet>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace harlune {

namespace {

namespace fs = std::filesystem;

bool isSkipped(const QString& name) {
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("node_modules");
}

QString pathText(const fs::path& path) {
    return QFile::decodeName(path.native().c_str());
}

KnowledgeError walkFailure(const fs::path& path, const std::error_code& error) {
    return KnowledgeError(QStringLiteral("The folder %1 could not be read: %2")
                              .arg(pathText(path), QString::fromStdString(error.message())));
}

} // namespace

QString lastPathComponent(const QString& path) {
    // Without a "/" the index is -1, so the cut starts at 0 and keeps everything; a path ending in
    // "/" gives an empty text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isDocumentExtension(const QString& extension) {
    static const QSet<QString> documents{
        QStringLiteral(".txt"), QStringLiteral(".md"),   QStringLiteral(".markdown"), QStringLiteral(".csv"),
        QStringLiteral(".tsv"), QStringLiteral(".json"), QStringLiteral(".html"),     QStringLiteral(".htm"),
        QStringLiteral(".pdf"), QStringLiteral(".docx"), QStringLiteral(".xlsx"),     QStringLiteral(".log"),
        QStringLiteral(".xml"), QStringLiteral(".yaml"), QStringLiteral(".yml")};
    return documents.contains(extension);
}

std::optional<ListedFile> statDocument(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // 12 s and 345,678,901 ns become 12,345 ms.
    const qint64 ms = static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    return ListedFile{path, static_cast<qint64>(info.st_size), ms};
}

QList<ListedFile> listFolderDocuments(const QString& folder) {
    QList<ListedFile> files;
    const fs::path root(QFile::encodeName(folder).toStdString());
    const QString rootText = pathText(root);
    std::error_code error;
    // The folder itself may be a link to a directory, which the second test accepts. A missing
    // path or a plain file gives an empty list, not an error.
    if (!fs::is_directory(fs::symlink_status(root, error)) && !fs::is_directory(fs::status(root, error)))
        return files;
    // With no options set, linked folders are not entered, so links cannot make the walk loop, and
    // a folder without read permission is an error instead of being passed over.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    if (error)
        throw walkFailure(root, error);
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            throw walkFailure(it->path().parent_path(), error);
        const QString name = pathText(it->path().filename());
        // The status of the entry itself, not of a link's target, so links fail the regular-file
        // test below.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            throw walkFailure(it->path(), error);
        if (isSkipped(name)) {
            // Must come before the `continue`: the next increment would otherwise descend into the
            // skipped folder.
            if (fs::is_directory(status))
                it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status) || !isDocumentExtension(TextExtractor::extensionOf(name)))
            continue;
        // The source folder's path as given, joined with the path inside it.
        const QString inside = pathText(it->path()).mid(rootText.size());
        // "/docs" leaves "/a/b.txt" as the inside part and "/docs/" leaves "a/b.txt"; both give
        // "/docs/a/b.txt" without a doubled slash.
        const QString path = folder.endsWith(QLatin1Char('/')) || inside.startsWith(QLatin1Char('/'))
                                 ? folder + inside
                                 : folder + QLatin1Char('/') + inside;
        // A file that vanished since the walk saw it is left out without an error.
        if (const auto file = statDocument(path))
            files.append(ListedFile{path, file->size, file->mtimeMs});
    }
    // A failed increment turns the iterator into the end one, so its error surfaces here. Without
    // this check a broken-off walk would look like a complete list.
    if (error)
        throw walkFailure(root, error);
    return files;
}

} // namespace harlune
