#pragma once

#include <QString>

namespace harlune {

// The exact strings handed to the embedding model. Only equal strings give equal vectors, so every part
// that embeds builds them here.

// A document chunk: "title: <file name without folder and extension>[ — <heading>] | text: <text>".
QString documentEmbedText(const QString& filePath, const QString& heading, const QString& text);
// A tool offered to the model: "title: <key> | text: <text>".
QString toolEmbedText(const QString& key, const QString& text);
// A question searched for: "task: search result | query: <question>".
QString questionEmbedText(const QString& question);

} // namespace harlune
