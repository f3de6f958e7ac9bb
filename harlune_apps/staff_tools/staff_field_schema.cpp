/*
 * Maps a field's type name to the JSON schema of one tool parameter, comparing strings in turn and
 * returning at the first match. The label becomes the description, with the expected text format
 * added for dates and times because their schema type is a plain string.
 */
#include "harlune_apps/staff_tools/staff_field_schema.h"

#include "harlune_model/apps/field_spec.h"

namespace harlune {

namespace {

Json staffSchemaOf(const char* type, std::string description) {
    Json schema = Json::object();
    schema["type"] = type;
    schema["description"] = std::move(description);
    return schema;
}

} // namespace

Json staffFieldSchema(const FieldSpec& field) {
    const std::string& type = field.type;
    const std::string& label = field.label;
    if (type == "number" || type == "money")
        return staffSchemaOf("number", label);
    if (type == "yesno")
        return staffSchemaOf("boolean", label);
    // The bounds and the wording belong together: the description explains each value from 0 to 3.
    if (type == "spice") {
        Json schema = Json::object();
        schema["type"] = "integer";
        schema["minimum"] = 0;
        schema["maximum"] = 3;
        schema["description"] = label + ": 0 not spicy, 1 mild, 2 medium, 3 hot";
        return schema;
    }
    if (type == "choice") {
        Json schema = Json::object();
        schema["type"] = "string";
        schema["enum"] = Json(field.options);
        schema["description"] = label;
        return schema;
    }
    if (type == "date")
        return staffSchemaOf("string", label + " (YYYY-MM-DD)");
    if (type == "time")
        return staffSchemaOf("string", label + " (HH:MM, 24-hour)");
    if (type == "datetime")
        return staffSchemaOf("string", label + " (YYYY-MM-DD HH:MM, 24-hour)");
    if (type == "links") {
        Json schema = staffSchemaOf("array", label);
        // Each link is a string, so even a single one is given as a one-element array.
        schema["items"] = Json{{"type", "string"}};
        return schema;
    }
    // Any type not matched above falls through to a plain string with no format hint.
    return staffSchemaOf("string", label);
}

} // namespace harlune
