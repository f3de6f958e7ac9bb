/*
 * Normalises a loosely written field description into a FieldSpec and writes it back in compact
 * form. readField() does the reading, accepting several key names for the same property and
 * leaving type, options and condition to typeOf(), optionsOf() and whenOf(). Values it cannot use
 * are dropped or replaced by a default, and it rejects a field only for its id. withSpiceLevel()
 * works afterwards on a finished list of fields.
 */
#include "harlune_model/apps/field_spec.h"

#include "harlune_model/apps/named_entries.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <functional>

namespace harlune {

// Pairs of type key and description. The keys must contain no underscore, because typeOf() looks
// them up with underscores removed.
const std::vector<std::pair<std::string, std::string>>& FieldSpec::types() {
    static const std::vector<std::pair<std::string, std::string>> types{
        {"text", "short text"},
        {"longtext", "long text"},
        {"number", "number"},
        {"money", "price / amount"},
        {"yesno", "yes or no"},
        {"date", "date"},
        {"time", "time of day"},
        {"datetime", "date and time"},
        {"choice", "one of a few options"},
        {"link", "one record from another table"},
        {"links", "several records from another table"},
        {"email", "email address"},
        {"phone", "phone number"},
        {"image", "photo"},
        {"spice", "how spicy, 0 (not) to 3 (hot) chillies"},
    };
    return types;
}

const std::vector<std::pair<std::string, std::string>>& FieldSpec::synonyms() {
    static const std::vector<std::pair<std::string, std::string>> synonyms = [] {
        // Grouped by type for reading, then turned round into (name, type) pairs for lookUp().
        // Each group's type must be a key of types(), since typeOf() returns it without checking.
        const std::vector<std::pair<const char*, std::vector<const char*>>> groups{
            {"text", {"string", "str", "name", "url", "shorttext"}},
            {"image", {"photo", "picture", "img", "imageurl", "image_url", "logo", "thumbnail"}},
            {"longtext", {"textarea", "description", "long_text", "notes"}},
            {"number", {"int", "integer", "float", "decimal", "double", "quantity"}},
            {"money", {"price", "currency", "amount"}},
            {"yesno", {"bool", "boolean", "checkbox", "yes_no"}},
            {"choice", {"enum", "select", "status", "options", "dropdown"}},
            {"link", {"reference", "ref", "relation", "foreignkey", "foreign_key"}},
            {"links", {"list", "refs", "references", "many", "multi"}},
            {"datetime", {"timestamp", "date_time"}},
            {"phone", {"tel"}},
            {"email", {"mail"}},
            {"spice", {"heat", "spiciness", "spicelevel", "spice_level", "chilli", "chillies"}},
        };
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& [type, names] : groups)
            for (const char* name : names)
                list.emplace_back(name, type);
        return list;
    }();
    return synonyms;
}

namespace {

// The pointer leads into `table`, so it stays valid only as long as the table does; the callers
// pass static ones. The first match wins.
const std::string* lookUp(const std::vector<std::pair<std::string, std::string>>& table,
                          const std::string& key) {
    for (const auto& [name, value] : table)
        if (name == key)
            return &value;
    return nullptr;
}

// Tries the squeezed text as a type, then the raw and the squeezed text as synonyms. "long_text"
// becomes the type "longtext" at once, "image_url" is found raw and gives "image", and "drop_down"
// is found only as "dropdown" and gives "choice". Anything unknown is "text".
std::string typeOf(const Json& value) {
    const std::string raw = slugId(value, "text");
    std::string squeezed = raw;
    std::erase(squeezed, '_');
    if (lookUp(FieldSpec::types(), squeezed))
        return squeezed;
    if (const std::string* type = lookUp(FieldSpec::synonyms(), raw))
        return *type;
    if (const std::string* type = lookUp(FieldSpec::synonyms(), squeezed))
        return *type;
    return "text";
}

// Options kept so far with their hashes, so repeats are found without comparing every text.
struct OptionList {
    // The two vectors run in parallel: hashes[i] belongs to texts[i], so both must grow together.
    std::vector<std::string> texts;
    std::vector<std::size_t> hashes;

    void add(std::string text) {
        if (text.empty() || texts.size() == 30)
            return;
        const std::size_t hash = std::hash<std::string_view>()(text);
        // Different texts can share a hash, so an equal hash is confirmed by comparing the texts.
        for (std::size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i] == hash && texts[i] == text)
                return;
        hashes.push_back(hash);
        texts.push_back(std::move(text));
    }
};

