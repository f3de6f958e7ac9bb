/*
 * Turns a text name into wording for one language: the name is looked up in the shared
 * MessageCatalogue, a Persian or English template is chosen, and the values are filled in. A name
 * the catalogue lacks comes back as itself with a logged warning, so a screen still has something
 * to show. Locale names are first cut down to a language code, which picks the wording class or
 * ends in UnsupportedLocaleError. Code that holds only a QObject gets its wording through of(),
 * which climbs the parents.
 */
#include "brenvik_app/l10n/app_localizations.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/localization_scope.h"
#include "brenvik_app/l10n/message_catalogue.h"
#include "brenvik_app/l10n/message_format.h"
#include "brenvik_app/l10n/persian_digits.h"

#include <QLoggingCategory>
#include <QObject>

namespace brenvik {
namespace {

Q_LOGGING_CATEGORY(l10nLog, "brenvik.l10n")

} // namespace

// The returned function shares ownership of the wording, so it may outlive the caller's pointer.
// An object that no shared_ptr owns, such as one on the stack, gives null here, and a clone is
// held in its place.
std::function<QString(const QVariant&)> AppLocalizations::bind(const QString& name) const {
    std::shared_ptr<const AppLocalizations> self = weak_from_this().lock();
    if (!self)
        self = clone();
    const Message* message = MessageCatalogue::instance().message(name);
    // Only the first parameter can receive the value. For an unknown name this stays empty, and
    // text() then answers with the name.
    const QString param = message && !message->params.isEmpty() ? message->params.first().name : QString();
    return [self, name, param](const QVariant& value) {
        QVariantMap values;
        if (!param.isEmpty())
            values.insert(param, value);
        return self->text(name, values);
    };
}

// The search starts at context itself and the nearest scope wins. A scope that holds no wording is
// passed over, and the climb goes on to its parents.
std::shared_ptr<const AppLocalizations> AppLocalizations::of(const QObject* context) {
    for (const QObject* object = context; object; object = object->parent()) {
        if (const auto* scope = qobject_cast<const LocalizationScope*>(object)) {
            if (auto installed = scope->localizations())
                return installed;
        }
    }
    return AppLocalizationsEnFallback::value();
}

const AppLocalizationsDelegate& AppLocalizations::delegate() {
    static const AppLocalizationsDelegate instance;
    return instance;
}

QString AppLocalizations::formMessage(const QString& name, const QVariantMap& values, Language language,
                                      bool protectedValues) const {
    const Message* message = MessageCatalogue::instance().message(name);
    if (!message) {
        qCWarning(l10nLog) << "unknown message" << name;
        return name;
    }
    // Works on a copy because the protected values are replaced by their wrapped form. A value the
    // caller left out is not added here, so it is still reported as missing below.
    QVariantMap filled = values;
    if (protectedValues) {
        for (const MessageParam& param : message->params) {
            const auto found = filled.find(param.name);
            if (param.isProtected && param.kind == ParamKind::Text && found != filled.end())
                *found = latinSpan(found->toString());
        }
    }
    QStringList missing;
    // The plural rules follow the template really used, not the language asked for: an empty
    // Persian template means the English text with English plurals.
    const bool persian = language == Language::Persian && !message->persian.isEmpty();
    QString out = fillTemplate(persian ? message->persian : message->english, filled,
                               persian ? PluralRules::Persian : PluralRules::English, &missing);
    if (!missing.isEmpty())
        qCWarning(l10nLog) << "message" << name << "lacks" << missing;
    // Covers a Persian template that comes out blank once filled. The list of missing values is
    // not passed again, so they are not logged twice.
    if (out.trimmed().isEmpty() && persian)
        out = fillTemplate(message->english, filled, PluralRules::English);
    return out.trimmed().isEmpty() ? name : out;
}

QString AppLocalizations::fixedText(const QString& name, Language language) const {
    const FixedText* word = MessageCatalogue::instance().word(name);
    if (!word) {
        qCWarning(l10nLog) << "unknown text" << name;
        return name;
    }
    // Falls from Persian to English and then to the name, without a warning for a text that is
    // merely untranslated.
    if (language == Language::Persian && !word->persian.isEmpty())
        return word->persian;
    return word->english.isEmpty() ? name : word->english;
}

UnsupportedLocaleError::UnsupportedLocaleError(const QString& locale)
    : platform::UserError(
          QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely "
                         "an issue with the localizations generation tool. Please file an issue on GitHub "
                         "with a reproducible sample app and the gen-l10n configuration that was used.")
              .arg(locale)) {}

// Stops at the first character that is not a letter: "fa_IR" gives "fa", "EN-gb" gives "en", and
// "_fa" or an empty name gives an empty code.
QString languageCode(const QString& locale) {
    qsizetype end = 0;
    while (end < locale.size() && locale.at(end).isLetter())
        ++end;
    return locale.left(end).toLower();
}

// The wording gets the bare code, not the full locale, because isPersian() compares localeName()
// with exactly "fa".
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QString& locale) {
    const QString language = languageCode(locale);
    if (language == u"en")
        return std::make_shared<AppLocalizationsEn>(QStringLiteral("en"));
    if (language == u"fa")
        return std::make_shared<AppLocalizationsFa>(QStringLiteral("fa"));
    throw UnsupportedLocaleError(locale);
}

bool AppLocalizationsDelegate::isSupported(const QString& locale) const {
    return supportedLocales().contains(languageCode(locale));
}

std::shared_ptr<const AppLocalizations> AppLocalizationsDelegate::load(const QString& locale) const {
    return lookupAppLocalizations(locale);
}

// Must agree with the branches of lookupAppLocalizations: a code added only here would pass
// isSupported() and then throw in load().
QStringList supportedLocales() {
    return {QStringLiteral("en"), QStringLiteral("fa")};
}

} // namespace brenvik
