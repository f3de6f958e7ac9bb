#pragma once

#include <QString>

namespace harlune {

class Db;

// Moves a stored setting nobody can read out of the way instead of letting the next save overwrite it: the
// value is kept under "<key>.bad.<ms>" (a number added when that is taken) for a person to look at, the key
// itself is deleted, and one warning line says why and what follows (`then`, for example "the app has no
// draft"). Gives the key the value is kept under.
QString setSettingAside(Db& db, const QString& key, const QString& value, const QString& why,
                        const QString& then);

} // namespace harlune
