#pragma once

#include "brenvik_app/src/place/location_reason.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>

class QQuickItem;

namespace brenvik {

class DeviceLocationAccess;
class LocationPermissionAsk;

// Asks for the location once per run of the cloud application, with a bottom sheet that says why. Later asks
// in the same run only report whether the location is allowed.
class LocationFirstAsk : public QObject {
    Q_OBJECT
public:
    // Requests go through `permission` (one made over `access` when none is given), shared with every other
    // part of the application that asks.
    explicit LocationFirstAsk(std::shared_ptr<DeviceLocationAccess> access,
                              std::shared_ptr<LocationPermissionAsk> permission = nullptr,
                              QObject* parent = nullptr);
    ~LocationFirstAsk() override;

    bool asked() const { return _asked; }

    // Shows the sheet over the window of `context` unless the location is allowed already or the sheet was
    // shown in this run. Never raises: a device that cannot answer counts as not allowed.
    QCoro::Task<LocationAskResult> ask(QQuickItem* context, LocationReason reason);

    // The sheet's view.
    static QUrl sheetSource();

private:
    std::shared_ptr<DeviceLocationAccess> _access{};
    std::shared_ptr<LocationPermissionAsk> _permission{};
    bool _asked = false;
};

} // namespace brenvik
