#pragma once

#include <QString>

namespace harlune {

// Whether a name said on a call (through speech recognition, often misspelt or split differently) is the
// stored name of the same person. Loose on purpose: callers also prove who they are by number. The
// tolerances are measured on the stored name.
bool namesMatch(const QString& stored, const QString& said);

// The Levenshtein distance between two words.
int editDistance(const QString& a, const QString& b);

} // namespace harlune
