#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace brenvik {

// The fixed texts of the QR designer by their English form, in the wording "en", "fa" or "faDigits"
// (Persian with Persian digits). An unknown text comes back as given.
QString qrWord(const QString& wording, const QString& english);
QString qrWord(const QString& wording, const char* english);

// A text with "{name}" places, each filled with its value before the digits of "faDigits" are made
// Persian, so the values' digits follow the wording too.
QString qrWordWith(const QString& wording, const char* english,
                   std::initializer_list<std::pair<const char*, QString>> values);

bool qrPersianWording(const QString& wording);

// A text made of worded pieces and values, with Persian digits in "faDigits".
QString qrDigitsOf(const QString& wording, const QString& text);

} // namespace brenvik
