/*
 * Supplies the address picker with its two ways into the map code: a reverse look-up for one point
 * and a callable that opens the full map.
 */
#include "harlune_ui/ui/address_picker/map_link.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/map_picker/nominatim.h"
#include "harlune_ui/ui/map_picker/show_map_picker.h"
#include "platform/http/http_client.h"

#include <QPointer>

namespace harlune::ui {
namespace {

// Client and geocoder live in the frame, so the look-up owns everything it uses.
QCoro::Task<std::optional<PickedPlace>> reverseOnItsOwn(double lat, double lng) {
    platform::http::HttpClient client;
    Nominatim geocoder(client);
    auto asked = geocoder.reverse(lat, lng);
    std::optional<PickedPlace> place = co_await std::move(asked);
    co_return place;
}

} // namespace

AddressPickerModel::PinLookup defaultPinLookup() {
    return &reverseOnItsOwn;
}

AddressPickerModel::MapOpener defaultMapOpener(QObject* model, QObject* timers) {
    // The opener can be kept longer than either object lives, so it holds guarded pointers, which
    // read as null once their object is gone. A model of another type is null from the start.
    return [app = QPointer<AppModel>(qobject_cast<AppModel*>(model)), clock = QPointer<QObject>(timers)](
               QQuickItem* context, QString address, std::optional<double> lat, std::optional<double> lng) {
        std::optional<MapPoint> point;
        // One coordinate alone is no starting point.
        if (lat && lng)
            point = MapPoint{*lat, *lng};
        MapPickerOptions options;
        options.timers = clock.data();
        return showMapPicker(context, app.data(), std::move(address), point, options);
    };
}

} // namespace harlune::ui
