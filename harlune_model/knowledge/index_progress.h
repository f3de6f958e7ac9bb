#pragma once

#include "platform/json/json.h"

#include <QString>

namespace harlune {

// How far the knowledge base has got with indexing one source.
struct IndexProgress {
    // Files of the source handled so far.
    int done = 0;
    // Files of the source.
    int total = 0;
    // The name of the file being indexed.
    QString current;

    // {"done", "total", "current"}.
    Json toJson() const;
    // Reads what a peer sent; a missing or mistyped value reads as 0 or empty.
    static IndexProgress fromJson(const Json& json);

    bool operator==(const IndexProgress&) const = default;
};

} // namespace harlune
