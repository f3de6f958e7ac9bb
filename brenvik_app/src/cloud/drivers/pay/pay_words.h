#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik::pay_words {

// The driver pay pages' fixed texts by name, in the wording ("en", "fa", "faDigits").
QString word(const QString& name, const QString& wording);
// Every fixed text of the pages, by name, for QML.
QVariantMap words(const QString& wording);

} // namespace brenvik::pay_words
