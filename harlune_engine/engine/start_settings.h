#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace harlune {

class Db;

// The switches the engine keeps in memory, as start-up reads them from the settings table (the AI choice is
// read by the AI sources). A missing or malformed value reads as its default; nothing here fails but the
// database itself.
struct StartSettings {
    static constexpr int minLines = 1;
    static constexpr int maxLines = 10;

    bool advanced = false;
    bool dark = false;
    bool answering = true;
    bool recordCalls = false;
    int lines = 2;
    // None when missing or empty.
    std::optional<QString> role;

    // `defaultLines` is asked only when "calls.lines" is missing or not a decimal integer.
    static StartSettings read(Db& db, const std::function<int()>& defaultLines);
};

// A stored line count: a decimal integer (white space around it allowed) brought within 1 to 10, or none.
std::optional<int> parseLines(const std::optional<QString>& stored);
int clampLines(int count);

} // namespace harlune
