/*
 * Answers questions about an app's tables and fields by scanning them in their stored order, and
 * builds a customer's view of a record. The field tests are the base: the table lookups run them
 * over each field and mostly stop at the first match. Pointers returned from here lead into the
 * table or spec passed in, so they must not outlive it or a change to its vectors. Order types go
 * through `orderTypeOf` on both the option and the setting side, so options are compared by type
 * rather than by their exact wording.
 */
#include "harlune_model/apps/spec_queries.h"

#include "harlune_model/apps/site_choices.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace harlune::SpecQueries {

namespace {

bool matches(const QRegularExpression& pattern, std::string_view text) {
    // `hasMatch` finds the pattern anywhere in the text, so a pattern that must cover the whole
    // text needs its own "^" and "$".
    return pattern.match(QString::fromUtf8(text.data(), qsizetype(text.size()))).hasMatch();
}

// Lower-cased as a whole, as the words are compared with lower-case stems.
bool mentionsAny(std::string_view text, std::initializer_list<const char*> stems) {
    const QString lower = QString::fromUtf8(text.data(), qsizetype(text.size())).toLower();
    for (const char* stem : stems)
        if (lower.contains(QLatin1String(stem)))
            return true;
    return false;
}

// A number field that says how many places an item (a class, an event) has.
bool isPlacesField(const FieldSpec& field) {
    if (field.type != "number")
        return false;
    for (const char* id : {"spots", "seats", "places", "spaces", "capacity", "max_places", "max_people"})
        if (field.id == id)
            return true;
    // Only "capacity" may be part of a longer id: "room_capacity" counts, while "total_seats" does
    // not, as the other words must be the entire id.
    return field.id.find("capacity") != std::string::npos;
}

} // namespace

// The rarer half of each test first: these run for every field of every table kept.
bool isStatusChoice(const FieldSpec& field) {
    return field.id == "status" && field.type == "choice";
}

bool isManagerChoice(const FieldSpec& field) {
    return field.managerOnly && field.type == "choice";
}

bool isVisibleTextField(const FieldSpec& field) {
    return field.type == "text" && !field.managerOnly;
}

bool isVisiblePriceField(const FieldSpec& field) {
    return field.type == "money" && !field.managerOnly;
}

bool isClosingDaysTable(const TableSpec& table) {
    if (table.single || !mentionsAny(table.id + ' ' + table.purpose, {"closure", "holiday", "closed"}))
        return false;
    // The words alone are not enough: without a date field there is no day to read a closure from.
    for (const FieldSpec& field : table.fields)
        if (field.type == "date")
            return true;
    return false;
}

bool optionMatches(std::string_view option, std::string_view value) {
    // Both sides are lower-cased by Qt rather than by `lowerAscii`, so accented letters match too:
    // "CAFÉ" equals "café". White space is not trimmed and still counts.
    return QString::fromUtf8(option.data(), qsizetype(option.size())).toLower() ==
           QString::fromUtf8(value.data(), qsizetype(value.size())).toLower();
}

bool isBookedResource(const AppSpec& spec, const TableSpec& table) {
    if (table.single)
        return false;
    for (const TableSpec& other : spec.tables) {
        // Both conditions are needed: a table named for bookings that customers cannot add to does
        // not make its link targets booked resources.
        if (!other.access.add ||
            !mentionsAny(other.id + ' ' + other.title, {"book", "reserv", "appoint", "stay"}))
            continue;
        for (const FieldSpec& field : other.fields)
            if (field.type == "link" && field.link == table.id)
                return true;
    }
    return false;
}

bool isOrderTypeField(const FieldSpec& field) {
    if (field.type != "choice")
        return false;
    for (const std::string& option : field.options) {
        const std::optional<std::string> type = orderTypeOf(option);
        if (type && (*type == "Delivery" || *type == "Collection"))
            return true;
    }
    return false;
}

// Two passes make a status choice win wherever it stands. With a manager-only "priority" choice
// first and "status" second, the result is "status"; a single pass testing both would return
// "priority".
const FieldSpec* statusField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields)
        if (isStatusChoice(field))
            return &field;
    for (const FieldSpec& field : table.fields)
        if (isManagerChoice(field))
            return &field;
    return nullptr;
}

