/*
 * Reads the English side of the catalogue through the base class helpers; values go in without
 * protected spans, because no digit conversion follows.
 */
#pragma once

#include "brenvik_app/l10n/app_localizations.h"

namespace brenvik {

// The English texts.
class AppLocalizationsEn : public AppLocalizations {
public:
    explicit AppLocalizationsEn(QString localeName = QStringLiteral("en"))
        : AppLocalizations(std::move(localeName)) {}

    QString word(const QString& name) const override { return fixedText(name, Language::English); }
    QString text(const QString& name, const QVariantMap& values = {}) const override {
        return formMessage(name, values, Language::English, false);
    }

protected:
    // Gives bind() a wording it can own when this object is not held by a shared_ptr.
    std::shared_ptr<const AppLocalizations> clone() const override {
        return std::make_shared<AppLocalizationsEn>(localeName());
    }
};

} // namespace brenvik
