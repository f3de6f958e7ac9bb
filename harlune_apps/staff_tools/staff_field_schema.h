#pragma once

#include "platform/json/json.h"

namespace harlune {

struct FieldSpec;

// The JSON schema of a field as a staff tool parameter, by its type. Staff are trusted members, so every
// field is offered plainly: no condition note, a choice field with all its own options.
Json staffFieldSchema(const FieldSpec& field);

} // namespace harlune
