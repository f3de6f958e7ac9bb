/*
 * Checks bookings against what is already stored: stays against the rooms they need, and places
 * against the capacity of an event. The layout decides what applies, since tables and fields are
 * recognised by type and id, and the checks let a table that does not fit pass. checkStay and
 * freeAndTaken both rest on occupancy, and checkPlaces and places both rest on placesOf, so a
 * refusal and a list of what is left come from the same count. The checks refuse by throwing
 * AppDataError with a sentence to read out, while stays and places return JSON for display. Dates
 * are mostly compared as text, which works because yyyy-MM-dd sorts in date order.
 */
#include "harlune_apps/app_data/stay_checks.h"

#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <set>

namespace harlune {

namespace {

// Stands in for a room's capacity when none can be read, so a blank does not rule the room out for
// a party of ordinary size.
constexpr qint64 missingCapacity = 999;
// The most places one record can count for, which keeps the sum over many records far inside the
// range of qint64.
constexpr qint64 mostPlaces = 100000;

// The first "number" field whose (case-sensitive) id matches; customers' fields only when `visible`.
std::optional<FieldSpec> numberField(const TableSpec& table, const QRegularExpression& pattern,
                                     bool visible = false) {
    // Layout order decides between several matches. The field is returned as a copy, so the result
    // does not depend on the table staying alive.
    for (const FieldSpec& field : table.fields)
        if (field.type == "number" && (!visible || !field.managerOnly) && fieldIdMatches(pattern, field.id))
            return field;
    return std::nullopt;
}

// How many a room sleeps.
std::optional<FieldSpec> roomCapacityField(const TableSpec& rooms) {
    static const QRegularExpression capacity(QStringLiteral("seat|capacity|guest|size|people|places|sleeps"));
    return numberField(rooms, capacity);
}

// How many places an event has.
std::optional<FieldSpec> eventCapacityField(const TableSpec& events) {
    // Every word but "capacity" has to be the whole id: the pattern takes "seats" but not
    // "seats_taken", while "capacity" may stand anywhere in it.
    static const QRegularExpression capacity(
        QStringLiteral("^(spots|seats|places|spaces|capacity|max_places|max_people)$|capacity"));
    return numberField(events, capacity);
}

// How many places one record takes.
std::optional<FieldSpec> quantityField(const TableSpec& places) {
    static const QRegularExpression quantity(
        QStringLiteral("quantity|qty|ticket|places|people|guests|party|spots|seats"));
    return numberField(places, quantity, true);
}

// The day the places are for, when an event runs on several.
std::optional<FieldSpec> placesDateField(const TableSpec& places) {
    for (const FieldSpec& field : places.fields)
        if (field.type == "date" && !field.managerOnly)
            return field;
    return std::nullopt;
}

// Both ids are tested as one text, so either can decide: "bookings" with "gigs" gives "tickets",
// "bookings" with "classes" gives "places". checkPlaces compares the result with "tickets" to
// choose its sentence, so the two must change together.
QString placesWord(const TableSpec& places, const TableSpec& events) {
    static const QRegularExpression tickets(QStringLiteral("ticket|event|show|gig"),
                                            QRegularExpression::CaseInsensitiveOption);
    return fieldIdMatches(tickets, places.id + ' ' + events.id) ? QStringLiteral("tickets")
                                                                : QStringLiteral("places");
}

// A non-empty text value, or none.
std::optional<QString> givenText(const Json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return std::nullopt;
    return platform::toQString(value.get<std::string>());
}

// A table without a status field never matches, so none of its records counts as cancelled.
bool statusMatches(const TableSpec& table, const Json& record, const QRegularExpression& pattern) {
    const FieldSpec* status = SpecQueries::statusField(table);
    return status && pattern.match(fieldText(record, *status)).hasMatch();
}

// A stay that no longer holds its room.
bool stayGone(const TableSpec& table, const Json& stay) {
    static const QRegularExpression gone(QStringLiteral("cancel|no.?show|declin|reject"),
                                         QRegularExpression::CaseInsensitiveOption);
    return statusMatches(table, stay, gone);
}

// A record without a quantity field, or with none filled in, takes one place. The clamp lifts 0 to
// 1, so no record is free of charge against the capacity, and none can lower the sum with a
// negative number.
qint64 quantityOf(const std::optional<FieldSpec>& field, const Json& record) {
    const std::optional<qint64> quantity = field ? wholeNumber(at(record, field->id.c_str())) : std::nullopt;
    return std::clamp<qint64>(quantity.value_or(1), 1, mostPlaces);
}

// `orEmpty` is for a caller whose own rule reads a missing value as "", so that the store does not
// drop rows which that rule would keep.
RowMatch compared(const FieldSpec& field, RowComparison comparison, QVariant operand, bool orEmpty = false) {
    return RowMatch{.value = RowValue{.key = platform::toQString(field.id), .orEmpty = orEmpty},
                    .comparison = comparison,
                    .operand = std::move(operand)};
}

QString joined(const std::vector<QString>& parts) {
    return QStringList(parts.begin(), parts.end()).join(QStringLiteral(", "));
}

// The local business day.
QDate todayOf(const AppData& data) {
    return UkTime::toUkTime(data.now()).date();
}

} // namespace

// A table of stays is told by its shape: at least two "date" fields, no "time" field at all, and a
// link to something bookable. The first two dates in layout order become arrival and departure, so
// changing their order in a layout swaps their meaning. Further dates are ignored.
std::optional<StayShape> StayChecks::stayOf(const TableSpec& table) const {
    std::vector<const FieldSpec*> dates;
    const FieldSpec* room = nullptr;
    for (const FieldSpec& field : table.fields) {
        if (field.type == "time")
            return std::nullopt;
        if (field.type == "date")
            dates.push_back(&field);
        // The field's id and the id of the table it links to are tested together, so either may
        // carry the telling word. The first such link wins.
        if (!room && field.type == "link" && field.link &&
            SpecQueries::namesBookableThing(field.id + ' ' + *field.link))
            room = &field;
    }
    if (dates.size() < 2 || !room)
        return std::nullopt;
    // A room table missing from the layout cannot be looked up; the layout's validation keeps it out.
    const TableSpec* rooms = _data.spec().table(*room->link);
    if (!rooms)
        return std::nullopt;
    static const QRegularExpression guests(QStringLiteral("guest|people|party|person|size"));
    return StayShape{.table = table,
                     .checkIn = *dates[0],
                     .checkOut = *dates[1],
                     .roomLink = *room,
                     .roomTable = *rooms,
                     .guestsField = numberField(table, guests)};
}

std::optional<FieldSpec> StayChecks::minStayField(const TableSpec& rooms) {
    static const QRegularExpression minimum(QStringLiteral("min.*(night|stay)"));
    return numberField(rooms, minimum);
}

// Both dates are taken as midnight UTC, where every day has 24 hours, so a clock change cannot
// cost a night. "2025-03-29" to "2025-03-31" gives 2; on the UK clock that stretch is only 47
// hours, which the division would cut to 1. Text that is not a date gives 0, and a reversed pair
// gives a negative number.
qint64 StayChecks::daysBetween(const QString& from, const QString& to) {
    const QString midnight = QStringLiteral("T00:00:00Z");
    const QDateTime start = QDateTime::fromString(from + midnight, Qt::ISODate);
    const QDateTime end = QDateTime::fromString(to + midnight, Qt::ISODate);
    if (!start.isValid() || !end.isValid())
        return 0;
    constexpr qint64 day = 24 * 60 * 60 * 1000;
    return start.msecsTo(end) / day;
}

// Sorts the rooms for one stretch of nights. A room held by an overlapping stay goes to `taken`, a
// room too small for the party goes to neither list, and the rest are `free`. The full list is
// returned beside them, so a caller can still find a room that was left out for its size.
QCoro::Task<StayChecks::Occupancy> StayChecks::occupancy(StayShape shape, QString checkIn, QString checkOut,
                                                         qint64 guests, std::optional<qint64> ignore) {
    QString roomsId = platform::toQString(shape.roomTable.id);
    RowFilter everyRoom;
    const AppData::WhereOptions uncapped{};
    const std::vector<Json> rooms = co_await _data.where(std::move(roomsId), std::move(everyRoom), uncapped);

    // The store narrows to stays that may overlap; the rules themselves are applied below.
    QString staysId = platform::toQString(shape.table.id);
    RowFilter overlapping = RowAnd{{compared(shape.checkIn, RowComparison::less, checkOut),
                                    compared(shape.checkOut, RowComparison::greater, checkIn)}};
    const std::vector<Json> stays =
        co_await _data.where(std::move(staysId), std::move(overlapping), uncapped);

    std::set<qint64> held;
    for (const Json& stay : stays) {
        // Leaves one stay out by its id, so that a stay being changed does not clash with its own
        // stored dates.
        if (ignore && recordIdOf(stay) == ignore)
            continue;
        if (stayGone(shape.table, stay))
            continue;
        const QString from = fieldText(stay, shape.checkIn);
        const QString to = fieldText(stay, shape.checkOut);
        // The day of departure is free again. Against a stay from the 10th to the 12th, a request
        // from the 12th to the 14th passes because its arrival is not before the 12th, while the
        // 11th to the 13th clashes. A stay that lacks either date holds no room.
        if (from.isEmpty() || to.isEmpty() || !(checkIn < to && checkOut > from))
            continue;
        if (const std::optional<qint64> room = integerValue(at(stay, shape.roomLink.id.c_str())))
            held.insert(*room);
    }

    const std::optional<FieldSpec> capacity = roomCapacityField(shape.roomTable);
    Occupancy result{.rooms = rooms, .split = {}};
    for (const Json& room : rooms) {
        const std::optional<qint64> id = recordIdOf(room);
        // Being taken is decided before size, so a booked room that is also too small is still
        // reported as taken.
        if (id && held.contains(*id)) {
            result.split.taken.push_back(room);
            continue;
        }
        // With `guests` at 0 the party size is unknown and size rules nothing out. For a party of
        // 4, a room that sleeps 2 is dropped here, and one with no capacity filled in stays free.
        if (guests > 0 && capacity &&
            wholeNumber(at(room, capacity->id.c_str())).value_or(missingCapacity) < guests)
            continue;
        result.split.free.push_back(room);
    }
    co_return result;
}

QCoro::Task<StayChecks::FreeAndTaken> StayChecks::freeAndTaken(QString table, QString checkIn,
                                                               QString checkOut, qint64 guests,
                                                               std::optional<qint64> ignore) {
    // A table that does not hold stays gives two empty lists rather than an error.
    std::optional<StayShape> shape = stayOf(_data.tableOf(table));
    if (!shape)
        co_return FreeAndTaken{};
    Occupancy found =
        co_await occupancy(std::move(*shape), std::move(checkIn), std::move(checkOut), guests, ignore);
    co_return std::move(found.split);
}

// The rules run in a fixed order: dates the right way round, minimum nights, clashes, then room
// size. The first one broken throws, so the reader hears of one problem at a time. A manager is
// let off the minimum and the size, but not the date order or a clash.
QCoro::Task<void> StayChecks::checkStay(QString table, Json record, std::optional<qint64> ignore,
                                        bool manager) {
    std::optional<StayShape> shape = stayOf(_data.tableOf(table));
    if (!shape)
        co_return;
    const std::optional<QString> checkIn = givenText(at(record, shape->checkIn.id.c_str()));
    const std::optional<QString> checkOut = givenText(at(record, shape->checkOut.id.c_str()));
    const Json roomValue = at(record, shape->roomLink.id.c_str());
    // A stay without both dates and a room passes, as there is nothing to compare yet.
    if (!checkIn || !checkOut || roomValue.is_null() || recordText(roomValue).isEmpty())
        co_return;

    // Equal dates are refused as well, since such a stay has no night in it.
    if (!(*checkOut > *checkIn))
        throw AppDataError(platform::toQString(shape->checkOut.label) + QStringLiteral(" must be after ") +
                           platform::toQString(shape->checkIn.label).toLower() + QStringLiteral("."));

    const TableSpec rooms = shape->roomTable;
    const std::optional<qint64> roomId = integerValue(roomValue);
    const std::optional<FieldSpec> minField = minStayField(rooms);
    if (!manager && roomId && minField) {
        QString roomsId = platform::toQString(rooms.id);
        const std::optional<Json> room = co_await _data.row(std::move(roomsId), *roomId, true);
        // A room that is not found, or has no minimum filled in, asks for one night. With a
        // minimum of 3, a stay from the 10th to the 12th has 2 nights and is refused.
        const qint64 minimum = room ? wholeNumber(at(*room, minField->id.c_str())).value_or(1) : qint64(1);
        const qint64 nights = daysBetween(*checkIn, *checkOut);
        if (nights < minimum) {
            const QString label = room ? recordLabel(rooms, *room) : QString();
            // `arg` applies to the literal alone and not to the joined text, so a "%1" inside a
            // room's name is left as it is.
            throw AppDataError(
                (label.isEmpty() ? QStringLiteral("That room") : label) +
                QStringLiteral(" is let for at least %1 nights (this stay is %2). Ask whether they "
                               "can stay longer, or offer another room.")
                    .arg(minimum)
                    .arg(nights));
        }
    }

    // 0 means that no party size is known, which switches off the size test both in occupancy and
    // at the end of this method.
    const qint64 guests =
        shape->guestsField ? wholeNumber(at(record, shape->guestsField->id.c_str())).value_or(0) : qint64(0);
    const Occupancy found = co_await occupancy(*shape, *checkIn, *checkOut, guests, ignore);
    std::vector<QString> free;
    for (const Json& room : found.split.free)
        free.push_back(recordName(rooms, room));

    // Two empty optionals compare equal, so without the test of `roomId` a room lacking an id
    // would pass for the one asked for.
    auto named = [&](const Json& room) { return roomId && recordIdOf(room) == roomId; };
    const auto taken = std::find_if(found.split.taken.begin(), found.split.taken.end(), named);
    if (taken != found.split.taken.end()) {
        const QString label = recordLabel(rooms, *taken);
        // The rooms offered instead have been through occupancy's size test, so a party of 4 is
        // not pointed to a room for 2.
        throw AppDataError((label.isEmpty() ? recordText(roomValue) : label) +
                           QStringLiteral(" is already booked for some of those nights (%1 to %2). ")
                               .arg(*checkIn, *checkOut) +
                           (free.empty()
                                ? QStringLiteral("Nothing else is free then.")
                                : QStringLiteral("Free then: ") + joined(free) + QStringLiteral(".")));
    }

    // A free room that cannot sleep the party would leave guests without a bed; the manager may still
    // put them there (an extra bed, a cot).
    const std::optional<FieldSpec> capacity = roomCapacityField(rooms);
    // The search goes through all rooms, because occupancy puts a room that is too small in
    // neither `free` nor `taken`.
    const auto room = std::find_if(found.rooms.begin(), found.rooms.end(), named);
    if (manager || guests <= 0 || !capacity || room == found.rooms.end())
        co_return;
    const qint64 sleeps = wholeNumber(at(*room, capacity->id.c_str())).value_or(missingCapacity);
    if (sleeps >= guests)
        co_return;
    const QString label = recordLabel(rooms, *room);
    throw AppDataError((label.isEmpty() ? QStringLiteral("That room") : label) +
                       QStringLiteral(" sleeps at most %1 (this stay is for %2). ").arg(sleeps).arg(guests) +
                       (free.empty() ? QStringLiteral("Nothing large enough is free then.")
                                     : QStringLiteral("Free then: ") + joined(free) + QStringLiteral(".")));
}

// Counts the places taken of one event, on one day if that applies. None means that the event sets
// no limit: its table has no capacity field, or the value there is not a number. Both callers then
// skip the event, so none must not be confused with a capacity of 0.
QCoro::Task<std::optional<StayChecks::Places>> StayChecks::placesOf(QString placesTable, FieldSpec eventLink,
                                                                    Json event, std::optional<QString> day,
                                                                    std::optional<qint64> ignore) {
    const TableSpec& places = _data.tableOf(placesTable);
    const TableSpec* events = eventLink.link ? _data.spec().table(*eventLink.link) : nullptr;
    const std::optional<FieldSpec> capacityField = events ? eventCapacityField(*events) : std::nullopt;
    if (!capacityField)
        co_return std::nullopt;
    const Json& capacity = at(event, capacityField->id.c_str());
    if (!capacity.is_number())
        co_return std::nullopt;
    // A stored 0 is a real limit that leaves no places; an empty field has already ended the
    // method as no limit.
    Places result{.capacity = wholeNumber(capacity).value_or(0), .taken = 0};
    const std::optional<qint64> eventId = recordIdOf(event);
    if (!eventId)
        co_return result;

    const std::optional<FieldSpec> dateField = placesDateField(places);
    // Places are counted by day when the table has a date field and the caller names a day.
    // Otherwise the event's records of every day add up against the one capacity.
    const bool perDay = dateField && day;
    // A link stored as text still names the event, as the record view reads it.
    QList<RowFilter> parts{
        compared(eventLink, RowComparison::oneOf, QVariantList{*eventId, QString::number(*eventId)})};
    if (perDay)
        parts.append(compared(*dateField, RowComparison::equal, *day));
    RowFilter forEvent = RowAnd{std::move(parts)};
    const AppData::WhereOptions uncapped{};
    const std::vector<Json> records =
        co_await _data.where(std::move(placesTable), std::move(forEvent), uncapped);

    // A refunded place is given back here, whereas the patterns for stays do not look for
    // "refund". A no-show keeps its place, though stayGone lets a room go for it.
    static const QRegularExpression gone(QStringLiteral("cancel|declin|reject|refund"),
                                         QRegularExpression::CaseInsensitiveOption);
    const std::optional<FieldSpec> quantity = quantityField(places);
    for (const Json& record : records) {
        // The store's filter narrows what is read; link and day are judged again here on the
        // values themselves.
        if (integerValue(at(record, eventLink.id.c_str())) != eventId)
            continue;
        if (ignore && recordIdOf(record) == ignore)
            continue;
        if (statusMatches(places, record, gone))
            continue;
        if (perDay && fieldText(record, *dateField) != *day)
            continue;
        // Adds up quantities, not records: three records with 4, 3 and no quantity take 8 places.
        result.taken += quantityOf(quantity, record);
    }
    co_return result;
}

// Each linked event is checked in turn, so a record that links to two events with a limit has to
// fit into both. The first that has too little room throws. There is no exception for a manager
// here, unlike in checkStay.
QCoro::Task<void> StayChecks::checkPlaces(QString table, Json record, std::optional<qint64> ignore) {
    const TableSpec& places = _data.tableOf(table);
    const std::optional<FieldSpec> dateField = placesDateField(places);
    const std::optional<QString> day =
        dateField ? givenText(at(record, dateField->id.c_str())) : std::nullopt;
    for (const FieldSpec* link : SpecQueries::linkFields(_data.spec(), places)) {
        const std::optional<qint64> eventId = integerValue(at(record, link->id.c_str()));
        if (!eventId)
            continue;
        const TableSpec& events = *_data.spec().table(*link->link);
        QString eventsId = platform::toQString(events.id);
        const std::optional<Json> event = co_await _data.row(std::move(eventsId), *eventId, true);
        if (!event)
            continue;
        // Copied because the call takes its arguments over, while `table` is needed again for the
        // next link.
        QString placesId = table;
        FieldSpec eventLink = *link;
        const std::optional<Places> found =
            co_await placesOf(std::move(placesId), std::move(eventLink), *event, day, ignore);
        if (!found)
            continue;

        const qint64 asked = quantityOf(quantityField(places), record);
        // Can fall below zero: if the capacity is cut from 10 to 6 with 8 places taken, -2 are
        // left. That is why the test for a full event asks for less than 1 and not for exactly 0.
        const qint64 left = found->capacity - found->taken;
        const QString name = recordLabel(events, *event);
        const QString on = day ? QStringLiteral(" on ") + spokenDate(*day) : QString();
        const QString word = placesWord(places, events);
        if (left < 1) {
            if (word == QStringLiteral("tickets"))
                throw AppDataError(
                    QStringLiteral("Sorry, ") + name + QStringLiteral(" is sold out") + on +
                    QStringLiteral(": no tickets are left. Tell the caller, and offer another event."));
            throw AppDataError(
                QStringLiteral("Sorry, ") + name + QStringLiteral(" is full") + on +
                QStringLiteral(" (all %1 places are taken). Tell the caller, and offer another %2.")
                    .arg(found->capacity)
                    .arg(day ? QStringLiteral("day") : QStringLiteral("one")));
        }
        // Comes after the test for a full event, so `left` is at least 1 in this sentence. With 10
        // places, 8 taken and 3 asked for, it offers the 2 that remain.
        if (left < asked)
            throw AppDataError(
                QStringLiteral("Only %1 %2 left for ").arg(left).arg(word) + name + on +
                QStringLiteral(" (asked for %1). Ask whether %2 will do.").arg(asked).arg(left));
    }
}

// Returns an object from each closed night to the reason for it; open nights have no key. A layout
// without a closures table gives an empty object.
QCoro::Task<Json> StayChecks::closedNights(std::vector<QString> nights) {
    Json closed = Json::object();
    const TableSpec* closures = SpecQueries::closuresTable(_data.spec());
    if (!closures)
        co_return closed;
    std::vector<const FieldSpec*> dates;
    const FieldSpec* reason = nullptr;
    for (const FieldSpec& field : closures->fields) {
        if (field.type == "date")
            dates.push_back(&field);
        // The reason is the first text field that is not manager-only, so an internal note does
        // not end up in the view.
        if (!reason && (field.type == "text" || field.type == "longtext") && !field.managerOnly)
            reason = &field;
    }
    QString closuresId = platform::toQString(closures->id);
    RowFilter every;
    // At most 5000 closure periods are read, unlike the uncapped reads of rooms and stays.
    const AppData::WhereOptions first{.limit = 5000};
    const std::vector<Json> periods = co_await _data.where(std::move(closuresId), std::move(every), first);
    for (const QString& night : nights) {
        for (const Json& period : periods) {
            const QString start = fieldText(period, *dates[0]);
            if (start.isEmpty())
                continue;
            const QString end = dates.size() > 1 ? fieldText(period, *dates[1]) : QString();
            // A closure includes its last day, unlike a stay: from the 24th to the 26th closes
            // three nights. If the end is missing or not after the start, only the night of the
            // start is closed.
            const bool closes = end > start ? start <= night && night <= end : night == start;
            if (!closes)
                continue;
            const QString why = reason ? fieldText(period, *reason).trimmed() : QString();
            closed[platform::toStdString(night)] =
                platform::toStdString(why.isEmpty() ? QStringLiteral("closed") : why);
            // The first period that covers the night gives the reason; later ones that overlap it
            // are not looked at.
            break;
        }
    }
    co_return closed;
}

// Builds a calendar of consecutive nights with the rooms, the closures and the stays that touch
// them. Unlike the checks, it throws for a table that does not hold stays, because it has nothing
// to show.
QCoro::Task<Json> StayChecks::stays(QString table, QString start, qint64 days) {
    const TableSpec& spec = _data.tableOf(table);
    const std::optional<StayShape> shape = stayOf(spec);
    if (!shape)
        throw AppDataError(platform::toQString(spec.title) + QStringLiteral(" is not a list of stays."));

    // A start that cannot be read as a date falls back to the current business day instead of
    // failing.
    QDate day = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        day = todayOf(_data);
    // The lower bound matters below, where the first night is taken from the list and must exist:
    // 0 days still gives one night, and 365 gives 62.
    const qint64 count = std::clamp<qint64>(days, 1, 62);
    std::vector<QString> nights;
    Json nightList = Json::array();
    for (qint64 night = 0; night < count; ++night) {
        nights.push_back(isoDay(day.addDays(night)));
        nightList.push_back(platform::toStdString(nights.back()));
    }
    const QString firstNight = nights.front();
    // The day after the last night, so it lies outside the window. From 2025-06-01 for 7 days the
    // nights run to the 7th and `end` is the 8th; a stay arriving on the 8th or leaving on the 1st
    // is not listed.
    const QString end = isoDay(day.addDays(count));

    std::vector<QString> asked = nights;
    Json closed = co_await closedNights(std::move(asked));

    QString roomsId = platform::toQString(shape->roomTable.id);
    RowFilter everyRoom;
    const AppData::WhereOptions uncapped{};
    const std::vector<Json> rooms = co_await _data.where(std::move(roomsId), std::move(everyRoom), uncapped);
    Json roomList = Json::array();
    for (const Json& room : rooms)
        roomList.push_back(Json{{"id", at(room, "id")},
                                {"name", platform::toStdString(recordName(shape->roomTable, room))}});

    // Missing dates read as "", as the rules below read them.
    QString staysId = table;
    RowFilter overlapping = RowAnd{{compared(shape->checkIn, RowComparison::less, end, true),
                                    compared(shape->checkOut, RowComparison::greater, firstNight, true)}};
    const std::vector<Json> records =
        co_await _data.where(std::move(staysId), std::move(overlapping), uncapped);
    // A no-show is not dropped here, so it stays visible in the calendar although occupancy no
    // longer counts its room as held.
    static const QRegularExpression gone(QStringLiteral("cancel|declin|reject"),
                                         QRegularExpression::CaseInsensitiveOption);
    const FieldSpec* status = SpecQueries::statusField(spec);
    Json stayList = Json::array();
    for (const Json& stay : records) {
        // An empty text sorts before any date, so a stay without an arrival is listed if it leaves
        // after the first night, while one without a departure is not.
        if (!(fieldText(stay, shape->checkIn) < end && fieldText(stay, shape->checkOut) > firstNight))
            continue;
        if (statusMatches(spec, stay, gone))
            continue;
        Json entry{{"id", at(stay, "id")},
                   {"room", at(stay, shape->roomLink.id.c_str())},
                   {"from", at(stay, shape->checkIn.id.c_str())},
                   {"to", at(stay, shape->checkOut.id.c_str())},
                   {"who", platform::toStdString(recordLabel(spec, stay))}};
        if (status)
            entry["status"] = at(stay, status->id.c_str());
        if (shape->guestsField)
            entry["guests"] = at(stay, shape->guestsField->id.c_str());
        stayList.push_back(std::move(entry));
    }

    Json view = Json::object();
    view["nights"] = std::move(nightList);
    view["closed"] = std::move(closed);
    view["rooms"] = std::move(roomList);
    view["stays"] = std::move(stayList);
    co_return view;
}

// Tells how much is left of each event, for tables that visitors may add to. Items are keyed by
// the event's id as text, and an event without a limit has no item, which differs from an item
// with 0 left.
QCoro::Task<Json> StayChecks::places(QString eventTable) {
    const TableSpec& events = _data.tableOf(eventTable);
    const FieldSpec* weekday = SpecQueries::dayField(events);
    const QDate today = todayOf(_data);
    // Monday comes first so that the index plus one equals QDate's dayOfWeek, which runs from 1
    // for Monday to 7 for Sunday.
    static const char* const weekdays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

    // This word stands when no table that visitors may add to links to these events.
    QString word = QStringLiteral("places");
    Json items = Json::object();
    for (const TableSpec& table : _data.spec().tables) {
        if (table.single || !table.access.add)
            continue;
        for (const FieldSpec* link : SpecQueries::linkFields(_data.spec(), table)) {
            if (*link->link != events.id)
                continue;
            word = placesWord(table, events);
            const std::optional<FieldSpec> dateField = placesDateField(table);
            QString eventsId = eventTable;
            RowFilter everyEvent;
            const AppData::WhereOptions uncapped{};
            const std::vector<Json> all =
                co_await _data.where(std::move(eventsId), std::move(everyEvent), uncapped);
            for (const Json& event : all) {
                std::optional<QString> date;
                if (dateField) {
                    // Places per date: an event is listed for the next day it runs on.
                    if (!weekday)
                        continue;
                    const QString text = fieldText(event, *weekday).toLower();
                    // Only the start of the text has to match, so both "Tue" and "Tuesdays" are
                    // found. An event whose day matches none of the names is left out, as no date
                    // can be worked out for it.
                    const auto runs =
                        std::find_if(std::begin(weekdays), std::end(weekdays),
                                     [&](const char* name) { return text.startsWith(QLatin1String(name)); });
                    if (runs == std::end(weekdays))
                        continue;
                    const int dayOfWeek = int(runs - std::begin(weekdays)) + 1;
                    // Adding 7 keeps the difference from going negative, as % keeps the sign in
                    // C++. On a Thursday (4), a Tuesday event (2) gives (2 - 4 + 7) % 7 = 5 days
                    // ahead; an event on today's weekday gives 0, which is today.
                    date = isoDay(today.addDays((dayOfWeek - today.dayOfWeek() + 7) % 7));
                }
                QString placesId = platform::toQString(table.id);
                FieldSpec eventLink = *link;
                const std::optional<qint64> none;
                const std::optional<Places> found =
                    co_await placesOf(std::move(placesId), std::move(eventLink), event, date, none);
                if (!found)
                    continue;
                // An overbooked event shows 0 left here, while checkPlaces works with the negative
                // number.
                Json entry{{"left", std::clamp<qint64>(found->capacity - found->taken, 0, 1073741824)},
                           {"capacity", found->capacity}};
                if (date)
                    entry["date"] = platform::toStdString(*date);
                items[platform::toStdString(recordText(at(event, "id")))] = std::move(entry);
            }
        }
    }
    Json view = Json::object();
    view["word"] = platform::toStdString(word);
    view["items"] = std::move(items);
    co_return view;
}

} // namespace harlune
