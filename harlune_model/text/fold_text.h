#pragma once

#include <QString>

namespace harlune {

// The text in lower case with accented Latin, Arabic and Persian, Urdu, Cyrillic and Greek letters spelt in
// plain Latin ("Crème Brûlée" -> "creme brulee", "Пельмени" -> "pelmeni", "چلو کباب" -> "chlu kbab"), for
// search and matching. Works on UTF-16 units: characters outside the basic plane pass through unchanged.
QString foldText(const QString& text);

// A spelling-tolerant key of a word: its folded letters a to z, a few letter groups read alike ("sh" becomes
// a capital S), vowels and "y" dropped, repeated letters collapsed ("Kofta" and "Kufta" give "kft"). May be
// empty.
QString soundKey(const QString& word);

} // namespace harlune
