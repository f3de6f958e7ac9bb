/*
 * Decides whether a model's JSON answer is usable: each check returns nothing when it is, and
 * otherwise a sentence that tells the model what to put right. Callers such as the record prompts
 * hand these checks to askForJson. The list checks are lenient and look for a minimum, not for a
 * flawless answer. The page and plan checks go further: when the wording says customers order,
 * book or the like, they also want a form or a table that can take what customers send. No state
 * is kept between calls.
 */
#include "harlune_model/apps/builder_checks.h"

#include "harlune_model/apps/builder_text.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>

namespace harlune::AppBuilder {

namespace {

QString quoted(const char* text) {
    return QString::fromUtf8(text);
}

// One readable entry is enough, so an answer with some broken entries passes and its reader has to
// skip those. An empty list or a value that isn't a list fails.
bool anyRead(const Json& list, bool (*reads)(const Json&)) {
    if (!list.is_array())
        return false;
    for (const Json& entry : list)
        if (reads(entry))
            return true;
    return false;
}

bool isBlock(const Json& entry) {
    return Block::fromJson(entry).has_value();
}

bool isField(const Json& entry) {
    return FieldSpec::fromJson(entry).has_value();
}

bool isObject(const Json& entry) {
    return entry.is_object();
}

QString idsOf(const std::vector<std::string>& ids) {
    QStringList list;
    for (const std::string& id : ids)
        list << QString::fromStdString(id);
    return list.join(QStringLiteral(", "));
}

} // namespace

// Finds the first word that suggests customers send something in. The word boundary stands in
// front only, so "orders" matches as "order". Alternatives are tried from left to right, so
// "Booking" gives "book", which reads well in "Customers book on this page".
std::optional<std::string> customerAct(std::string_view text) {
    static const QRegularExpression acts(
        QStringLiteral(
            "\\b(order|ordering|book|booking|reserve|reservation|appointment|sign up|signup|register|enrol|"
            "enroll|request|message|contact|review|apply|application|rsvp|quote|feedback)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = acts.match(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0).toLower().toStdString();
}

std::optional<QString> checkBlocks(const Json& answer) {
    if (anyRead(at(answer, "blocks"), isBlock))
        return std::nullopt;
    return quoted(R"(Give a "blocks" list with at least one block.)");
}

std::optional<QString> pageCheck(const AppSpec& spec, const PageSpec& page, const Json& answer) {
    if (std::optional<QString> correction = checkBlocks(answer))
        return correction;
    const std::optional<std::string> verb = customerAct(page.title + ' ' + page.purpose);
    // The first table customers can add to is the one named in the correction; a form for another
    // addable table satisfies the check too.
    const TableSpec* firstAddable = nullptr;
    for (const TableSpec& table : spec.tables)
        if (!firstAddable && isAddableTable(table))
            firstAddable = &table;
    // Without such wording, or without a table to save into, a form can't be asked for and the
    // blocks alone decide.
    if (!verb || !firstAddable)
        return std::nullopt;
    for (const Json& entry : at(answer, "blocks")) {
        const std::optional<Block> block = Block::fromJson(entry);
        if (!block || block->type() != "form" || !block->table())
            continue;
        const std::string wanted = slugIdOf(*block->table());
        // The form's table may be the beginning of an id: "order" is accepted for the table
        // "orders".
        for (const TableSpec& table : spec.tables)
            if (isAddableTable(table) && table.id.rfind(wanted, 0) == 0)
                return std::nullopt;
    }
    return QStringLiteral("Customers %1 on this page: add {\"type\":\"form\",\"table\":\"%2\",...}.")
        .arg(QString::fromStdString(*verb), QString::fromStdString(firstAddable->id));
}

std::optional<QString> fieldsCheck(const Json& answer) {
    if (anyRead(at(answer, "fields"), isField))
        return std::nullopt;
    return quoted(R"(Give a "fields" list with at least one field that has an "id".)");
}

// Looser than fieldsCheck: the list must have entries, but whether they can be read as fields
// isn't tested.
std::optional<QString> fieldsListCheck(const Json& answer) {
    const Json& fields = at(answer, "fields");
    if (fields.is_array() && !fields.empty())
        return std::nullopt;
    return quoted(R"(Give the "fields" list.)");
}

std::optional<QString> addCheck(const Json& answer) {
    // The kind and its object must agree: "table" with just a "page" object is refused.
    const Json& kind = at(answer, "kind");
    if ((kind == "table" && at(answer, "table").is_object()) ||
        (kind == "page" && at(answer, "page").is_object()))
        return std::nullopt;
    return quoted(R"(Use "kind":"table" with "table", or "kind":"page" with "page".)");
}

std::optional<QString> partCheck(const AppSpec& spec, const Json& answer) {
    const Json& kind = at(answer, "kind");
    if (kind != "look" && kind != "site" && kind != "table" && kind != "page" && kind != "add")
        return quoted(R"("kind" must be look, site, table, page or add.)");
    // The target is turned into an id before the lookup, and here the whole id must match, unlike
    // the beginning accepted in pageCheck. On a miss the correction lists the ids to choose from.
    const std::string target = slugId(at(answer, "target"));
    std::vector<std::string> ids;
    if (kind == "table") {
        if (spec.table(target))
            return std::nullopt;
        for (const TableSpec& table : spec.tables)
            ids.push_back(table.id);
    } else if (kind == "page") {
        if (spec.page(target))
            return std::nullopt;
        for (const PageSpec& page : spec.pages)
            ids.push_back(page.id);
    } else {
        // The look, the site and an addition need no target.
        return std::nullopt;
    }
    return QStringLiteral("Give \"target\": one of %1.").arg(idsOf(ids));
}

// An empty list passes, because a text may name no items; exampleRowsCheck wants at least one
// object, since examples can be written for any table.
std::optional<QString> rowsCheck(const Json& answer) {
    if (at(answer, "rows").is_array())
        return std::nullopt;
    return quoted(R"(Give "rows": a list with one object per item.)");
}

std::optional<QString> exampleRowsCheck(const Json& answer) {
    if (anyRead(at(answer, "rows"), isObject))
        return std::nullopt;
    return quoted(R"(Give a "rows" list of objects.)");
}

// Tests run from the basic shape to the finer demand, and the first failure is the one reported.
// Tables are required with or without a website; pages matter when a website is wanted, where 7
// pass and 8 are refused.
std::optional<QString> checkPlan(const Json& answer, bool websiteWanted, std::string_view request) {
    const Json& tables = at(answer, "tables");
    if (!tables.is_array() || tables.empty())
        return quoted(R"(Add a "tables" list with at least one table.)");
    const Json& pages = at(answer, "pages");
    if (websiteWanted && (!pages.is_array() || pages.empty()))
        return quoted(R"(Add a "pages" list with at least one page.)");
    if (websiteWanted && pages.size() > 7)
        return quoted(
            "Use at most 7 pages: put small things (questions and answers, reviews, tips) on other pages as "
            "sections.");
    const std::optional<std::string> act = customerAct(request);
    if (!act)
        return std::nullopt;
    // Only the tables count for this test, so the pages are emptied before the answer is read as a
    // spec.
    Json withoutPages = answer;
    withoutPages["pages"] = Json::array();
    const AppSpec plan = AppSpec::fromJson(withoutPages);
    for (const TableSpec& table : plan.tables)
        if (isAddableTable(table))
            return std::nullopt;
    return QStringLiteral(
               "Customers %1: add a list table with \"access\":\"add\" that saves each one (for example "
               "\"orders\" or \"bookings\").")
        .arg(QString::fromStdString(*act));
}

// An empty question list passes, and missing features don't fail the answer, although the
// correction asks for both.
std::optional<QString> questionsCheck(const Json& answer) {
    if (at(answer, "questions").is_array())
        return std::nullopt;
    return quoted(
        R"(Give "features" (a list of strings) and "questions" (a list of objects with "q", "options" and "multi").)");
}

std::optional<QString> aboutCheck(const Json& answer) {
    if (!textOf(at(answer, "about")).empty())
        return std::nullopt;
    return quoted(R"(Write "about".)");
}

} // namespace harlune::AppBuilder
