#pragma once

#include <QString>

namespace brenvik {

// The fixed texts of the details, hours and ordering screens by their English form, in the wording "en",
// "fa" or "faDigits" (Persian with Persian digits). An unknown text comes back as given.
QString detailsWord(const QString& wording, const QString& english);

// The short name of weekday `day` (1 = Monday to 7 = Sunday).
QString weekdayWord(const QString& wording, int day);

} // namespace brenvik
