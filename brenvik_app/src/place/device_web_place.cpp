/*
 * Forwards the pages' reads and writes to the device place through a guarded pointer that turns
 * null when that object is destroyed; from then on reads give no value, the path is "/" and writes
 * are dropped.
 */
#include "brenvik_app/src/place/device_web_place.h"

#include "brenvik_app/src/place/device_place.h"

namespace brenvik {

DeviceWebPlace::DeviceWebPlace(DevicePlace& device, QObject* parent)
    : WebPlace(parent)
    , _device(&device) {}

std::optional<QString> DeviceWebPlace::read(const QString& key) const {
    return _device ? _device->read(key) : std::nullopt;
}

void DeviceWebPlace::write(const QString& key, const std::optional<QString>& value) {
    if (_device)
        _device->write(key, value);
}

QString DeviceWebPlace::path() const {
    return _device ? _device->path() : QStringLiteral("/");
}

void DeviceWebPlace::setPath(const QString& path) {
    if (_device)
        _device->setPath(path);
}

} // namespace brenvik
