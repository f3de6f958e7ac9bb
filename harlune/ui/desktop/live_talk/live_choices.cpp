/*
 * Builds the choice lists for a live conversation as value and label maps, and settles which value
 * to show when the wanted one is not on offer. Voice lists come from voicesByLanguage, narrowed to
 * one language, with English standing in for a language that has no voices.
 */
#include "harlune/ui/desktop/live_talk/live_choices.h"

#include "harlune_engine/engine/voice_settings.h"
#include "harlune_engine/engine/voices_by_language.h"

#include <QVariantMap>

namespace harlune::desk {

namespace {

QVariantMap liveChoice(const QString& value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QVariantList liveChoicesOf(const QList<QPair<QString, QString>>& pairs) {
    QVariantList made;
    for (const auto& [value, label] : pairs)
        made.append(liveChoice(value, label));
    return made;
}

bool languageHasVoices(const QString& language) {
    for (const VoiceOption& option : voicesByLanguage()) {
        if (option.language == language)
            return true;
    }
    return false;
}

} // namespace

QVariantList LiveChoices::languages() {
    // Built on the first call and then shared; later calls return the same list.
    static const QVariantList made = liveChoicesOf({
        {QStringLiteral("auto"), QStringLiteral("Detect automatically")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("fa"), QString::fromUtf8("Persian (فارسی)")},
        {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("tr"), QStringLiteral("Turkish")},
        {QStringLiteral("zh"), QStringLiteral("Chinese")},
    });
    return made;
}

QVariantList LiveChoices::thinking() {
    static const QVariantList made = liveChoicesOf(VoiceSettings::thinkingSounds());
    return made;
}

QVariantList LiveChoices::ambient() {
    static const QVariantList made = liveChoicesOf({
        {QStringLiteral("none"), QStringLiteral("None")},
        {QStringLiteral("office"), QStringLiteral("Office")},
        {QStringLiteral("room"), QStringLiteral("Busy room")},
        {QStringLiteral("city"), QStringLiteral("City")},
        {QStringLiteral("forest"), QStringLiteral("Forest")},
    });
    return made;
}

// "auto" or a language without voices becomes "en", so voices() has a real language to filter by.
QString LiveChoices::voiceLanguage(const QString& language) {
    return languageHasVoices(language) ? language : QStringLiteral("en");
}

QVariantList LiveChoices::voices(const QString& language) {
    const QString shownLanguage = voiceLanguage(language);
    // Under "auto" the labels say that the voices are English: a voice labelled "Alba" is listed
    // as "Alba (English)".
    const bool detected = language == QStringLiteral("auto");
    QVariantList made;
    for (const VoiceOption& option : voicesByLanguage()) {
        if (option.language == shownLanguage)
            made.append(
                liveChoice(option.id, detected ? option.label + QStringLiteral(" (English)") : option.label));
    }
    return made;
}

// No choice, or a voice of another language, shows the first voice of the list.
QString LiveChoices::shownVoice(const QString& language, const std::optional<QString>& chosen) {
    return shown(voices(language), chosen.value_or(QString()));
}

// The first voice with this id decides; an unknown id gives none.
std::optional<QString> LiveChoices::languageOfVoice(const QString& voiceId) {
    for (const VoiceOption& option : voicesByLanguage()) {
        if (option.id == voiceId)
            return option.language;
    }
    return std::nullopt;
}

QVariantList LiveChoices::otherModels(const QString& current, const std::optional<QString>& automatic,
                                      const QStringList& installed, bool cloud) {
    QString automaticLabel = QStringLiteral("Automatic");
    // The automatic model is named only while nothing else is chosen: with "m1" the label reads
    // "Automatic (m1)", but plain "Automatic" once `current` is set.
    if (automatic && current.isEmpty())
        automaticLabel += QStringLiteral(" (") + *automatic + u')';
    // The empty value stands for automatic and comes first, so shown() falls back to it when a
    // chosen model is gone from the list.
    QVariantList made{liveChoice(QString(), automaticLabel)};
    for (const QString& name : installed)
        made.append(liveChoice(name, name));
    if (cloud)
        made.append(liveChoice(QStringLiteral("cloud"), QStringLiteral("Cloud AI (best quality)")));
    return made;
}

// Returns `value` if the list holds it, otherwise the first entry's value, and an empty string for
// an empty list.
QString LiveChoices::shown(const QVariantList& choices, const QString& value) {
    for (const QVariant& entry : choices) {
        if (entry.toMap().value(QStringLiteral("value")).toString() == value)
            return value;
    }
    return choices.isEmpty() ? QString() : choices.first().toMap().value(QStringLiteral("value")).toString();
}

} // namespace harlune::desk
