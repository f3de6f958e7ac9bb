/*
 * Writes the prompts that have a language model design table fields, page blocks and added parts,
 * and turns its JSON answers into parts of an AppSpec. Each question takes the same path: the app
 * plan and format help go into a prompt, askForJson gets it with a matching check, and the answer
 * is read by the spec's parsers. addPart first asks what kind of part is wanted; addTable or
 * addPage then puts it into the spec and asks for its content. That order is needed because
 * designTable and designPage find their part by id.
 */
#include "harlune_model/apps/builder/design_prompts.h"

#include "harlune_model/apps/builder_checks.h"
#include "harlune_model/apps/builder_text.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/build_error.h"

#include <algorithm>
#include <utility>

namespace harlune::AppBuilder {

namespace {

QString promptText(const std::string& text) {
    return QString::fromStdString(text);
}

// One offered block kind: its example line around the ids of the tables it may show. The kinds follow
// the order of the model's list; the names are those of blockTables.
struct BlockLine {
    // Must match a name given by blockTables exactly; a kind that does not match is silently left
    // out of the help.
    const char* kind;
    // Ends inside an open JSON string, which the table ids continue and the tail closes: for
    // "bookings" the form line reads "table":"one of: bookings","title" and so on.
    const char* head;
    const char* tail;
};

// The kind is not always the block type the model has to write: "timetable" is offered as its own
// line, but its example is a "list" with a layout.
constexpr BlockLine blockLines[] = {
    {"list", R"x({"type":"list","table":"one of: )x",
     R"x(","title":"...","search":true}  (cards with a search box; add "layout":"menu" for a printed-menu look with sections and prices))x"
     "\n"},
    {"timetable", R"x({"type":"list","table":"one of: )x",
     R"x(","title":"...","layout":"timetable"}  (a weekly timetable: a column per day, in time order))x"
     "\n"},
    {"stay", R"x({"type":"stay","table":"one of: )x",
     R"x(","title":"Find a room"}  (pick check-in and check-out, see which rooms are free and the price for the stay))x"
     "\n"},
    {"gallery", R"x({"type":"gallery","table":"one of: )x",
     R"x(","title":"..."}  (a grid of photos))x"
     "\n"},
    {"testimonials", R"x({"type":"testimonials","table":"one of: )x",
     R"x(","title":"What people say"}  (quotes, only from a table of reviews))x"
     "\n"},
    {"info", R"x({"type":"info","table":"one of: )x",
     R"x(","title":"..."}  (shows the one record))x"
     "\n"},
    {"form", R"x({"type":"form","table":"one of: )x",
     R"x(","title":"...","submit":"button text","thanks":"message after sending"})x"
     "\n"},
};

// The example texts' "\n" are a backslash and an n: line breaks written inside JSON strings.
constexpr const char* fixedBlocks =
    R"x({"blocks":[ ...blocks... ]})x"
    "\n"
    R"x(Blocks you can use:)x"
    "\n"
    R"x({"type":"hero","title":"A big, inviting headline","text":"One sentence under it","button":"Button text","link":"page id the button opens"}  (a big banner; use it first))x"
    "\n"
    R"x({"type":"text","text":"## Heading\nA short friendly paragraph"})x"
    "\n"
    R"x({"type":"features","title":"Why people choose us","text":"Fresh every day: short line\nFamily run: short line\nEasy parking: short line"}  (3 to 6 cards with icons, one per line "Title: text"))x"
    "\n"
    R"x({"type":"contact","title":"Find us"}  (address, phone, email, opening hours and a map link, from the business details))x"
    "\n";

// Closes the help without a line break, because pagePrompt goes on with its own.
constexpr const char* blockRules =
    R"x(Put a list right before a form that picks from it: customers then press "Add" on a card to put it in the form.)x"
    "\n"
    R"x(Use only these block types and keys. Never write HTML, CSS, scripts or colours into a block: the website's style dresses every block.)x";

