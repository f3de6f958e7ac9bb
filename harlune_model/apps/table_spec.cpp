/*
 * Reads a table of an app's layout from JSON, writes it back and answers questions about its
 * fields. `fromJson` hands the value to `readEntryMap` together with `readTable`, which takes the
 * id, title and purpose from the entry's head and the rest from the value itself. `toJson` writes
 * the key names and kind words that `readTable` understands, so the two must change together.
 */
#include "harlune_model/apps/table_spec.h"

#include "harlune_model/apps/named_entries.h"
#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {

// Both id and type must match: a "spice_level" field of another type is treated as an ordinary
// field.
bool isInsertedSpiceField(const FieldSpec& field) {
    return field.id == "spice_level" && field.type == "spice";
}

} // namespace

namespace {

std::optional<TableSpec> readTable(const Json& value) {
    std::optional<EntryHead> head = readEntryHead(value);
    if (!head)
        return std::nullopt;
    TableSpec table;
    table.id = std::move(head->id);
    table.title = std::move(head->title);
    table.purpose = std::move(head->purpose);
    const std::string kind = lowerAscii(textOf(at(value, "kind")));
    // The kind is matched by parts of words, so "Single record" works as well as "single". A
    // missing or unknown kind gives a list.
    table.single = kind.find("single") != std::string::npos || kind.find("one") != std::string::npos ||
                   kind.find("settings") != std::string::npos;
    table.access = Access::fromJson(firstOf(value, {"access", "public"}));
    // `withSpiceLevel` runs on the finished list, after the limit of 25 has been applied, so the
    // field it adds does not push out another.
    table.fields = withSpiceLevel(readNamedEntries<FieldSpec>(
        at(value, "fields"), 25, [](const Json& element) { return FieldSpec::fromJson(element); },
        [](const FieldSpec& field) { return field.id == "created_at" || field.id == "updated_at"; },
        [](const FieldSpec& field) { return !isInsertedSpiceField(field); }));
    return table;
}

} // namespace

std::optional<TableSpec> TableSpec::fromJson(const Json& value) {
    return readEntryMap(value, readTable);
}

Json TableSpec::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["title"] = title;
    if (!purpose.empty())
        json["purpose"] = purpose;
    json["kind"] = single ? "single" : "list";
    json["access"] = access.toJson();
    Json list = Json::array();
    for (const FieldSpec& field : fields)
        list.push_back(field.toJson());
    json["fields"] = std::move(list);
    return json;
}

const FieldSpec* TableSpec::fieldNamed(std::string_view name) const {
    for (const FieldSpec& field : fields)
        if (field.id == name)
            return &field;
    return nullptr;
}

bool TableSpec::isStayTable() const {
    if (single)
        return false;
    int dates = 0;
    bool link = false;
    for (const FieldSpec& field : fields) {
        // One time field anywhere rules the table out, even after enough dates were seen. Two
        // dates and a link to a room make a stay table; adding an arrival time makes it an
        // ordinary booking.
        if (field.type == "time")
            return false;
        dates += field.type == "date";
        link = link || field.type == "link";
    }
    return dates > 1 && link;
}

} // namespace harlune
