#pragma once

#include <QString>
#include <QVariantMap>

namespace brenvik {

// The texts of the order bill screens (the opener's questions, the finish-payment dialog, the collect step)
// by their name in the words table, in a view wording ("en", "fa", "faDigits"). Both Persian wordings take
// the Persian text; "faDigits" also turns its digits Persian.
QString orderBillWord(const QString& name, const QString& wording);
// The same with each "{key}" of the text replaced by its value.
QString orderBillText(const QString& name, const QString& wording, const QVariantMap& values);
// An amount as `money` in the bill's currency; inside Persian it takes Persian digits and stands between the
// isolates U+2066 and U+2069 so the sentence around it cannot reorder it.
QString orderBillAmount(qint64 pence, const QString& currency, const QString& wording);

} // namespace brenvik
