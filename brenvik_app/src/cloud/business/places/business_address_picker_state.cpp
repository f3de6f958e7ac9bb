/*
 * Puts the pin and address of the device's own location into the caller's spot, and withdraws its
 * messages once the owner edits that spot. A run asks for the position, writes the pin, and then
 * asks for the address there. Each run takes a number, and any edit or closing raises the counter,
 * so a late answer can't overwrite the owner's work. The run's own writes go through writeSpot(),
 * which keeps them from counting as edits.
 */
#include "business_address_picker_state.h"

#include "harlune_ui/ui/map_picker/nominatim.h"
#include "place_finder.h"
#include "places_log.h"
#include "places_words.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

namespace brenvik {

using harlune::ui::PickedPlace;

BusinessAddressPickerState::BusinessAddressPickerState(QObject* parent)
    : QObject(parent) {}

BusinessAddressPickerState::~BusinessAddressPickerState() {
    close();
}

// Undoes both hooks made in setSpot(). The listener holds a bare `this`, so it must be gone before
// this object is.
void BusinessAddressPickerState::stopListening() {
    if (!_spot)
        return;
    _spot->removeListener(_listener);
    disconnect(_spot->address(), nullptr, this, nullptr);
}

void BusinessAddressPickerState::setSpot(harlune::ui::AddressSpot* spot) {
    if (spot == _spot)
        return;
    // Has to run while `_spot` is still the old one, because that is where the hooks are taken
    // off.
    stopListening();
    _spot = spot;
    if (_spot) {
        _listener = _spot->addListener([this] { edited(); });
        connect(_spot->address(), &harlune::ui::TextController::textChanged, this,
                &BusinessAddressPickerState::edited);
    }
    Q_EMIT spotChanged();
    // A different spot counts as the owner's change.
    edited();
}

void BusinessAddressPickerState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    Q_EMIT changed();
}

QString BusinessAddressPickerState::problem() const {
    return _problem ? placesWord(_wording, *_problem) : QString();
}

void BusinessAddressPickerState::edited() {
    if (_ignoreEdits)
        return;
    // Raised even when nothing is on show, so every edit outdates whatever was asked before it.
    ++_generation;
    if (!_locating && !_problem)
        return;
    _locating = false;
    _problem.reset();
    Q_EMIT changed();
}

// Without the flag the write would come back through edited(), raise the number, and make locate()
// drop its own answer. The flag is also cleared when the write throws; otherwise later edits would
// go unnoticed.
void BusinessAddressPickerState::writeSpot(const std::function<void()>& write) {
    _ignoreEdits = true;
    try {
        write();
    } catch (...) {
        _ignoreEdits = false;
        throw;
    }
    _ignoreEdits = false;
}

void BusinessAddressPickerState::useMyLocation() {
    // A second press during a run does nothing; the first run goes on.
    if (_closed || _locating)
        return;
    locate();
}

QCoro::Task<std::optional<PickedPlace>> BusinessAddressPickerState::lookUp(double lat, double lng) {
    if (_reverse) {
        auto asked = _reverse(lat, lng);
        std::optional<PickedPlace> place = co_await std::move(asked);
        co_return place;
    }
    // A geocoder of its own for this one question, gone with it.
    auto client = std::make_shared<platform::http::HttpClient>();
    // The geocoder and its client live in this coroutine, so the answer is awaited here; handing
    // the task on would destroy them while it is still running.
    harlune::ui::Nominatim geo(*client);
    auto asked = geo.reverse(lat, lng);
    std::optional<PickedPlace> place = co_await std::move(asked);
    co_return place;
}

QCoro::Task<void> BusinessAddressPickerState::locate() {
    const int g = ++_generation;
    _locating = true;
    _problem.reset();
    ++_pickerKey;
    Q_EMIT changed();
    QPointer<BusinessAddressPickerState> self(this);
    if (!_places)
        _places = desktopPlaceFinder();
    const std::shared_ptr<PlaceFinder> places = _places;
    try {
        auto located = places->locate();
        const std::optional<DeviceSpot> found = co_await std::move(located);
        if (!self || !current(g))
            co_return;
        if (!found) {
            // Asked for in English because `_problem` is kept in English and put into the wording
            // by problem().
            const std::optional<QString> why = places->message(QStringLiteral("en"));
            _problem =
                why.value_or(QStringLiteral("Location is unavailable. Search for your address instead."));
        } else if (_spot) {
            writeSpot([&] {
                // The old address goes before the pin moves, so it never stands beside a pin for
                // another place while the look-up runs.
                _spot->address()->setText(QString());
                _spot->set(found->lat, found->lng);
            });
            auto asked = lookUp(found->lat, found->lng);
            const std::optional<PickedPlace> place = co_await std::move(asked);
            // The owner may have typed an address during the look-up; the number has then moved on
            // and that text stays.
            if (!self || !current(g))
                co_return;
            // Without a usable address the pin is kept and the owner is asked to fill in the rest.
            if (place && !platform::fields::trimmed(place->address).isEmpty())
                writeSpot([&] { _spot->set(found->lat, found->lng, place->address); });
            else
                _problem = QStringLiteral(
                    "Your pin is on the map. Enter the address or move the pin onto your door.");
        }
    } catch (const std::exception& error) {
        notePlacesFailure("using the location failed:", error);
        if (!self || !current(g))
            co_return;
        _problem = QStringLiteral(
            "We couldn’t look up your location. Search or enter your address, or choose on the map.");
    }
    // Reached only by a run that is still current. One outdated by an edit has already had this
    // cleared in edited().
    _locating = false;
    Q_EMIT changed();
}

bool BusinessAddressPickerState::current(int run) const {
    return !_closed && run == _generation;
}

// Also called by the destructor, so a second call has to be harmless. Raising the number makes a
// run still waiting end without writing.
void BusinessAddressPickerState::close() {
    if (_closed)
        return;
    _closed = true;
    ++_generation;
    stopListening();
}

} // namespace brenvik

#include "moc_business_address_picker_state.cpp"
