#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// Whether this device rings for new orders and bookings: the "orderUpdates" flag of this device's push
// registration at the cloud. Without a registration (no device id stored) there is nothing to show. Read
// once when the session is set; one load or save runs at a time, and a failed save keeps the last value.
class DeviceOrderAlertsSwitchState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(DeviceOrderAlertsSwitchState)
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY changed)
    // Whether `on` is known yet (false before the first successful load).
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(bool on READ on NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Beside the progress bar; empty while nothing runs.
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel NOTIFY changed)
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)

public:
    explicit DeviceOrderAlertsSwitchState(QObject* parent = nullptr);
    ~DeviceOrderAlertsSwitchState() override;

    bool hasDevice() const { return _deviceId.has_value(); }
    bool known() const { return _enabled.has_value(); }
    bool on() const { return _enabled.value_or(false); }
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    bool busy() const { return _loading || _saving; }
    bool switchEnabled() const { return known() && !busy(); }
    const QString& error() const { return _error; }
    QString title() const;
    QString subtitle() const;
    QString progressText() const;
    QString retryLabel() const;
    QString iconName() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void set(bool on);
    // The same, finished when the request and its changes of state are.
    QCoro::Task<void> _load();
    QCoro::Task<void> _set(bool on);

protected:
    void sessionSet() override;

private:
    QString word(const QString& english) const;
    void fail(const std::exception_ptr& error);

    std::optional<QString> _deviceId{};
    std::optional<bool> _enabled{};
    bool _loading = false;
    bool _saving = false;
    bool _loadedOnce = false;
    QString _error{};
};

} // namespace brenvik
