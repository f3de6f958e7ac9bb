#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik::drivers_page_words {

// The drivers pages' fixed texts by name in the wording ("en", "fa", "faDigits").
QString text(const QString& name, const QString& wording);
// Every fixed text of the pages, by name, for QML.
QVariantMap all(const QString& wording);

} // namespace brenvik::drivers_page_words
