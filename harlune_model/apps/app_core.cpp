/*
 * Works out which parts of an app still come from its ready-made template and words the reasons
 * they are needed. Templates come from a replaceable source and are parsed on first request into a
 * shared cache, which templateSpec hands out by pointer. CoreSpec::of compares such a template
 * with the app's own spec and keeps what both have. pageNeed picks its wording from the pages and
 * blocks recorded there, while the other wording functions read the table or block directly.
 */
#include "harlune_model/apps/app_core.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace harlune {

namespace template_core {

std::function<std::vector<AppTemplate>()>& templateSource() {
    static std::function<std::vector<AppTemplate>()> source = [] { return appTemplates(); };
    return source;
}

// What was read from the template source; every lookup runs on the program's one event loop.
struct TemplateCache {
    std::optional<std::vector<std::string>> ids;
    // A nullopt value records an id that gave no spec, so asking again doesn't call the source
    // again. The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, std::optional<AppSpec>, std::less<>> specs;
};

TemplateCache& templateCache() {
    static TemplateCache cache;
    return cache;
}

bool takesInput(const std::string& type) {
    return type == "form" || type == "availability" || type == "stay";
}

// The title of the block's table in lower case, else its id as an id.
std::string tableNameOf(const AppSpec& spec, const Json& block) {
    const Json& table = at(block, "table");
    if (const TableSpec* own = table.is_string() ? spec.table(table.get_ref<const std::string&>()) : nullptr)
        return lowerCase(own->title);
    return lowerCase(slugId(table));
}

} // namespace template_core

// Clears the cache along with the swap, or lookups would keep answering from the old source. This
// destroys the cached specs, so pointers from templateSpec must not be kept across a call.
void setTemplateSource(std::function<std::vector<AppTemplate>()> source) {
    template_core::templateSource() = std::move(source);
    template_core::templateCache() = {};
}

const std::vector<std::string>& templateIds() {
    std::optional<std::vector<std::string>>& ids = template_core::templateCache().ids;
    if (!ids) {
        ids.emplace();
        for (const AppTemplate& candidate : template_core::templateSource()())
            ids->push_back(candidate.id);
    }
    return *ids;
}

