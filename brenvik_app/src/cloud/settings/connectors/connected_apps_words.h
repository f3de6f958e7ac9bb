#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brenvik {

// The texts of the connected AI apps page and its access dialog by name, in the view wording ("en", "fa"
// or "faDigits"; the last with Persian digits).
QVariantMap connectedAppsWords(const QString& wording);
// One of them; the name itself for an unknown one.
QString connectedAppsWord(const QString& name, const QString& wording);

// The word for one side of the product: "customer" ("Food"), "business" or "delivery" in Persian with the
// language code "fa", otherwise (and for any other audience) the English word given.
QString audienceWord(const QString& wording, const QString& audience, const QString& english);

// The areas an assistant may reach on one side, in display order: "food" for the customer side, any
// other audience for the business side.
QStringList connectorAreas(const QString& audience);
// The label of an area of a side; `fallback` for a pair this system does not know.
QString connectorAreaLabel(const QString& wording, const QString& audience, const QString& area,
                           const QString& fallback);

} // namespace brenvik
