/*
 * Turns one field of an app's spec into the JSON schema that describes it as a tool parameter. The
 * two public builders fill a SchemaWording, one from the spec and one from the field alone, and
 * schemaWith then picks the schema by the field's type. fieldProperty starts from fieldSchema's
 * result and extends its description when the field depends on another. No state is kept between
 * calls.
 */
#include "harlune_apps/app_server/tool_field_schema.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/field_spec.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/table_spec.h"

#include <QString>

namespace harlune {

namespace {

// Falls back in two steps: a link to a table the spec lacks gives the link's id, and a field with
// no link gives an empty string. Lowering goes through QString so that letters outside ASCII
// change too.
std::string toolSchemaLinkedTitle(const AppSpec& spec, const FieldSpec& field) {
    const TableSpec* linked = field.link ? spec.table(*field.link) : nullptr;
    if (!linked)
        return field.link.value_or(std::string());
    return QString::fromStdString(linked->title).toLower().toStdString();
}

Json toolSchemaOf(const char* type, std::string description) {
    Json schema = Json::object();
    schema["type"] = type;
    schema["description"] = std::move(description);
    return schema;
}

// The label of the field a condition names, looked up through every table; the id itself when none has it.
std::string toolSchemaControlLabel(const AppSpec& spec, const std::string& id) {
    // The first match in table order wins when two tables use the same field id.
    for (const TableSpec& table : spec.tables)
        for (const FieldSpec& field : table.fields)
            if (field.id == id)
                return field.label;
    return id;
}

} // namespace

namespace {

// How a schema words its field: the engine assistant's tools explain times and linked tables, a staff
// member's give the field's label and options alone.
struct SchemaWording {
    bool explained = true;
    // Filled for link and links fields only, and read only when explained is true.
    std::string linked;
    Json choices;
};

Json schemaWith(const FieldSpec& field, const SchemaWording& wording) {
    const std::string& type = field.type;
    const std::string& label = field.label;
    if (type == "number" || type == "money")
        return toolSchemaOf("number", label);
    if (type == "yesno")
        return toolSchemaOf("boolean", label);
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
        schema["enum"] = wording.choices;
        schema["description"] = label;
        return schema;
    }
    if (type == "date")
        return toolSchemaOf("string", label + " (YYYY-MM-DD)");
    if (type == "time")
        return toolSchemaOf("string", wording.explained
                                          ? label + " (HH:MM, 24-hour: 9am = 09:00, 7pm = 19:00, 9pm = 21:00)"
                                          : label + " (HH:MM, 24-hour)");
    if (type == "datetime")
        return toolSchemaOf("string", label + " (YYYY-MM-DD HH:MM, 24-hour)");
    // Without explanations a link drops to the last return and becomes a plain string with its
    // label.
    if (type == "link" && wording.explained)
        return toolSchemaOf("string", label + ": the name or id of one of the " + wording.linked);
    if (type == "links") {
        if (!wording.explained) {
            Json schema = toolSchemaOf("array", label);
            schema["items"] = Json{{"type", "string"}};
            return schema;
        }
        Json schema = Json::object();
        schema["type"] = "array";
        // With label "Dishes" and linked title "menu" this reads "Dishes: items from the menu,
        // each with a quantity", and a fitting value is [{"item": "Soup", "qty": 2}].
        if (field.qty) {
            schema["description"] = label + ": items from the " + wording.linked + ", each with a quantity";
            Json item = Json::object();
            item["type"] = "object";
            Json props = Json::object();
            props["item"] = toolSchemaOf("string", "Name or id");
            props["qty"] = Json{{"type", "integer"}};
            item["properties"] = std::move(props);
            // qty is not listed, so an item may come without it.
            item["required"] = Json::array({"item"});
            schema["items"] = std::move(item);
        } else {
            schema["description"] = label + ": names or ids of " + wording.linked;
            schema["items"] = Json{{"type", "string"}};
        }
        return schema;
    }
    // Catches every type not named above, so an unknown type still gets a usable schema.
    return toolSchemaOf("string", label);
}

} // namespace

Json fieldSchema(const AppSpec& spec, const FieldSpec& field) {
    SchemaWording wording;
    if (field.type == "link" || field.type == "links")
        wording.linked = toolSchemaLinkedTitle(spec, field);
    if (field.type == "choice") {
        // Set before the loop so that a field without choices gets an empty array, not null, as
        // its enum.
        wording.choices = Json::array();
        for (const std::string& option : SpecQueries::choicesOf(spec, field))
            wording.choices.push_back(option);
    }
    return schemaWith(field, wording);
}

Json plainFieldSchema(const FieldSpec& field) {
    // The options are passed whatever the type, since schemaWith reads them for a choice alone.
    return schemaWith(field, SchemaWording{.explained = false, .linked = {}, .choices = Json(field.options)});
}

Json fieldProperty(const AppSpec& spec, const FieldSpec& field) {
    Json schema = fieldSchema(spec, field);
    if (!field.when)
        return schema;
    std::string values;
    for (const std::string& value : field.when->values) {
        if (!values.empty())
            values += " / ";
        values += value;
    }
    // For a required field shown when "Status" is Booked or Cancelled, the note ends up as " —
    // only for Status Booked / Cancelled (then required)".
    std::string note = " — only for " + toolSchemaControlLabel(spec, field.when->field) + " " + values;
    if (field.required)
        note += " (then required)";
    // Relies on each branch of schemaWith setting a string description; a new branch must do so
    // too.
    schema["description"] = schema["description"].get<std::string>() + note;
    return schema;
}

} // namespace harlune
