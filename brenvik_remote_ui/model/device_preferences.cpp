/*
 * Keeps one map, made on first use, for all callers.
 */
#include "brenvik_remote_ui/model/device_preferences.h"

namespace brenvik {

QMap<QString, QString>& devicePreferences() {
    static QMap<QString, QString> preferences;
    return preferences;
}

} // namespace brenvik
