/*
 * Answers the API's availability questions: places, free rooms for a stay, occupancy, and the
 * opening hours of a day. routes picks a method by path prefix and hands it the rest of the path
 * as the table. Each method checks the caller's access, leaves the reckoning to StayChecks or
 * BookingChecks and sends the result as JSON. False means nothing was sent, so the request is
 * still open; a refusal that was sent counts as answered and gives true.
 */
#include "harlune_apps/app_server/availability_views.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/booking_checks.h"
#include "harlune_apps/app_data/booking_shape.h"
#include "harlune_apps/app_data/stay_checks.h"
#include "harlune_apps/app_server/api_access.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_model/apps/uk_time.h"
#include "harlune_model/llm/day_words.h"
#include "platform/json/json_fields.h"

#include <QDate>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace harlune {

namespace {

const QString availabilityBadDates = QStringLiteral("Choose a check-out day after the check-in day.");
const QString availabilityTooLong = QStringLiteral("For stays longer than 60 nights, please call us.");

void availabilityRefuse(const SiteReply& reply, int status, const QString& sentence) {
    sendJson(reply, status, Json{{"error", platform::toStdString(sentence)}});
}

// The business's own day, whatever the computer's zone.
QDate availabilityToday(const AppData& data) {
    return UkTime::toUkTime(data.now()).date();
}

// The text is read against the business's own day. A result is in yyyy-MM-dd form, which stay
// relies on when it compares and parses the days.
std::optional<QString> availabilityDay(const ApiRequest& call, const char* key) {
    return parseDay(call.request.queryValue(QString::fromLatin1(key)), availabilityToday(*call.data));
}

// A query value as a whole number; none when missing or not one.
std::optional<qint64> availabilityWhole(const ApiRequest& call, const char* key) {
    return platform::fields::parseInteger(
        platform::fields::trimmed(call.request.queryValue(QString::fromLatin1(key))));
}

// A room's minimum stay: its value as a whole number, 1 without one.
qint64 availabilityMinimum(const Json& room, const std::optional<FieldSpec>& field) {
    // Stored values may be numbers or text: 2 and " 2 " both give 2, while text that is not a
    // whole number gives 1, which shuts out no stay.
    if (!field)
        return 1;
    const Json& value = platform::fields::member(room, field->id.c_str());
    if (value.is_number_integer() || value.is_number_unsigned())
        return platform::fields::truncatedInteger(value);
    // NaN and infinity have no whole number, so they count as no minimum.
    if (value.is_number_float())
        return std::isfinite(value.get<double>()) ? platform::fields::truncatedInteger(value) : 1;
    if (value.is_string())
        return platform::fields::parseInteger(platform::fields::trimmed(platform::stringOf(value)))
            .value_or(1);
    return 1;
}

// Needed because JSON object keys must be text, while an id may be a number.
QString availabilityIdText(const Json& id) {
    return platform::fields::textForm(id);
}

} // namespace

QCoro::Task<bool> AvailabilityViews::routes(ApiRequest call) {
    struct Prefix {
        QString text;
        QCoro::Task<bool> (AvailabilityViews::*answer)(ApiRequest, QString);
    };
    // No prefix is the start of another, so their order does not matter.
    const Prefix prefixes[] = {
        {QStringLiteral("_places/"), &AvailabilityViews::places},
        {QStringLiteral("_stay/"), &AvailabilityViews::stay},
        {QStringLiteral("_occupancy/"), &AvailabilityViews::occupancy},
        {QStringLiteral("_plan/"), &AvailabilityViews::plan},
    };
    for (const Prefix& prefix : prefixes) {
        if (!call.path.startsWith(prefix.text))
            continue;
        // "_stay/rooms" gives "rooms". Taken before `call` is moved from, because the path lives
        // in it.
        QString table = call.path.mid(prefix.text.size());
        QCoro::Task<bool> answered = (this->*prefix.answer)(std::move(call), std::move(table));
        co_return co_await std::move(answered);
    }
    co_return false;
}

QCoro::Task<bool> AvailabilityViews::places(ApiRequest call, QString table) {
    const ApiAccess access(call.data->spec(), call.caller);
    // No access gives false instead of a 403, so a closed table looks the same as a path that
    // nothing answers.
    if (!access.allows(ApiGroup::Places, platform::toStdString(table)))
        co_return false;
    StayChecks checks(*call.data);
    const Json view = co_await checks.places(std::move(table));
    sendJson(call.reply, 200, view);
    co_return true;
}

