/*
 * Backs the switch that shows and changes whether this device rings for orders. sessionSet() picks
 * up the stored device id and starts the first read; load() and set() launch _load() and _set(),
 * which share the busy() guard and report failures through fail() into _error. A result lands in
 * _enabled, and the texts and the icon are worked out from these fields at each read. A view
 * therefore learns of a new state only through changed(), which has to follow the write.
 */
#include "brenvik_app/src/push/device_order_alerts_switch.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ring_allowed.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/push/device_settings_words.h"
#include "brenvik_environment/api_exception.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDeviceAlerts, "brenvik.push")

} // namespace

DeviceOrderAlertsSwitchState::DeviceOrderAlertsSwitchState(QObject* parent)
    : SessionView(parent) {}

DeviceOrderAlertsSwitchState::~DeviceOrderAlertsSwitchState() = default;

// The text is both the lookup key and the fallback, so rewording one in this class means rewording
// its row in deviceSettingsWords() too, or it shows in English.
QString DeviceOrderAlertsSwitchState::word(const QString& english) const {
    return deviceSettingsWord(english, wording());
}

QString DeviceOrderAlertsSwitchState::title() const {
    return word(QStringLiteral("Order alerts on this device"));
}

// An unset _enabled means no value is known yet, and only then does _error choose the text. After
// a loaded true, a refused save leaves the "ring here" text standing and the reason shows in
// error() alone.
QString DeviceOrderAlertsSwitchState::subtitle() const {
    if (!_enabled) {
        return _error.isEmpty() ? word(QStringLiteral("Loading notification settings…"))
                                : word(QStringLiteral("Could not load notification settings. Try again."));
    }
    return *_enabled
               ? word(QStringLiteral("New orders and bookings ring here, even when the app is closed."))
               : word(QStringLiteral(
                     "This device is quiet for orders; your other devices still ring. Calls still ring."));
}

QString DeviceOrderAlertsSwitchState::progressText() const {
    if (_loading)
        return word(QStringLiteral("Loading notification settings…"));
    return _saving ? word(QStringLiteral("Saving…")) : QString();
}

QString DeviceOrderAlertsSwitchState::retryLabel() const {
    return word(QStringLiteral("Try again"));
}

QString DeviceOrderAlertsSwitchState::iconName() const {
    return on() ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off");
}

void DeviceOrderAlertsSwitchState::sessionSet() {
    _deviceId = session()->prefs().pushDevice();
    // An empty stored id counts as no registration: hasDevice() turns false, and _load() and
    // _set() return without a request.
    if (_deviceId && _deviceId->isEmpty())
        _deviceId.reset();
    emit changed();
    // The flag marks a started load, not a successful one, so after a failure only an explicit
    // load() asks again.
    if (_deviceId && !_loadedOnce) {
        _loadedOnce = true;
        load();
    }
}

void DeviceOrderAlertsSwitchState::load() {
    platform::startGuarded(this, _load(), [](const QString& message) {
        qCWarning(lcDeviceAlerts) << "[push] loading the order alerts switch failed:" << message;
    });
}

void DeviceOrderAlertsSwitchState::set(bool on) {
    platform::startGuarded(this, _set(on), [](const QString& message) {
        qCWarning(lcDeviceAlerts) << "[push] saving the order alerts switch failed:" << message;
    });
}

// Rethrows to sort the failure by type: a refusal by the API shows its own message, anything else
// the general text. The pointer must not be null, which both callers test first.
void DeviceOrderAlertsSwitchState::fail(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        _error = refusal.message();
    } catch (...) {
        _error = word(QStringLiteral("Couldn’t change it. Please try again."));
    }
}

QCoro::Task<void> DeviceOrderAlertsSwitchState::_load() {
    CloudSession* current = session();
    if (!current || !_deviceId || busy())
        co_return;
    const QPointer<DeviceOrderAlertsSwitchState> self(this);
    // Copied because sessionSet() can replace _deviceId during the await; the answer is searched
    // for the id the request began with.
    const QString deviceId = *_deviceId;
    _loading = true;
    _error.clear();
    emit changed();
    std::exception_ptr failure;
    try {
        auto asking = current->api()._request(QByteArrayLiteral("GET"), QStringLiteral("/api/me/devices"));
        const Json answer = co_await std::move(asking);
        if (!self)
            co_return;
        _enabled = deviceGetsOrderUpdates(answer, deviceId);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure path arrives here without the test made inside the try, so the object is tested
    // again before fail() and the flags touch it.
    if (!self)
        co_return;
    if (failure)
        fail(failure);
    _loading = false;
    emit changed();
}

QCoro::Task<void> DeviceOrderAlertsSwitchState::_set(bool on) {
    CloudSession* current = session();
    if (!current || !_deviceId || busy())
        co_return;
    const QPointer<DeviceOrderAlertsSwitchState> self(this);
    _saving = true;
    _error.clear();
    emit changed();
    std::exception_ptr failure;
    try {
        auto saving = current->api().setOrderUpdates(*_deviceId, on);
        co_await std::move(saving);
        if (!self)
            co_return;
        // Set only after the cloud accepted the change: with true stored, a refused set(false)
        // leaves true and fills _error.
        _enabled = on;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        fail(failure);
    _saving = false;
    emit changed();
}

} // namespace brenvik

#include "moc_device_order_alerts_switch.cpp"
