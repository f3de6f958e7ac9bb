/*
 * Converts indexing progress to and from JSON, reading leniently so that a wrong type falls back
 * to a default instead of failing.
 */
#include "harlune_model/knowledge/index_progress.h"

#include "platform/json/json_fields.h"

#include <algorithm>
#include <limits>

namespace harlune {

namespace {

int countAt(const Json& json, const char* key) {
    const Json& value = platform::fields::member(json, key);
    if (!value.is_number())
        return 0;
    // Clamping comes before the narrowing to int, so 5,000,000,000 reads as 2,147,483,647 instead
    // of wrapping. Negative counts within range are kept as they are.
    return int(std::clamp<qint64>(platform::fields::truncatedInteger(value), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

Json IndexProgress::toJson() const {
    Json json = Json::object();
    json["done"] = done;
    json["total"] = total;
    json["current"] = platform::toStdString(current);
    return json;
}

IndexProgress IndexProgress::fromJson(const Json& json) {
    IndexProgress progress;
    progress.done = countAt(json, "done");
    progress.total = countAt(json, "total");
    const Json& current = platform::fields::member(json, "current");
    // The type is checked first, so a number or null in this place gives an empty name.
    progress.current = current.is_string() ? platform::stringOf(current) : QString();
    return progress;
}

} // namespace harlune
