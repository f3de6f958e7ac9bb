#include "brenvik_app/src/views/order_kinds.h"

namespace brenvik {

QString OrderKinds::label(Kind kind) const {
    switch (kind) {
    case Kind::Table:
        return QStringLiteral("Table");
    case Kind::Delivery:
        return QStringLiteral("Delivery");
    case Kind::Collection:
        return QStringLiteral("Collection");
    }
    return {};
}

QString OrderKinds::icon(Kind kind) const {
    // The kit's nearest line icons: a place setting for a table, the van for delivery, the takeaway bag for
    // collection.
    switch (kind) {
    case Kind::Table:
        return QStringLiteral("restaurant");
    case Kind::Delivery:
        return QStringLiteral("local_shipping");
    case Kind::Collection:
        return QStringLiteral("takeout_dining");
    }
    return {};
}

QString OrderKinds::tone(Kind /*kind*/) const {
    return QStringLiteral("neutral");
}

} // namespace brenvik

#include "moc_order_kinds.cpp"