std::vector<std::string> optionsOf(const Json& value) {
    OptionList options;
    if (value.is_array()) {
        options.texts.reserve(std::min<std::size_t>(value.size(), 30));
        for (const Json& element : value) {
            if (options.texts.size() == 30)
                break;
            options.add(textOf(element.is_object() ? firstOf(element, {"label", "value"}) : element));
        }
    } else if (value.is_string()) {
        const std::string_view text = value.get_ref<const std::string&>();
        std::size_t start = 0;
        // `<=` allows one last empty piece after a trailing separator, which add() drops. With no
        // separator left, `end` is the size and `start` moves past it, ending the loop. "Mild,
        // Hot|Mild" gives Mild and Hot.
        while (start <= text.size() && options.texts.size() < 30) {
            std::size_t end = text.find_first_of(",|/", start);
            if (end == std::string_view::npos)
                end = text.size();
            options.add(trimText(text.substr(start, end - start)));
            start = end + 1;
        }
    }
    // A member of a local object is not moved on return by itself, so without std::move the list
    // would be copied.
    return std::move(options.texts);
}

} // namespace

// Only the first key of the object is used. A single value and a list both end up as a list, and a
// condition left with no usable value is dropped, so ShowWhen::values is not empty here.
std::optional<ShowWhen> whenOf(const Json& value) {
    if (!value.is_object() || value.empty())
        return std::nullopt;
    const auto first = value.begin();
    ShowWhen when;
    const Json& v = first.value();
    if (v.is_array()) {
        for (const Json& element : v) {
            std::string text = textOf(element);
            if (!text.empty())
                when.values.push_back(std::move(text));
        }
    } else {
        std::string text = textOf(v);
        if (!text.empty())
            when.values.push_back(std::move(text));
    }
    if (when.values.empty())
        return std::nullopt;
    when.field = slugIdOf(first.key());
    return when;
}

namespace {

std::optional<FieldSpec> readField(const Json& value) {
    FieldSpec field;
    field.id = slugId(firstOf(value, {"id", "name", "label"}), "");
    // The empty fallback makes an unusable name show up as empty. "id" itself is also refused as a
    // field id.
    if (field.id.empty() || field.id == "id")
        return std::nullopt;
    field.type = typeOf(at(value, "type"));
    // Duplicates go (first kept) while reading, so the cap of 30 counts distinct options.
    field.options = optionsOf(firstOf(value, {"options", "choices", "values"}));
    // A choice without options would leave nothing to choose from, so it becomes plain text. Other
    // types keep any options given.
    if (field.type == "choice" && field.options.empty())
        field.type = "text";
    field.label = textOf(at(value, "label"));
    if (field.label.empty())
        field.label = titleFromId(field.id);
    field.required = flagOf(at(value, "required"));
    const Json& link = firstOf(value, {"link", "table", "ref", "references"});
    // Checked first so that a blank value leaves `link` unset instead of holding an empty id.
    if (!textOf(link).empty())
        field.link = slugId(link);
    field.managerOnly = flagOf(firstOf(value, {"manager_only", "managerOnly", "admin_only"}));
    field.qty = flagOf(firstOf(value, {"qty", "quantity"}));
    field.when = whenOf(firstOf(value, {"when", "show_if", "only_if"}));
    return field;
}

} // namespace

std::optional<FieldSpec> FieldSpec::fromJson(const Json& value) {
    return readEntryMap(value, [](const Json& map) { return readField(map); });
}

Json FieldSpec::toJson() const {
    Json json = Json::object();
    // Nine is the most keys written below; keep it in step when adding one.
    json.get_ref<Json::object_t&>().reserve(9);
    json["id"] = id;
    json["label"] = label;
    json["type"] = type;
    if (required)
        json["required"] = true;
    if (!options.empty())
        json["options"] = options;
    if (link)
        json["link"] = *link;
    if (managerOnly)
        json["manager_only"] = true;
    if (qty)
        json["qty"] = true;
    if (when)
        json["when"] = Json{{when->field, when->values}};
    return json;
}

// Adds a spice level field right after a yes/no field with the id "spicy". If a field of type
// "spice" exists anywhere, nothing is added, so calling this again on its own result changes
// nothing.
std::vector<FieldSpec> withSpiceLevel(std::vector<FieldSpec> fields) {
    const auto spicy = std::find_if(fields.begin(), fields.end(),
                                    [](const FieldSpec& f) { return f.id == "spicy" && f.type == "yesno"; });
    if (spicy == fields.end())
        return fields;
    if (std::any_of(fields.begin(), fields.end(), [](const FieldSpec& f) { return f.type == "spice"; }))
        return fields;
    FieldSpec level;
    level.id = "spice_level";
    level.label = "How spicy";
    level.type = "spice";
    // Inserting may invalidate `spicy`, so it must not be used after this. If "spicy" is the last
    // field, spicy + 1 is the end, which is a valid place to insert.
    fields.insert(spicy + 1, std::move(level));
    return fields;
}

} // namespace harlune
