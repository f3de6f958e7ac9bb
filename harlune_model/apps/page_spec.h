#pragma once

#include "harlune_model/apps/block.h"

#include <optional>
#include <string>
#include <vector>

namespace harlune {

// One page of an app's website (or of its manager pages).
struct PageSpec {
    std::string id;
    std::string title;
    std::string purpose;
    bool manager = false;
    std::vector<Block> blocks; // at most 12 after reading

    static std::optional<PageSpec> fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const PageSpec&) const = default;
};

} // namespace harlune
