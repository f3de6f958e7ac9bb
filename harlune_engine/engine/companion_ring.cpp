#include "harlune_engine/engine/companion_ring.h"

namespace harlune {

void CompanionRing::onHostEvent(const Json& event) {
    const Json type = event.is_object() ? event.value("type", Json()) : Json();
    if (type == "ring") {
        _currentRing = event;
    } else if (type == "ring_end" && _currentRing) {
        // An older call's end must not clear the ring of a newer one.
        const Json callId = event.value("callId", Json());
        if (!callId.is_null() && _currentRing->value("callId", Json()) == callId)
            _currentRing.reset();
    }
    notifyListeners();
}

void CompanionRing::clear() {
    _currentRing.reset();
    notifyListeners();
}

} // namespace harlune

#include "moc_companion_ring.cpp"
