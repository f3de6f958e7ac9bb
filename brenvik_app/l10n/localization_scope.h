#pragma once

#include "brenvik_app/l10n/app_localizations.h"

#include <QObject>

namespace brenvik {

// Installs one wording for every object below it: a root owns a scope and parents its views to it, and
// AppLocalizations::of finds the nearest scope up the parent chain. A new locale loads a new wording;
// setting the same locale again keeps the one there is.
class LocalizationScope : public QObject {
    Q_OBJECT
public:
    explicit LocalizationScope(QObject* parent = nullptr);

    // Loads the wording of locale through the application's delegate; an unsupported locale keeps the
    // previous wording and returns false.
    bool setLocale(const QString& locale);
    const QString& locale() const { return _locale; }
    std::shared_ptr<const AppLocalizations> localizations() const { return _localizations; }

signals:
    void localizationsChanged();

private:
    QString _locale;
    std::shared_ptr<const AppLocalizations> _localizations;
};

} // namespace brenvik
