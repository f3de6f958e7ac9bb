#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The words of the grow page's loyalty and budget sections in every view wording ("en", "fa", "faDigits"),
// and how their amounts are typed and shown.
namespace brenvik::rewards_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);
// "Loyalty at " and the place's name; under Persian digits the name keeps its own digits.
QString loyaltyDialogTitle(const QString& wording, const QString& name);
// A programme's summary, with " (off)" when it is not active.
QString programmeLine(const QString& wording, const QString& text, bool active);
// Pence as exact pounds, held left to right in Persian.
QString moneyText(const QString& wording, qint64 pence);

// Pence as the pounds a field starts with: "25.00".
QString poundsField(qint64 pence);

} // namespace brenvik::rewards_words