const AppSpec* templateSpec(std::string_view id) {
    auto& specs = template_core::templateCache().specs;
    auto found = specs.find(id);
    if (found == specs.end()) {
        std::optional<AppSpec> spec;
        for (const AppTemplate& candidate : template_core::templateSource()())
            if (candidate.id == id) {
                spec = AppSpec::fromJson(candidate.plan);
                break;
            }
        // Map nodes don't move when others are added, so the pointer returned below stays valid
        // while later ids are cached.
        found = specs.emplace(std::string(id), std::move(spec)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// Goes through JSON so that blocks can be dropped, stripped of pictures and renamed before the
// page is parsed again. The edits are made on a copy, which leaves the cached template unchanged
// for the next caller.
std::optional<PageSpec> templatePageFor(const AppSpec* tpl, std::string_view pageId,
                                        std::string_view businessName) {
    const PageSpec* page = tpl ? tpl->page(pageId) : nullptr;
    if (!page)
        return std::nullopt;
    Json json = page->toJson();
    Json blocks = Json::array();
    for (Json block : json["blocks"]) {
        if (at(block, "type") == "gallery" && at(block, "table").is_null())
            continue;
        block.erase("image");
        block.erase("images");
        blocks.push_back(std::move(block));
    }
    json["blocks"] = std::move(blocks);
    if (!businessName.empty() && !tpl->name.empty()) {
        std::string name(businessName);
        // Double quotes in the name become single ones: Joe "Ace" Bar goes in as Joe 'Ace' Bar.
        std::replace(name.begin(), name.end(), '"', '\'');
        renameTexts(json, tpl->name, name);
    }
    return PageSpec::fromJson(json);
}

std::optional<CoreSpec> CoreSpec::of(std::string_view templateId, const AppSpec& spec,
                                     std::vector<std::string> off) {
    const AppSpec* from = templateSpec(templateId);
    if (!from)
        return std::nullopt;
    CoreSpec core;
    core.templateId = std::string(templateId);
    // Collected before the pages are read, because coreBlocksOf accepts only blocks on tables that
    // both the template and the app have.
    std::set<std::string> tableIds;
    for (const TableSpec& table : from->tables) {
        const TableSpec* own = spec.table(table.id);
        if (!own)
            continue;
        std::vector<std::string> fields;
        for (const FieldSpec& field : table.fields)
            if (own->fieldNamed(field.id))
                fields.push_back(field.id);
        core.tables.emplace_back(table.id, std::move(fields));
        tableIds.insert(table.id);
    }
    const PageSpec* front = nullptr;
    for (const PageSpec& page : from->pages) {
        if (page.manager)
            continue;
        // The front page is the template's first customer page, chosen before checking whether the
        // app kept it. If the app dropped home but kept order, order is still recorded with its
        // blocks and not treated as the front.
        if (!front)
            front = &page;
        const PageSpec* own = spec.page(page.id);
        if (!own)
            continue;
        core.pages.push_back(page.id);
        if (&page == front)
            continue;
        if (std::vector<Json> blocks = coreBlocksOf(*own, tableIds); !blocks.empty())
            core.blocks.emplace_back(page.id, std::move(blocks));
    }
    core.off = std::move(off);
    return core;
}

std::vector<Json> coreBlocksOf(const PageSpec& page, const std::set<std::string>& tableIds) {
    std::vector<Json> blocks;
    for (const Block& block : page.blocks) {
        const std::string type = block.type();
        const std::optional<std::string> table = block.table();
        if ((type == "form" || type == "list" || type == "info" || template_core::takesInput(type)) &&
            table && tableIds.count(*table))
            blocks.push_back(block.map);
    }
    return blocks;
}

// Titles and other wording are ignored, so a retitled form on the same table still matches its
// core block.
bool same(const Json& block, const Json& coreBlock) {
    return at(block, "type") == at(coreBlock, "type") && at(block, "table") == at(coreBlock, "table");
}

// Stricter than the library's ==, which treats 1 and 1.0 as equal: the value types must match
// first, at each depth.
bool identical(const Json& a, const Json& b) {
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    switch (a.type()) {
    case Json::value_t::object:
        // Sizes are equal by now, so y can't run past its end while x is walked.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !identical(x.value(), y.value()))
                return false;
        return true;
    case Json::value_t::array:
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!identical(a[i], b[i]))
                return false;
        return true;
    case Json::value_t::number_float: {
        // 0.0 and -0.0 are equal numbers with different texts.
        const double x = a.get<double>();
        const double y = b.get<double>();
        return x == y && std::signbit(x) == std::signbit(y);
    }
    default:
        return a == b;
    }
}

bool choicesMatter(const TableSpec& table, const FieldSpec& field) {
    if (field.type != "choice")
        return false;
    // The cheap tests first: the answer is the same in any order.
    if (field.managerOnly || field.id.find("size") != std::string::npos)
        return true;
    // A choice matters when another field's condition depends on it; a field that refers to itself
    // doesn't count.
    for (const FieldSpec& other : table.fields)
        if (other.when && other.when->field == field.id && other.id != field.id)
            return true;
    const FieldSpec* status = SpecQueries::statusField(table);
    return status && status->id == field.id;
}

std::string lowerCase(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

// Taking records outranks showing them, so a table titled Orders with both rights reads "your
// website needs it to take orders".
std::string tableNeed(const TableSpec& table) {
    if (table.access.add)
        return "your website needs it to take " + lowerCase(table.title);
    if (table.access.see)
        return "your website shows it to customers";
    return "your manager page uses it";
}

std::string blockNeed(const AppSpec& spec, const Json& block) {
    const std::string name = template_core::tableNameOf(spec, block);
    if (template_core::takesInput(renderedText(at(block, "type"))))
        return "the page needs it to take " + name;
    return "the page needs it to show your " + name;
}

std::string blockLabel(const AppSpec& spec, const Json& block) {
    const std::string title = textOf(at(block, "title"));
    if (!title.empty())
        return "\u201c" + title + "\u201d section";
    const std::string type = renderedText(at(block, "type"));
    // Types not named here fall to "list". An untitled availability block on a table titled
    // Bookings becomes "bookings free times".
    const char* word = type == "form"           ? "form"
                       : type == "availability" ? "free times"
                       : type == "stay"         ? "room finder"
                       : type == "info"         ? "details"
                                                : "list";
    return template_core::tableNameOf(spec, block) + " " + word;
}

std::string pageNeed(const AppSpec& spec, const PageSpec& page, const CoreSpec& core) {
    const std::vector<Json>* blocks = nullptr;
    for (const auto& [pageId, maps] : core.blocks)
        if (pageId == page.id && !blocks)
            blocks = &maps;
    if (blocks) {
        // Blocks that take input win over earlier ones that only show: a menu list followed by an
        // orders form gives "take orders".
        for (const Json& block : *blocks)
            if (template_core::takesInput(renderedText(at(block, "type"))))
                return "your website needs it to take " + template_core::tableNameOf(spec, block);
        if (!blocks->empty())
            return "your website needs it to show your " + template_core::tableNameOf(spec, blocks->front());
    }
    // CoreSpec::of stores no blocks for the front page, so that page gets past the test above and
    // is recognised by its place in the list.
    if (!core.pages.empty() && core.pages.front() == page.id)
        return "it\u2019s your website\u2019s front page";
    return "it\u2019s part of your website\u2019s ready-made structure";
}

} // namespace harlune
