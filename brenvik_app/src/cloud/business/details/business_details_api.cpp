/*
 * Turns each read or save of the business settings into one named engine call. Reads parse the
 * answer into a value type, and saves build the JSON and await the reply; a failure in the call or
 * the parsing reaches whoever awaits the task.
 */
#include "brenvik_app/src/cloud/business/details/business_details_api.h"

namespace brenvik {

namespace {

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

} // namespace

// Parameters are taken by value throughout, since a coroutine may outlive its caller's variables.
QCoro::Task<BusinessProfile> fetchDetails(RpcBusinessApi api) {
    // The task gets a name before it is awaited because g++ 12 releases a temporary made inside a
    // co_await operand twice.
    auto asking = api.callMap(QStringLiteral("business.details"));
    const Json answer = co_await std::move(asking);
    co_return BusinessProfile::fromJson(answer);
}

QCoro::Task<OpeningHours> fetchHours(RpcBusinessApi api) {
    auto asking = api.callMap(QStringLiteral("business.hours"));
    const Json answer = co_await std::move(asking);
    co_return OpeningHours::fromJson(answer);
}

QCoro::Task<Ordering> fetchOrdering(RpcBusinessApi api) {
    auto asking = api.callMap(QStringLiteral("business.ordering"));
    const Json answer = co_await std::move(asking);
    co_return Ordering::fromJson(answer);
}

QCoro::Task<void> saveDetails(RpcBusinessApi api, Json details) {
    auto saving = api.call(QStringLiteral("business.saveDetails"), Json{{"details", std::move(details)}});
    co_await std::move(saving);
}

QCoro::Task<void> saveHours(RpcBusinessApi api, OpeningHours hours) {
    // Made as an array from the start, so no open days are sent as [] and not as null.
    Json days = Json::array();
    for (const int day : hours.days)
        days.push_back(day);
    Json named{
        {"days", std::move(days)}, {"opens", textOrNull(hours.opens)}, {"closes", textOrNull(hours.closes)}};
    auto saving = api.call(QStringLiteral("business.saveHours"), std::move(named));
    co_await std::move(saving);
}

QCoro::Task<void> saveOrdering(RpcBusinessApi api, bool collection, bool delivery,
                               QList<QPair<QString, QString>> values) {
    Json named{{"collection", collection}, {"delivery", delivery}};
    // Values are written after the two switches, so an entry with the key "collection" would
    // replace the flag, and the last of two equal keys wins.
    for (const auto& [key, text] : values)
        named[key.toStdString()] = text.toStdString();
    auto saving = api.call(QStringLiteral("business.saveOrdering"), std::move(named));
    co_await std::move(saving);
}

} // namespace brenvik
