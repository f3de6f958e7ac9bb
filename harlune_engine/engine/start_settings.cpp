/*
 * Turns the text values of the settings table into typed switches, so that a missing or odd value
 * gives a default instead of an error.
 */
#include "harlune_engine/engine/start_settings.h"

#include "harlune_core/data/db.h"

#include <algorithm>

namespace harlune {

namespace {

bool isExactly(const std::optional<QString>& value, const char* text) {
    return value && *value == QLatin1String(text);
}

} // namespace

int clampLines(int count) {
    // A count of 0 becomes 1 and 25 becomes 10, while 1 to 10 pass unchanged.
    return std::clamp(count, StartSettings::minLines, StartSettings::maxLines);
}

std::optional<int> parseLines(const std::optional<QString>& stored) {
    if (!stored)
        return std::nullopt;
    bool ok = false;
    const int count = stored->trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    // A count from an older or hand-edited file is kept within what the engine can serve.
    return clampLines(count);
}

StartSettings StartSettings::read(Db& db, const std::function<int()>& defaultLines) {
    StartSettings settings;
    settings.advanced = isExactly(db.getSetting(QStringLiteral("ui.advanced")), "1");
    settings.dark = isExactly(db.getSetting(QStringLiteral("ui.theme")), "dark");
    // Compared with "0" and negated, unlike its neighbours, because answering is on unless
    // switched off: a missing value gives true.
    settings.answering = !isExactly(db.getSetting(QStringLiteral("calls.answering")), "0");
    settings.recordCalls = isExactly(db.getSetting(QStringLiteral("calls.record")), "1");
    const std::optional<int> lines = parseLines(db.getSetting(QStringLiteral("calls.lines")));
    // The default is clamped too. A stored "0" still parses, so it gives 1 and defaultLines is not
    // asked.
    settings.lines = lines ? *lines : clampLines(defaultLines ? defaultLines() : 2);
    const std::optional<QString> role = db.getSetting(QStringLiteral("app.role"));
    if (role && !role->isEmpty())
        settings.role = role;
    return settings;
}

} // namespace harlune
