#pragma once

#include "brenvik_app/src/place/device_location_access.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>

namespace brenvik {

// The one location permission request of the application: while a request is pending every further caller
// gets the same answer (the device shows one prompt); once it has answered, the next call asks again.
class LocationPermissionAsk : public QObject {
    Q_OBJECT
public:
    explicit LocationPermissionAsk(std::shared_ptr<DeviceLocationAccess> access, QObject* parent = nullptr);

    // Raises what the device's request raised.
    QCoro::Task<LocationPermission> request();

signals:
    void settled();

private:
    struct Round {
        std::optional<LocationPermission> answer{};
        std::exception_ptr failure{};
        bool done = false;
    };
    static QCoro::Task<void> run(QPointer<LocationPermissionAsk> self,
                                 std::shared_ptr<DeviceLocationAccess> access, std::shared_ptr<Round> round);

    std::shared_ptr<DeviceLocationAccess> _access{};
    std::shared_ptr<Round> _pending{};
};

} // namespace brenvik
