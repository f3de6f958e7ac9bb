#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace harlune::desk {

// The choices of the live voice's settings, as [{value, label}] lists for the dropdowns. Each list's first
// entry is what a dropdown shows when the stored value is not one of its values.
struct LiveChoices {
    static QVariantList languages();
    static QVariantList thinking();
    static QVariantList ambient();

    // The language whose voices the voice picker offers: `language` when the voice table has voices for
    // it, else English.
    static QString voiceLanguage(const QString& language);
    // The voices of voiceLanguage(language); labels say " (English)" when the language is detected.
    static QVariantList voices(const QString& language);
    // The voice shown: `chosen` when it is one of the offered voices, else the first of them.
    static QString shownVoice(const QString& language, const std::optional<QString>& chosen);
    // The first language, in table order, that has this voice; none for an unknown voice.
    static std::optional<QString> languageOfVoice(const QString& voiceId);

    // "Automatic" (naming the automatic model while nothing is chosen), each installed model, then the
    // cloud AI when one is configured.
    static QVariantList otherModels(const QString& current, const std::optional<QString>& automatic,
                                    const QStringList& installed, bool cloud);

    // `value` when it is one of the list's values, else the list's first value.
    static QString shown(const QVariantList& choices, const QString& value);
};

} // namespace harlune::desk
