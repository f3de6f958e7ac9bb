#pragma once

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace harlune {

// A fixed sentence said to callers, by reply language, falling back to the "en" entry.
class CannedLines {
public:
    CannedLines(std::initializer_list<std::pair<const char*, const char16_t*>> lines);

    // The line in the language, else the "en" line (empty when there is none).
    QString line(const QString& language) const;
    // The line only when the language has one.
    const QString* exact(const QString& language) const;
    // Every line, in table order.
    std::vector<QString> all() const;

private:
    std::vector<std::pair<QString, QString>> _lines;
};

} // namespace harlune
