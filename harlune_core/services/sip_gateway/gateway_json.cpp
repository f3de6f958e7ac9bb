/*
 * Reads one field as text, so that the number 7 and the string "7" give the same result; a value
 * that is no object has no fields.
 */
#include "harlune_core/services/sip_gateway/gateway_json.h"

namespace harlune::gateway_json {

std::optional<QString> textAt(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    return platform::dumpJsonQ(*found);
}

} // namespace harlune::gateway_json
