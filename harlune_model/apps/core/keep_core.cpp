/*
 * Puts the core of a live app back into a new layout. keepCore gets the core from appCore, which
 * guesses a template when none is stored, and runs a CoreKeeper over a copy of the incoming
 * layout: tables, then pages, then blocks. Blocks come last because they are only restored on
 * pages that are present, and keepPages may have just added one. The notes written on the way also
 * decide the result, since a run without notes hands back the incoming tables and pages.
 * keepFields is a separate step that only carries over field ids.
 */
#include "harlune_model/apps/core/keep_core.h"

#include "harlune_model/apps/app_core.h"
#include "harlune_model/apps/core/field_ids.h"
#include "harlune_model/apps/spec_text.h"

#include <algorithm>
#include <set>

namespace harlune {

namespace core_keeping {

// Limits applied after the repairs. Fields past the limit are cut from the end of a repaired
// table, whereas only blocks outside the core are dropped from a page.
constexpr std::size_t maxFields = 25;
constexpr std::size_t maxBlocks = 12;

std::string inQuotes(std::string_view text) {
    return "\u201c" + std::string(text) + "\u201d";
}

// The position of the item with the id, or -1.
template <class Item>
std::ptrdiff_t indexOf(const std::vector<Item>& items, std::string_view id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
    return found == items.end() ? -1 : found - items.begin();
}

// Inserts at the index, or at the end when the index is unknown (-1) or past the end.
template <class Item>
void insertAt(std::vector<Item>& items, std::ptrdiff_t index, Item item) {
    if (index < 0 || std::size_t(index) > items.size())
        items.push_back(std::move(item));
    else
        items.insert(items.begin() + index, std::move(item));
}

std::string whenText(const std::optional<ShowWhen>& when) {
    return when ? when->field + Json(when->values).dump() : std::string();
}

// Whether two fields behave alike for the website and the assistant, whatever they are called.
bool worksAlike(const FieldSpec& now, const FieldSpec& source) {
    // Label, required and options are left out on purpose of this comparison: keepField treats
    // each of them by its own rule and notes them separately.
    return now.type == source.type && now.link == source.link && now.qty == source.qty &&
           now.managerOnly == source.managerOnly &&
           (now.when == source.when || whenText(now.when) == whenText(source.when));
}

bool sameJoined(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a == b || joinTexts(a, "|") == joinTexts(b, "|");
}

// Whether the two values write the same text; only values that differ are written out.
bool sameText(const Json& a, const Json& b) {
    return identical(a, b) || a.dump() == b.dump();
}

std::ptrdiff_t firstOfKind(const std::vector<Block>& blocks, const Json& coreBlock) {
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [&coreBlock](const Block& block) { return same(block.map, coreBlock); });
    return found == blocks.end() ? -1 : found - blocks.begin();
}

// Puts the parts of one core back into the work lists of a new layout, noting each repair once.
class CoreKeeper {
public:
    // Keeps references to both arguments, so the live app and the core must outlive the keeper.
    // The template pointer may be null, and every use of it allows for that.
    CoreKeeper(const AppSpec& live, const CoreSpec& core)
        : _live(live)
        , _core(core)
        , _tpl(templateSpec(core.templateId)) {}

    void keepTables(std::vector<TableSpec>& tables);
    void keepPages(std::vector<PageSpec>& pages);
    void keepBlocks(std::vector<PageSpec>& pages);

    // Empties the keeper's list, so it belongs after the last repair.
    std::vector<std::string> takeNotes() { return std::move(_notes); }

private:
    void note(std::string text) {
        if (std::find(_notes.begin(), _notes.end(), text) == _notes.end())
            _notes.push_back(std::move(text));
    }

    void repairTable(TableSpec& table, const TableSpec& source, const TableSpec* tplTable,
                     const std::vector<std::string>& fieldIds);
    void keepField(FieldSpec& now, const FieldSpec& source, const TableSpec& sourceTable,
                   const std::string& tableTitle);
    void relinkHeroes(std::vector<PageSpec>& pages, const std::string& restored) const;
    void keepPageBlocks(PageSpec& page, const std::vector<Json>& coreBlocks);

