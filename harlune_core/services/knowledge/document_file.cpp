/*
 * Reads a document into memory in one go and reports a failed check, open or read as an
 * ExtractError.
 */
#include "harlune_core/services/knowledge/document_file.h"

#include "harlune_core/services/knowledge/extract_error.h"

#include <QFile>
#include <QFileInfo>

namespace harlune {

QByteArray readDocumentFile(const QString& path) {
    // Devices and pipes never end: only regular files are read.
    const QFileInfo info(path);
    // A missing path passes this check on purpose of the open below, whose message then gives the
    // system's reason.
    if (info.exists() && !info.isFile())
        throw ExtractError(QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExtractError(QStringLiteral("cannot be opened: %1").arg(file.errorString()));
    QByteArray bytes = file.readAll();
    // `readAll` returns what it got even after an error, so without this check a partly read file
    // would pass as the whole document.
    if (file.error() != QFileDevice::NoError)
        throw ExtractError(QStringLiteral("cannot be read: %1").arg(file.errorString()));
    return bytes;
}

} // namespace harlune
