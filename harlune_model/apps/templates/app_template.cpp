/*
 * Turns app templates and their setup questions into JSON, and builds the JSON pieces that a
 * layout is made of. The pieces nest: results of `specField` go into the array given to
 * `specTable`, and results of the block functions into the array given to `page`. The builders
 * take their arguments by value and move them into the result, and they check nothing, so ids that
 * refer to a table must be right at the call.
 */
#include "harlune_model/apps/templates/app_template.h"

#include <utility>

namespace harlune {

Json SetupQuestion::toJson() const {
    // The "table" key is always written, with null for a question without a table. Both branches
    // are wrapped in `Json` because the conditional needs a common type.
    return Json{{"question", question}, {"hint", hint},
                {"kind", kind},         {"table", table ? Json(*table) : Json(nullptr)},
                {"field", field},       {"prefix", prefix},
                {"answer", answer}};
}

Json AppTemplate::toJson() const {
    Json questions = Json::array();
    for (const SetupQuestion& question : setup)
        questions.push_back(question.toJson());
    return Json{{"id", id},     {"name", name},      {"summary", summary}, {"setup", std::move(questions)},
                {"plan", plan}, {"example", example}};
}

Json specField(std::string id, std::string label, std::string type, FieldFlags flags) {
    // Only these three keys are always present. The others are added when set, so a missing
    // "required", "qty" or "manager_only" stands for false.
    Json field{{"id", std::move(id)}, {"label", std::move(label)}, {"type", std::move(type)}};
    if (flags.req)
        field["required"] = true;
    if (!flags.options.empty())
        field["options"] = std::move(flags.options);
    if (!flags.link.empty())
        field["link"] = std::move(flags.link);
    if (flags.qty)
        field["qty"] = true;
    if (flags.manager)
        field["manager_only"] = true;
    // `when` is itself JSON, and null marks it as not given.
    if (!flags.when.is_null())
        field["when"] = std::move(flags.when);
    return field;
}

Json specTable(std::string id, std::string title, std::string purpose, std::string access, Json fields,
               bool single) {
    // "single" and "list" are the words `TableSpec::toJson` writes too, and `TableSpec::fromJson`
    // reads the first as a table with one record.
    return Json{{"id", std::move(id)},           {"title", std::move(title)},
                {"purpose", std::move(purpose)}, {"kind", single ? "single" : "list"},
                {"access", std::move(access)},   {"fields", std::move(fields)}};
}

Json heroBlock(std::string title, std::string text, HeroLink link) {
    Json block{{"type", "hero"}, {"title", std::move(title)}, {"text", std::move(text)}};
    // What counts is whether the optional is set, not its text, so a button set to an empty text
    // is still written.
    if (link.button)
        block["button"] = std::move(*link.button);
    if (link.link)
        block["link"] = std::move(*link.link);
    return block;
}

Json featuresBlock(std::string title, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // All lines share one text, separated by line breaks: "Fast" and "Fresh" give
        // "Fast\nFresh". Empty lines at the start leave no break behind.
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return Json{{"type", "features"}, {"title", std::move(title)}, {"text", std::move(text)}};
}

Json listBlock(std::string table, std::string title, bool search) {
    return Json{
        {"type", "list"}, {"table", std::move(table)}, {"title", std::move(title)}, {"search", search}};
}

Json formBlock(std::string table, std::string title, std::string submit, std::string thanks) {
    return Json{{"type", "form"},
                {"table", std::move(table)},
                {"title", std::move(title)},
                {"submit", std::move(submit)},
                {"thanks", std::move(thanks)}};
}

Json hoursBlock(std::string title) {
    // The table id is fixed, so the block refers to the opening hours only in a layout whose table
    // has exactly this id.
    return Json{{"type", "info"}, {"table", "opening_hours"}, {"title", std::move(title)}};
}

Json textBlock(std::string text) {
    return Json{{"type", "text"}, {"text", std::move(text)}};
}

Json page(std::string id, std::string title, Json blocks) {
    return Json{{"id", std::move(id)}, {"title", std::move(title)}, {"blocks", std::move(blocks)}};
}

const AppTemplate* templateById(std::string_view id) {
    // Ids are compared exactly, letter case included, and an unknown id gives null, which callers
    // must check for.
    for (const AppTemplate& candidate : appTemplates())
        if (candidate.id == id)
            return &candidate;
    return nullptr;
}

} // namespace harlune
