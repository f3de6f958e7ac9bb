#pragma once

#include "brenvik_app/l10n/app_localizations.h"

namespace brenvik {

// The wording the application installs for a locale: Persian always with Persian digits.
// "fa": AppLocalizationsFaDigits; anything else: lookupAppLocalizations (which refuses unknown languages).
std::shared_ptr<const AppLocalizations> appWordsFor(const QString& locale);

// The application's delegate: the locales of AppLocalizations::delegate(), loaded with appWordsFor.
class AppWordsDelegate : public AppLocalizationsDelegate {
public:
    bool isSupported(const QString& locale) const override;
    std::shared_ptr<const AppLocalizations> load(const QString& locale) const override;
};

// The English wording used where no localisation is installed; made once, kept for the process.
class AppLocalizationsEnFallback {
public:
    static std::shared_ptr<const AppLocalizations> value();
};

} // namespace brenvik