QCoro::Task<bool> AvailabilityViews::stay(ApiRequest call, QString table) {
    AppData& data = *call.data;
    const ApiAccess access(data.spec(), call.caller);
    const std::string tableId = platform::toStdString(table);
    if (!access.allows(ApiGroup::Stays, tableId))
        co_return false;
    StayChecks checks(data);
    const std::optional<StayShape> shape = checks.stayOf(*data.spec().table(tableId));
    if (!shape)
        co_return false;

    const std::optional<QString> from = availabilityDay(call, "from");
    const std::optional<QString> to = availabilityDay(call, "to");
    // Days in yyyy-MM-dd form sort as text in calendar order, so comparing the strings is enough.
    // Equal days are refused because a stay has at least one night.
    if (!from || !to || *to <= *from) {
        availabilityRefuse(call.reply, 400, availabilityBadDates);
        co_return true;
    }
    const qint64 nights = StayChecks::daysBetween(*from, *to);
    // Checked before the loop below, which waits for closedOn once per night, so a request cannot
    // make it run on for years.
    if (nights > maxNights) {
        availabilityRefuse(call.reply, 400, availabilityTooLong);
        co_return true;
    }
    if (nights < 1) {
        availabilityRefuse(call.reply, 400, availabilityBadDates);
        co_return true;
    }

    BookingChecks days(data);
    const QDate first = QDate::fromString(*from, QStringLiteral("yyyy-MM-dd"));
    // Looks at the nights only: a stay of 3 nights checks the arrival day and the two days after
    // it. A business closed on the check-out day does not stop the stay.
    for (qint64 night = 0; night < nights; ++night) {
        QString day = first.addDays(night).toString(QStringLiteral("yyyy-MM-dd"));
        const std::optional<QString> closed = co_await days.closedOn(day);
        // The first closed night settles the answer: status 200 with an empty free list, the
        // closing text and the day it falls on. No rooms are looked up.
        if (closed) {
            sendJson(call.reply, 200,
                     Json{{"nights", nights},
                          {"free", Json::array()},
                          {"closed", platform::toStdString(*closed)},
                          {"closed_on", platform::toStdString(day)}});
            co_return true;
        }
    }

    // A missing or unreadable guest count goes on as 0 and is not refused.
    const qint64 guests = availabilityWhole(call, "guests").value_or(0);
    const StayChecks::FreeAndTaken rooms = co_await checks.freeAndTaken(table, *from, *to, guests);
    const std::optional<FieldSpec> minimumField = StayChecks::minStayField(shape->roomTable);
    Json free = Json::array();
    Json tooShort = Json::object();
    for (const Json& room : rooms.free) {
        const Json& id = platform::fields::member(room, "id");
        const qint64 minimum = availabilityMinimum(room, minimumField);
        // For 2 nights, a room with a minimum of 2 is free, while one with a minimum of 3 goes
        // into too_short under its id with the value 3, so the page can say how long the stay must
        // be.
        if (minimum <= nights)
            free.push_back(id);
        else
            tooShort[platform::toStdString(availabilityIdText(id))] = minimum;
    }
    sendJson(call.reply, 200,
             Json{{"nights", nights}, {"free", std::move(free)}, {"too_short", std::move(tooShort)}});
    co_return true;
}

QCoro::Task<bool> AvailabilityViews::occupancy(ApiRequest call, QString table) {
    AppData& data = *call.data;
    const ApiAccess access(data.spec(), call.caller);
    // Checked before the table is looked up, so callers without access get the same 403 whether or
    // not the table exists.
    if (!access.allows(ApiGroup::Occupancy)) {
        availabilityRefuse(call.reply, 403, kOnlyManagerSentence);
        co_return true;
    }
    const TableSpec* found = data.spec().table(platform::toStdString(table));
    if (!found || !StayChecks(data).stayOf(*found))
        co_return false;
    // A missing or unreadable start day becomes today, and a missing or unreadable length becomes
    // defaultDays, so the view opens without any query values.
    QString from = availabilityDay(call, "from")
                       .value_or(availabilityToday(data).toString(QStringLiteral("yyyy-MM-dd")));
    const qint64 days = availabilityWhole(call, "days").value_or(defaultDays);
    StayChecks checks(data);
    const Json view = co_await checks.stays(std::move(table), std::move(from), days);
    sendJson(call.reply, 200, view);
    co_return true;
}

QCoro::Task<bool> AvailabilityViews::plan(ApiRequest call, QString table) {
    AppData& data = *call.data;
    const ApiAccess access(data.spec(), call.caller);
    const std::string tableId = platform::toStdString(table);
    if (!access.allows(ApiGroup::Stays, tableId))
        co_return false;
    std::optional<BookingShape> shape = BookingShape::of(data.spec(), *data.spec().table(tableId));
    if (!shape)
        co_return false;
    QString date = call.request.queryValue(QStringLiteral("date"));
    // Only an empty date becomes today; any other text goes to openingHours as it was sent,
    // without passing through parseDay.
    if (date.isEmpty())
        date = availabilityToday(data).toString(QStringLiteral("yyyy-MM-dd"));
    BookingChecks checks(data);
    // The manager flag goes along so that openingHours knows who is asking. Shape and date are
    // moved because neither is used again.
    const Json sheet = co_await checks.openingHours(std::move(*shape), std::move(date), call.caller.manager);
    sendJson(call.reply, 200, sheet);
    co_return true;
}

} // namespace harlune
