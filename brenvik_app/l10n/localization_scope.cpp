#include "brenvik_app/l10n/localization_scope.h"

#include "brenvik_app/l10n/app_words.h"

namespace brenvik {

LocalizationScope::LocalizationScope(QObject* parent)
    : QObject(parent) {}

bool LocalizationScope::setLocale(const QString& locale) {
    static const AppWordsDelegate delegate;
    if (!delegate.isSupported(locale))
        return false;
    if (_localizations && languageCode(locale) == languageCode(_locale))
        return true;
    _localizations = delegate.load(locale);
    _locale = locale;
    emit localizationsChanged();
    return true;
}

} // namespace brenvik

#include "moc_localization_scope.cpp"
