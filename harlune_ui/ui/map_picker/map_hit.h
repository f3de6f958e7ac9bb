#pragma once

#include "harlune_ui/ui/map_picker/picked_place.h"

#include <QString>

namespace harlune::ui {

/** @brief One search result of the map: the service's full name of the place, and the place itself. */
struct MapHit {
    /** @brief The service's full display name. */
    QString label{};
    /** @brief Its address is the short address line. */
    PickedPlace place{};

    bool operator==(const MapHit&) const = default;
};

} // namespace harlune::ui
