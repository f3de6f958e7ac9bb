#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

// The words of the paid visibility panel and its search reports in every view wording ("en", "fa",
// "faDigits": Persian with Persian digits).
namespace brenvik::visibility_pro_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);
// A message of the catalogue filled with its values in the wording.
QString message(const QString& wording, const QString& name, const QVariantMap& values);

// "1 search left" or "{total} searches left", with " ({free} free this month)" when free is 1 or more.
QString creditsText(const QString& wording, qint64 total, qint64 free);
// "£" and the pence as pounds with two decimals, isolated in Persian.
QString priceText(const QString& wording, double pence);
// "Buy {size} searches – {price}".
QString buyText(const QString& wording, qint64 size, double pence);
// "Check {name}" with the name trimmed, or "Use 1 Pro search" while it is empty.
QString startText(const QString& wording, const QString& name);
// "Enter {label}." with the label in lower case.
QString enterText(const QString& wording, const QString& label);
// "Thanks. We’ll email {email} once, when it’s ready."
QString thanksText(const QString& wording, const QString& email);

// The time of a check: "Tue 5 Mar, 09:07" in local time in English; in Persian the Persian date, "، "
// and the time in Latin digits inside a left-to-right isolate. Empty for a text that is no ISO 8601 time.
QString proCheckTimeText(const QString& wording, const QString& checkedAt);

} // namespace brenvik::visibility_pro_words
