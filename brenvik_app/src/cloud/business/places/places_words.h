#pragma once

#include <QString>

namespace brenvik {

// The fixed texts of the address and map pickers by their English form, in the wording "en", "fa" or
// "faDigits" (Persian with Persian digits). An unknown text comes back as given.
QString placesWord(const QString& wording, const QString& english);

} // namespace brenvik
