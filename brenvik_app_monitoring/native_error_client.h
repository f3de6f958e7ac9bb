#pragma once

#include "platform/json/json.h"

#include <QString>

#include <functional>
#include <optional>

namespace brenvik {

// The native error-report client of the desktop host: it stamps events with their settings and passes
// each through the before-send hook. It has no transport of its own, so an event the hook keeps is
// dropped; the hook is where events go on (to the event queue).
class NativeErrorClient {
public:
    struct Settings {
        QString dsn;
        QString environment;
        std::optional<QString> release;
        std::optional<QString> dist;
        bool sendDefaultPii = false;
        bool autoSessionTracking = false;
        bool autoBreadcrumbs = false;
        bool networkTracking = false;
        double tracesSampleRate = 0;
        // Answers the event to send, or nothing to drop it.
        std::function<std::optional<Json>(const Json& event)> beforeSend;
    };

    void start(Settings settings);
    void close();
    bool isStarted() const { return _started; }
    const Settings& settings() const { return _settings; }

    // Captures one event in the client's serialised form (a JSON object); does nothing when not started.
    void captureEvent(Json event);

private:
    Settings _settings;
    bool _started = false;
};

} // namespace brenvik
