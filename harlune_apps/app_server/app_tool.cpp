/*
 * Turns one tool's description into the JSON entry of a tool list, leaving optional parts out
 * instead of writing them empty.
 */
#include "harlune_apps/app_server/app_tool.h"

namespace harlune {

Json AppTool::toJson() const {
    Json schema = Json::object();
    schema["type"] = "object";
    // Anything but an object would make the schema invalid, so an empty object takes its place.
    schema["properties"] = properties.is_object() ? properties : Json::object();
    if (!required.isEmpty()) {
        Json names = Json::array();
        for (const QString& each : required)
            names.push_back(each.toStdString());
        schema["required"] = std::move(names);
    }
    Json annotations = Json::object();
    annotations["readOnlyHint"] = readOnly;
    if (autoApprove)
        annotations["harluneAutoApprove"] = true;
    Json out = Json::object();
    out["name"] = name.toStdString();
    out["description"] = description.toStdString();
    out["inputSchema"] = std::move(schema);
    out["annotations"] = std::move(annotations);
    return out;
}

} // namespace harlune
