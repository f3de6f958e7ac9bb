/*
 * Moves the list between stored JSON text, the entries in memory and an editable text form.
 * Reading is lenient and applies the limits; both writers put out whatever the entries hold
 * without checking it again.
 */
#include "harlune_engine/engine/pronunciations.h"

#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QStringList>

namespace harlune {

Pronunciations Pronunciations::fromJson(const std::optional<QString>& text) {
    Pronunciations lexicon;
    const std::optional<Json> json = platform::parseJson(text.value_or(QStringLiteral("{}")));
    if (!json || !json->is_object())
        return lexicon;
    int taken = 0;
    for (const auto& [key, value] : json->items()) {
        if (taken++ == maxEntries)
            break;
        if (!value.is_string())
            continue;
        const QString word = platform::toQString(key);
        const QString spoken = platform::stringOf(value);
        // Trimming serves the blank test only: the word is kept with its outer spaces, and they
        // count toward its length. An empty spoken form passes.
        if (platform::fields::trimmed(word).isEmpty() || word.size() > maxWordLength ||
            spoken.size() > maxSpokenLength)
            continue;
        lexicon.entries.append({word, spoken});
    }
    return lexicon;
}

QString Pronunciations::toJson() const {
    Json object = Json::object();
    // Entries that share a word collapse into one member here, and the last spoken form wins.
    for (const auto& [word, spoken] : entries)
        object[platform::toStdString(word)] = platform::toStdString(spoken);
    return platform::dumpJsonQ(object);
}

QString Pronunciations::toText() const {
    QStringList lines;
    for (const auto& [word, spoken] : entries)
        lines.append(word + QStringLiteral(" = ") + spoken);
    return lines.join(QLatin1Char('\n'));
}

} // namespace harlune
