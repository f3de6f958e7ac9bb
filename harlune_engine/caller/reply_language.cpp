/*
 * Decides which language the next reply is in from what the caller asks for, the language reported
 * for their speech and what the call remembers. An explicit request in the newest line switches at
 * once, while a merely reported change has to be seen on two successive steps. The state between
 * steps lives in CallMemory under the room, so replyLanguage should run once per caller turn: a
 * repeated call with the same report would confirm a switch.
 */
#include "harlune_engine/caller/reply_language.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/language_words.h"

#include <algorithm>
#include <bitset>

namespace harlune {

namespace {

// The UTF-16 units a text holds: a word with a unit the text lacks is not in it, which spares a search of a
// long text for every language word.
class UnitsIn {
public:
    explicit UnitsIn(const QString& text) {
        for (QChar c : text)
            _held.set(c.unicode());
    }
    // True only means possible, as order is ignored: the text "curt" may hold "turc". False is
    // certain.
    bool mayHold(const QString& word) const {
        return std::all_of(word.cbegin(), word.cend(), [this](QChar c) { return _held.test(c.unicode()); });
    }

private:
    // One bit for each 16-bit value, so no QChar can fall outside the set.
    std::bitset<0x10000> _held;
};

std::optional<QString> askedIn(const QString& line) {
    const QString lower = wellFormed(line).toLower();
    const UnitsIn units(lower);
    for (const LanguageWords& language : languageWords()) {
        for (const QString& word : language.words) {
            // Ordered by cost: the unit test, then the substring search, then the pattern.
            if (!units.mayHold(word) || !lower.contains(word) ||
                !named(languageWordPattern(word)).match(lower).hasMatch())
                continue;
            // Rules out this word only; another language named in the same line can still be
            // found.
            if (named(cuisineWordPattern(word)).match(lower).hasMatch())
                continue;
            if (has(Pat::askingWord, lower))
                return language.code;
        }
    }
    return std::nullopt;
}

// Languages that share a script share a pattern, so "fa" and "ar" cannot be told apart by it.
// Codes not listed count as Latin.
Pat scriptOf(const QString& code) {
    if (code == QStringLiteral("fa") || code == QStringLiteral("ar") || code == QStringLiteral("ur"))
        return Pat::arabicScript;
    if (code == QStringLiteral("ru"))
        return Pat::cyrillicScript;
    if (code == QStringLiteral("hi"))
        return Pat::devanagariScript;
    if (code == QStringLiteral("zh") || code == QStringLiteral("ja"))
        return Pat::hanKanaScript;
    return Pat::latinScript;
}

} // namespace

std::optional<QString> askedLanguage(const QStringList& lines) {
    // Goes from the newest line back, so the latest request wins.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (auto code = askedIn(lines[i]))
            return code;
    return std::nullopt;
}

bool lastLineAsks(const QStringList& lines, const QString& code) {
    return !lines.isEmpty() && askedIn(lines.last()) == code;
}

bool inScriptOf(const QString& code, const QString& text) {
    // One or two words are too little evidence for a change of language.
    if (allMatches(Pat::letterWord, text).size() <= 2)
        return false;
    const size_t letters = allMatches(Pat::letter, text).size();
    // Without this, a text with no letters would pass, as 0 >= 0.
    if (letters == 0)
        return false;
    const size_t inScript = allMatches(scriptOf(code), text).size();
    // With 20 letters, 15 matches of the script pattern are enough and 13 are not.
    return double(inScript) >= 0.7 * double(letters);
}

LanguageState languageStep(const std::optional<LanguageState>& remembered, const QString& reported,
                           const QString& lastUserContent, const QStringList& userContents) {
    const std::optional<QString> asked = askedLanguage(userContents);
    // A request from an older line does not count here, or it would undo a switch made since.
    if (asked && (!remembered || *asked != remembered->lang) && lastLineAsks(userContents, *asked))
        return {*asked, std::nullopt};
    if (remembered) {
        if (reported != remembered->lang && inScriptOf(reported, callerWords(lastUserContent))) {
            // From "en", a first fitting report of "es" gives {en, next es} and a second gives
            // {es}. A step in between that reports "en", or whose text does not fit, clears next
            // and the count starts again.
            if (remembered->next == reported)
                return {reported, std::nullopt};
            return {remembered->lang, reported};
        }
        return {remembered->lang, std::nullopt};
    }
    // With nothing remembered, a request from any line counts, before the reported language.
    return {asked.value_or(reported), std::nullopt};
}

QString replyLanguage(CallMemory& memory, const QString& room, const QString& reported,
                      const QString& lastUserContent, const QStringList& userContents) {
    // Without a room there is nothing to remember under, so a reported language applies at once.
    if (room.isEmpty())
        return askedLanguage(userContents).value_or(reported);
    LanguageState step = languageStep(memory.language(room), reported, lastUserContent, userContents);
    // Copied out first, because step is moved from on the next line.
    const QString lang = step.lang;
    memory.setLanguage(room, std::move(step));
    return lang;
}

} // namespace harlune
