#pragma once

#include <QString>
#include <QStringList>

namespace brenvik {

// The set-up flow's fixed texts by their English form, in the wording "en", "fa" or "faDigits" (Persian
// with Persian digits). An unknown text comes back as given.
QString setupWord(const QString& wording, const QString& english);
// A text with %1, %2... filled in before the Persian digits are applied, so the markers stay intact.
QString setupWordWith(const QString& wording, const QString& english, const QStringList& values);
// Whether the wording is one of the two Persian ones.
bool setupPersian(const QString& wording);

} // namespace brenvik
