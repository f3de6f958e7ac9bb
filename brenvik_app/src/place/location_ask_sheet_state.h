#pragma once

#include "brenvik_app/src/place/location_reason.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

class DeviceLocationAccess;
class LocationPermissionAsk;

// The location sheet as its view sees it: the texts of the reason in English or Persian, and the two
// buttons. The sheet closes when finishRequested is emitted; the view reports every closing through
// sheetClosed(), however it happened.
class LocationAskSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The location prompt makes the sheet's state.")
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(bool persian READ persian CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString allowLabel READ allowLabel NOTIFY changed)
    Q_PROPERTY(QString allowIcon READ allowIcon NOTIFY changed)
    Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)

public:
    LocationAskSheetState(LocationReason reason, std::shared_ptr<DeviceLocationAccess> access,
                          std::shared_ptr<LocationPermissionAsk> permission, bool blocked, bool persian,
                          QObject* parent = nullptr);

    bool busy() const { return _busy; }
    bool blocked() const { return _blocked; }
    bool persian() const { return _persian; }
    bool shown() const { return _shown; }
    QString title() const;
    QString body() const;
    QString allowLabel() const;
    QString allowIcon() const;
    QString laterLabel() const;

    // The allow button: opens the settings when blocked, else asks for the permission.
    Q_INVOKABLE void allow();
    // "Not now".
    Q_INVOKABLE void later();
    Q_INVOKABLE void sheetClosed();

    QCoro::Task<void> _allow();

signals:
    void changed();
    void finishRequested(bool value);

private:
    void setBusy(bool busy);
    void finish(bool value);

    LocationReason _reason = LocationReason::food;
    std::shared_ptr<DeviceLocationAccess> _access{};
    std::shared_ptr<LocationPermissionAsk> _permission{};
    bool _busy = false;
    bool _blocked = false;
    bool _persian = false;
    bool _shown = true;
};

} // namespace brenvik
