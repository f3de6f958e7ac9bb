#pragma once

#include <QString>
#include <QVariantMap>

// The texts of the business home page and the reviews shortcut in every view wording ("en", "fa",
// "faDigits"); the Persian-digits one passes the Persian through persianDigits.
namespace brenvik::business_home_texts {

// The fixed text `name` in the wording; the name itself when unknown.
QString word(const QString& wording, const QString& name);
// Every fixed text of the page by name.
QVariantMap words(const QString& wording);

// "3 phone lines · Answering on": the count, "line" for exactly one and "lines" otherwise, then the
// answering state. Persian has no plural here and shows its digits in the Persian-digits wording.
QString linesSummary(const QString& wording, int lines, bool answering);

} // namespace brenvik::business_home_texts