// Comes last in the table prompt, straight after the rules, and shows links, a choice and a
// manager-only field in one answer.
constexpr const char* fieldsExample =
    R"x(Example for bookings of a bike shop: {"fields":[{"id":"customer_name","label":"Your name","type":"text","required":true},{"id":"phone","label":"Phone","type":"phone","required":true},{"id":"services","label":"Services","type":"links","link":"services"},{"id":"day","label":"Day","type":"date","required":true},{"id":"status","label":"Status","type":"choice","options":["New","Confirmed","Done"],"manager_only":true}]})x";

// The word "kind" occurs at two levels: the outer one picks table or page and is what addPart
// branches on, the inner one says whether a table holds a list or a single record.
constexpr const char* addFormats =
    R"x(Is that new data to keep (a table) or a new customer page? JSON:)x"
    "\n"
    R"x({"kind":"table","table":{"id":"snake_case","title":"Title","purpose":"...","kind":"list" or "single","access":"see" | "add" | "see+add" | "none"}})x"
    "\n"
    R"x(or {"kind":"page","page":{"id":"snake_case","title":"Title","purpose":"..."}})x";

std::string tablePrompt(const AppSpec& spec, const TableSpec& table,
                        const std::vector<PictureNotes>& pictures) {
    std::vector<PictureNotes> withContent;
    // Pictures without any content notes would add nothing to the prompt, so they are dropped
    // first.
    std::copy_if(pictures.begin(), pictures.end(), std::back_inserter(withContent),
                 [](const PictureNotes& notes) { return !notes.content.empty(); });
    std::vector<std::string> others;
    // The table itself is left out, so that the model is not invited to link it to itself.
    for (const TableSpec& other : spec.tables)
        if (other.id != table.id)
            others.push_back(other.id);
    std::string prompt =
        "App plan:\n" + planText(spec) + picturesText(withContent) +
        "\nNow design the fields of the table \"" + table.id + "\" (" + table.purpose +
        (table.single ? "; it holds one record" : "") + ").\nJSON:\n" + fieldsHelp() +
        "\nRules: 2 to 10 fields. The first field is the name or title of a record. No \"id\" "
        "field. ";
    // With a single table in the app there is nothing to link to, and the sentence is omitted.
    if (!others.empty())
        prompt += "Other tables you can link to: " + joinTexts(others, ", ") + ". ";
    // A single record is not browsed as cards, so only lists that customers see get this advice.
    // It is independent of the add rule below, and a table with both rights receives both.
    if (table.access.see && !table.single)
        prompt +=
            "Customers browse these, so add a \"description\" (longtext) and a \"photo\" (image) field. ";
    // Links in both directions would make two tables refer to each other; the rule gives the model
    // one direction, from the using record to the used one.
    prompt +=
        "Only link from a record that uses others (an order links to the food and the table it is for); "
        "never link back (food does not link to orders or tables). ";
    if (table.access.add)
        prompt += "Customers fill this in, so ask them only what is needed. ";
    return prompt + fieldsExample;
}

// Keeps the order of the spec, so the prompt names the tables in the same order as the plan.
std::vector<std::string> addTableIds(const AppSpec& spec) {
    std::vector<std::string> ids;
    for (const TableSpec& table : spec.tables)
        if (isAddableTable(table))
            ids.push_back(table.id);
    return ids;
}

std::string pagePrompt(const AppSpec& spec, const PageSpec& page) {
    // Includes the page being designed. The model needs these ids because a banner's "link" must
    // name a page.
    std::vector<std::string> pageIds;
    for (const PageSpec& each : spec.pages)
        pageIds.push_back(each.id);
    std::string prompt = "App plan:\n" + planText(spec) + "\nNow design the customer page \"" + page.id +
                         "\" (" + page.purpose + "). JSON:\n" + blocksHelp(spec) +
                         "\nRules: 2 to 5 blocks. Start with a \"hero\" block. The business is called \"" +
                         spec.name + "\". Pages: " + joinTexts(pageIds, ", ") +
                         ". Write warm, professional texts for customers, in the language the user wrote in.";
    const std::vector<std::string> addable = addTableIds(spec);
    // A form is demanded only when both hold: some table accepts entries, and the page's title or
    // purpose counts as something a customer does. With "bookings" and "orders" addable, the
    // sentence asks for a form for "bookings" or "orders".
    if (!addable.empty() && customerAct(page.title + ' ' + page.purpose)) {
        std::vector<std::string> quoted;
        for (const std::string& id : addable)
            quoted.push_back('"' + id + '"');
        prompt += " This page must have a \"form\" block for " + joinTexts(quoted, " or ") + ".";
    }
    return prompt;
}

