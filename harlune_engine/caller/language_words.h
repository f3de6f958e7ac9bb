#pragma once

#include <QString>

#include <vector>

namespace harlune {

// The words that name a language, per language code, in the order that decides ties.
struct LanguageWords {
    QString code;
    std::vector<QString> words;
};

const std::vector<LanguageWords>& languageWords();

// The English name of a language code ("fa" → "Persian"); empty for a code the notes do not name.
QString languageName(const QString& code);

// The registered pattern names for a language word: the word standing alone, and the word naming a cuisine.
QString languageWordPattern(const QString& word);
QString cuisineWordPattern(const QString& word);

} // namespace harlune
