#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

// A file as the knowledge store compares it with what it indexed before.
struct ListedFile {
    QString path;
    qint64 size = 0;
    // Whole milliseconds since 1970: the microsecond time divided by 1000, rounded down.
    qint64 mtimeMs = 0;

    bool operator==(const ListedFile&) const = default;
};

// The part of a path after its last "/" (the whole path when it has none).
QString lastPathComponent(const QString& path);

// Whether a folder's file with this extension (lower case, with its dot) is taken as a document.
bool isDocumentExtension(const QString& extension);

// Size and modification time of a regular file (links followed); none when there is no such file.
std::optional<ListedFile> statDocument(const QString& path);

// The documents inside a folder and its sub-folders, in the order the walk finds them: plain files (no
// links) with a document extension, none inside a hidden folder or node_modules, none hidden themselves.
// A missing folder has none. KnowledgeError when a sub-folder cannot be read.
QList<ListedFile> listFolderDocuments(const QString& folder);

} // namespace harlune