// The id with "_2" added until no existing part has it.
template <typename Has>
std::string freeId(std::string id, Has has) {
    // Each round makes the id longer, so the loop ends once it passes the existing ones: with
    // "menu" and "menu_2" taken, the result is "menu_2_2".
    while (has(id))
        id += "_2";
    return id;
}

// Takes the spec by value, so the caller's copy stays as it was if a step throws.
QCoro::Task<AppSpec> addTable(AskFunction ask, AppSpec spec, Json description) {
    std::optional<TableSpec> table = TableSpec::fromJson(description);
    if (!table)
        throw BuildError(QStringLiteral("The new table the model described could not be read."));
    // Must happen before the table is pushed, or it would find itself and be renamed for nothing.
    table->id = freeId(table->id, [&spec](const std::string& taken) { return spec.table(taken) != nullptr; });
    // Copied out because the table is moved from on the next line, while the id is still needed to
    // find it again.
    const std::string id = table->id;
    spec.tables.push_back(std::move(*table));
    std::vector<PictureNotes> noPictures;
    std::vector<FieldSpec> fields = co_await designTable(ask, spec, id, std::move(noPictures));
    // designTable worked on its own copy of the spec, so its fields have to be put into this one.
    // The id is unique by now, so one table matches.
    for (TableSpec& added : spec.tables)
        if (added.id == id)
            added.fields = std::move(fields);
    // Runs after the fields are in place, so that cleaned() works on the finished table.
    co_return spec.cleaned();
}

QCoro::Task<AppSpec> addPage(AskFunction ask, AppSpec spec, Json description) {
    std::optional<PageSpec> page = PageSpec::fromJson(description);
    if (!page)
        throw BuildError(QStringLiteral("The new page the model described could not be read."));
    // Kept apart from page->id, since comparing the two below shows whether the page had to be
    // renamed.
    const std::string id =
        freeId(page->id, [&spec](const std::string& taken) { return spec.page(taken) != nullptr; });
    if (id != page->id) {
        // A renamed page is a fresh customer page: only its title and purpose come from the model.
        PageSpec fresh;
        fresh.id = id;
        fresh.title = page->title;
        fresh.purpose = page->purpose;
        page = std::move(fresh);
    }
    spec.pages.push_back(std::move(*page));
    // The page is already in the spec at this point: designPage looks it up, and the prompt's list
    // of pages includes it.
    std::vector<Block> blocks = co_await designPage(ask, spec, id);
    for (PageSpec& added : spec.pages)
        if (added.id == id)
            added.blocks = std::move(blocks);
    co_return spec;
}

} // namespace

// The fixed blocks are offered for every app, the others only when blockTables has tables for
// them, so the model is not shown a block it could not fill. The order follows blockLines, not the
// order of the offers.
std::string blocksHelp(const AppSpec& spec) {
    const std::vector<std::pair<std::string, std::string>> offered = blockTables(spec);
    std::string help = fixedBlocks;
    for (const BlockLine& line : blockLines) {
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&line](const auto& entry) { return entry.first == line.kind; });
        if (found != offered.end())
            help += line.head + found->second + line.tail;
    }
    return help + blockRules;
}

