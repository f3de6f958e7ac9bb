/*
 * Reads website members and their points from engine answers, leniently for numbers and texts but
 * strictly for structure. Both fromJson methods refuse a value that is no object, then fill the
 * plain fields through textAt and wholeAt, which rest on wholeNumberOf. A throw leaves the caller
 * with no half-read record.
 */
#include "brenvik_app/src/cloud/business/engine/website_member.h"

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace fields = platform::fields;

namespace {

QString textAt(const Json& json, const char* key) {
    return fields::textForm(fields::member(json, key));
}

qint64 wholeAt(const Json& json, const char* key) {
    return wholeNumberOf(fields::member(json, key));
}

} // namespace

qint64 wholeNumberOf(const Json& value) {
    if (value.is_number())
        return fields::truncatedInteger(value);
    if (value.is_null())
        return 0;
    // The text "12" gives 12, while "12 pts" does not parse and gives 0.
    return fields::parseInteger(fields::textForm(value)).value_or(0);
}

Member Member::fromJson(const Json& json) {
    if (!json.is_object())
        throw EngineAnswerUnreadable();
    Member member;
    member.id = wholeAt(json, "id");
    member.name = textAt(json, "name");
    member.email = textAt(json, "email");
    member.phone = textAt(json, "phone");
    member.since = textAt(json, "since");
    member.orders = wholeAt(json, "orders");
    member.bookings = wholeAt(json, "bookings");
    // Absent and null leave points unset; a value that is present but unreadable becomes 0.
    if (const auto points = json.find("points"); points != json.end() && !points->is_null())
        member.points = wholeNumberOf(*points);
    if (const auto offers = json.find("offers"); offers != json.end() && !offers->is_null()) {
        // Consent is not guessed from a 1 or a "yes": another type fails the reading.
        if (!offers->is_boolean())
            throw EngineAnswerUnreadable();
        member.offers = offers->get<bool>();
    }
    return member;
}

PointsInfo PointsInfo::fromJson(const Json& json) {
    if (!json.is_object())
        throw EngineAnswerUnreadable();
    PointsInfo info;
    info.balance = wholeAt(json, "balance");
    const auto history = json.find("history");
    // No history is a valid answer: the balance stands with an empty list.
    if (history == json.end() || history->is_null())
        return info;
    if (!history->is_array())
        throw EngineAnswerUnreadable();
    info.history.reserve(history->size());
    for (const Json& entry : *history) {
        if (!entry.is_object())
            throw EngineAnswerUnreadable();
        // Copies the entry, so the history outlives the answer it came from; its keys are not
        // checked here.
        info.history.push_back(entry);
    }
    return info;
}

} // namespace brenvik
