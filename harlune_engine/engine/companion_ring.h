#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <optional>

namespace harlune {

// The companion device's view of the host's ringing: the call the host is ringing this device for, kept
// from its "ring" event until the "ring_end" of that same call. Every event of the host link, of these
// types or any other ("connected", "disconnected", ...), notifies the listeners, so the ring card and
// the connection state follow.
class CompanionRing : public platform::Notifier {
    Q_OBJECT
public:
    using platform::Notifier::Notifier;

    // The last "ring" event, none once its call's ring ended.
    const std::optional<Json>& currentRing() const { return _currentRing; }

    // One event as the host link reports it.
    void onHostEvent(const Json& event);
    // The person chose on the card: the ring is no longer shown here, whatever the host does next.
    void clear();

private:
    std::optional<Json> _currentRing;
};

} // namespace harlune
