/*
 * Turns a wording and a name into the label shown by the website editors. A lookup picks one of
 * three word tables, kept for the life of the process, and reads the name from it. Block types and
 * fields are first matched against a fixed list and turned into a table name; a value outside the
 * list is shown as it came.
 */
#include "brenvik_app/src/cloud/business/website/website_texts_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"

#include <initializer_list>
#include <memory>

namespace brenvik {

namespace {

// Made once per wording: the editors word every label on each change.
const AppLocalizations& websiteTextsWording(const QString& wording) {
    // The first call makes all three tables, whichever wording it asks for. As statics they
    // outlive the returned reference.
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> persian =
        lookupAppLocalizations(QStringLiteral("fa"));
    static const std::shared_ptr<const AppLocalizations> persianDigits = appWordsFor(QStringLiteral("fa"));
    if (wording == u"faDigits")
        return *persianDigits;
    // Any other wording, the empty one included, falls back to English.
    return wording == u"fa" ? *persian : *english;
}

// The word-table name of a known block type or field ("websiteTextsTypeHero"), else empty.
QString websiteTextsLabelName(const char* prefix, const QString& value,
                              std::initializer_list<const char*> known) {
    for (const char* one : known) {
        if (value == QLatin1String(one)) {
            QString name = QString::fromLatin1(one);
            // The listed names are never empty, so the first letter exists: "images" with the
            // prefix "websiteTextsField" gives "websiteTextsFieldImages".
            name[0] = name[0].toUpper();
            return QLatin1String(prefix) + name;
        }
    }
    return {};
}

} // namespace

QString websiteTextsWord(const QString& wording, const QString& name) {
    return websiteTextsWording(wording).word(name);
}

QString websiteTextsWordWith(const QString& wording, const QString& name, const QString& placeholder,
                             const QString& value) {
    QString text = websiteTextsWord(wording, name);
    // Replaces every occurrence: placeholder "count" with value "3" turns "{count} of {count}"
    // into "3 of 3".
    return text.replace(u'{' + placeholder + u'}', value);
}

QString blockTypeLabel(const QString& wording, const QString& type) {
    const QString name =
        websiteTextsLabelName("websiteTextsType", type, {"hero", "text", "features", "contact", "gallery"});
    return name.isEmpty() ? type : websiteTextsWord(wording, name);
}

QString blockFieldLabel(const QString& wording, const QString& field) {
    const QString name =
        websiteTextsLabelName("websiteTextsField", field, {"title", "text", "button", "image", "images"});
    return name.isEmpty() ? field : websiteTextsWord(wording, name);
}

} // namespace brenvik