    const AppSpec& _live;
    const CoreSpec& _core;
    const AppSpec* _tpl;
    std::vector<std::string> _notes;
};

void CoreKeeper::keepTables(std::vector<TableSpec>& tables) {
    for (const auto& [id, fieldIds] : _core.tables) {
        const TableSpec* tplTable = _tpl ? _tpl->table(id) : nullptr;
        const TableSpec* source = _live.table(id);
        // The live table wins over the template's, and a core table that neither of them has is
        // skipped.
        if (!source)
            source = tplTable;
        if (!source)
            continue;
        const std::ptrdiff_t index = indexOf(tables, id);
        if (index >= 0) {
            repairTable(tables[std::size_t(index)], *source, tplTable, fieldIds);
            continue;
        }
        note("Kept " + inQuotes(source->title) + ": " + tableNeed(*source) + ".");
        // A missing table comes back whole, not just with its core fields. It goes to its place
        // among the live tables, or to the end when it came from the template.
        insertAt(tables, indexOf(_live.tables, id), *source);
    }
}

// Repairs only the core fields and leaves the other fields of the new layout in place. The fields
// are put back before the check for new questions, and the cut to the limit comes last, when the
// list has its full length.
void CoreKeeper::repairTable(TableSpec& table, const TableSpec& source, const TableSpec* tplTable,
                             const std::vector<std::string>& fieldIds) {
    std::vector<FieldSpec>& fields = table.fields;
    for (const std::string& id : fieldIds) {
        // A field the live table lost earlier still comes from the template, where it keeps its place.
        const TableSpec* from = &source;
        const FieldSpec* sourceField = source.fieldNamed(id);
        if (!sourceField && tplTable) {
            from = tplTable;
            sourceField = tplTable->fieldNamed(id);
        }
        if (!sourceField)
            continue;
        const std::ptrdiff_t index = indexOf(fields, id);
        if (index >= 0) {
            keepField(fields[std::size_t(index)], *sourceField, *from, table.title);
            continue;
        }
        note("Kept " + inQuotes(sourceField->label) + " in " + table.title +
             ": the website and Duz rely on it.");
        // The index is the field's place in the table it is taken from. If that table has name,
        // phone and date and the new one only name and date, phone goes in at index 1 and stands
        // between them again.
        insertAt(fields, indexOf(from->fields, id), *sourceField);
    }
    // Questions new to a table customers fill in may not hold up what comes in without them. A core field
    // the live table had lost and the template gave back is no new question.
    const auto isNew = [&](const FieldSpec& field) {
        return !source.fieldNamed(field.id) &&
               std::find(fieldIds.begin(), fieldIds.end(), field.id) == fieldIds.end();
    };
    // Whether customers add to the table is read from the source, because the incoming access is
    // replaced further down. Manager-only fields may stay required, as this rule is about what
    // customers fill in.
    if (source.access.add)
        for (FieldSpec& field : fields)
            if (isNew(field) && field.required && !field.managerOnly) {
                field.required = false;
                note("Added " + inQuotes(field.label) + " to " + table.title +
                     " as an optional question: a required new one would stop " + lowerCase(table.title) +
                     " that come in without it.");
            }
    // Compared before the assignment below, which would otherwise hide the difference and lose the
    // note.
    if (table.access != source.access)
        note("Kept who can use " + inQuotes(table.title) + " as it was: " + tableNeed(source) + ".");
    table.access = source.access;
    if (fields.size() > maxFields)
        fields.resize(maxFields);
}

// The source field under the label the field has now, required when either is, with the choices that
// count.
void CoreKeeper::keepField(FieldSpec& now, const FieldSpec& source, const TableSpec& sourceTable,
                           const std::string& tableTitle) {
    // Everything the notes depend on is worked out before the first assignment, since the
    // assignments make the two fields alike.
    const bool alike = worksAlike(now, source);
    const bool matters = choicesMatter(sourceTable, source);
    // The source's choices are used when they matter, when the type goes back to the source's, or
    // when the field has none of its own. Otherwise the new ones stay: a choice field cut from S,
    // M, L to S, M keeps S, M if its choices don't matter.
    const bool sourceOptions = matters || now.type != source.type || now.options.empty();
    const std::vector<std::string>& options = sourceOptions ? source.options : now.options;
    if (!alike)
        note("Kept " + inQuotes(now.label) + " in " + tableTitle +
             " as it works now: the website and Duz rely on it.");
    if (source.required && !now.required)
        note(inQuotes(now.label) + " stays required in " + tableTitle + ": " + lowerCase(tableTitle) +
             " can\u2019t go through without it.");
    // Only noted for a field that otherwise works alike; for any other, the first note already
    // says that it was kept.
    if (matters && alike && !sameJoined(options, now.options))
        note("Kept the choices of " + inQuotes(now.label) + " in " + tableTitle + " (" +
             joinTexts(source.options, ", ") + "): the website and Duz rely on them.");
    // Every member but the label, required and the options is the source's; the ids already match.
    now.type = source.type;
    now.managerOnly = source.managerOnly;
    now.when = source.when;
    now.link = source.link;
    now.qty = source.qty;
    // A new layout can make an optional core field required, but can't make a required one
    // optional.
    now.required = source.required || now.required;
    if (sourceOptions)
        now.options = source.options;
}

void CoreKeeper::keepPages(std::vector<PageSpec>& pages) {
    for (const std::string& id : _core.pages) {
        if (indexOf(pages, id) >= 0)
            continue;
        std::optional<PageSpec> page;
        // The live page comes first, then the template's page made for this app's name. An id that
        // neither knows is skipped.
        if (const PageSpec* own = _live.page(id))
            page = *own;
        else
            page = templatePageFor(_tpl, id, _live.name);
        if (!page)
            continue;
        // The note reads the page, so it has to be written before the page is moved into the list.
        note("Kept the " + inQuotes(page->title) + " page: " + pageNeed(_live, *page, _core) + ".");
        insertAt(pages, indexOf(_live.pages, id), std::move(*page));
        relinkHeroes(pages, id);
    }
}

// Banners that led to the page before it went missing lead to it again, when their titles still match.
void CoreKeeper::relinkHeroes(std::vector<PageSpec>& pages, const std::string& restored) const {
    for (PageSpec& page : pages) {
        const PageSpec* before = _live.page(page.id);
        if (!before)
            continue;
        // Collects the titles of the banners that led to the restored page on the live version of
        // this same page.
        std::set<std::string> titles;
        for (const Block& block : before->blocks)
            if (block.type() == "hero" && at(block.map, "link") == restored &&
                at(block.map, "title").is_string())
                titles.insert(block.map["title"].get<std::string>());
        if (titles.empty())
            continue;
        // Only banners without a link are touched, so a link the new layout set itself stays. If a
        // live banner titled "Book a table" led to the page and the new one has that title but no
        // link, it gets the link back.
        for (Block& block : page.blocks)
            if (block.type() == "hero" && at(block.map, "link").is_null() &&
                at(block.map, "title").is_string() && titles.count(block.map["title"].get<std::string>()))
                block.map["link"] = restored;
    }
}

void CoreKeeper::keepBlocks(std::vector<PageSpec>& pages) {
    for (const auto& [pageId, coreBlocks] : _core.blocks) {
        const std::ptrdiff_t index = indexOf(pages, pageId);
        if (index >= 0)
            keepPageBlocks(pages[std::size_t(index)], coreBlocks);
    }
}

// Gives each core block a partner on the page or inserts it, then trims the page. Entry j of
// matched belongs to block j of the page, so every insert and erase has to be done on both lists.
void CoreKeeper::keepPageBlocks(PageSpec& page, const std::vector<Json>& coreBlocks) {
    const PageSpec* before = _live.page(page.id);
    std::vector<bool> matched(page.blocks.size(), false);
    for (std::size_t i = 0; i < coreBlocks.size(); ++i) {
        const Json& coreBlock = coreBlocks[i];
        const std::ptrdiff_t liveAt = before ? firstOfKind(before->blocks, coreBlock) : -1;
        // The block as the live page has it now, else as the core remembers it.
        const Json& current = liveAt >= 0 ? before->blocks[std::size_t(liveAt)].map : coreBlock;
        std::ptrdiff_t found = -1;
        // Blocks already taken are passed over, so two core blocks of the same kind need two
        // blocks on the page.
        for (std::size_t j = 0; j < page.blocks.size() && found < 0; ++j)
            if (!matched[j] && same(page.blocks[j].map, coreBlock))
                found = std::ptrdiff_t(j);
        if (found < 0) {
            // The place is the one on the live page, or the block's position in the core when
            // there is no live page. A block the live page lacks goes to the end, as does one
            // whose place is past the end.
            std::ptrdiff_t where = before ? liveAt : std::ptrdiff_t(i);
            if (where < 0 || std::size_t(where) > page.blocks.size())
                where = std::ptrdiff_t(page.blocks.size());
            // The inserted map belongs to the live app or the core, not to this page, so the
            // reference stays valid for the note after the list has grown.
            page.blocks.insert(page.blocks.begin() + where, Block{current});
            matched.insert(matched.begin() + where, true);
            note("Kept the " + blockLabel(_live, current) + " on the " + inQuotes(page.title) +
                 " page: " + blockNeed(_live, current) + ".");
            continue;
        }
        Json& block = page.blocks[std::size_t(found)].map;
        bool changed = false;
        // Only these two keys go back to their former values; everything else in the block stays
        // as the new layout has it. A key that the former block lacked is removed again.
        for (const char* key : {"fields", "only"}) {
            const Json& wanted = at(current, key);
            if (sameText(at(block, key), wanted))
                continue;
            changed = true;
            if (wanted.is_null())
                block.erase(key);
            else
                block[key] = wanted;
        }
        matched[std::size_t(found)] = true;
        if (changed)
            note("Kept the " + blockLabel(_live, current) + " on the " + inQuotes(page.title) +
                 " page showing what it did: " + blockNeed(_live, current) + ".");
    }
    // Walks from the end, so an erase doesn't shift the blocks still to be visited. Of 14 blocks
    // with only the last in the core, the 13th and 12th go. A page can stay above the limit when
    // its core blocks alone exceed it.
    for (std::size_t j = page.blocks.size(); j-- > 0 && page.blocks.size() > maxBlocks;)
        if (!matched[j]) {
            page.blocks.erase(page.blocks.begin() + std::ptrdiff_t(j));
            matched.erase(matched.begin() + std::ptrdiff_t(j));
        }
}

bool coversEnough(std::size_t common, std::size_t templateTables, std::size_t appTables) {
    // At least three quarters of the template's tables, making up at least 60% of the app's.
    return common * 4 >= templateTables * 3 && common * 5 >= appTables * 3;
}

// The template's first list that customers add to (its orders or bookings), which any match must have.
const TableSpec* firstCustomerList(const AppSpec& tpl) {
    for (const TableSpec& table : tpl.tables)
        if (!table.single && table.access.add)
            return &table;
    return nullptr;
}

} // namespace core_keeping

