/*
 * Implements the Bluetooth LE central on Qt Bluetooth, turning Qt's signals into coroutines that
 * finish, fail or time out. A scan fills the result list and also remembers each device, so that a
 * later connect can reuse what was heard. The usual order is connect, discover services, then
 * write: connecting stores a link, discovery adds the service objects to it, and writing finds its
 * service by the index that discovery handed out. Each wait has its own outcome object, whose
 * destruction also ends the signal connections made for it.
 */
#include "brenvik_app/src/cloud/printing/qt_ble_central.h"

#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <QTimer>

namespace brenvik {

namespace {

using namespace std::chrono_literals;

// Outside calls without a time-out of their own: a printer that stops answering must not hold a print
// for ever.
constexpr auto qtBleDiscoveryTimeout = 20s;
constexpr auto qtBleWriteTimeout = 10s;
constexpr auto qtBleDisconnectTimeout = 5s;

// One Qt Bluetooth operation's outcome: the first of success, failure or the time-out counts.
class QtBleOutcome {
public:
    // Later calls change nothing, so a disconnect signal that follows a success cannot turn it
    // into a failure.
    void succeed() {
        if (_done)
            return;
        _done = true;
        _wakeup.wake();
    }
    void fail(const QString& message) {
        if (_done)
            return;
        _done = true;
        // An empty message needs a substitute because wait() takes an empty _failure to mean
        // success.
        _failure = message.isEmpty() ? QStringLiteral("The Bluetooth device failed.") : message;
        _wakeup.wake();
    }
    // The context for connections and timers that must end with this wait.
    QObject* context() { return &_wakeup; }

