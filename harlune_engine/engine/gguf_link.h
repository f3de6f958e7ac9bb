#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace harlune {

// Where Hugging Face files come from; a test points it at a local server.
QUrl huggingFaceBase();

// The download address of a model file named by a Hugging Face link the owner pasted: the page link of a
// ".gguf" file (or its download link, with or without "https://") on one of Hugging Face's host names,
// turned into the file's download link on `base`. Nullopt for anything else, including a link whose file
// name would not stay a plain name in the models folder.
std::optional<QUrl> parseGgufLink(const QString& link, const QUrl& base = huggingFaceBase());

// The last segment of the address's path, percent-decoded, when it is a plain file name: not empty,
// not "." or "..", without separators or NUL.
std::optional<QString> lastSegmentFileName(const QUrl& url);

// An address on Hugging Face's main host moved onto `base`; any other address unchanged.
QUrl onDownloadBase(const QUrl& url, const QUrl& base);

} // namespace harlune
