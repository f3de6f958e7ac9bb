/*
 * Keeps code and text pairs that are searched in table order, so the first entry wins if a
 * language is listed twice.
 */
#include "harlune_engine/caller/canned_lines.h"

namespace harlune {

CannedLines::CannedLines(std::initializer_list<std::pair<const char*, const char16_t*>> lines) {
    for (const auto& [code, text] : lines)
        _lines.emplace_back(QString::fromLatin1(code), QString::fromUtf16(text));
}

// The pointer leads into _lines, so it must not be used after this object is destroyed or assigned
// to.
const QString* CannedLines::exact(const QString& language) const {
    for (const auto& [code, text] : _lines)
        if (code == language)
            return &text;
    return nullptr;
}

QString CannedLines::line(const QString& language) const {
    if (const QString* text = exact(language))
        return *text;
    const QString* english = exact(QStringLiteral("en"));
    return english ? *english : QString();
}

std::vector<QString> CannedLines::all() const {
    std::vector<QString> out;
    for (const auto& line : _lines)
        out.push_back(line.second);
    return out;
}

} // namespace harlune
