/*
 * Builds FieldSpec and TableSpec values in one call, so that a test can write a site layout as
 * nested expressions.
 */
#pragma once

#include "harlune_model/apps/field_spec.h"
#include "harlune_model/apps/table_spec.h"

#include <optional>
#include <string>
#include <vector>

// Small site layouts for the app server's tests, field by field.
namespace harlune::testing::spec_builders {

// Without the last two arguments the field has no link and is no quantity.
inline FieldSpec fieldOf(std::string id, std::string type, std::optional<std::string> link = std::nullopt,
                         bool qty = false) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.link = std::move(link);
    spec.qty = qty;
    return spec;
}

inline FieldSpec choiceOf(std::string id, std::vector<std::string> options) {
    FieldSpec spec = fieldOf(std::move(id), "choice");
    spec.options = std::move(options);
    return spec;
}

inline TableSpec tableOf(std::string id, bool see, bool add, std::vector<FieldSpec> fields) {
    TableSpec spec;
    spec.id = std::move(id);
    // Copied from spec.id, because the parameter id has been moved from and no longer holds the
    // text.
    spec.title = spec.id;
    spec.access.see = see;
    spec.access.add = add;
    spec.fields = std::move(fields);
    return spec;
}

} // namespace harlune::testing::spec_builders
