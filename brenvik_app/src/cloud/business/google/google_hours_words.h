#pragma once

#include <QString>

namespace brenvik {

// The fixed texts of the Google hours comparison and panel by their English form, in the wording "en",
// "fa" or "faDigits" (Persian with Persian digits). An unknown text comes back as given.
QString googleHoursWord(const QString& wording, const QString& english);

// A text with a "{part}" in it, the part put in its place; both in the wording.
QString googleHoursWordWith(const QString& wording, const QString& english, const QString& part);

} // namespace brenvik
