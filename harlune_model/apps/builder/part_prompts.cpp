/*
 * Asks the model to change one part of an existing app. pickPart first settles which part a
 * request is about; changePage and changeFields then send the plan, the part's present content as
 * JSON and what the template core needs, and ask for the whole part back rather than a list of
 * differences. Each answer passes a check given to askForJson before it is read. The functions
 * return the new content and leave it to the caller to store it, and they take their arguments by
 * value because a coroutine may outlive the caller's variables.
 */
#include "harlune_model/apps/builder/part_prompts.h"

#include "harlune_model/apps/builder/design_prompts.h"
#include "harlune_model/apps/builder_checks.h"
#include "harlune_model/apps/builder_text.h"
#include "harlune_model/apps/core/keep_core.h"
#include "harlune_model/apps/spec_text.h"

#include <utility>

namespace harlune::AppBuilder {

namespace {

// pickPart reads the keys "kind" and "target" named here, and the kind words are the ones PartPick
// carries, so a change to the wording of either must be made in those places too.
constexpr const char* pickQuestion =
    R"x(Which ONE part should change? JSON {"kind":"look" | "site" | "table" | "page" | "add","target":"table or page id, if any"})x"
    "\n"
    R"x(- look: colours, style, dark/light, fonts, "more modern/luxurious/fun")x"
    "\n"
    R"x(- site: the business name, slogan/tagline, about text, address, phone, email, currency)x"
    "\n"
    R"x(- table: the information kept for one table (add or remove fields, e.g. "add a photo to the menu", "orders need a phone number"))x"
    "\n"
    R"x(- page: what one EXISTING page shows or says (texts, order of sections, headings, adding or removing a section such as photos, reviews or highlights))x"
    "\n"
    R"x(- add: a new page or a new kind of data that does not exist yet)x";

// What the app's template core needs of one page or table (nothing when it names none).
template <typename Needs>
Needs needsOf(const std::vector<std::pair<std::string, Needs>>& parts, const std::string& id) {
    // The result is a copy, which matters because callers pass a member of the temporary CoreSpec
    // that coreOf returns; a reference into it would dangle after the statement.
    for (const auto& [partId, needs] : parts)
        if (partId == id)
            return needs;
    return {};
}

// The core the model is told to keep: the stored one, else the one of the template the app's tables
// came from; an app made from no template keeps nothing in particular.
CoreSpec coreOf(const AppSpec& spec) {
    // An empty core has no needed blocks or fields, so blocksNeeded and fieldsNeeded then add
    // nothing to the prompt.
    return appCore(spec).value_or(CoreSpec{});
}

// Names each needed block by type and table: a block with type "gallery" and table "menu" is
// written as "gallery of menu". With nothing needed the text is empty, so the prompt carries no
// dangling sentence.
std::string blocksNeeded(const std::vector<Json>& needed) {
    if (needed.empty())
        return "";
    std::vector<std::string> names;
    for (const Json& block : needed)
        names.push_back(textOf(at(block, "type")) + " of " + textOf(at(block, "table")));
    return "The page needs these blocks to work: keep them, with the same \"table\" (you may change their "
           "title "
           "and move them): " +
           joinTexts(names, ", ") + ".\n";
}

// The remark that new fields are optional is added just for tables customers may add records to.
std::string fieldsNeeded(const std::vector<std::string>& needed, const TableSpec& table) {
    if (needed.empty())
        return "";
    return "The website needs these fields: keep them, with the same type and link (you may change their "
           "label): " +
           joinTexts(needed, ", ") + "." + (table.access.add ? " New fields are optional." : "") + "\n";
}

} // namespace

QCoro::Task<PartPick> pickPart(AskFunction ask, AppSpec spec, std::string request) {
    // A request recognised as wanting a new page is settled here without asking the model, and has
    // no target.
    if (wantsNewPage(spec, request))
        co_return PartPick{"add", std::nullopt};
    const QString prompt = QString::fromStdString("App plan:\n" + planText(spec) + "\nThe user asks: \"" +
                                                  request + "\"\n" + pickQuestion);
    AskForJsonOptions options;
    // The check holds its own copy of spec, so it does not depend on the lifetime of this
    // coroutine's variables after options is moved away.
    options.check = [spec](const Json& answer) { return partCheck(spec, answer); };
    const Json answer = co_await askForJson(std::move(ask), prompt, std::move(options));
    // Relies on partCheck having accepted the answer, as get throws when the value is not a
    // string.
    PartPick pick{at(answer, "kind").get<std::string>(), std::nullopt};
    // The target is optional: a null one leaves pick.target empty, and a given one is put through
    // slugId to bring it into the form of an id.
    if (const Json& target = at(answer, "target"); !target.is_null())
        pick.target = slugId(target);
    co_return pick;
}

QCoro::Task<std::vector<Block>> changePage(AskFunction ask, AppSpec spec, std::string pageId,
                                           std::string request) {
    // Throws BuildError for an unknown page before the model is asked. The reference stays valid
    // across the co_await because spec lives in the coroutine's frame.
    const PageSpec& page = namedPage(spec, pageId);
    Json blocks = Json::array();
    for (const Block& block : page.blocks)
        blocks.push_back(block.map);
    const std::string prompt = "App plan:\n" + planText(spec) + "\nThe page \"" + page.id + "\" now has:\n" +
                               platform::dumpJson(Json{{"blocks", std::move(blocks)}}) +
                               "\nThe user wants this change: \"" + request + "\"\n" +
                               blocksNeeded(needsOf(coreOf(spec).blocks, pageId)) +
                               "Return all blocks of the page after the change. JSON:\n" + blocksHelp(spec);
    AskForJsonOptions options;
    options.check = checkBlocks;
    const Json answer =
        co_await askForJson(std::move(ask), QString::fromStdString(prompt), std::move(options));
    // The blocks are cleaned against the whole spec, not the page alone.
    co_return pageBlocks(spec, pageId, at(answer, "blocks"));
}

QCoro::Task<std::vector<FieldSpec>> changeFields(AskFunction ask, AppSpec spec, std::string tableId,
                                                 std::string request) {
    // As in changePage, an unknown id fails here, before any request is sent.
    const TableSpec& table = namedTable(spec, tableId);
    Json fields = Json::array();
    for (const FieldSpec& field : table.fields)
        fields.push_back(field.toJson());
    const std::string prompt =
        "App plan:\n" + planText(spec) + "\nThe table \"" + table.id + "\" has these fields:\n" +
        platform::dumpJson(Json{{"fields", std::move(fields)}}) + "\nThe user wants this change: \"" +
        request + "\"\n" + fieldsNeeded(needsOf(coreOf(spec).tables, tableId), table) +
        "Return all fields of the table after the change (keep the ids of fields that stay). JSON:\n" +
        fieldsHelp();
    AskForJsonOptions options;
    options.check = fieldsListCheck;
    const Json answer =
        co_await askForJson(std::move(ask), QString::fromStdString(prompt), std::move(options));
    // The answer goes through the same repair as the fields of a newly designed table, so it may
    // hold fewer fields than the model wrote.
    co_return answeredFields(tableId, answer);
}

} // namespace harlune::AppBuilder
