/*
 * Finds the phone country to suggest from the device's preferred locales. Each locale name is
 * reduced to a current two-letter region code, which is then looked up in the fixed list of
 * offered countries. The first match wins, and the head of the list answers when there is none.
 * The source of the locales can be replaced, while the list is built once and shared.
 */
#include "brenvik_app/src/place/countries.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace brenvik {

namespace {

QStringList platformLocales() {
    return QLocale::system().uiLanguages();
}

// Only the letters a to z pass, in either case, so a numeric region such as the 419 of "es-419" is
// not taken.
bool isRegion(const QString& subtag) {
    return subtag.size() == 2 && std::all_of(subtag.begin(), subtag.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

// The country code of a locale name such as "en-GB", "en_GB.UTF-8" or "zh-Hans-CN", upper-cased; empty when
// the name carries none.
// Locales may still carry the codes of countries that were renamed or merged.
QString currentCode(const QString& code) {
    // "de_DD" becomes DE and so finds Germany. MM, TL, YE and CD are not among the offered
    // countries, so those locales lead on to the next one.
    static const QHash<QString, QString> renamed{{"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"},
                                                 {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
    return renamed.value(code, code);
}

// "zh-Hans-CN" splits into three parts: "Hans" is too long for a region, and "CN" is returned.
QString countryCodeOf(const QString& locale) {
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    // "en_GB.UTF-8@euro": the encoding and modifier are no part of the name.
    const QString name = locale.section(u'.', 0, 0).section(u'@', 0, 0);
    // Without the cut above, "en_GB.UTF-8" would split into "en", "GB.UTF" and "8", and no region
    // would be found.
    const QStringList subtags = name.split(separators);
    // The language comes first; a script (four letters) may stand between it and the region.
    for (qsizetype i = 1; i < subtags.size(); ++i) {
        // The search starts after the language, or the "de" of a plain "de" would be read as
        // Germany.
        if (isRegion(subtags[i]))
            return currentCode(subtags[i].toUpper());
    }
    return {};
}

} // namespace

// No lock guards this, so replace it only while no other thread is reading it.
std::function<QStringList()> Countries::deviceLocales = platformLocales;

// The list must not be empty and its first entry is the fallback of deviceCountry, so reordering
// it changes that too. Codes are upper case to match countryCodeOf. A dial code does not identify
// a country: the United States and Canada share +1.
const std::vector<Country>& Countries::all() {
    static const std::vector<Country> countries{
        {QStringLiteral("GB"), QStringLiteral("United Kingdom"), QStringLiteral("+44")},
        {QStringLiteral("US"), QStringLiteral("United States"), QStringLiteral("+1")},
        {QStringLiteral("AU"), QStringLiteral("Australia"), QStringLiteral("+61")},
        {QStringLiteral("AT"), QStringLiteral("Austria"), QStringLiteral("+43")},
        {QStringLiteral("BE"), QStringLiteral("Belgium"), QStringLiteral("+32")},
        {QStringLiteral("CA"), QStringLiteral("Canada"), QStringLiteral("+1")},
        {QStringLiteral("FR"), QStringLiteral("France"), QStringLiteral("+33")},
        {QStringLiteral("DE"), QStringLiteral("Germany"), QStringLiteral("+49")},
        {QStringLiteral("IN"), QStringLiteral("India"), QStringLiteral("+91")},
        {QStringLiteral("IE"), QStringLiteral("Ireland"), QStringLiteral("+353")},
        {QStringLiteral("IT"), QStringLiteral("Italy"), QStringLiteral("+39")},
        {QStringLiteral("NL"), QStringLiteral("Netherlands"), QStringLiteral("+31")},
        {QStringLiteral("NZ"), QStringLiteral("New Zealand"), QStringLiteral("+64")},
        {QStringLiteral("ES"), QStringLiteral("Spain"), QStringLiteral("+34")},
        {QStringLiteral("SE"), QStringLiteral("Sweden"), QStringLiteral("+46")},
        {QStringLiteral("CH"), QStringLiteral("Switzerland"), QStringLiteral("+41")},
    };
    return countries;
}

Country Countries::deviceCountry() {
    // An emptied function gives no locales instead of throwing when called, and the fallback
    // answers.
    const QStringList locales = deviceLocales ? deviceLocales() : QStringList();
    for (const QString& locale : locales) {
        const QString code = countryCodeOf(locale);
        if (code.isEmpty())
            continue;
        const auto& countries = all();
        const auto found = std::find_if(countries.begin(), countries.end(),
                                        [&](const Country& country) { return country.code == code; });
        // With "fa-IR" before "de-AT", IR is not offered, so the search goes on and returns
        // Austria.
        if (found != countries.end())
            return *found;
    }
    return all().front();
}

} // namespace brenvik
