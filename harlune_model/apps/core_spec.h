#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

// The part of a template-made app that later changes must keep.
struct CoreSpec {
    std::string templateId;
    std::vector<std::string> pages;
    std::vector<std::pair<std::string, std::vector<std::string>>> tables; // table id -> field ids
    std::vector<std::pair<std::string, std::vector<Json>>> blocks;        // page id -> block maps
    std::vector<std::string> off;                                         // the parts the owner switched off

    // nullopt without a non-empty "template".
    static std::optional<CoreSpec> fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const CoreSpec&) const = default;
};

} // namespace harlune
