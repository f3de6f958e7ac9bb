/*
 * Reads the persona file and returns the one persona asked for, or throws PersonaError with a
 * sentence that says what is wrong. fromFile() decodes the JSON, allOf() walks the list and
 * personaOf() checks and fills each entry. Every entry is checked before the id is looked up, so
 * one bad persona makes the whole file fail, even when another was wanted.
 */
#include "harlune_voice_agent/caller/caller_persona.h"

#include <QFile>
#include <QRegularExpression>

namespace harlune::voice {

namespace {

// A missing key, a value that is not a string and a blank string all come back empty, so the
// checks in personaOf() need no separate cases.
QString textField(const Json& persona, const char* key) {
    const auto found = persona.find(key);
    return found != persona.end() && found->is_string()
               ? platform::toQString(found->get<std::string>()).trimmed()
               : QString();
}

CallerPersona personaOf(const Json& entry, qsizetype index) {
    // Messages use the position, counted from 1, until the id has proved usable: the first entry
    // is "persona 1".
    const QString where = QStringLiteral("persona %1").arg(index + 1);
    if (!entry.is_object())
        throw PersonaError(where + QStringLiteral(" is not an object"));
    CallerPersona persona;
    persona.id = textField(entry, "id");
    persona.name = textField(entry, "name");
    persona.language = textField(entry, "language");
    persona.voice = textField(entry, "voice");
    persona.goal = textField(entry, "goal");
    // The id and the language name files and voices: only plain names are taken.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    // An empty id fails here as well, since the pattern wants at least one character. Dots and
    // slashes are refused, so the id cannot lead to another folder.
    if (!plain.match(persona.id).hasMatch())
        throw PersonaError(where + QStringLiteral(" has no plain id"));
    if (persona.name.isEmpty())
        throw PersonaError(QStringLiteral("persona ") + persona.id + QStringLiteral(" has no name"));
    if (!plain.match(persona.language).hasMatch())
        throw PersonaError(QStringLiteral("persona ") + persona.id + QStringLiteral(" has no language"));
    // A persona without a voice speaks with the one named like its language; the language has
    // passed the same pattern just above.
    if (persona.voice.isEmpty())
        persona.voice = persona.language;
    else if (!plain.match(persona.voice).hasMatch())
        throw PersonaError(QStringLiteral("persona ") + persona.id + QStringLiteral(" names an odd voice"));
    const auto lines = entry.find("lines");
    if (lines != entry.end() && lines->is_array()) {
        for (const Json& line : *lines) {
            // Entries that are not strings are dropped like blank ones, so ["Hello", 5, " "]
            // leaves one line.
            const QString text =
                line.is_string() ? platform::toQString(line.get<std::string>()).trimmed() : QString();
            if (!text.isEmpty())
                persona.lines.append(text);
        }
    }
    // Also reached when "lines" is missing or is not an array.
    if (persona.lines.isEmpty())
        throw PersonaError(QStringLiteral("persona ") + persona.id + QStringLiteral(" has no lines to say"));
    return persona;
}

} // namespace

// An empty list is accepted and gives no personas; fromFile() then reports that the id was not
// found.
QList<CallerPersona> CallerPersona::allOf(const Json& file) {
    if (!file.is_object() || !file.contains("personas") || !file["personas"].is_array())
        throw PersonaError(QStringLiteral("the persona file holds no \"personas\" list"));
    QList<CallerPersona> personas;
    const Json& list = file["personas"];
    // Walks by index because the position goes into the error messages.
    for (size_t i = 0; i < list.size(); ++i)
        personas.append(personaOf(list[i], qsizetype(i)));
    return personas;
}

CallerPersona CallerPersona::fromFile(const QString& path, const QString& id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PersonaError(
            QStringLiteral("the persona file %1 could not be read (%2)").arg(path, file.errorString()));
    // Parsing is told not to throw, so broken JSON shows up as a discarded value and gets a
    // message with the file's path.
    const Json decoded = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (decoded.is_discarded())
        throw PersonaError(QStringLiteral("the persona file %1 is not JSON").arg(path));
    // The loop keeps the temporary list alive, so the match can be moved out of it. If two
    // personas share an id, the first one wins.
    for (CallerPersona& persona : allOf(decoded)) {
        if (persona.id == id)
            return std::move(persona);
    }
    throw PersonaError(QStringLiteral("the persona file %1 has no persona \"%2\"").arg(path, id));
}

} // namespace harlune::voice
