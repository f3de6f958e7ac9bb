#pragma once

#include "brenvik_web_place/web_place.h"

#include <QPointer>

namespace brenvik {

class DevicePlace;

// The device's place as the pages' place: scroll offsets and open hub pages then last across a restart of up
// to an hour, in the preferences. Keeps nothing once the device place is gone.
class DeviceWebPlace final : public WebPlace {
public:
    explicit DeviceWebPlace(DevicePlace& device, QObject* parent = nullptr);

    std::optional<QString> read(const QString& key) const override;
    void write(const QString& key, const std::optional<QString>& value) override;
    QString path() const override;
    void setPath(const QString& path) override;

private:
    QPointer<DevicePlace> _device;
};

} // namespace brenvik
