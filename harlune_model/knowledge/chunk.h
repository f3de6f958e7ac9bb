#pragma once

#include <QString>

#include <optional>

namespace harlune {

// One searchable piece of a document, as the knowledge base stores it.
struct Chunk {
    // Trimmed, never empty.
    QString text;
    // The heading in force, or none when no heading has been seen yet.
    std::optional<QString> heading;
    int page = 0;

    bool operator==(const Chunk&) const = default;
};

} // namespace harlune
