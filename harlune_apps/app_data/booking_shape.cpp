/*
 * Recognises bookings in a table from the types and ids of its fields, and works out which
 * resources can seat a party together. The choice of fields is made once, when the shape is built,
 * and copied into it; the other methods read records through those copies. Combining builds on the
 * seat count of each resource, so it gives nothing where no seats field was found. Records are
 * handed in by the caller, and the store is not read here.
 */
#include "harlune_apps/app_data/booking_shape.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

// The first field of the type whose id matches the (case-sensitive) pattern.
std::optional<FieldSpec> firstMatching(const TableSpec& table, const char* type,
                                       const QRegularExpression& pattern) {
    for (const FieldSpec& field : table.fields)
        if (field.type == type && fieldIdMatches(pattern, field.id))
            return field;
    return std::nullopt;
}

// The pointer leads into the table; BookingShape::of copies the field before it returns.
const FieldSpec* firstOfType(const TableSpec& table, const char* type) {
    for (const FieldSpec& field : table.fields)
        if (field.type == type)
            return &field;
    return nullptr;
}

// The field that puts a resource into an area: tables of different areas are never combined.
const FieldSpec* areaField(const TableSpec& resources) {
    // The order of the fields decides, not the order of the words: a "room" field before an "area"
    // field wins.
    static const QRegularExpression area(QStringLiteral("area|zone|section|room|floor"));
    for (const FieldSpec& field : resources.fields)
        if ((field.type == "choice" || field.type == "text") && fieldIdMatches(area, field.id))
            return &field;
    return nullptr;
}

// The best group so far. `spare` is its seats minus the party and is never negative, since smaller
// groups are turned away.
struct Combination {
    QList<Json> members;
    qint64 spare = 0;
};

} // namespace

std::optional<BookingShape> BookingShape::of(const AppSpec& spec, const TableSpec& table) {
    // Links to an unknown table or to a single-record table are left out: one record offers no
    // choice of resource.
    std::vector<std::pair<const FieldSpec*, const TableSpec*>> candidates;
    for (const FieldSpec& field : table.fields) {
        if (field.type != "link" || !field.link)
            continue;
        const TableSpec* linked = spec.table(*field.link);
        if (linked && !linked->single)
            candidates.emplace_back(&field, linked);
    }
    const FieldSpec* day = firstOfType(table, "date");
    const FieldSpec* time = firstOfType(table, "time");
    if (candidates.empty() || !day || !time)
        return std::nullopt;
    // The field's id and the linked table's id are tested as one text, so either may name the
    // bookable thing. If no link does, the first one is taken.
    auto resource = std::find_if(candidates.begin(), candidates.end(), [](const auto& candidate) {
        return SpecQueries::namesBookableThing(candidate.first->id + ' ' + *candidate.first->link);
    });
    if (resource == candidates.end())
        resource = candidates.begin();

    // Words such as "guest" and "size" are in both patterns without a clash, because one searches
    // the bookings and the other the resources.
    static const QRegularExpression party(QStringLiteral("guest|people|party|person|size|covers"));
    static const QRegularExpression seats(QStringLiteral("seat|capacity|guest|size|people|places"));
    BookingShape shape;
    shape.table = table;
    shape.resourceLink = *resource->first;
    shape.resourceTable = *resource->second;
    shape.dayField = *day;
    shape.timeField = *time;
    shape.partyField = firstMatching(table, "number", party);
    shape.seatsField = firstMatching(shape.resourceTable, "number", seats);
    if (const FieldSpec* status = SpecQueries::statusField(table))
        shape.statusField = *status;
    return shape;
}

bool BookingShape::cancelled(const BookingShape& shape, const Json& record) {
    if (!shape.statusField)
        return false;
    // Matches anywhere in the status and in any case: "Cancelled by phone", "No-show" and "noshow"
    // all count.
    static const QRegularExpression gone(QStringLiteral("cancel|no.?show|declin|reject"),
                                         QRegularExpression::CaseInsensitiveOption);
    return gone.match(recordText(at(record, shape.statusField->id.c_str()))).hasMatch();
}

qint64 BookingShape::seatsOf(const Json& resource) const {
    if (!seatsField)
        return 0;
    return wholeNumber(at(resource, seatsField->id.c_str())).value_or(0);
}

std::optional<QList<Json>> BookingShape::combine(const QList<Json>& candidates, qint64 party) const {
    if (!seatsField || party < 1)
        return std::nullopt;
    const FieldSpec* area = areaField(resourceTable);
    // Areas in the order their first members appear among the candidates.
    std::vector<std::pair<QString, QList<Json>>> areas;
    for (const Json& candidate : candidates) {
        // A resource without seats would add a table to a group but no place to sit.
        if (seatsOf(candidate) <= 0)
            continue;
        // Without an area field all candidates share the empty key and form one group.
        const QString key = area ? recordText(at(candidate, area->id.c_str())) : QString();
        auto group =
            std::find_if(areas.begin(), areas.end(), [&](const auto& entry) { return entry.first == key; });
        // Inserting can move the whole vector, so `group` must be taken anew from insert's result.
        if (group == areas.end())
            group = areas.insert(areas.end(), {key, {}});
        group->second.append(candidate);
    }

    std::optional<Combination> best;
    // For a party of 7, 4+4 and 4+2+2 both leave 1 spare and the pair wins; 5+2 leaves 0 and beats
    // both. On a full tie the earlier find stays.
    auto consider = [&](QList<Json> members) {
        qint64 seats = 0;
        for (const Json& member : members)
            seats += seatsOf(member);
        const qint64 spare = seats - party;
        if (spare < 0)
            return;
        if (!best || spare < best->spare || (spare == best->spare && members.size() < best->members.size()))
            best = Combination{std::move(members), spare};
    };
    for (auto& [key, tables] : areas) {
        // Sorting first makes the cut to 12 keep the largest tables and puts the largest first in
        // each group. Twelve tables mean 66 pairs and 220 triples; without the cut the triples
        // would grow with the cube of the count.
        std::stable_sort(tables.begin(), tables.end(),
                         [&](const Json& a, const Json& b) { return seatsOf(a) > seatsOf(b); });
        const qsizetype count = std::min<qsizetype>(tables.size(), 12);
        for (qsizetype j = 0; j < count; ++j)
            for (qsizetype k = j + 1; k < count; ++k) {
                consider({tables[j], tables[k]});
                for (qsizetype l = k + 1; l < count; ++l)
                    consider({tables[j], tables[k], tables[l]});
            }
    }
    if (!best)
        return std::nullopt;
    return best->members;
}

} // namespace harlune