std::optional<CoreSpec> appCore(const AppSpec& spec) {
    // A stored core is taken as it is; the guess below is only for apps without one.
    if (spec.core)
        return spec.core;
    if (spec.tables.empty())
        return std::nullopt;
    const std::string* winner = nullptr;
    double best = 0;
    for (const std::string& id : templateIds()) {
        const AppSpec* tpl = templateSpec(id);
        if (!tpl || tpl->tables.empty())
            continue;
        const std::size_t common =
            std::size_t(std::count_if(tpl->tables.begin(), tpl->tables.end(),
                                      [&spec](const TableSpec& table) { return spec.table(table.id); }));
        if (!core_keeping::coversEnough(common, tpl->tables.size(), spec.tables.size()))
            continue;
        // A template without such a list makes no demand here and is judged by its share of tables
        // alone.
        if (const TableSpec* needed = core_keeping::firstCustomerList(*tpl);
            needed && !spec.table(needed->id))
            continue;
        // The covered share plus a hundredth per common table, so of two fully covered templates
        // the larger wins: 6 of 6 gives 1.06 and 4 of 4 gives 1.04. On an equal score the earlier
        // template stays.
        const double score = double(common) / double(tpl->tables.size()) + double(common) / 100;
        if (!winner || score > best) {
            winner = &id;
            best = score;
        }
    }
    return winner ? CoreSpec::of(*winner, spec) : std::nullopt;
}

