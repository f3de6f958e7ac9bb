#pragma once

#include <QString>
#include <QVariantMap>

// The fixed texts of the reward customers page, the customer detail, the order tile and the credit balance in
// every view wording ("en", "fa", "faDigits": Persian with Persian digits).
namespace brenvik::reward_customers_words {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text in the wording, by name.
QVariantMap words(const QString& wording);

} // namespace brenvik::reward_customers_words
