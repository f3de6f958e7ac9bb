#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace harlune {

// Show and ask for a field only when another field of the same record holds one of these values.
struct ShowWhen {
    std::string field;
    std::vector<std::string> values;

    bool operator==(const ShowWhen&) const = default;
};

// One field of a table.
struct FieldSpec {
    std::string id;
    std::string label;
    std::string type = "text";
    bool required = false;
    bool managerOnly = false;
    std::optional<ShowWhen> when;
    std::vector<std::string> options;
    std::optional<std::string> link;
    bool qty = false;

    // The 15 field types in order, each with the description shown to the language model.
    static const std::vector<std::pair<std::string, std::string>>& types();
    // Loose type names and the type each gives.
    static const std::vector<std::pair<std::string, std::string>>& synonyms();

    // nullopt when the value has no usable id (or the id "id").
    static std::optional<FieldSpec> fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const FieldSpec&) const = default;
};

// The show-when condition of a value: the first entry of a non-empty map, with its non-empty values.
std::optional<ShowWhen> whenOf(const Json& value);

// Adds "spice_level" (a "spice" field) right after a yes/no field "spicy" when no field has that type.
std::vector<FieldSpec> withSpiceLevel(std::vector<FieldSpec> fields);

} // namespace harlune
