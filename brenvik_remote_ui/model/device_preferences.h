#pragma once

#include <QMap>
#include <QString>

namespace brenvik {

// This device's UI choices for the whole run, shared by every remote model (so a choice survives switching
// business) and not kept after the program ends. Only "theme" ("dark" or "light") is used.
QMap<QString, QString>& devicePreferences();

} // namespace brenvik
