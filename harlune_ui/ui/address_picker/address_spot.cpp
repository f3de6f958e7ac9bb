/*
 * Keeps an optional pin beside the address text and gives its coordinates as plain doubles, NaN
 * standing for none.
 */
#include "harlune_ui/ui/address_picker/address_spot.h"

#include <limits>

namespace harlune::ui {

AddressSpot::AddressSpot(QObject* parent)
    : platform::Notifier(parent)
    , _address(new TextController(this)) {}

double AddressSpot::latOrNaN() const {
    return _lat.value_or(std::numeric_limits<double>::quiet_NaN());
}

double AddressSpot::lngOrNaN() const {
    return _lng.value_or(std::numeric_limits<double>::quiet_NaN());
}

void AddressSpot::set(std::optional<double> lat, std::optional<double> lng, const QString& address) {
    _lat = lat;
    _lng = lng;
    // The text changes before listeners are told, so they read the new pin and address together.
    if (!address.isEmpty())
        _address->setText(address);
    notifyListeners();
}

} // namespace harlune::ui

#include "moc_address_spot.cpp"
