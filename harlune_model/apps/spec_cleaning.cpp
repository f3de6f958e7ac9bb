/*
 * Brings a spec into agreement with itself, tables first and then the page blocks that show them.
 * Table repair settles links and what visitors may see; block repair relies on that result and
 * drops a block whose table cannot be found or whose needs the table does not meet. Both stages
 * share one resolver over the table ids gathered at the start, so ids must not change in between.
 * Kept blocks get a fixed key order and replace the old ones only after all pages have been
 * judged.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <set>

namespace harlune {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
    // The size test comes first because the subtraction would otherwise wrap around and make
    // substr throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool matches(const QRegularExpression& pattern, const std::string& text) {
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

// Wider than isContact, since the label is searched along with the id. In repairTables a single
// hit is enough to close a list that visitors both read and add to.
bool isPersonal(const FieldSpec& field) {
    static const QRegularExpression words(
        QStringLiteral(
            "address|post ?code|zip|street|birth|\\bdob\\b|allerg|medical|health|nhs|insurance|card|"
            "payment|passport|national|private|notes?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return field.type == "phone" || field.type == "email" || matches(words, field.id + ' ' + field.label);
}

// Judges the id alone, not the label. "address" and "home_address" match, but "address_note" does
// not, because the plain word is anchored at both ends.
bool isContact(const FieldSpec& field) {
    static const QRegularExpression words(QStringLiteral("home.?address|^address$|birth|\\bdob\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return field.type == "phone" || field.type == "email" || matches(words, field.id);
}

bool hasField(const TableSpec& table, auto test) {
    return std::any_of(table.fields.begin(), table.fields.end(), test);
}

// Contact fields of a list that visitors see but do not add to go to the manager, all of them, once one
// of them is visible.
void hideContactsOfPublicList(TableSpec& table) {
    // Lists that visitors add to are left alone here; repairTables tests those for personal fields
    // instead.
    if (table.single || !table.access.see || table.access.add)
        return;
    if (!hasField(table, [](const FieldSpec& f) { return !f.managerOnly && isContact(f); }))
        return;
    for (FieldSpec& field : table.fields)
        if (isContact(field))
            field.managerOnly = true;
}

// Finds the table a loosely written reference means. It copies the ids, so later edits to the
// tables' fields and access do not affect it.
class TableResolver {
public:
    explicit TableResolver(const std::vector<TableSpec>& tables) {
        for (const TableSpec& table : tables)
            _ids.push_back(table.id);
    }

    std::optional<std::string> resolve(const std::optional<std::string>& ref) const {
        if (!ref)
            return std::nullopt;
        // Exact ids get a full pass of their own, so a near match earlier in the list cannot win:
        // with "orders" before "order", the reference "order" still finds "order".
        for (const std::string& id : _ids)
            if (id == *ref)
                return id;
        // Near matches differ by a plain "s" or a leading part: "item" finds "items", "menu_item"
        // or "menu_items", and "items" finds "item". The first table in order wins.
        for (const std::string& id : _ids)
            if (id == *ref + "s" || id + "s" == *ref || endsWith(id, "_" + *ref) ||
                endsWith(id, "_" + *ref + "s"))
                return id;
        return std::nullopt;
    }

private:
    std::vector<std::string> _ids;
};

void repairTables(std::vector<TableSpec>& tables, const TableResolver& resolver) {
    // Links point at real tables; a single table cannot link to itself.
    for (TableSpec& table : tables) {
        for (FieldSpec& field : table.fields) {
            if (field.type != "link" && field.type != "links")
                continue;
            const std::optional<std::string> target = resolver.resolve(field.link);
            // A list may link to itself, as a task may name another task. The resolved id is
            // stored, so later lookups can compare it directly with table ids.
            if (target && (*target != table.id || !table.single)) {
                field.link = target;
            } else {
                // A link without a usable target stays as a plain text field. Clearing the target
                // also keeps it out of the lookup passes below.
                field.type = "text";
                field.link.reset();
            }
        }
    }
    // Visitors of a list they add to do not read other people's personal data.
    for (TableSpec& table : tables)
        if (!table.single && table.access.see && table.access.add && hasField(table, isPersonal))
            table.access.see = false;
    for (TableSpec& table : tables)
        hideContactsOfPublicList(table);
    // Lists with a phone or email field that visitors add to or cannot see. Fields already kept
    // for the manager count too.
    std::set<std::string> contactTables;
    for (const TableSpec& table : tables)
        if (!table.single && (table.access.add || !table.access.see) &&
            hasField(table, [](const FieldSpec& f) { return f.type == "phone" || f.type == "email"; }))
            contactTables.insert(table.id);
    // Suppose an orders form links to hidden dishes and to customers with phone numbers. Dishes
    // enters this set and is opened below; customers does not, and the link to it becomes
    // managerOnly. The set is complete before the first table is opened.
    std::set<std::string> lookups;
    for (const TableSpec& table : tables)
        if (table.access.add)
            for (const FieldSpec& field : table.fields)
                if (field.link && !field.managerOnly && !contactTables.count(*field.link))
                    lookups.insert(*field.link);
    // An order form may list the dishes it links to, and cannot list other customers.
    for (TableSpec& table : tables) {
        if (lookups.count(table.id) && !table.access.see) {
            table.access.see = true;
            // Opened just now: its contact fields follow the rule of public lists in this same run.
            hideContactsOfPublicList(table);
        }
        if (table.access.add)
            for (FieldSpec& field : table.fields)
                if (!field.managerOnly && field.link && contactTables.count(*field.link))
                    field.managerOnly = true;
    }
}

// The canonical key order of each block type, so a repaired block writes as reading would order it.
void putInOrder(Json& block) {
    static const std::vector<std::pair<std::string, std::vector<const char*>>> orders{
        {"hero", {"type", "title", "text", "button", "link", "image"}},
        {"contact", {"type", "title", "text"}},
        {"features", {"type", "text", "title"}},
        {"gallery", {"type", "title", "table", "images"}},
        {"text", {"type", "text"}},
        {"list", {"type", "table", "title", "fields", "search", "layout", "only"}},
        {"form", {"type", "table", "title", "fields", "submit", "thanks"}},
    };
    static const std::vector<const char*> tableKeys{"type", "table", "title", "fields"};
    const Json& type = at(block, "type");
    // Types without an entry above, such as "stay" or "info", use this order.
    const std::vector<const char*>* keys = &tableKeys;
    for (const auto& [name, order] : orders)
        if (type == name)
            keys = &order;
    Json ordered = Json::object();
    // Choose the order before this loop, because moving members out of the block may empty the
    // value that type refers to.
    for (const char* key : *keys)
        if (block.contains(key))
            ordered[key] = std::move(block[key]);
    // Moved members keep their keys in the block, so the contains test stops their emptied values
    // from overwriting the ordered ones. Keys unknown to the order follow at the end.
    for (auto& [key, value] : block.items())
        if (!ordered.contains(key))
            ordered[key] = std::move(value);
    block = std::move(ordered);
}

// A value that is not a string gives nullopt, which the callers treat like a missing type or table
// name.
std::optional<std::string> textMember(const Json& map, const char* key) {
    const Json& value = at(map, key);
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

// Judges one block at a time and returns a repaired copy, or nullopt when the block must go. It
// holds references, so the spec and the resolver must outlive it.
class PageRepair {
public:
    PageRepair(const AppSpec& spec, const TableResolver& resolver)
        : _spec(spec)
        , _resolver(resolver) {}

    std::optional<Json> repair(const Json& block, bool managerPage) const {
        const std::string type = textMember(block, "type").value_or("");
        if (type == "text" || type == "contact" || type == "features")
            return block;
        if (type == "gallery")
            return gallery(block, managerPage);
        if (type == "hero") {
            Json copy = block;
            const Json& link = at(copy, "link");
            // A null link is left as it is. Another value must be the name of a page in the spec,
            // otherwise only the link is lost and the hero stays.
            if (!link.is_null() && !(link.is_string() && _spec.page(link.get_ref<const std::string&>())))
                copy.erase("link");
            return copy;
        }
        return tableBlock(block, type, managerPage);
    }

private:
    const TableSpec* tableOf(const Json& block) const {
        const std::optional<std::string> id = _resolver.resolve(textMember(block, "table"));
        return id ? _spec.table(*id) : nullptr;
    }

    std::optional<Json> gallery(const Json& block, bool managerPage) const {
        Json copy = block;
        // The table name is removed first and returns only if it passes the test below, so a
        // gallery with images survives a bad table. The lookup reads the original block, which
        // still has the name.
        copy.erase("table");
        const TableSpec* table = tableOf(block);
        if (table && !table->single && (managerPage || table->access.see) &&
            hasField(*table, [](const FieldSpec& f) { return f.type == "image" && !f.managerOnly; }))
            copy["table"] = table->id;
        if (at(copy, "table").is_null() && at(copy, "images").is_null())
            return std::nullopt;
        return copy;
    }

    std::optional<Json> tableBlock(const Json& block, const std::string& type, bool managerPage) const {
        const TableSpec* table = tableOf(block);
        if (!table)
            return std::nullopt;
        const bool stay = table->isStayTable();
        // An "availability" block on a stay table becomes a "stay" block. Both need a table
        // visitors can add to, unless the page is the manager's.
        if (type == "stay" || (type == "availability" && stay)) {
            if (!stay || !(managerPage || table->access.add))
                return std::nullopt;
            Json kept = block;
            kept["type"] = "stay";
            kept["table"] = table->id;
            return kept;
        }
        if (type == "availability") {
            const auto hasType = [&](const char* t) {
                return hasField(*table, [t](const FieldSpec& f) { return f.type == t; });
            };
            if (!hasType("link") || !hasType("date") || !hasType("time") ||
                !(managerPage || table->access.add))
                return std::nullopt;
            Json kept = block;
            kept["table"] = table->id;
            return kept;
        }
        Json copy = block;
        copy["table"] = table->id;
        // Unknown field ids are dropped. If none is left, the key goes too, rather than leaving an
        // empty list behind.
        if (const Json& fields = at(block, "fields"); fields.is_array()) {
            Json known = Json::array();
            for (const Json& field : fields) {
                const std::string id = renderedText(field);
                if (table->fieldNamed(id))
                    known.push_back(id);
            }
            if (known.empty())
                copy.erase("fields");
            else
                copy["fields"] = std::move(known);
        }
        if (type == "testimonials") {
            const bool quotes = hasField(*table, [](const FieldSpec& f) {
                return !f.managerOnly && (f.type == "text" || f.type == "longtext");
            });
            if (table->single || !quotes || !(managerPage || table->access.see))
                return std::nullopt;
            return copy;
        }
        if (type == "list" && !at(copy, "only").is_null()) {
            // The "only" filter must name a yesno field; otherwise the filter is removed and the
            // list remains.
            const FieldSpec* only = table->fieldNamed(renderedText(copy["only"]));
            if (!only || only->type != "yesno")
                copy.erase("only");
        }
        if (type == "list" && at(copy, "layout") == "timetable" && SpecQueries::dayField(*table) == nullptr)
            copy.erase("layout");
        // The table decides between "list" and "info": a list over a single table turns into
        // "info", and the reverse. Other types keep their name.
        std::string kind = type;
        if (type == "list" && table->single)
            kind = "info";
        else if (type == "info" && !table->single)
            kind = "list";
        copy["type"] = kind;
        if (kind != "list") {
            copy.erase("search");
            copy.erase("layout");
            copy.erase("only");
        } else if (!copy.contains("search")) {
            // Reading a list block without the key gives search on; say so now.
            copy["search"] = true;
        }
        // Tested on the corrected kind, so a "list" turned into "info" still needs read access.
        // Manager pages skip the test.
        if (!managerPage && (((kind == "list" || kind == "info") && !table->access.see) ||
                             (kind == "form" && !table->access.add)))
            return std::nullopt;
        return copy;
    }

    const AppSpec& _spec;
    const TableResolver& _resolver;
};

} // namespace

void AppSpec::clean() {
    const TableResolver resolver(tables);
    // Must run before the blocks are judged, since it can open or close a table and turn link
    // fields into text.
    repairTables(tables, resolver);
    // Blocks are judged against the input's pages and the repaired tables.
    const PageRepair repair(*this, resolver);
    // Results are collected apart, so the pages stay unchanged while hero links are looked up in
    // them.
    std::vector<std::vector<Block>> repaired;
    repaired.reserve(pages.size());
    for (const PageSpec& page : pages) {
        std::vector<Block> blocks;
        for (const Block& block : page.blocks) {
            if (std::optional<Json> kept = repair.repair(block.map, page.manager)) {
                putInOrder(*kept);
                blocks.push_back(Block{std::move(*kept)});
            }
        }
        repaired.push_back(std::move(blocks));
    }
    // A page that lost all its blocks is still kept, so the indexes line up and hero links to it
    // remain valid.
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i].blocks = std::move(repaired[i]);
}

AppSpec AppSpec::cleaned() const {
    AppSpec copy = *this;
    copy.clean();
    return copy;
}

} // namespace harlune
