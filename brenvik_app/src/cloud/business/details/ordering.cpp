/*
 * Holds the collection and delivery settings and turns an engine answer into them. fromJson reads
 * the kinds, the two switches and then one text per entry of valueKeys(), so that list fixes which
 * values exist and in which order.
 */
#include "brenvik_app/src/cloud/business/details/ordering.h"

#include "brenvik_app/src/cloud/business/details/engine_values.h"
#include "brenvik_wire/wire_type_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

using platform::fields::member;

const QStringList& Ordering::valueKeys() {
    static const QStringList keys{QStringLiteral("delivery_fee"),  QStringLiteral("min_order"),
                                  QStringLiteral("delivery_time"), QStringLiteral("collection_time"),
                                  QStringLiteral("delivery_area"), QStringLiteral("delivery_radius_km")};
    return keys;
}

bool Ordering::canDeliver() const {
    for (const QString& kind : kinds)
        if (kind.contains(QStringLiteral("deliver"), Qt::CaseInsensitive))
            return true;
    return false;
}

// Gives an empty text both for an unknown key and for a value that is empty.
QString Ordering::value(const QString& key) const {
    for (const auto& [name, text] : values)
        if (name == key)
            return text;
    return {};
}

Ordering Ordering::fromJson(const Json& answer) {
    const Json map = asMapOrEmpty(answer);
    Ordering ordering;
    const Json& kinds = member(map, "kinds");
    if (!kinds.is_null() && !kinds.is_array())
        throw WireTypeError(QStringLiteral("kinds"), QStringLiteral("a list"));
    if (kinds.is_array())
        for (const Json& kind : kinds)
            ordering.kinds.append(textOrEmpty(kind));
    // The two tests lean opposite ways: a text "false" still leaves collection on, while a text
    // "true" leaves delivery off.
    ordering.collection = member(map, "collection") != Json(false);
    ordering.delivery = member(map, "delivery") == Json(true);
    // Walks the fixed keys, not the answer's own, so extra entries are dropped and two Orderings
    // can be compared pair by pair.
    for (const QString& key : valueKeys())
        ordering.values.append({key, textOrEmpty(member(map, key.toUtf8().constData()))});
    return ordering;
}

} // namespace brenvik
