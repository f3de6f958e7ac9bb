#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace brenvik::purchase_result {

// The purchase result page's texts in every wording ("en", "fa", "faDigits"); the Persian-digits one passes
// the fixed Persian through persianDigits. What the service wrote (the item, a reason, an error) is shown
// as it came.

// The fixed text `name` in the wording; the name itself when unknown. "{...}" places stay for the caller.
QString word(const QString& name, const QString& wording);
QVariantMap words(const QString& wording);

// A value of the service inside Persian text: in a left-to-right isolate; unchanged in English.
QString isolated(const QString& wording, const QString& value);

// The refunded amount: "£" when the currency is absent or exactly "gbp", else the code in capitals and a
// space ("USD 12.50", never "$"); two decimals, in integers. In Persian with Persian digits in an isolate.
QString refundAmount(const QString& wording, qint64 pence, const std::optional<QString>& currency);

// What was bought, by kind, before " has been added to your account": "Your phone number " + item, ...;
// empty isolate pairs removed and the ends trimmed.
QString boughtWords(const QString& wording, const QString& kind, const std::optional<QString>& item);

} // namespace brenvik::purchase_result
