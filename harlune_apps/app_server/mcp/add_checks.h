#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

namespace harlune {

struct TableSpec;

// Refuses (AppDataError) a caller's record whose values were not really given by the caller: a placeholder
// for a name, a name no utterance holds, a phone number too short to be one, a required text that is only
// a placeholder word. Each refusal tells the model what to ask first.
void checkCallerValues(const TableSpec& table, const Json& values, const QStringList& heard);

// Insertions, deletions and substitutions turning one word into the other; words longer than 64 letters
// are never compared (the answer is then above any tolerance).
int wordDistance(const QString& a, const QString& b);

} // namespace harlune