    QCoro::Task<void> wait(std::chrono::milliseconds timeout) {
        // The time-out starts here, not when the outcome is created. With _wakeup as the context,
        // the timer dies with the outcome and cannot call into a finished wait.
        QTimer::singleShot(timeout, &_wakeup,
                           [this] { fail(QStringLiteral("The Bluetooth device did not answer in time.")); });
        // The flag is tested before suspending, so an operation that finished before wait() was
        // called returns without sleeping.
        while (!_done)
            co_await _wakeup.wait();
        if (!_failure.isEmpty())
            throw platform::UserError(_failure);
    }

private:
    // Besides waking the coroutine, this is the QObject that the signal connections hang on.
    platform::Wakeup _wakeup;
    bool _done = false;
    QString _failure;
};

QString qtBleUuidText(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

QString qtBleIdOf(const QBluetoothDeviceInfo& info) {
    // Apple platforms hide the hardware address and give a UUID instead, so that becomes the id
    // there. deviceInfo() reads both forms back.
    if (!info.address().isNull())
        return info.address().toString();
    return qtBleUuidText(info.deviceUuid());
}

BleAdapterState qtBleStateOf(QBluetoothLocalDevice::HostMode mode) {
    // Every mode other than powered off counts as on, whether the adapter is connectable or
    // discoverable.
    return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
}

// What is kept for a connected device. The services are children of the controller, so deleting it
// deletes them too, and the QPointers then read as null. A position in services is the number that
// BleCharacteristic::service carries.
struct QtBleLink {
    QPointer<QLowEnergyController> controller;
    QList<QPointer<QLowEnergyService>> services;
};

class QtBleCentral final : public BleCentral {
public:
    ~QtBleCentral() override {
        // This only asks for the disconnect and does not wait. The controllers are children of
        // this object and are deleted along with it.
        for (const auto& link : std::as_const(_links)) {
            if (link.controller)
                link.controller->disconnectFromDevice();
        }
    }

    QCoro::Task<bool> isSupported() override {
        co_return QBluetoothDeviceDiscoveryAgent::supportedDiscoveryMethods().testFlag(
            QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    BleAdapterState adapterState() const override {
        // The adapter is opened by the first query, which is why a const getter has to cast. Until
        // then no state changes are reported.
        const_cast<QtBleCentral*>(this)->openAdapter();
        return _state;
    }

    QCoro::Task<void> startScan(std::chrono::milliseconds duration) override {
        // Starts a new scan, ending a running one first, and returns as soon as it is under way.
        // Devices arrive through heard(), and the end is announced by scanStopped().
        QBluetoothDeviceDiscoveryAgent& agent = discoveryAgent();
        if (agent.isActive())
            agent.stop();
        // The list and its index must be cleared together, or a device heard again would be
        // written to a position from the previous scan.
        _results.clear();
        _resultAt.clear();
        // Set before the start because heard() ignores devices while this is false.
        _scanning = true;
        // Qt takes 0 as a search without an end, so a duration of 0 or less becomes 1 ms.
        agent.setLowEnergyDiscoveryTimeout(int(std::max<qint64>(duration.count(), 1)));
        agent.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // A start that fails at once is reported to the caller here; a later error only ends the
        // scan through the agent's signals.
        if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError) {
            scanStopped();
            throw platform::UserError(agent.errorString());
        }
        co_return;
    }

    QCoro::Task<void> stopScan() override {
        if (_agent && _agent->isActive())
            _agent->stop();
        // If the agent's own signal has already ended the scan, the flag is down and no second
        // update is sent. Otherwise the scan ends here without waiting for that signal.
        if (_scanning)
            scanStopped();
        co_return;
    }

    bool isScanning() const override { return _scanning; }
    QList<BleScanResult> scanResults() const override { return _results; }
    // A device that no scan has heard gives an empty name.
    QString platformName(const QString& id) const override { return _known.value(id).name(); }

    QCoro::Task<void> connectDevice(QString id, std::chrono::milliseconds timeout) override {
        // An older link to the same device is closed first, so that one id never has two
        // controllers. If that close times out, the exception leaves from here and no new
        // connection is tried.
        co_await disconnectDevice(id);
        auto* controller = QLowEnergyController::createCentral(deviceInfo(id), this);
        QtBleOutcome outcome;
        // The signals are connected before connectToDevice(), so an immediate error is not missed.
        QObject::connect(controller, &QLowEnergyController::connected, outcome.context(),
                         [&outcome] { outcome.succeed(); });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, outcome.context(),
                         [&outcome, controller] { outcome.fail(controller->errorString()); });
        QObject::connect(controller, &QLowEnergyController::disconnected, outcome.context(),
                         [&outcome] { outcome.fail(QStringLiteral("The Bluetooth device disconnected.")); });
        controller->connectToDevice();
        std::exception_ptr failure;
        try {
            co_await outcome.wait(timeout);
        } catch (...) {
            failure = std::current_exception();
        }
        // A failed controller never reaches _links, so nothing else would release it before this
        // object goes. The failure may come from one of its own signals, hence deleteLater() and
        // not a direct delete.
        if (failure) {
            controller->disconnectFromDevice();
            controller->deleteLater();
            std::rethrow_exception(failure);
        }
        // The service list starts empty, so write() refuses until discoverServices() has run.
        _links.insert(id, QtBleLink{controller, {}});
    }

    QCoro::Task<QList<BleService>> discoverServices(QString id) override {
        // Works in two stages: first the list of service UUIDs, then the details of each service
        // in turn. Every wait has its own 20 s limit, so a device with three services may take up
        // to 20 + 3 × 20 = 80 s.
        QLowEnergyController* controller = connectedController(id);
        {
            // The inner scope ends this outcome and its connections before the next stage sets up
            // its own.
            QtBleOutcome found;
            watchLink(found, controller);
            QObject::connect(controller, &QLowEnergyController::discoveryFinished, found.context(),
                             [&found] { found.succeed(); });
            controller->discoverServices();
            co_await found.wait(qtBleDiscoveryTimeout);
        }
        QList<QPointer<QLowEnergyService>> objects;
        QList<BleService> services;
        for (const QBluetoothUuid& uuid : controller->services()) {
            QLowEnergyService* service = controller->createServiceObject(uuid, controller);
            // A skipped service takes no index: if the second of three yields no object, the other
            // two get 0 and 1, in step with the stored list.
            if (!service)
                continue;
            // Details that are already known need no wait, and no further state change would come
            // to end one.
            if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
                QtBleOutcome details;
                watchLink(details, controller);
                QObject::connect(service, &QLowEnergyService::stateChanged, details.context(),
                                 [&details](QLowEnergyService::ServiceState state) {
                                     if (state == QLowEnergyService::RemoteServiceDiscovered)
                                         details.succeed();
                                 });
                QObject::connect(service, &QLowEnergyService::errorOccurred, details.context(), [&details] {
                    details.fail(QStringLiteral("The Bluetooth device's services could not be read."));
                });
                service->discoverDetails();
                co_await details.wait(qtBleDiscoveryTimeout);
            }
            BleService described{qtBleUuidText(uuid), {}};
            for (const QLowEnergyCharacteristic& characteristic : service->characteristics()) {
                const auto properties = characteristic.properties();
                // The index is the position that the service takes in objects a few lines below,
                // so the append must come after this loop.
                described.characteristics.append(BleCharacteristic{
                    described.uuid,
                    int(objects.size()),
                    qtBleUuidText(characteristic.uuid()),
                    properties.testFlag(QLowEnergyCharacteristic::Read),
                    properties.testFlag(QLowEnergyCharacteristic::Write),
                    properties.testFlag(QLowEnergyCharacteristic::WriteNoResponse),
                    properties.testFlag(QLowEnergyCharacteristic::Notify),
                    properties.testFlag(QLowEnergyCharacteristic::Indicate),
                });
            }
            objects.append(service);
            services.append(described);
        }
        // The link may have been removed during the waits. Without this test, operator[] would
        // create an empty entry for a device that is no longer connected.
        if (_links.contains(id))
            _links[id].services = objects;
        co_return services;
    }

    int mtu(const QString& id) const override {
        // 23 is the smallest MTU that Bluetooth LE permits, so it holds even when there is no link
        // or Qt does not know the size yet and returns a negative value.
        const auto link = _links.constFind(id);
        if (link == _links.constEnd() || !link->controller)
            return 23;
        const int known = link->controller->mtu();
        return known > 0 ? known : 23;
    }

    QCoro::Task<void> write(QString id, BleCharacteristic characteristic, QByteArray value,
                            bool withoutResponse) override {
        QLowEnergyController* controller = connectedController(id);
        const QtBleLink link = _links.value(id);
        // value() gives null for an index outside the list, which covers both undiscovered
        // services and a characteristic from an older discovery with more services.
        QLowEnergyService* service = link.services.value(characteristic.service);
        if (!service)
            throw platform::UserError(QStringLiteral("The Bluetooth device's services are not known."));
        const QLowEnergyCharacteristic target =
            service->characteristic(QBluetoothUuid(QUuid::fromString(characteristic.uuid)));
        if (!target.isValid())
            throw platform::UserError(QStringLiteral("The Bluetooth device has no such characteristic."));
        QtBleOutcome written;
        // A lost link, a service error, the time-out or a success can each end this wait, and
        // whichever comes first decides.
        watchLink(written, controller);
        QObject::connect(service, &QLowEnergyService::errorOccurred, written.context(), [&written] {
            written.fail(QStringLiteral("The Bluetooth device refused the data."));
        });
        // Only a write with response gets characteristicWritten. The UUID is compared so that the
        // confirmation of another characteristic in the same service does not count.
        if (!withoutResponse) {
            QObject::connect(service, &QLowEnergyService::characteristicWritten, written.context(),
                             [&written, &target](const QLowEnergyCharacteristic& done) {
                                 if (done.uuid() == target.uuid())
                                     written.succeed();
                             });
        }
        service->writeCharacteristic(target, value,
                                     withoutResponse ? QLowEnergyService::WriteWithoutResponse
                                                     : QLowEnergyService::WriteWithResponse);
        // Nothing confirms a write without response: it is out once the call returned without an error.
        if (withoutResponse)
            QMetaObject::invokeMethod(
                written.context(), [&written] { written.succeed(); }, Qt::QueuedConnection);
        // An error raised inside writeCharacteristic() is already recorded by now, so it wins over
        // the success queued above.
        co_await written.wait(qtBleWriteTimeout);
    }

    QCoro::Task<void> disconnectDevice(QString id) override {
        // The link leaves the table before any waiting, so write() sees the device as unconnected
        // at once. An unknown id yields an empty link and the call simply returns.
        const QtBleLink link = _links.take(id);
        QPointer<QLowEnergyController> controller = link.controller;
        if (!controller)
            co_return;
        if (controller->state() != QLowEnergyController::UnconnectedState) {
            QtBleOutcome gone;
            QObject::connect(controller, &QLowEnergyController::disconnected, gone.context(),
                             [&gone] { gone.succeed(); });
            // An error also counts as gone, since the controller is discarded either way.
            QObject::connect(controller, &QLowEnergyController::errorOccurred, gone.context(),
                             [&gone] { gone.succeed(); });
            controller->disconnectFromDevice();
            // The disconnect can complete within the call above, in which case there is nothing to
            // wait for and the code below the block releases the controller.
            if (controller && controller->state() != QLowEnergyController::UnconnectedState) {
                std::exception_ptr failure;
                try {
                    co_await gone.wait(qtBleDisconnectTimeout);
                } catch (...) {
                    // The time-out is held back until the controller has been scheduled for
                    // deletion, then passed on to the caller.
                    failure = std::current_exception();
                }
                if (controller)
                    controller->deleteLater();
                if (failure)
                    std::rethrow_exception(failure);
                co_return;
            }
        }
        if (controller)
            controller->deleteLater();
    }

private:
    void openAdapter() {
        if (_local)
            return;
        _local = new QBluetoothLocalDevice(this);
        // Without a usable adapter the state stays unavailable unless Qt later reports a mode
        // change.
        _state = _local->isValid() ? qtBleStateOf(_local->hostMode()) : BleAdapterState::unavailable;
        QObject::connect(_local, &QBluetoothLocalDevice::hostModeStateChanged, this,
                         [this](QBluetoothLocalDevice::HostMode mode) {
                             const BleAdapterState state = qtBleStateOf(mode);
                             // Several modes map to the same state, so a move from connectable to
                             // discoverable sends no signal.
                             if (state == _state)
                                 return;
                             _state = state;
                             emit adapterStateChanged(state);
                         });
    }

    QBluetoothDeviceDiscoveryAgent& discoveryAgent() {
        // One agent serves all scans, so its signals are connected just once and no device is
        // handled twice.
        if (_agent)
            return *_agent;
        _agent = new QBluetoothDeviceDiscoveryAgent(this);
        QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                         [this](const QBluetoothDeviceInfo& info) { heard(info); });
        QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                         [this](const QBluetoothDeviceInfo& info) { heard(info); });
        const auto ended = [this] {
            // The isActive() test keeps a late signal from a stopped scan from ending a new one
            // that is already running.
            if (_scanning && !_agent->isActive())
                scanStopped();
        };
        QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, ended);
        QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, ended);
        QObject::connect(_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, ended);
        return *_agent;
    }

    void heard(const QBluetoothDeviceInfo& info) {
        // Late reports after the scan's end and devices without Bluetooth LE are left out of both
        // the results and _known.
        if (!_scanning ||
            !info.coreConfigurations().testFlag(QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QString id = qtBleIdOf(info);
        _known.insert(id, info);
        QStringList services;
        for (const QBluetoothUuid& uuid : info.serviceUuids())
            services.append(qtBleUuidText(uuid));
        BleScanResult result{id, info.name(), services};
        const auto at = _resultAt.constFind(id);
        // A device heard again replaces its entry in place: if A is at 0 and B at 1, news of A
        // rewrites 0 and B stays where it is. The whole list is then sent each time.
        if (at == _resultAt.constEnd()) {
            _resultAt.insert(id, _results.size());
            _results.append(result);
        } else {
            _results[*at] = result;
        }
        emit scanResultsChanged(_results);
    }

    // Readers waiting for the scan learn of its end from one last update.
    void scanStopped() {
        _scanning = false;
        emit scanResultsChanged(_results);
    }

    QBluetoothDeviceInfo deviceInfo(const QString& id) const {
        if (_known.contains(id))
            return _known.value(id);
        // A device not heard since this object was made can still be connected to by a saved id.
        // The id is read as an address first and, if that fails, as a UUID, mirroring qtBleIdOf().
        const QBluetoothAddress address(id);
        QBluetoothDeviceInfo info = address.isNull()
                                        ? QBluetoothDeviceInfo(QBluetoothUuid(QUuid::fromString(id)), {}, 0)
                                        : QBluetoothDeviceInfo(address, {}, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        return info;
    }

    QLowEnergyController* connectedController(const QString& id) const {
        const QtBleLink link = _links.value(id);
        // A link that dropped by itself stays in _links until disconnectDevice() removes it, so
        // its presence alone does not prove a connection.
        if (!link.controller || link.controller->state() == QLowEnergyController::UnconnectedState)
            throw platform::UserError(QStringLiteral("The Bluetooth device is not connected."));
        return link.controller;
    }

    // A link that drops or fails ends whatever waits on it.
    static void watchLink(QtBleOutcome& outcome, QLowEnergyController* controller) {
        QObject::connect(controller, &QLowEnergyController::disconnected, outcome.context(),
                         [&outcome] { outcome.fail(QStringLiteral("The Bluetooth device disconnected.")); });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, outcome.context(),
                         [&outcome, controller] { outcome.fail(controller->errorString()); });
    }

    QBluetoothLocalDevice* _local = nullptr;
    // Stays unknown until openAdapter() has run.
    BleAdapterState _state = BleAdapterState::unknown;
    QBluetoothDeviceDiscoveryAgent* _agent = nullptr;
    bool _scanning = false;
    QList<BleScanResult> _results;
    // Maps a device id to its position in _results; valid only for the current scan.
    QHash<QString, qsizetype> _resultAt;
    // Every device heard by any scan, for its name and for connecting to it.
    QHash<QString, QBluetoothDeviceInfo> _known;
    QHash<QString, QtBleLink> _links;
};

} // namespace

std::shared_ptr<BleCentral> makeQtBleCentral() {
    return std::make_shared<QtBleCentral>();
}

} // namespace brenvik
