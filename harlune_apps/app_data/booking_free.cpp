// Free and taken resources, nearby free times, combined tables, closed days and the day's booking sheet.
#include "harlune_apps/app_data/booking_checks.h"

#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <array>
#include <map>

namespace harlune {

namespace {

// Stands in when the "booking_minutes" site value is missing, unreadable or out of range.
constexpr int defaultBookingMinutes = 120;
// Noon (720) and 22:00 (1320), in minutes after midnight. sheetHours uses each one separately, so
// a readable opening time is kept even when the closing time is not readable.
constexpr int defaultOpening = 12 * 60;
constexpr int defaultClosing = 22 * 60;
// A resource without a seats value seats any party.
constexpr qint64 missingSeats = 999;

// One condition on one field. Callers pass it on as a whole filter or nest two of them in a
// RowAnd.
RowMatch matching(const FieldSpec& field, RowComparison comparison, QString operand) {
    return RowMatch{.value = RowValue{.key = platform::toQString(field.id)},
                    .comparison = comparison,
                    .operand = std::move(operand)};
}

// The order of the table's fields is kept, and callers depend on it: the first date is a start and
// the second an end, the first time opens and the second closes. The pointers lead into the table,
// so they hold only as long as its fields stay in place.
std::vector<const FieldSpec*> fieldsOfType(const TableSpec& table, const char* type) {
    std::vector<const FieldSpec*> found;
    for (const FieldSpec& field : table.fields)
        if (field.type == type)
            found.push_back(&field);
    return found;
}

} // namespace

// Bookings carry no end of their own here. bookingsOn and takenAt both add this length to a start,
// so changing the site value also moves the end of bookings made earlier.
int BookingChecks::bookingMinutes() const {
    const std::string* value = _data.spec().siteValue("booking_minutes");
    if (!value)
        return defaultBookingMinutes;
    // " 90 " gives 90, while "0", "1441" and "two hours" give the default of 120. The upper bound
    // of one day also keeps the cast to int from losing anything.
    const std::optional<qint64> minutes =
        platform::fields::parseInteger(platform::fields::trimmed(platform::toQString(*value)));
    // A length of 0 or less would let every booking overlap every other: such a value is not used.
    if (!minutes || *minutes < 1 || *minutes > 24 * 60)
        return defaultBookingMinutes;
    return int(*minutes);
}

// The answer is the reason to show, or none when the day is open. Without a closures table, or
// without a date field in it, no day counts as closed.
QCoro::Task<std::optional<QString>> BookingChecks::closedOn(QString day) {
    const TableSpec* closures = SpecQueries::closuresTable(_data.spec());
    if (!closures || day.size() < 10)
        co_return std::nullopt;
    // Ten characters are the length of a YYYY-MM-DD date, so a time after the date is cut off.
    // Days are compared as text from here on, which gives the order of the calendar only in that
    // form.
    const QString asked = day.left(10);
    const std::vector<const FieldSpec*> dates = fieldsOfType(*closures, "date");
    if (dates.empty())
        co_return std::nullopt;
    // The first text field open to everyone supplies the reason. Manager-only fields are passed
    // over because the reason leaves this method and openingHours puts it on the sheet.
    const FieldSpec* reason = nullptr;
    for (const FieldSpec& field : closures->fields)
        if ((field.type == "text" || field.type == "longtext") && !field.managerOnly) {
            reason = &field;
            break;
        }

    // Only periods that can hold the day are read, so old closures never push new ones out of sight:
    // those starting that day, and those starting by then and ending on it or later. Text "~" sorts after
    // every digit, so the store's "start < day~" keeps every start up to the day; the rules below decide.
    const FieldSpec& start = *dates[0];
    const QString closuresId = platform::toQString(closures->id);
    const AppData::WhereOptions uncapped{};
    // Keyed by record id, because a period that starts on the asked day and ends later comes back
    // from both reads; emplace keeps the first copy. The map also settles which reason wins when
    // periods overlap: the one with the lowest id.
    std::map<qint64, Json> periods;
    RowFilter startingThen = matching(start, RowComparison::equal, asked);
    QString firstTable = closuresId;
    std::vector<Json> found = co_await _data.where(std::move(firstTable), std::move(startingThen), uncapped);
    for (Json& period : found)
        periods.emplace(recordIdOf(period).value_or(0), std::move(period));
    // A closure from the 10th to the 14th is missed by the first read when the 12th is asked for,
    // and found by this one. Without an end field each period is a single day and the first read
    // is enough.
    if (dates.size() > 1) {
        RowFilter spanning = RowAnd{{matching(start, RowComparison::less, asked + u'~'),
                                     matching(*dates[1], RowComparison::atLeast, asked)}};
        QString secondTable = closuresId;
        found = co_await _data.where(std::move(secondTable), std::move(spanning), uncapped);
        for (Json& period : found)
            periods.emplace(recordIdOf(period).value_or(0), std::move(period));
    }

    for (const auto& [id, period] : periods) {
        const QString from = fieldText(period, start);
        if (from.isEmpty())
            continue;
        const QString to = dates.size() > 1 ? fieldText(period, *dates[1]) : QString();
        // An end that is missing, equal to the start or before it makes the period one day long.
        // From the 10th to the 14th closes the 12th; from the 10th to the 8th closes the 10th
        // alone.
        const bool closes = to > from ? from <= asked && asked <= to : asked == from;
        if (!closes)
            continue;
        const QString why = reason ? fieldText(period, *reason).trimmed() : QString();
        // The reason is never an empty text, so callers can show it as it is.
        co_return why.isEmpty() ? QStringLiteral("closed") : why;
    }
    co_return std::nullopt;
}

// Turns each booking into one interval for every resource it holds. The booking with the id in
// `ignore` is left out, so that it does not stand in its own way when its time is checked again.
QCoro::Task<std::vector<BookingChecks::Interval>> BookingChecks::bookingsOn(BookingShape shape, QString day,
                                                                            std::optional<qint64> ignore) {
    // The day's bookings by filter and without a cap: a read of the first records in id order would miss
    // the newest bookings and let a taken resource be booked twice.
    QString bookingsId = platform::toQString(shape.table.id);
    RowFilter onTheDay = matching(shape.dayField, RowComparison::equal, day);
    const AppData::WhereOptions uncapped{};
    const std::vector<Json> records =
        co_await _data.where(std::move(bookingsId), std::move(onTheDay), uncapped);

    const int length = bookingMinutes();
    std::vector<Interval> intervals;
    for (const Json& record : records) {
        // A cancelled booking gives its resource back, so it must not become an interval.
        if (fieldText(record, shape.dayField) != day || BookingShape::cancelled(shape, record))
            continue;
        if (ignore && recordIdOf(record) == ignore)
            continue;
        // Without a readable start or a resource id there is nothing to place on the day, and the
        // whole booking is skipped, its "_tables" included.
        const std::optional<int> from = minutesOf(at(record, shape.timeField.id.c_str()));
        const std::optional<qint64> resource = integerValue(at(record, shape.resourceLink.id.c_str()));
        if (!from || !resource)
            continue;
        // With 120 minutes a booking at 19:00 runs from 1140 to 1260. The end is not wrapped at
        // midnight: 23:00 gives 1380 to 1500, so `to` stays above `from` and the overlap test
        // works.
        intervals.push_back({.from = *from, .resource = *resource, .row = record, .to = *from + length});
        // "_tables" lists further resources held by the same booking. Each gets the same hours,
        // otherwise the second table of a combination would look free.
        if (const Json& more = at(record, "_tables"); more.is_array())
            for (const Json& item : more)
                if (const std::optional<qint64> extra = integerValue(item))
                    intervals.push_back(
                        {.from = *from, .resource = *extra, .row = record, .to = *from + length});
    }
    co_return intervals;
}

// The order of this list shows in the results: resources with equal seats keep it in freeAt, and
// combine takes its areas in it.
QCoro::Task<std::vector<Json>> BookingChecks::resourcesOf(BookingShape shape) {
    QString resourcesId = platform::toQString(shape.resourceTable.id);
    RowFilter every;
    const AppData::WhereOptions uncapped{};
    co_return co_await _data.where(std::move(resourcesId), std::move(every), uncapped);
}

// Both spans include their start but not their end, so bookings may follow each other directly.
// Asked for 19:00 with 120 minutes (1140 to 1260), a booking from 17:00 to 19:00 does not clash,
// but one from 18:30 (1110 to 1230) does.
bool BookingChecks::takenAt(const std::vector<Interval>& intervals, qint64 resource, int start) const {
    const int end = start + bookingMinutes();
    return std::any_of(intervals.begin(), intervals.end(), [&](const Interval& interval) {
        return interval.resource == resource && start < interval.to && interval.from < end;
    });
}

// Splits the resources for one start time. A resource that is not booked but too small for the
// party appears in neither list. An unreadable time throws here, while freeTimes and combineTables
// answer it with an empty result.
QCoro::Task<BookingChecks::FreeAndTaken> BookingChecks::freeAt(BookingShape shape, QString day, QString time,
                                                               qint64 party, std::optional<qint64> ignore) {
    const std::optional<int> start = minutesOf(time);
    if (!start)
        throw AppDataError(QStringLiteral("Give the time as HH:MM."));
    QString closedDay = day;
    const std::optional<QString> closed = co_await closedOn(std::move(closedDay));
    // Both lists stay empty on a closed day; only closedOn tells this apart from a day without
    // resources.
    if (closed)
        co_return FreeAndTaken{};

    const std::vector<Interval> intervals = co_await bookingsOn(shape, day, ignore);
    const std::vector<Json> resources = co_await resourcesOf(shape);
    const std::optional<FieldSpec>& seats = shape.seatsField;
    // Reads through `seats` without a check, so it may be called only when there is a seats field;
    // both uses below test that first. `missing` lets each use choose what an absent value counts
    // as.
    auto seatsOr = [&](const Json& resource, qint64 missing) {
        return wholeNumber(at(resource, seats->id.c_str())).value_or(missing);
    };

    FreeAndTaken result;
    for (const Json& resource : resources) {
        const std::optional<qint64> id = recordIdOf(resource);
        if (id && takenAt(intervals, *id, *start)) {
            result.taken.append(resource);
            continue;
        }
        // A party of 0 or less switches the size test off. For a party of 4, a table for 2 is
        // dropped, while one without a seats value passes as 999.
        if (party <= 0 || !seats || seatsOr(resource, missingSeats) >= party)
            result.free.append(resource);
    }
    // The tightest fit comes first among resources whose seats are known, and equal ones keep
    // their order. A missing value counts as 0 here, so for a party of 3 the order is unknown, 4,
    // 6.
    if (seats)
        std::stable_sort(result.free.begin(), result.free.end(),
                         [&](const Json& a, const Json& b) { return seatsOr(a, 0) < seatsOr(b, 0); });
    co_return result;
}

// Searches outwards from the asked time, which is not tried itself, and gives at most three times.
// Every candidate runs a full freeAt with its own reads of the store, so widening the search costs
// time.
QCoro::Task<QStringList> BookingChecks::freeTimes(BookingShape shape, QString day, QString time,
                                                  qint64 party) {
    const std::optional<int> asked = minutesOf(time);
    if (!asked)
        co_return QStringList{};
    QString closedDay = day;
    const std::optional<QString> closed = co_await closedOn(std::move(closedDay));
    if (closed)
        co_return QStringList{};
    // The sheet gives its hours as "HH:MM", so they are read back the way the sheet shows them.
    const std::pair<int, int> hours = co_await sheetHours();
    const int open = minutesOf(hhmm(hours.first)).value_or(defaultOpening);
    const int close = minutesOf(hhmm(hours.second)).value_or(defaultClosing);

    std::vector<int> found;
    // Asked for 19:00, the order of trial is 18:30, 19:30, 18:00, 20:00 and so on, up to four
    // hours away, so the nearest free times are found first.
    for (int offset = 30; offset <= 240 && found.size() < 3; offset += 30) {
        const std::array<int, 2> around{*asked - offset, *asked + offset};
        for (const int candidate : around) {
            // The loop above tests the count only once per pair, so without this check the later
            // half of a pair could add a fourth time.
            if (found.size() >= 3)
                break;
            // Only the start is held against the hours: with closing at 22:00, 21:30 is tried and
            // 22:00 is not.
            if (candidate < open || candidate >= close)
                continue;
            QString slot = hhmm(candidate);
            const FreeAndTaken then = co_await freeAt(shape, day, std::move(slot), party, std::nullopt);
            if (!then.free.isEmpty())
                found.push_back(candidate);
        }
    }
    // Found by distance, given by the clock: 18:30, 19:30, 18:00 becomes 18:00, 18:30, 19:30.
    std::sort(found.begin(), found.end());
    QStringList times;
    for (const int minutes : found)
        times << hhmm(minutes);
    co_return times;
}

// Offers several resources for a party that no single free one can seat. None can mean a closed
// day, an unreadable time, combining switched off, one resource being enough, or no combination
// that fits.
QCoro::Task<std::optional<QList<Json>>> BookingChecks::combineTables(BookingShape shape, QString day,
                                                                     QString time, qint64 party,
                                                                     std::optional<qint64> ignore) {
    const std::optional<int> start = minutesOf(time);
    // Only the exact value "no" switches combining off; without the site value it is on.
    const std::string* combining = _data.spec().siteValue("combine_tables");
    if (!start || party <= 0 || !shape.seatsField || (combining && *combining == "no"))
        co_return std::nullopt;
    QString closedDay = day;
    const std::optional<QString> closed = co_await closedOn(std::move(closedDay));
    if (closed)
        co_return std::nullopt;

    const std::vector<Interval> intervals = co_await bookingsOn(shape, day, ignore);
    const std::vector<Json> resources = co_await resourcesOf(shape);
    QList<Json> candidates;
    // Small resources stay in, unlike in freeAt, because they are what a combination is made of.
    for (const Json& resource : resources) {
        const std::optional<qint64> id = recordIdOf(resource);
        if (!(id && takenAt(intervals, *id, *start)))
            candidates.append(resource);
    }
    // seatsOf gives 0 for a missing value, so a resource with unknown seats does not count as big
    // enough here.
    const bool oneWillDo = std::any_of(candidates.begin(), candidates.end(), [&](const Json& resource) {
        return shape.seatsOf(resource) >= party;
    });
    if (oneWillDo)
        co_return std::nullopt;
    co_return shape.combine(candidates, party);
}

// Takes the first single-record table whose first two time fields both hold a readable time. If
// none does, the last such table tried still supplies the half that could be read, and the default
// fills the other.
QCoro::Task<std::pair<int, int>> BookingChecks::sheetHours() {
    std::optional<int> open;
    std::optional<int> close;
    for (const TableSpec& table : _data.spec().tables) {
        const std::vector<const FieldSpec*> times = fieldsOfType(table, "time");
        if (!table.single || times.size() < 2)
            continue;
        QString hoursId = platform::toQString(table.id);
        const Json record = co_await _data.single(std::move(hoursId), true);
        open = minutesOf(at(record, times[0]->id.c_str()));
        close = minutesOf(at(record, times[1]->id.c_str()));
        if (open && close)
            break;
    }
    co_return std::pair{open.value_or(defaultOpening), close.value_or(defaultClosing)};
}

// Resources and bookings are listed on a closed day too; the closure is only added to the sheet.
QCoro::Task<Json> BookingChecks::openingHours(BookingShape shape, QString day, bool detailed) {
    QString closedDay = day;
    const std::optional<QString> closed = co_await closedOn(std::move(closedDay));
    const std::pair<int, int> hours = co_await sheetHours();
    const std::vector<Json> resources = co_await resourcesOf(shape);
    const std::vector<Interval> intervals = co_await bookingsOn(shape, day, std::nullopt);

    Json sheet = Json::object();
    // The key is present only on a closed day, so its presence is the sign and its text the
    // reason.
    if (closed)
        sheet["closed"] = platform::toStdString(*closed);
    sheet["minutes"] = bookingMinutes();
    sheet["open"] = platform::toStdString(hhmm(hours.first));
    sheet["close"] = platform::toStdString(hhmm(hours.second));

    const std::string resourceLabel = SpecQueries::labelField(shape.resourceTable);
    Json resourceList = Json::array();
    for (const Json& resource : resources) {
        Json entry = Json::object();
        entry["id"] = at(resource, "id");
        // A resource without a label is shown by its id, so that no entry goes nameless.
        QString name = recordText(at(resource, resourceLabel.c_str()));
        if (name.isEmpty())
            name = recordText(at(resource, "id"));
        entry["name"] = platform::toStdString(name);
        if (shape.seatsField)
            entry["seats"] = at(resource, shape.seatsField->id.c_str());
        resourceList.push_back(std::move(entry));
    }
    sheet["resources"] = std::move(resourceList);

    const std::string bookingLabel = SpecQueries::labelField(shape.table);
    Json busy = Json::array();
    // A booking of two combined tables gives two entries, one under each resource. An end past
    // midnight is shown wrapped: 1500 becomes "01:00".
    for (const Interval& interval : intervals) {
        Json entry = Json::object();
        entry["resource"] = interval.resource;
        entry["from"] = platform::toStdString(hhmm(interval.from));
        entry["to"] = platform::toStdString(hhmm(interval.to));
        // Who booked, the guests and the booking's id go out only when `detailed` is set.
        // Otherwise the sheet tells just which resource is busy and when.
        if (detailed) {
            entry["id"] = at(interval.row, "id");
            entry["who"] = platform::toStdString(recordText(at(interval.row, bookingLabel.c_str())));
            if (shape.partyField)
                entry["guests"] = at(interval.row, shape.partyField->id.c_str());
        }
        busy.push_back(std::move(entry));
    }
    sheet["busy"] = std::move(busy);
    co_return sheet;
}

} // namespace harlune
