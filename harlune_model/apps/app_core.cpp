#include "harlune_model/apps/app_core.h"

#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"

#include <QString>

#include <map>

namespace harlune {

namespace {

std::function<std::vector<AppTemplate>()>& templateSource() {
    static std::function<std::vector<AppTemplate>()> source = [] { return appTemplates(); };
    return source;
}

// The cache of template specs by id; every lookup runs on the program's one event loop.
std::map<std::string, std::optional<AppSpec>, std::less<>>& templateSpecs() {
    static std::map<std::string, std::optional<AppSpec>, std::less<>> specs;
    return specs;
}

std::string lowered(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool takesInput(const std::string& type) {
    return type == "form" || type == "availability" || type == "stay";
}

std::string tableNameOf(const AppSpec& spec, const Json& block) {
    const std::string id = renderedText(at(block, "table"));
    if (const TableSpec* table = spec.table(id))
        return lowered(table->title);
    return lowered(titleFromId(id));
}

} // namespace

void setTemplateSource(std::function<std::vector<AppTemplate>()> source) {
    templateSource() = std::move(source);
}

std::optional<AppSpec> templateSpec(std::string_view id) {
    auto& specs = templateSpecs();
    if (const auto found = specs.find(id); found != specs.end())
        return found->second;
    std::optional<AppSpec> spec;
    for (const AppTemplate& candidate : templateSource()())
        if (candidate.id == id) {
            spec = AppSpec::fromJson(candidate.plan);
            break;
        }
    specs.emplace(std::string(id), spec);
    return spec;
}

std::optional<PageSpec> templatePage(const AppSpec* templateSpec, std::string_view pageId,
                                     std::string_view businessName) {
    const PageSpec* page = templateSpec ? templateSpec->page(pageId) : nullptr;
    if (!page)
        return std::nullopt;
    Json json = page->toJson();
    Json blocks = Json::array();
    for (Json block : json["blocks"]) {
        if (block["type"] == "gallery" && at(block, "table").is_null())
            continue;
        block.erase("image");
        block.erase("images");
        blocks.push_back(std::move(block));
    }
    json["blocks"] = std::move(blocks);
    if (!businessName.empty() && !templateSpec->name.empty()) {
        // Only the texts people read change; ids, types and table names stay as they are.
        std::string name(businessName);
        std::replace(name.begin(), name.end(), '"', '\'');
        const auto rename = [&](Json& map, std::initializer_list<const char*> keys) {
            for (const char* key : keys)
                if (map.contains(key) && map[key].is_string())
                    replaceAll(map[key].get_ref<std::string&>(), templateSpec->name, name);
        };
        rename(json, {"title", "purpose"});
        for (Json& block : json["blocks"])
            rename(block, {"title", "text", "button", "submit", "thanks"});
    }
    return PageSpec::fromJson(json);
}

std::optional<CoreSpec> coreSpecOf(std::string_view templateId, const AppSpec& spec,
                                   std::vector<std::string> off) {
    const std::optional<AppSpec> from = templateSpec(templateId);
    if (!from)
        return std::nullopt;
    CoreSpec core;
    core.templateId = std::string(templateId);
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
        if ((type == "form" || type == "list" || type == "info" || takesInput(type)) && table &&
            tableIds.count(*table))
            blocks.push_back(block.map);
    }
    return blocks;
}

bool same(const Json& block, const Json& coreBlock) {
    return at(block, "type") == at(coreBlock, "type") && at(block, "table") == at(coreBlock, "table");
}

bool fixedChoices(const TableSpec& table, const FieldSpec& field) {
    if (field.type != "choice")
        return false;
    for (const FieldSpec& other : table.fields)
        if (other.when && other.when->field == field.id)
            return true;
    if (SpecQueries::statusField(table) == &field || field.managerOnly)
        return true;
    return field.id.find("size") != std::string::npos;
}

std::string coreTableReason(const TableSpec& table) {
    if (table.access.add)
        return "your website needs it to take " + lowered(table.title);
    if (table.access.see)
        return "your website shows it to customers";
    return "your manager page uses it";
}

std::string coreBlockReason(const AppSpec& spec, const Json& block) {
    const std::string name = tableNameOf(spec, block);
    if (takesInput(renderedText(at(block, "type"))))
        return "the page needs it to take " + name;
    return "the page needs it to show your " + name;
}

std::string coreBlockLabel(const AppSpec& spec, const Json& block) {
    const std::string title = textOf(at(block, "title"));
    if (!title.empty())
        return "\u201c" + title + "\u201d section";
    const std::string type = renderedText(at(block, "type"));
    const char* word = type == "form"           ? "form"
                       : type == "availability" ? "free times"
                       : type == "stay"         ? "room finder"
                       : type == "info"         ? "details"
                                                : "list";
    return tableNameOf(spec, block) + " " + word;
}

std::string corePageReason(const AppSpec& spec, const PageSpec& page, const CoreSpec& core) {
    const std::vector<Json>* blocks = nullptr;
    for (const auto& [pageId, maps] : core.blocks)
        if (pageId == page.id && !blocks)
            blocks = &maps;
    if (blocks) {
        for (const Json& block : *blocks)
            if (takesInput(renderedText(at(block, "type"))))
                return "your website needs it to take " + tableNameOf(spec, block);
        if (!blocks->empty())
            return "your website needs it to show your " + tableNameOf(spec, blocks->front());
    }
    if (!core.pages.empty() && core.pages.front() == page.id)
        return "it\u2019s your website\u2019s front page";
    return "it\u2019s part of your website\u2019s ready-made structure";
}

} // namespace harlune
