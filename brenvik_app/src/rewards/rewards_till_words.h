#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The till's texts (the rewards page, the scanner set-up and the camera) by name, in the wording ("en",
// "fa", "faDigits").
QString tillWord(const QString& name, const QString& wording);
QVariantMap tillWords(const QString& wording);

} // namespace brenvik
