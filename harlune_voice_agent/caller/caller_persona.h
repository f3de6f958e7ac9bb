#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace harlune::voice {

// The persona file or the persona asked for cannot be used; the message says which and why.
class PersonaError : public platform::UserError {
public:
    using UserError::UserError;
};

// One pretend customer of the persona file: who they are and what they say, line by line.
struct CallerPersona {
    QString id;
    QString name;
    // The language the lines are in ("en", "fa", ...); also the speaking voice unless `voice` names one.
    QString language;
    // The espeak-ng voice the lines are spoken with.
    QString voice;
    QStringList lines;
    // What the caller wants from the call, in a few words; empty when the persona gives none.
    QString goal;

    // Every persona of a decoded persona file ({"personas": [...]}), in file order. PersonaError when the
    // file is not such an object or one persona lacks an id, a name, a language or a line to say.
    static QList<CallerPersona> allOf(const Json& file);
    // The persona `id` of the file at `path`. PersonaError when the file cannot be read or decoded, or
    // holds no usable persona of that id.
    static CallerPersona fromFile(const QString& path, const QString& id);
};

} // namespace harlune::voice
