#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace brenvik {

// The business's collection and delivery settings. `values` always holds the six keys of valueKeys(), in
// that order, as typed texts: they travel as text and are never turned into numbers here.
struct Ordering {
    QStringList kinds{};
    bool collection = true;
    bool delivery = false;
    QList<QPair<QString, QString>> values{};

    // "delivery_fee", "min_order", "delivery_time", "collection_time", "delivery_area", "delivery_radius_km".
    static const QStringList& valueKeys();

    // Some kind names delivering ("Delivery", "Home DELIVERY").
    bool canDeliver() const;
    QString value(const QString& key) const;

    // Collection on unless exactly false, delivery on only when exactly true; "kinds" must be a list when
    // present (else WireTypeError).
    static Ordering fromJson(const Json& answer);

    bool operator==(const Ordering&) const = default;
};

} // namespace brenvik
