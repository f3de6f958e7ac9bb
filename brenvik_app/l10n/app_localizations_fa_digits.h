#pragma once

#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

// The Persian texts as the application shows them: every text through persianDigits, with the protected
// values of each message kept as typed.
class AppLocalizationsFaDigits : public AppLocalizationsFa {
public:
    explicit AppLocalizationsFaDigits(QString localeName = QStringLiteral("fa"))
        : AppLocalizationsFa(std::move(localeName)) {}

    QString word(const QString& name) const override { return persianDigits(AppLocalizationsFa::word(name)); }
    QString text(const QString& name, const QVariantMap& values = {}) const override {
        return persianDigits(formMessage(name, values, Language::Persian, true));
    }

protected:
    std::shared_ptr<const AppLocalizations> clone() const override {
        return std::make_shared<AppLocalizationsFaDigits>(localeName());
    }
};

} // namespace brenvik
