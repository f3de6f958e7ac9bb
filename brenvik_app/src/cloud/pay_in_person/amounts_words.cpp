/*
 * Looks up a dialog text by wording and name, and fills its "{key}" marks in a single pass from
 * left to right.
 */
#include "brenvik_app/src/cloud/pay_in_person/amounts_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"

#include <memory>

namespace brenvik {

namespace {

// The three tables are built on the first call and kept until the program ends, so the returned
// reference stays valid. A wording other than "fa" and "faDigits" gets English.
const AppLocalizations& amountsLocalizations(const QString& wording) {
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> persian =
        lookupAppLocalizations(QStringLiteral("fa"));
    static const std::shared_ptr<const AppLocalizations> persianDigitsWording =
        appWordsFor(QStringLiteral("fa"));
    if (wording == u"faDigits")
        return *persianDigitsWording;
    return wording == u"fa" ? *persian : *english;
}

} // namespace

QString amountsWord(const QString& wording, const QString& name) {
    return amountsLocalizations(wording).word(name);
}

QString amountsWord(const QString& wording, const QString& name,
                    std::initializer_list<std::pair<const char*, QString>> values) {
    // One pass over the template, so a value that itself holds "{key}" (a kind sent by the service) is
    // never filled again.
    const QString text = amountsWord(wording, name);
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        bool filled = false;
        if (text.at(at) == u'{') {
            for (const auto& [key, value] : values) {
                const QString mark = u'{' + QString::fromLatin1(key) + u'}';
                // In "Close with {amount} not paid?" the mark "{amount}" matches at index 11; its
                // value is appended and `at` moves on by 8 to 19, past the mark and without
                // reading the value.
                if (QStringView(text).sliced(at).startsWith(mark)) {
                    out += value;
                    at += mark.size();
                    filled = true;
                    break;
                }
            }
        }
        // Ordinary characters, and a "{" that starts none of the given marks, are copied as they
        // stand.
        if (!filled)
            out += text.at(at++);
    }
    return out;
}

} // namespace brenvik
