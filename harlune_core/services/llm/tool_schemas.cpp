/*
 * Builds the JSON that declares tools to model providers and reads the arguments of the calls that
 * come back. toolDeclarations assembles each entry from describeTool and compactSchema, while
 * geminiSchema is a separate walk for a stricter format. Both walks recurse through the schema and
 * treat "properties" apart, because the keys inside it are argument names and not schema keywords.
 * argsOf and argsOrNull accept the same input and differ in how they answer when it can't be read.
 */
#include "harlune_core/services/llm/tool_schemas.h"

#include "platform/text/ecma_text.h"

#include <algorithm>
#include <array>

namespace harlune {

namespace {

QString collapseSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    // A space is written only when a visible character follows and something was written before,
    // which trims both ends: "  a \n b " gives "a b".
    bool inSpace = false;
    for (QChar c : text) {
        if (platform::ecma::isSpace(c)) {
            inSpace = true;
            continue;
        }
        if (inSpace && !out.isEmpty())
            out += u' ';
        inSpace = false;
        out += c;
    }
    return out;
}

// Spaces are collapsed before measuring, so padding does not use up the limit. The "…" comes on
// top of it: "hello world" cut at 5 gives "hello…", six characters.
QString clipped(const QString& text, qsizetype n) {
    QString out = collapseSpaces(text);
    if (out.size() > n)
        out = out.left(n) + QChar(0x2026);
    return out;
}

} // namespace

QString clipOneLine(const QString& text, qsizetype n) {
    return clipped(text, n);
}

QString describeTool(const ToolBinding& binding) {
    const McpTool& tool = binding.tool;
    QString text = tool.description().isEmpty() ? tool.name() : clipped(tool.description(), 160);
    text += QStringLiteral(" (from ") + binding.serverName;
    // The same condition decides in ToolReply::exec whether approval is asked for. Keep the two
    // alike, or the model is told something different from what happens.
    if (!tool.readOnly() && !tool.autoApprove())
        text += QStringLiteral("; changes data, the user must approve");
    text += u')';
    return text;
}

Json compactSchema(const Json& schema) {
    if (schema.is_array()) {
        Json list = Json::array();
        for (const Json& element : schema)
            list.push_back(compactSchema(element));
        return list;
    }
    if (!schema.is_object())
        return schema;
    Json out = Json::object();
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        const std::string& key = it.key();
        // Keywords not listed here are kept, the reverse of geminiSchema, which drops what it does
        // not list.
        if (key == "$schema" || key == "title" || key == "examples")
            continue;
        // Argument names are copied without the keyword test. In {"title": "Order", "properties":
        // {"title": {"type": "string"}}} the outer title goes and the argument named title stays.
        if (key == "properties" && it->is_object()) {
            Json properties = Json::object();
            for (auto property = it->begin(); property != it->end(); ++property)
                properties[property.key()] = compactSchema(property.value());
            out[key] = std::move(properties);
        } else if (key == "description" && it->is_string()) {
            out[key] = platform::toStdString(clipped(platform::stringOf(*it), 80));
        } else {
            out[key] = compactSchema(*it);
        }
    }
    return out;
}

Json geminiSchema(const Json& schema) {
    if (schema.is_array()) {
        Json list = Json::array();
        for (const Json& element : schema)
            list.push_back(geminiSchema(element));
        return list;
    }
    if (!schema.is_object())
        return schema;
    static const std::array<std::string, 11> kept = {"type",  "description", "properties", "required",
                                                     "items", "enum",        "format",     "nullable",
                                                     "anyOf", "minimum",     "maximum"};
    Json out = Json::object();
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        const std::string& key = it.key();
        // Dropping a keyword drops all that is nested under it, so a schema described only through
        // "oneOf" comes out empty.
        if (std::find(kept.begin(), kept.end(), key) == kept.end())
            continue;
        if (key == "properties" && it->is_object()) {
            Json properties = Json::object();
            for (auto property = it->begin(); property != it->end(); ++property)
                properties[property.key()] = geminiSchema(property.value());
            out[key] = std::move(properties);
        } else if (key == "type" && it->is_array()) {
            // A list of types is reduced to its first non-null entry plus a flag: ["null",
            // "integer", "string"] gives type "integer" and nullable true. A list with only "null"
            // falls back to "string".
            Json type = "string";
            bool nullable = false;
            bool found = false;
            for (const Json& element : *it) {
                if (element == Json("null")) {
                    nullable = true;
                } else if (!found) {
                    type = element;
                    found = true;
                }
            }
            out["type"] = type;
            if (nullable)
                out["nullable"] = true;
        } else {
            out[key] = geminiSchema(*it);
        }
    }
    return out;
}

Json argsOf(const Json& arguments) {
    if (arguments.is_object())
        return arguments;
    if (arguments.is_string()) {
        const QString text = platform::ecma::trim(platform::stringOf(arguments));
        if (!text.isEmpty()) {
            std::optional<Json> parsed = platform::parseJson(text);
            // Valid JSON of another sort, such as a list or a number, is not usable as arguments
            // and ends as the empty object.
            if (parsed && parsed->is_object())
                return std::move(*parsed);
        }
    }
    return Json::object();
}

std::optional<Json> argsOrNull(const Json& arguments) {
    if (arguments.is_object())
        return arguments;
    if (!arguments.is_string())
        return std::nullopt;
    const QString text = platform::ecma::trim(platform::stringOf(arguments));
    // Blank text is taken as a call without arguments, not as a damaged one.
    if (text.isEmpty())
        return Json::object();
    std::optional<Json> parsed = platform::parseJson(text);
    if (parsed && parsed->is_object())
        return std::move(*parsed);
    // Text cut off as {"id": 1 fails to parse and gives none here, where argsOf would give {} and
    // hide the damage.
    return std::nullopt;
}

Json toolDeclaration(const ToolBinding& binding) {
    Json function = Json::object();
    function["name"] = platform::toStdString(binding.fnName);
    function["description"] = platform::toStdString(describeTool(binding));
    function["parameters"] = compactSchema(binding.tool.inputSchema());
    Json declaration = Json::object();
    declaration["type"] = "function";
    declaration["function"] = std::move(function);
    return declaration;
}

Json toolDeclarations(const ToolBindings& bindings) {
    // Starts as an array, so no bindings gives [] and not null.
    Json list = Json::array();
    for (const ToolBindingPtr& binding : bindings)
        list.push_back(toolDeclaration(*binding));
    return list;
}

} // namespace harlune
