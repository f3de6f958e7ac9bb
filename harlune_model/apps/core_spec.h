#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harlune {

struct AppSpec;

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

    // The core of an app against a template: the template's customer pages, tables and fields the app
    // has, the blocks over those tables on each core page but the front page, and the parts the owner
    // switched off; nullopt for an unknown template.
    static std::optional<CoreSpec> of(std::string_view templateId, const AppSpec& spec,
                                      std::vector<std::string> off = {});

    bool operator==(const CoreSpec&) const = default;
};

} // namespace harlune
