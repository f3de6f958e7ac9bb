#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace harlune {

// The words an agent's voice should say differently from how they are written, sent to the voice
// pipeline. Stored in the settings table as a JSON object from word to spoken form.
class Pronunciations {
public:
    using Entry = std::pair<QString, QString>;

    static constexpr int maxEntries = 100;
    static constexpr int maxWordLength = 120;
    static constexpr int maxSpokenLength = 240;

    // Word as written (untrimmed) and spoken form, in the stored order.
    QList<Entry> entries;

    // Reads the stored setting, never failing: text that is not a JSON object gives no entries. Only
    // the first maxEntries members are looked at; members with a non-text side, a blank word or a side
    // over its length limit are left out, and still count toward that number.
    static Pronunciations fromJson(const std::optional<QString>& text);
    // The JSON object text of the entries.
    QString toJson() const;
    // One "word = spoken" line per entry, for editing.
    QString toText() const;

    bool operator==(const Pronunciations&) const = default;
};

} // namespace harlune
