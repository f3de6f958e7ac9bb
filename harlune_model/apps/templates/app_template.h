#pragma once

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Ready-made business apps: the template and question records and the builders of the plan maps they
// carry. Plans are plain maps in the layout document's own shapes, so a template reads exactly as a
// stored app does.
namespace harlune {

// One question asked before an app is made from a template; the answer comes back keyed by `question`.
struct SetupQuestion {
    std::string question = {};
    std::string kind = {}; // "count", "value", "names", "hours", "site", "yesno"
    std::string hint = {};
    std::optional<std::string> table = {};
    std::string field = "name";
    std::string prefix = {};
    std::string answer = {};

    // {"question","hint","kind","table" (null when none),"field","prefix","answer"}
    Json toJson() const;
};

// A ready-made app: its starting plan, sample rows and the questions that make it the business's own.
// Templates are built once and shared, so nothing changes one in place.
struct AppTemplate {
    // Every member has a default so that designated initialisers may leave any of them out.
    std::string id = {}, name = {}, summary = {};
    std::vector<SetupQuestion> setup = {};
    Json plan = Json::object();    // {"name","summary","site","tables","pages"}
    Json example = Json::object(); // table id -> array of row objects

    // {"id","name","summary","setup":[...],"plan":{...},"example":{...}}
    Json toJson() const;
};

// The optional parts of a field map; each key is written only when set.
struct FieldFlags {
    bool req = false;
    std::vector<std::string> options = {};
    std::string link = {};
    bool qty = false;
    bool manager = false;
    Json when =
        nullptr; // null, or a choice field id of the same table -> its option labels: {"type":["Delivery"]}
};

// {"id","label","type"} then "required", "options", "link", "qty", "manager_only", "when" when set.
Json specField(std::string id, std::string label, std::string type, FieldFlags flags = {});
// {"id","title","purpose","kind","access","fields"}; kind "single" or "list".
Json specTable(std::string id, std::string title, std::string purpose, std::string access, Json fields,
               bool single = false);

struct HeroLink {
    std::optional<std::string> button = {}, link = {};
};
// {"type":"hero","title","text"} with "button" and "link" only when given.
Json heroBlock(std::string title, std::string text, HeroLink link = {});
// The lines joined by newlines: one point a line, "Heading: sentence".
Json featuresBlock(std::string title, const std::vector<std::string>& lines);
Json listBlock(std::string table, std::string title, bool search = true);
Json formBlock(std::string table, std::string title, std::string submit, std::string thanks);
// The details block over "opening_hours".
Json hoursBlock(std::string title);
Json textBlock(std::string text);
// {"id","title","blocks"}
Json page(std::string id, std::string title, Json blocks);

// Every built-in template in the order they are offered; built once on first use.
const std::vector<AppTemplate>& appTemplates();
// nullptr when no template has the id.
const AppTemplate* templateById(std::string_view id);

} // namespace harlune
