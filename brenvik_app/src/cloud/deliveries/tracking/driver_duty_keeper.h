#pragma once

#include "brenvik_app/src/workspace.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Notifier;
} // namespace platform

namespace brenvik {

class CloudSession;
class ControlApi;

// Ties the driver tracking to the signed-in session: while the current workspace is a driver's workspace of
// a business, that business's tracking follows the cloud's duty state; any change of that business (another
// workspace, signing out) stops every tracking. Process-wide state only.
class DriverDutyKeeper {
public:
    // What the keeper reads of a session: its change notifications (also its identity), its current
    // workspace and its API client.
    struct Followed {
        platform::Notifier* notifier = nullptr;
        std::function<std::optional<Workspace>()> workspace{};
        std::function<ControlApi*()> api{};
    };

    // Called each time the application makes or drops its cloud session (null: none). Also points the
    // session's driver-history seam at the business history, so leaving a business clears what the device
    // kept for it.
    static void watch(CloudSession* session);
    // The same over any session shape.
    static void follow(std::optional<Followed> session);
    // A notification of the watched session; acts only when the driver's business changed.
    static void _changed();

    static bool started();
    // The business of the last driver workspace seen; none outside one.
    static const std::optional<QString>& lastTenant();
    // Back to the state before the first watch (tests).
    static void reset();
};

} // namespace brenvik
