/*
 * Writes and reads the details that running apps report about a business. Reading is more
 * forgiving than for BusinessDetails: numbers and booleans are accepted as text, and entries of
 * the examples and social links are kept even when their value is null. Whatever cannot be used
 * leaves the field at its default, so a value that is no object at all gives empty details.
 */
#include "harlune_model/business/current_details.h"

#include "platform/json/json_fields.h"

#include <algorithm>
#include <limits>

namespace harlune {

Json CurrentDetails::toJson() const {
    Json json = Json::object();
    json["name"] = platform::toStdString(name);
    json["phone"] = platform::toStdString(phone);
    json["email"] = platform::toStdString(email);
    json["address"] = platform::toStdString(address);
    json["hours"] = platform::toStdString(hours);
    json["about"] = platform::toStdString(about);
    json["listTitle"] = platform::toStdString(listTitle);
    json["listCount"] = listCount;
    Json list = Json::array();
    for (const QString& example : examples)
        list.push_back(platform::toStdString(example));
    json["examples"] = std::move(list);
    // Unlike in BusinessDetails, the coordinates are independent: one may be written, and read
    // back, without the other.
    if (lat)
        json["lat"] = *lat;
    if (lng)
        json["lng"] = *lng;
    if (!socials.isEmpty()) {
        Json links = Json::object();
        for (const auto& [network, link] : socials)
            links[platform::toStdString(network)] = platform::toStdString(link);
        json["socials"] = std::move(links);
    }
    return json;
}

namespace {

// Text, numbers and booleans give their text form, so a name sent as 7 reads as "7". Null, an
// object, an array or a missing key gives an empty string.
QString textAt(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    return value.is_string() || value.is_number() || value.is_boolean() ? platform::fields::textForm(value)
                                                                        : QString();
}

// Takes JSON numbers only: the string "51.5" counts as unknown and is not parsed.
std::optional<double> numberAt(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

} // namespace

CurrentDetails CurrentDetails::fromJson(const Json& json) {
    CurrentDetails details;
    details.name = textAt(json, "name");
    details.phone = textAt(json, "phone");
    details.email = textAt(json, "email");
    details.address = textAt(json, "address");
    details.hours = textAt(json, "hours");
    details.about = textAt(json, "about");
    details.listTitle = textAt(json, "listTitle");
    const Json& count = platform::fields::member(json, "listCount");
    // The count is limited in 64 bits before it is narrowed, since a plain cast would wrap. 3.0
    // reads as 3, 5000000000 becomes 2147483647, and the string "7" leaves 0.
    if (count.is_number())
        details.listCount =
            int(std::clamp<qint64>(platform::fields::truncatedInteger(count), std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
    const Json& examples = platform::fields::member(json, "examples");
    // Every entry gives one example, so positions are kept: ["a", 2, true, null] reads as "a",
    // "2", "true" and an empty string.
    if (examples.is_array()) {
        for (const Json& example : examples)
            details.examples.append(platform::fields::textForm(example));
    }
    details.lat = numberAt(json, "lat");
    details.lng = numberAt(json, "lng");
    const Json& socials = platform::fields::member(json, "socials");
    // A null link keeps its network with an empty text, where BusinessDetails would drop the pair.
    if (socials.is_object()) {
        for (const auto& [network, link] : socials.items())
            details.socials.append({platform::toQString(network), platform::fields::textForm(link)});
    }
    return details;
}

} // namespace harlune
