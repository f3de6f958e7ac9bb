#pragma once

#include "platform/json/json.h"

namespace harlune {

struct AppSpec;
struct FieldSpec;

// The JSON schema a field gets as a tool parameter, by its type.
Json fieldSchema(const AppSpec& spec, const FieldSpec& field);
// The same in plain words, for a staff member's own tools: the field's label and its own options alone.
Json plainFieldSchema(const FieldSpec& field);
// fieldSchema with a conditional field's note added to its description: what every tool uses for a field.
Json fieldProperty(const AppSpec& spec, const FieldSpec& field);

} // namespace harlune
