/*
 * Reads single fields of a card document by the same steps each time: is this an object, is the
 * key there, is the value of the wanted kind; a no at any step gives the default answer.
 */
#include "harlune_apps/qr_cards/qr_doc_fields.h"

#include <cmath>

namespace harlune::qr_doc {

double number(const Json& object, const char* key, double fallback) {
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return fallback;
    const double value = it->get<double>();
    // Tested after the read, since a Json number built in code can hold NaN.
    return std::isfinite(value) ? value : fallback;
}

bool flag(const Json& object, const char* key) {
    if (!object.is_object())
        return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string text(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace harlune::qr_doc