const FieldSpec* postcodeField(const TableSpec& table) {
    // The pattern is compiled once, on the first call, and is found anywhere in the id, so
    // "delivery_postcode" matches.
    static const QRegularExpression postcode(QStringLiteral("post_?code|zip"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const FieldSpec& each : table.fields)
        if (postcode.match(QString::fromStdString(each.id)).hasMatch())
            return &each;
    return nullptr;
}

std::string labelField(const TableSpec& table) {
    if (table.fields.empty())
        return "id";
    const FieldSpec& first = table.fields.front();
    // Links, long texts and yes/no values do not read as a name, and a manager-only field is not
    // for customers. If the first field is one of these, the first public text field is used
    // instead.
    if (!first.managerOnly && first.type != "link" && first.type != "links" && first.type != "longtext" &&
        first.type != "yesno")
        return first.id;
    for (const FieldSpec& field : table.fields)
        if (isVisibleTextField(field))
            return field.id;
    // With no public text field either, the first field is the last resort, so the id returned
    // here can be that of a manager-only field or a link.
    return first.id;
}

const FieldSpec* dayField(const TableSpec& table) {
    for (const FieldSpec& field : table.fields) {
        if (field.type != "choice")
            continue;
        int days = 0;
        for (const std::string& option : field.options) {
            const std::string head = lowerAscii(std::string_view(option).substr(0, 3));
            // An option's first three letters equal at most one of these, so each option adds no
            // more than 1. "Monday" to "Friday" gives 5 and is enough. Options are counted, not
            // distinct days, so "Mon lunch" and "Mon dinner" add 2.
            for (const char* day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"})
                days += head == day;
        }
        if (days >= 5)
            return &field;
    }
    return nullptr;
}

bool namesBookableThing(std::string_view text) {
    static const QRegularExpression bookable(
        QStringLiteral(
            "table|room|stylist|barber|doctor|dentist|therap|staff|trainer|coach|court|desk|seat|bay|"
            "chair|lane|pitch|vehicle|tutor|teacher|person"),
        QRegularExpression::CaseInsensitiveOption);
    return matches(bookable, text);
}

std::vector<const FieldSpec*> linkFields(const AppSpec& spec, const TableSpec& table) {
    std::vector<const FieldSpec*> fields;
    for (const FieldSpec& field : table.fields) {
        // The test for a missing link must stay ahead of `*field.link`, which may only be read
        // when a target is set.
        if (field.type != "link" || field.managerOnly || !field.link ||
            namesBookableThing(field.id + ' ' + *field.link))
            continue;
        const TableSpec* target = spec.table(*field.link);
        // `spec.table` can come back null, as when a link names a table the layout lacks; such a
        // field is left out.
        if (target && std::any_of(target->fields.begin(), target->fields.end(), isPlacesField))
            fields.push_back(&field);
    }
    return fields;
}

const TableSpec* closuresTable(const AppSpec& spec) {
    for (const TableSpec& table : spec.tables)
        if (isClosingDaysTable(table))
            return &table;
    return nullptr;
}

bool offersOrderType(const AppSpec& spec, std::string_view word) {
    const std::string* setting = spec.siteValue("order_types");
    const std::optional<std::string> type = orderTypeOf(word);
    // A word that is no known order type is allowed, so the setting can only rule out types it
    // could have named.
    if (!setting || setting->empty() || !type)
        return true;
    std::size_t start = 0;
    // Walks the comma-separated names. For "Delivery,Collection" the first comma is at 8, giving
    // "Delivery"; `start` becomes 9 and the rest, up to 19, gives "Collection"; then `start` is 20
    // and the loop ends. Names are compared exactly, so a space after a comma would prevent a
    // match.
    while (start <= setting->size()) {
        std::size_t end = setting->find(',', start);
        if (end == std::string::npos)
            end = setting->size();
        if (setting->substr(start, end - start) == *type)
            return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> choicesOf(const AppSpec& spec, const FieldSpec& field) {
    if (!isOrderTypeField(field))
        return field.options;
    // Options that name no order type are kept, since `offersOrderType` allows them. The list is
    // empty when the setting rules out every option.
    std::vector<std::string> offered;
    for (const std::string& option : field.options)
        if (offersOrderType(spec, option))
            offered.push_back(option);
    return offered;
}

Json orderView(const TableSpec& table, const Json& record) {
    // Only the first alternative is anchored: "total" and "order_total" must be the whole id,
    // while "deliver" may stand anywhere, as in "delivery_fee". A manager-only "cost_total"
    // therefore stays hidden.
    static const QRegularExpression amount(QStringLiteral("^(order_)?total$|deliver"));
    Json view = Json::object();
    view["id"] = at(record, "id");
    view["created_at"] = at(record, "created_at");
    for (const FieldSpec& field : table.fields) {
        // Manager-only fields are hidden unless named here, so a new one does not reach customers
        // until it is added to this test.
        const bool shown = !field.managerOnly || field.id == "status" || field.id == "payment" ||
                           (field.type == "money" && matches(amount, field.id));
        if (shown)
            view[field.id] = at(record, field.id.c_str());
    }
    return view;
}

Json nameOfItem(const Json& item) {
    if (!item.is_object())
        return item;
    return firstOf(item, {"name", "id"});
}

} // namespace harlune::SpecQueries