KeptCore keepCore(const AppSpec& live, const AppSpec& incoming) {
    std::optional<CoreSpec> core = appCore(live);
    if (!core)
        return {{}, incoming};
    core_keeping::CoreKeeper keeper(live, *core);
    AppSpec spec = incoming;
    keeper.keepTables(spec.tables);
    keeper.keepPages(spec.pages);
    keeper.keepBlocks(spec.pages);
    std::vector<std::string> notes = keeper.takeNotes();
    // Moved only now because the keeper refers to this core during all three steps.
    spec.core = std::move(core);
    if (notes.empty()) {
        // Unnoted repairs are dropped. Comparing first spares a second copy when there were none; blocks
        // change only with a note or by being dropped, so comparing their maps is enough.
        if (spec.tables != incoming.tables)
            spec.tables = incoming.tables;
        if (spec.pages != incoming.pages)
            spec.pages = incoming.pages;
        return {{}, std::move(spec)};
    }
    // Reached only when something was put back; a layout without notes is returned above and skips
    // this call.
    spec.clean();
    return {std::move(notes), std::move(spec)};
}

AppSpec keepFields(const AppSpec& live, const AppSpec& incoming) {
    AppSpec spec = incoming;
    // A table the live app doesn't have has no stored fields to match and keeps its own ids.
    for (TableSpec& table : spec.tables)
        if (const TableSpec* before = live.table(table.id))
            table.fields = keepFieldIds(*before, std::move(table.fields));
    return spec;
}

} // namespace harlune
