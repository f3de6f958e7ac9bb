#pragma once

#include "harlune_ui/ui/map_picker/picked_place.h"

#include <QString>

namespace harlune::ui {

/** @brief One address candidate: what a row shows and the place written into the field when chosen. */
struct AddressHit {
    /** @brief "business", "house", "place", "street", "postcode" or "pin". */
    QString kind{};
    PickedPlace place{};
    QString subtitle{};
    QString title{};

    bool operator==(const AddressHit&) const = default;
};

/** @brief The middle of a postcode as the postcode or map service gives it. */
struct PostcodeCentre {
    /** @brief The district or town; may be empty. */
    QString area{};
    double lat{0};
    double lng{0};
    /** @brief As the service spells it, usually upper case with its space. */
    QString postcode{};

    bool operator==(const PostcodeCentre&) const = default;
};

/** @brief The point of a named street nearest to where the search was centred. */
struct StreetPoint {
    double lat{0};
    double lng{0};
    QString name{};

    bool operator==(const StreetPoint&) const = default;
};

} // namespace harlune::ui
