/*
 * Builds a tool from a server's or stored JSON and writes it back in one fixed shape. Reading
 * takes the read-only flag from the server's hint when that is a boolean and otherwise guesses it
 * from name and description. Writing stores the hint but not the guess, so a later reading guesses
 * afresh.
 */
#include "harlune_model/mcp/mcp_tool.h"

#include "platform/json/json_fields.h"
#include "platform/json/record_error.h"

#include <QRegularExpression>

namespace harlune {

// The order of the checks decides: write words veto first, then "read-only" approves, and the name
// is asked last. "Modifies nothing, read-only" is therefore not read-only, whatever the tool is
// called.
bool looksReadOnly(const QString& name, const QString& description) {
    // \b is the ASCII word boundary in both the system's patterns and PCRE2 without Unicode properties.
    static const QRegularExpression writes(QStringLiteral("writes data|destructive|deletes?\\b|creates?\\b|"
                                                          "updates?\\b|modif"));
    static const QRegularExpression readOnlyWords(QStringLiteral("\\bread[- ]only\\b"));
    static const QRegularExpression readingName(
        QStringLiteral("^(get|list|query|count|search|find|read|fetch|describe|show)_"));
    const QString lower = description.toLower();
    const QString firstLine = lower.section(QLatin1Char('\n'), 0, 0);
    // Only the first line is searched for the whole set of write words, so a later line such as
    // "Also modifies the cache" does not veto.
    if (writes.match(firstLine).hasMatch())
        return false;
    // This one phrase counts on any line of the description.
    if (lower.contains(QLatin1String("writes data")))
        return false;
    if (readOnlyWords.match(lower).hasMatch())
        return true;
    // The underscore is part of the pattern: "search_" passes, "show" and "listing_" do not.
    return readingName.match(name.toLower()).hasMatch();
}

// Leaves the hint and the title empty, so toJson() writes a null title and no readOnlyHint for
// such a tool.
McpTool McpTool::make(QString name, QString description, Json inputSchema, bool readOnly, bool autoApprove) {
    McpTool tool;
    tool._name = std::move(name);
    tool._description = std::move(description);
    tool._inputSchema = std::move(inputSchema);
    tool._readOnly = readOnly;
    tool._autoApprove = autoApprove;
    return tool;
}

McpTool McpTool::fromJson(const Json& json) {
    const Json& name = platform::fields::member(json, "name");
    if (!name.is_string())
        throw platform::RecordError(QStringLiteral("A tool of this server has no name."));
    McpTool tool;
    tool._name = platform::stringOf(name);
    const Json& description = platform::fields::member(json, "description");
    tool._description = description.is_string() ? platform::stringOf(description) : QString();
    const Json& annotations = platform::fields::member(json, "annotations");
    // The tool's own title wins. The annotated one is used only when the own title is absent or
    // null; a title of another type, such as a number, leaves the tool untitled.
    const Json& title = platform::fields::member(json, "title");
    const Json& annotatedTitle = platform::fields::member(annotations, "title");
    if (title.is_string())
        tool._title = platform::stringOf(title);
    else if (title.is_null() && annotatedTitle.is_string())
        tool._title = platform::stringOf(annotatedTitle);
    const Json& schema = platform::fields::member(json, "inputSchema");
    tool._inputSchema =
        schema.is_object() ? schema : Json{{"type", "object"}, {"properties", Json::object()}};
    const Json& hint = platform::fields::member(annotations, "readOnlyHint");
    if (hint.is_boolean()) {
        tool._readOnlyHint = hint.get<bool>();
        tool._readOnly = hint.get<bool>();
    } else {
        tool._readOnly = looksReadOnly(tool._name, tool._description);
    }
    // Only the JSON value true matches; "true" and 1 compare unequal and leave the flag off.
    tool._autoApprove = platform::fields::member(annotations, "harluneAutoApprove") == Json(true);
    return tool;
}

Json McpTool::toJson() const {
    Json json = Json::object();
    json["name"] = platform::toStdString(_name);
    json["description"] = platform::toStdString(_description);
    json["inputSchema"] = _inputSchema;
    json["title"] = _title ? Json(platform::toStdString(*_title)) : Json();
    // The key is left out entirely when neither flag has something to store. Other annotations the
    // server sent are not kept.
    if (_readOnlyHint || _autoApprove) {
        Json annotations = Json::object();
        if (_readOnlyHint)
            annotations["readOnlyHint"] = *_readOnlyHint;
        if (_autoApprove)
            annotations["harluneAutoApprove"] = true;
        json["annotations"] = std::move(annotations);
    }
    return json;
}

McpTool McpTool::withoutAutoApprove() const {
    McpTool copy = *this;
    copy._autoApprove = false;
    return copy;
}

} // namespace harlune
