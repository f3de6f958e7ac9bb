/*
 * Converts a core to and from its stored JSON. Reading is lenient: only a missing template id
 * rejects the whole value, while other parts of the wrong kind are read as empty.
 */
#include "harlune_model/apps/core_spec.h"

#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {

std::vector<std::string> textsOf(const Json& list) {
    std::vector<std::string> texts;
    if (list.is_array())
        for (const Json& element : list)
            texts.push_back(renderedText(element));
    return texts;
}

} // namespace

std::optional<CoreSpec> CoreSpec::fromJson(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    CoreSpec core;
    core.templateId = textOf(at(value, "template"));
    if (core.templateId.empty())
        return std::nullopt;
    core.pages = textsOf(at(value, "pages"));
    const Json& tables = at(value, "tables");
    if (tables.is_object())
        for (const auto& [key, fields] : tables.items())
            core.tables.emplace_back(key, textsOf(fields));
    const Json& blocks = at(value, "blocks");
    if (blocks.is_object()) {
        for (const auto& [key, list] : blocks.items()) {
            // Elements that aren't objects are dropped, but the page keeps its entry even when no
            // block is left.
            std::vector<Json> maps;
            if (list.is_array())
                for (const Json& element : list)
                    if (element.is_object())
                        maps.push_back(element);
            core.blocks.emplace_back(key, std::move(maps));
        }
    }
    core.off = textsOf(at(value, "off"));
    return core;
}

Json CoreSpec::toJson() const {
    Json json = Json::object();
    json["template"] = templateId;
    json["pages"] = pages;
    Json tableMap = Json::object();
    // The pairs become object keys, so if an id appeared twice, the later entry would replace the
    // earlier one.
    for (const auto& [id, fields] : tables)
        tableMap[id] = fields;
    json["tables"] = std::move(tableMap);
    Json blockMap = Json::object();
    for (const auto& [id, maps] : blocks)
        blockMap[id] = maps;
    json["blocks"] = std::move(blockMap);
    // Left out when empty; reading a core without this key gives an empty list again.
    if (!off.empty())
        json["off"] = off;
    return json;
}

} // namespace harlune
