#pragma once

#include "harlune_ui/ui/map_picker/picked_place.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QObject;
class QQuickItem;

namespace harlune::ui {

class AppModel;

/** @brief A point on the map: latitude and longitude in degrees. */
struct MapPoint {
    double lat = 0.0;
    double lng = 0.0;
};

/** @brief What a test (or a host) may put under the picker. */
struct MapPickerOptions {
    /** @brief A platform::ClockTimers for the look-up delay; the system clock when null. */
    QObject* timers = nullptr;
};

/** @brief Below this window width the picker covers the window as a page; from it up it is a dialog. */
inline constexpr int mapPickerDialogWidth = 700;

/**
 * @brief Opens the full map picker over the window of `context` and completes with the place taken with "Use
 * this place", or none when it was closed any other way. `model` opens the attribution's licence page (may be
 * null). Narrower than 700 the picker fills the window; otherwise it is a dialog of at most 780 by 660.
 */
QCoro::Task<std::optional<PickedPlace>> showMapPicker(QQuickItem* context, AppModel* model, QString address,
                                                      std::optional<MapPoint> point,
                                                      MapPickerOptions options = {});

} // namespace harlune::ui
