// The checks a booking passes before it is saved: opening hours, closed days and a free resource.
#include "harlune_apps/app_data/booking_checks.h"

#include "harlune_apps/app_data/clock_minutes.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QDate>

#include <algorithm>

namespace harlune {

namespace {

// Clock times in this file are counted in minutes after midnight, so noon is 720 and 19:30 is
// 1170.
constexpr int noon = 12 * 60;
constexpr int twelveHours = 12 * 60;
// Bounds the day-by-day closure lookups of one stay: the list of nights stops growing at 60,
// however far off the check-out date is.
constexpr qint64 mostNights = 60;
constexpr qsizetype mostListed = 8;

// A value the record holds: not missing, not null, not an empty text.
bool given(const Json& value) {
    return !value.is_null() && !recordText(value).isEmpty();
}

// The pointer refers into the list passed in, so it holds only while that list lives unchanged. An
// absent id matches no record.
const Json* withId(const QList<Json>& records, std::optional<qint64> id) {
    if (!id)
        return nullptr;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Json& record) { return recordIdOf(record) == id; });
    return found == records.end() ? nullptr : &*found;
}

// Cutting to ten characters lets a date with a time, such as "2025-06-09T19:00", read as its day.
// Text that is no date gives an invalid QDate, which callers must test for.
QDate dateOf(const QString& text) {
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Finds the hours by shape, not by name: a single-record table with at least two time fields, the
// first taken as opening and the second as closing. Reordering those fields in the layout
// therefore changes what counts as open.
QCoro::Task<std::optional<BookingChecks::Hours>> BookingChecks::openClose() {
    for (const TableSpec& table : _data.spec().tables) {
        if (!table.single)
            continue;
        std::vector<const FieldSpec*> times;
        for (const FieldSpec& field : table.fields)
            if (field.type == "time")
                times.push_back(&field);
        if (times.size() < 2)
            continue;
        QString hoursId = platform::toQString(table.id);
        const Json record = co_await _data.single(std::move(hoursId), true);
        const std::optional<int> open = minutesOf(at(record, times[0]->id.c_str()));
        const std::optional<int> close = minutesOf(at(record, times[1]->id.c_str()));
        // A table with a blank or unreadable time, or with 18:00 to 02:00, is passed over and the
        // search goes on to the next one.
        if (open && close && *open < *close)
            co_return Hours{.close = *close, .open = *open};
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> BookingChecks::checkOpenTime(QString time) {
    const std::optional<Hours> hours = co_await openClose();
    const std::optional<int> asked = minutesOf(time);
    // Opening is included and closing is not: with 12:00 to 22:00, 21:59 passes and 22:00 is
    // refused. Without known hours or a readable time there is nothing to compare, so the time
    // passes.
    if (!hours || !asked || (hours->open <= *asked && *asked < hours->close))
        co_return std::nullopt;
    co_return QStringLiteral("We're open from ") + hhmm(hours->open) + QStringLiteral(" to ") +
        hhmm(hours->close) + QStringLiteral(", so ") + time +
        QStringLiteral(" isn't possible: please choose a time between those.");
}

QCoro::Task<QString> BookingChecks::timeInHours(QString time) {
    const std::optional<Hours> hours = co_await openClose();
    const std::optional<int> asked = minutesOf(time);
    if (!hours || !asked)
        co_return time;
    auto within = [&](int minutes) { return hours->open <= minutes && minutes < hours->close; };
    // "7:30" said for the evening: only a morning time whose evening twin is open is moved.
    if (!within(*asked) && *asked < noon && within(*asked + twelveHours))
        co_return hhmm(*asked + twelveHours);
    co_return time;
}

QString BookingChecks::closedDayText(const QString& day, const QString& reason) {
    // A reason that is just "closed" is left out, as the sentence would otherwise say it twice.
    return QStringLiteral("Sorry, we are closed on ") + spokenDate(day) +
           (reason == QStringLiteral("closed") ? QString()
                                               : QStringLiteral(" (") + reason + QStringLiteral(")")) +
           QStringLiteral(", so nothing can be booked that day. Ask which other day suits them.");
}

QCoro::Task<void> BookingChecks::checkClosedDays(QString table, Json record) {
    const TableSpec* closures = SpecQueries::closuresTable(_data.spec());
    const TableSpec& spec = _data.tableOf(table);
    // The closures table is exempt from its own check, or an entry for a day already listed as
    // closed would be refused. Tables without public adding are not checked either.
    if (!closures || closures->id == spec.id || !spec.access.add)
        co_return;

    std::vector<QString> days;
    if (const std::optional<StayShape> stay = StayChecks(_data).stayOf(spec)) {
        // Every night of the stay, counted on the calendar so a clock change never adds or drops one.
        const QDate checkIn = dateOf(recordText(at(record, stay->checkIn.id.c_str())));
        const QDate checkOut = dateOf(recordText(at(record, stay->checkOut.id.c_str())));
        // The check-out day is not a night: 2025-06-09 to 2025-06-12 checks the 9th, 10th and
        // 11th, so leaving on a closed day is allowed. If either date does not read, no day is
        // checked.
        if (checkIn.isValid() && checkOut.isValid())
            for (QDate night = checkIn; night < checkOut && qint64(days.size()) < mostNights;
                 night = night.addDays(1))
                days.push_back(isoDay(night));
    } else {
        for (const FieldSpec& field : spec.fields) {
            if ((field.type != "date" && field.type != "datetime") || field.managerOnly)
                continue;
            const QString value = recordText(at(record, field.id.c_str()));
            if (value.size() >= 10)
                days.push_back(value.left(10));
            // The first date field that is not manager-only decides, even when it is empty; later
            // date fields are not consulted.
            break;
        }
    }
    for (const QString& day : days) {
        QString asked = day;
        const std::optional<QString> reason = co_await closedOn(std::move(asked));
        if (reason)
            throw AppDataError(closedDayText(day, *reason));
    }
}

// Works in a fixed order: move the time into the hours, check it, then settle the resource. The
// record is changed in place, so it must outlive the task, and after a refusal it may already hold
// the moved time.
QCoro::Task<void> BookingChecks::checkBooking(BookingShape shape, Json& record,
                                              std::optional<qint64> ignore) {
    // Both pointers lead into shape, which is taken by value and so lives in the coroutine's frame
    // across every co_await below.
    const char* timeKey = shape.timeField.id.c_str();
    const char* linkKey = shape.resourceLink.id.c_str();
    if (!at(record, timeKey).is_null()) {
        QString spoken = recordText(at(record, timeKey));
        const QString inHours = co_await timeInHours(std::move(spoken));
        record[timeKey] = platform::toStdString(inHours);
    }
    const QString day = recordText(at(record, shape.dayField.id.c_str()));
    const QString time = recordText(at(record, timeKey));
    // Without both a day and a time there is no slot to compare, so the booking passes with its
    // resource unchecked.
    if (day.isEmpty() || time.isEmpty())
        co_return;

    QString asked = time;
    const std::optional<QString> outside = co_await checkOpenTime(std::move(asked));
    if (outside)
        throw AppDataError(*outside);

    const Json named = at(record, linkKey);
    const std::vector<Json> all = co_await resourcesOf(shape);
    // With no resources set up and none named, the booking is accepted without a link. A named one
    // still goes on to the checks below.
    if (!given(named) && all.empty())
        co_return;
    const QList<Json> resources(all.begin(), all.end());
    const qint64 party =
        shape.partyField ? wholeNumber(at(record, shape.partyField->id.c_str())).value_or(0) : qint64(0);

    // Passing ignore keeps a booking that is being changed from counting as a conflict with
    // itself.
    const FreeAndTaken then = co_await freeAt(shape, day, time, party, ignore);
    const TableSpec& table = shape.resourceTable;

    if (!given(named)) {
        // The free list runs smallest first, so a party of 2 gets a free table for 2 before one
        // for 6.
        if (!then.free.isEmpty()) {
            record[linkKey] = at(then.free.first(), "id");
            co_return;
        }
        // Tried only once no single resource is free. The first of the set goes in the link field
        // and the rest in "_tables": ids 4, 7 and 9 give link 4 and "_tables" [7, 9].
        const std::optional<QList<Json>> combined = co_await combineTables(shape, day, time, party, ignore);
        if (combined) {
            record[linkKey] = at(combined->first(), "id");
            Json others = Json::array();
            for (qsizetype i = 1; i < combined->size(); ++i)
                others.push_back(at((*combined)[i], "id"));
            record["_tables"] = std::move(others);
            co_return;
        }
        const QStringList times = co_await freeTimes(shape, day, time, party);
        throw AppDataError(QStringLiteral("Sorry, nothing is free at ") + time + QStringLiteral(" on ") +
                           day + (party >= 1 ? QStringLiteral(" for %1").arg(party) : QString()) +
                           QStringLiteral(". ") +
                           (times.isEmpty() ? QStringLiteral("Try another day.")
                                            : QStringLiteral("Free that day at: ") +
                                                  times.join(QStringLiteral(", ")) + QStringLiteral(".")));
    }

    const std::optional<qint64> id = linkedId(named);
    // The free list holds only resources that also seat the party, so being in it settles both
    // size and availability.
    if (withId(then.free, id))
        co_return;
    const Json* existing = withId(resources, id);
    // Size is deduced: a known resource in neither list is unheld yet not offered. A table for 4
    // asked to seat 6 is called too small when unheld, but already booked when another booking has
    // it.
    const bool tooSmall = existing && !withId(then.taken, id);
    const QString name = existing ? recordName(table, *existing) : recordText(named);

    // Only resources with a seats field are swapped, and only for a single free one; tables are
    // not combined here. Otherwise a named resource that is not free ends in the refusal below.
    if (shape.seatsField && !then.free.isEmpty() && mayMove) {
        const Json& instead = then.free.first();
        record[linkKey] = at(instead, "id");
        moveNote =
            name + u' ' +
            (tooSmall ? QStringLiteral("is too small for %1").arg(party) : QStringLiteral("was taken")) +
            QStringLiteral(", so it is ") + recordName(table, instead) + QStringLiteral(" instead");
        co_return;
    }

    QString title = platform::toQString(table.title);
    // The plural is taken before the final "s" is cut, so "Tables" yields both "Table 5 is already
    // booked" and "Free tables then".
    const QString plural = title.toLower();
    if (title.endsWith(u's'))
        title.chop(1);
    QStringList freeNames;
    for (qsizetype i = 0; i < std::min(then.free.size(), mostListed); ++i)
        freeNames << recordName(table, then.free[i]);
    throw AppDataError(
        title + u' ' + name + u' ' +
        (tooSmall ? QStringLiteral("is too small for %1").arg(party)
                  : QStringLiteral("is already booked at ") + time + QStringLiteral(" on ") + day) +
        QStringLiteral(". ") +
        (freeNames.isEmpty() ? QStringLiteral("Nothing else is free then.")
                             : QStringLiteral("Free ") + plural + QStringLiteral(" then: ") +
                                   freeNames.join(QStringLiteral(", ")) + QStringLiteral(".")));
}

// Several origins share one channel, such as "counter" and "manager" under "Phone". The match is
// exact and case-sensitive, and any other value, "seed" included, gives none.
std::optional<QString> BookingChecks::channelOf(const QString& via) {
    if (via == QLatin1String("website") || via == QLatin1String("table") || via == QLatin1String("customer"))
        return QStringLiteral("Website");
    if (via == QLatin1String("phone") || via == QLatin1String("counter") || via == QLatin1String("manager"))
        return QStringLiteral("Phone");
    if (via == QLatin1String("brenvik"))
        return QStringLiteral("Brenvik");
    if (via == QLatin1String("waiter"))
        return QStringLiteral("Other");
    return std::nullopt;
}

} // namespace harlune