// Nothing in this text depends on the app, so it is built once, and the reference stays valid for
// the rest of the program.
const std::string& fieldsHelp() {
    static const std::string help =
        R"x({"fields":[{"id":"snake_case","label":"Label","type":"text","required":true}]})x"
        "\n"
        R"x(Types: text, longtext, number, money, yesno, date, time, datetime, email, phone, image (a photo),)x"
        "\n"
        R"x( choice (add "options":["A","B"]),)x"
        "\n"
        R"x( link (one record of another table: add "link":"table_id"),)x"
        "\n"
        R"x( links (several records of another table: add "link":"table_id", and "qty":true when each has a quantity, like food in an order).)x"
        "\n"
        R"x(Add "manager_only":true to fields only the manager fills in (e.g. an order status).)x";
    return help;
}

// The reference points into the given spec, so the spec must outlive it and its tables must not be
// added to meanwhile.
const TableSpec& namedTable(const AppSpec& spec, std::string_view id) {
    if (const TableSpec* table = spec.table(id))
        return *table;
    // The length is passed along because a string_view need not end with a zero byte.
    throw BuildError(QStringLiteral("The app has no table \u201c%1\u201d.")
                         .arg(QString::fromUtf8(id.data(), qsizetype(id.size()))));
}

// The same lifetime rule holds here: the reference ends with the spec it came from.
const PageSpec& namedPage(const AppSpec& spec, std::string_view id) {
    if (const PageSpec* page = spec.page(id))
        return *page;
    throw BuildError(QStringLiteral("The app has no page \u201c%1\u201d.")
                         .arg(QString::fromUtf8(id.data(), qsizetype(id.size()))));
}

// Wraps the bare field list in a minimal table so that TableSpec::fromJson reads fields here by
// the same rules as in a whole spec. If that table cannot be read, the result is an empty list,
// not an error.
std::vector<FieldSpec> answeredFields(std::string_view tableId, const Json& answer) {
    Json table = Json::object();
    table["id"] = std::string(tableId);
    table["fields"] = at(answer, "fields");
    std::optional<TableSpec> read = TableSpec::fromJson(table);
    return read ? std::move(read->fields) : std::vector<FieldSpec>{};
}

// The parameters are values because a coroutine may be suspended while the model answers, and
// references to a caller's temporaries could be gone by then.
QCoro::Task<std::vector<FieldSpec>> designTable(AskFunction ask, AppSpec spec, std::string tableId,
                                                std::vector<PictureNotes> pictures) {
    const QString prompt = promptText(tablePrompt(spec, namedTable(spec, tableId), pictures));
    AskForJsonOptions options;
    options.check = fieldsCheck;
    const Json answer = co_await askForJson(std::move(ask), prompt, std::move(options));
    co_return answeredFields(tableId, answer);
}

QCoro::Task<std::vector<Block>> designPage(AskFunction ask, AppSpec spec, std::string pageId) {
    // Safe to hold across the co_await, since it points into the coroutine's own copy of the spec.
    const PageSpec& page = namedPage(spec, pageId);
    const QString prompt = promptText(pagePrompt(spec, page));
    AskForJsonOptions options;
    // The check captures copies, so it does not depend on how long askForJson keeps it.
    options.check = [spec, page](const Json& answer) { return pageCheck(spec, page, answer); };
    const Json answer = co_await askForJson(std::move(ask), prompt, std::move(options));
    co_return pageBlocks(spec, pageId, at(answer, "blocks"));
}

QCoro::Task<AppSpec> addPart(AskFunction ask, AppSpec spec, std::string request) {
    const QString prompt = promptText("App plan:\n" + planText(spec) + "\nThe user wants to add: \"" +
                                      request + "\"\n" + addFormats);
    AskForJsonOptions options;
    options.check = addCheck;
    // ask is copied here, not moved, because the second question below still needs it.
    const Json answer = co_await askForJson(ask, prompt, std::move(options));
    // Any kind other than "table" is handled as a page. Only the inner description is passed on,
    // not the whole answer.
    if (at(answer, "kind") == "table")
        co_return co_await addTable(std::move(ask), std::move(spec), at(answer, "table"));
    co_return co_await addPage(std::move(ask), std::move(spec), at(answer, "page"));
}

} // namespace harlune::AppBuilder
