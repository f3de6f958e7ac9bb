#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The hand-over check's and the evidence views' texts by name, in a view wording ("en", "fa", "faDigits"):
// "check-failed", "evidence", "evidence-hint", "evidence-none".
QString handoverWord(const QString& name, const QString& wording);
// Every text above by name.
QVariantMap handoverWords(const QString& wording);

} // namespace brenvik
