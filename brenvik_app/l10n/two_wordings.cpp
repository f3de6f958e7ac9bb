/*
 * Turns a stored UTF-16 wording into a QString; wordIn() only finds the entry by name and leaves
 * the choice of language to inWording().
 */
#include "brenvik_app/l10n/two_wordings.h"

#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

QString inWording(const TwoWordings& words, const QString& locale) {
    return locale == u"fa" ? persianDigits(QString::fromUtf16(words.fa)) : QString::fromUtf16(words.en);
}

QString wordIn(const WordTable& table, const QString& name, const QString& locale) {
    const auto found = table.constFind(name);
    return found == table.cend() ? name : inWording(*found, locale);
}

} // namespace brenvik
