/*
 * Lenient readers for JSON answers: a list, number or null read as a map becomes {}.
 */
#include "brenvik_app/src/cloud/business/details/engine_values.h"

#include "platform/json/json_fields.h"

namespace brenvik {

Json asMapOrEmpty(const Json& value) {
    return value.is_object() ? value : Json::object();
}

QString textOrEmpty(const Json& value) {
    return platform::fields::textForm(value);
}

} // namespace brenvik
