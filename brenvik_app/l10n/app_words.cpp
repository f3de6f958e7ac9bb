/*
 * Decides which wording class a locale gets in the application, and keeps one English wording as
 * the fallback for AppLocalizations::of().
 */
#include "brenvik_app/l10n/app_words.h"

#include "brenvik_app/l10n/app_localizations_fa_digits.h"

namespace brenvik {

std::shared_ptr<const AppLocalizations> appWordsFor(const QString& locale) {
    // Has to come before the lookup, which would answer "fa" with the class that leaves digits
    // unconverted.
    if (languageCode(locale) == u"fa")
        return std::make_shared<AppLocalizationsFaDigits>(QStringLiteral("fa"));
    return lookupAppLocalizations(locale);
}

bool AppWordsDelegate::isSupported(const QString& locale) const {
    return AppLocalizations::delegate().isSupported(locale);
}

std::shared_ptr<const AppLocalizations> AppWordsDelegate::load(const QString& locale) const {
    return appWordsFor(locale);
}

std::shared_ptr<const AppLocalizations> AppLocalizationsEnFallback::value() {
    static const std::shared_ptr<const AppLocalizations> english = appWordsFor(QStringLiteral("en"));
    return english;
}

} // namespace brenvik
