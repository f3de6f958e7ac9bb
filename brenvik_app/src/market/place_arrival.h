#pragma once

#include "brenvik_app/src/market/table_link.h"

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

// How a customer arrived at a place: from its page, its menu or one of its tables.
struct PlaceArrival {
    // The place's site name.
    QString place{};
    std::optional<QString> sig{};
    // None for place and menu links.
    std::optional<TableLink> table{};
    bool collection = false;
    // "place", "website", "menu" or "table".
    QString source{};
    // "google" or "website", from a place link.
    std::optional<QString> channel{};
    bool chat = false;

    // A place link first, then a menu or table link; none for any other link.
    static std::optional<PlaceArrival> fromLink(const QUrl& link);
    static std::optional<PlaceArrival> parse(const QUrl& link) { return fromLink(link); }

    // The customer link of the arrival, its query values encoded.
    QString link() const;

    // Two arrivals are the same arrival when they lead to the same customer link.
    bool operator==(const PlaceArrival& other) const { return link() == other.link(); }
};

inline size_t qHash(const PlaceArrival& arrival, size_t seed = 0) {
    return qHash(arrival.link(), seed);
}

} // namespace brenvik
