/*
 * Puts titles, headings and texts into the fixed patterns the embedding model is given.
 */
#include "harlune_core/services/knowledge/embed_text.h"

#include <QFileInfo>

namespace harlune {

QString documentEmbedText(const QString& filePath, const QString& heading, const QString& text) {
    // Only the last extension goes: "/docs/menu.v2.pdf" gives "menu.v2".
    QString title = QStringLiteral("title: ") + QFileInfo(filePath).completeBaseName();
    // Only a null heading drops the dash; an empty one still adds it.
    if (!heading.isNull())
        title += QStringLiteral(" \u2014 ") + heading;
    return title + QStringLiteral(" | text: ") + text;
}

QString toolEmbedText(const QString& key, const QString& text) {
    return QStringLiteral("title: ") + key + QStringLiteral(" | text: ") + text;
}

QString questionEmbedText(const QString& question) {
    return QStringLiteral("task: search result | query: ") + question;
}

} // namespace harlune
