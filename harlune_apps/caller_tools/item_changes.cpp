/*
 * Turns "add two naan, take out the korma" into the complete new items list of an order. `said`
 * brings the assistant's loose lists into one shape, `findMenuItems` matches them to menu records,
 * and `applyItemChanges` merges the result into a copy of the stored list. Additions are applied
 * before removals. Nothing is saved here: the new arguments are returned, and a refusal is thrown
 * as `AppDataError` before any half-made list gets out.
 */
#include "harlune_apps/caller_tools/item_changes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/caller_tools/caller_texts.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/text/fold_text.h"
#include "platform/json/json_fields.h"

#include <limits>
#include <vector>

namespace harlune {

namespace {

using platform::toQString;
using platform::fields::member;
using platform::fields::textForm;

// The most menu records asked for in one lookup; a dish that doesn't come back in them is refused
// as not on the menu.
constexpr qint64 kMostMenuRecords = 5000;

// A missing, null or blank note counts as none; a note that holds anything else makes the line a
// special one, which additions must not be merged into.
bool noNote(const Json& entry) {
    const Json& note = member(entry, "note");
    return note.is_null() || (note.is_string() && platform::fields::trimmed(textForm(note)).isEmpty());
}

qint64 qtyOf(const Json& value, qint64 otherwise) {
    return value.is_number() ? platform::fields::truncatedInteger(value) : otherwise;
}

// Tests before adding, since signed overflow is undefined in C++. `b` must not be negative, or the
// subtraction itself could overflow; the added quantities passed in are at least 1.
qint64 cappedSum(qint64 a, qint64 b) {
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// Lets a plural find a singular: "naans" gives "naan", and "dishes" gives both "dish" and "dishe".
// Stems under three letters are dropped because they would be contained in far too many names, so
// an empty text gives no stems.
std::vector<QString> stemsOf(const QString& folded) {
    std::vector<QString> stems;
    if (folded.endsWith(QStringLiteral("es")))
        stems.push_back(folded.chopped(2));
    if (folded.endsWith(u's'))
        stems.push_back(folded.chopped(1));
    else
        stems.push_back(folded);
    std::erase_if(stems, [](const QString& stem) { return stem.size() < 3; });
    return stems;
}

} // namespace

// A null or other non-list value gives an empty list, so an argument that was left out needs no
// check by the caller. A bare element works too: "naan" becomes {"item": "naan", "qty": null}.
Json said(const Json& value) {
    Json items = Json::array();
    if (!value.is_array())
        return items;
    for (const Json& element : value) {
        Json item = {{"item", element}, {"qty", nullptr}};
        if (element.is_object()) {
            Json named = member(element, "item");
            if (named.is_null())
                named = member(element, "name");
            if (named.is_null())
                named = member(element, "id");
            item["item"] = named;
            const Json& qty = member(element, "qty");
            // A null quantity is kept as "not given", which adding and removing read differently.
            // 0, 0.5 and the string "2" are refused.
            if (!qty.is_null()) {
                if (!qty.is_number() || platform::fields::truncatedInteger(qty) < 1)
                    throw AppDataError(QStringLiteral("Give each quantity as a whole number of at least 1 "
                                                      "(e.g. 2), then call this again."));
                item["qty"] = platform::fields::truncatedInteger(qty);
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

// `menu` and `saidItems` are taken by value because the coroutine suspends while the records load;
// `data` is a reference and must outlive it.
QCoro::Task<Json> findMenuItems(AppData& data, TableSpec menu, Json saidItems, bool keepQty) {
    const AppData::RowsOptions options{.limit = kMostMenuRecords, .manager = true};
    const std::vector<Json> records = co_await data.rows(toQString(menu.id), options);
    const std::string label = SpecQueries::labelField(menu);
    // Runs parallel to `records`: index i is the same dish in both, so neither may be filtered or
    // reordered alone.
    std::vector<QString> folded;
    folded.reserve(records.size());
    for (const Json& record : records)
        folded.push_back(foldText(textForm(member(record, label.c_str()))));

    Json lines = Json::array();
    for (const Json& item : saidItems) {
        const QString text = platform::fields::trimmed(textForm(member(item, "item")));
        const QString wanted = foldText(text);
        const Json* found = nullptr;
        // The id goes first, so "12" means record 12 before a dish whose name has 12 in it. A
        // number that is no id falls through to the name searches.
        if (const std::optional<qint64> id = platform::fields::parseInteger(text))
            for (const Json& record : records)
                if (const Json& recordId = member(record, "id");
                    recordId.is_number_integer() && recordId.get<qint64>() == *id) {
                    found = &record;
                    break;
                }
        // Exact names are tried over the whole menu before stems, so "rice" finds "Rice" even when
        // "Egg fried rice" stands earlier.
        for (std::size_t i = 0; !found && !wanted.isEmpty() && i < records.size(); ++i)
            if (folded[i] == wanted)
                found = &records[i];
        const std::vector<QString> stems = stemsOf(wanted);
        // The first record containing one of the stems wins, so menu order decides between several
        // matches.
        for (std::size_t i = 0; !found && i < records.size(); ++i)
            for (const QString& stem : stems)
                if (folded[i].contains(stem)) {
                    found = &records[i];
                    break;
                }
        if (!found)
            throw AppDataError(u'"' + text + QStringLiteral("\" is not on the ") +
                               toQString(menu.title).toLower() +
                               QStringLiteral(": check it and ask the caller."));
        Json line = {{"id", member(*found, "id")},
                     {"qty", member(item, "qty")},
                     {"name", member(*found, label.c_str())}};
        if (line["qty"].is_null() && !keepQty)
            line["qty"] = 1;
        lines.push_back(std::move(line));
    }
    co_return lines;
}

QCoro::Task<Json> applyItemChanges(AppData& data, QString table, Json record, Json arguments) {
    const TableSpec& spec = data.tableOf(table);
    const FieldSpec* items = itemsField(spec);
    if (!items || !arguments.is_object())
        co_return arguments;
    const std::string addKey = "add_" + items->id;
    const std::string removeKey = "remove_" + items->id;
    const Json additions = member(arguments, addKey.c_str());
    const Json removals = member(arguments, removeKey.c_str());
    // Without either list the arguments pass through untouched, including a whole items list given
    // directly. With one of them, the stored list is the base and the result replaces such a whole
    // list.
    if (additions.is_null() && removals.is_null())
        co_return arguments;
    const TableSpec* menu = data.spec().table(*items->link);
    if (!menu)
        throw AppDataError(QStringLiteral("There is no table \"") + toQString(*items->link) +
                           QStringLiteral("\"."));

    // Copies whole entries so that notes and other keys survive, and makes "qty" an integer, which
    // the `get<qint64>()` calls below rely on.
    Json current = Json::array();
    if (const Json& stored = member(record, items->id.c_str()); stored.is_array())
        for (const Json& entry : stored)
            if (entry.is_object()) {
                Json copy = entry;
                copy["qty"] = qtyOf(member(entry, "qty"), 1);
                current.push_back(std::move(copy));
            }

    const Json added = said(additions);
    const Json taken = said(removals);
    const Json addLines = co_await findMenuItems(data, *menu, added);
    for (const Json& line : addLines) {
        const qint64 qty = qtyOf(line["qty"], 1);
        bool merged = false;
        // Joins a line of the same dish without a note. With 1 korma stored, adding 2 gives 3; if
        // that korma says "no nuts", the 2 become a line of their own and don't inherit the note.
        for (Json& entry : current)
            if (member(entry, "id") == line["id"] && noNote(entry)) {
                entry["qty"] = cappedSum(entry["qty"].get<qint64>(), qty);
                merged = true;
                break;
            }
        if (!merged)
            current.push_back({{"id", line["id"]}, {"qty", qty}});
    }
    Json removeLines = Json::array();
    // `keepQty` leaves a missing quantity null, which below means the whole line instead of one.
    if (!taken.empty())
        removeLines = co_await findMenuItems(data, *menu, taken, true);
    // Takes from the first line with that dish. Of 3 naan, removing 2 leaves 1; removing 3, 5 or
    // an unstated number drops the line, so no quantity falls below 1.
    for (const Json& line : removeLines) {
        auto entry = current.begin();
        while (entry != current.end() && member(*entry, "id") != line["id"])
            ++entry;
        if (entry == current.end())
            throw AppDataError(u'"' + textForm(line["name"]) +
                               QStringLiteral("\" isn't in this order: check what is in it."));
        const qint64 has = (*entry)["qty"].get<qint64>();
        const qint64 amount = qtyOf(line["qty"], has);
        if (has - amount < 1)
            current.erase(entry);
        else
            (*entry)["qty"] = has - amount;
    }
    if (current.empty())
        throw AppDataError(
            QStringLiteral("That would leave nothing in the order: ask whether they want to cancel it "
                           "instead (cancel_my_") +
            table + QStringLiteral(")."));
    // The helper keys go, as they are no fields of the table; the other arguments stay as given.
    Json result = arguments;
    result[items->id] = std::move(current);
    result.erase(addKey);
    result.erase(removeKey);
    co_return result;
}

} // namespace harlune
