#pragma once

#include "brenvik_app/l10n/app_localizations.h"

namespace brenvik {

// The Persian texts with the digits the templates hold; values keep their own digits.
class AppLocalizationsFa : public AppLocalizations {
public:
    explicit AppLocalizationsFa(QString localeName = QStringLiteral("fa"))
        : AppLocalizations(std::move(localeName)) {}

    QString word(const QString& name) const override { return fixedText(name, Language::Persian); }
    QString text(const QString& name, const QVariantMap& values = {}) const override {
        return formMessage(name, values, Language::Persian, false);
    }

protected:
    std::shared_ptr<const AppLocalizations> clone() const override {
        return std::make_shared<AppLocalizationsFa>(localeName());
    }
};

} // namespace brenvik
