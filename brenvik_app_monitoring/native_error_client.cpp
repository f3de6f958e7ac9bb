/*
 * Holds the settings between start() and close(), stamps each captured event with them and hands
 * it to the hook.
 */
#include "brenvik_app_monitoring/native_error_client.h"

#include <QDateTime>
#include <QUuid>

namespace brenvik {

void NativeErrorClient::start(Settings settings) {
    _settings = std::move(settings);
    _started = true;
}

void NativeErrorClient::close() {
    _started = false;
    _settings = Settings();
}

// An event's own id and timestamp are kept, whereas the environment is overwritten. Release and
// dist replace the event's values only when they are set.
void NativeErrorClient::captureEvent(Json event) {
    if (!_started || !event.is_object())
        return;
    if (!event.contains("event_id"))
        event["event_id"] = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    if (!event.contains("timestamp"))
        event["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    event["environment"] = platform::toStdString(_settings.environment);
    if (_settings.release)
        event["release"] = platform::toStdString(*_settings.release);
    if (_settings.dist)
        event["dist"] = platform::toStdString(*_settings.dist);
    if (_settings.beforeSend)
        _settings.beforeSend(event); // whatever it keeps has nowhere else to go
}

} // namespace brenvik
