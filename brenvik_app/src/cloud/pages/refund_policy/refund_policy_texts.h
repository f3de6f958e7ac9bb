#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace brenvik::refund_policy_texts {

// The refund policy panel's texts in every wording ("en", "fa", "faDigits"); the Persian-digits one passes
// the Persian through persianDigits.

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);

// What the customer gets back while the order is being prepared: "Full refund" above 99, the percent and
// "% of what you paid" above 0, else "No refund".
QString whilePreparingText(const QString& wording, qint64 percent);

// The three stages, in order, each {"key", "stage", "refund"}.
QVariantList steps(const QString& wording, qint64 percent);

// The shares offered, ascending: 0, 25, 50, 75 and 100, and the current one when it is none of these. Each
// {"value", "label" (the number and "%", Persian digits in Persian), "key" ("refund-" + number),
// "current"}.
QVariantList choices(const QString& wording, std::optional<qint64> current);

} // namespace brenvik::refund_policy_texts
