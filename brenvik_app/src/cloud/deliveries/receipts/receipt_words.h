#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace brenvik {

// The texts of the receipt pages in the wording ("en", "fa" or "faDigits"): by name, with "%1", "%2" filled
// from `args` before the Persian digits are applied, so the arguments keep their own form.
QString receiptWord(const QString& name, const QString& wording, const QStringList& args = {});
// The named texts, by name, for a view.
QVariantMap receiptWords(const QStringList& names, const QString& wording);

// Money of a receipt as shown: "£" and two decimals, with Persian figures in Persian.
QString receiptMoney(const QString& wording, std::optional<qint64> pence);

// "a of b" counts: in Persian a + " از " + b.
QString countOutOf(const QString& wording, const QString& count, const QString& total);
// A distance in kilometres: in Persian the number, a no-break space and "کیلومتر".
QString kilometresText(const QString& wording, const QString& kilometres);

} // namespace brenvik
