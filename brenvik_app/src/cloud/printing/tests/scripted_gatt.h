#pragma once

#include "brenvik_app/src/cloud/printing/ble_central.h"
#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "platform/testing/run_task.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace brenvik::testing {

using std::chrono::milliseconds;

// Timers on a virtual clock: nothing fires until the test moves the clock.
class VirtualBleTimers final : public PrintTimers {
public:
    void start(milliseconds delay, QObject* context, std::function<void()> fire) override;

    milliseconds now() const { return _now; }
    // Every delay asked for, in order.
    const std::vector<milliseconds>& delays() const { return _delays; }
    bool hasPending();
    // Moves the clock to the next live timer and fires every timer due then; false when none waits.
    bool advanceToNext();
    // Moves the clock by `by`, firing the timers due on the way in time order.
    void advance(milliseconds by);

private:
    struct Pending {
        milliseconds due{0};
        quint64 order = 0;
        QPointer<QObject> context;
        std::function<void()> fire;
    };
    void prune();
    bool fireDue();

    milliseconds _now{0};
    quint64 _order = 0;
    std::vector<Pending> _pending;
    std::vector<milliseconds> _delays;
};

// Runs the event loop, moving virtual time only when nothing else is left to do, until `done` holds.
// Throws when nothing is left at all (a hang) or after `limit` of virtual time.
void runVirtually(VirtualBleTimers& timers, const std::function<bool()>& done,
                  milliseconds limit = std::chrono::minutes(10));

// Runs a task to its end on virtual time; rethrows what it threw.
template <typename T>
T runTaskVirtually(VirtualBleTimers& timers, QCoro::Task<T> task) {
    auto outcome = std::make_shared<platform::testing::detail::TaskOutcome<T>>();
    auto driver = platform::testing::detail::driveTask<T>(std::move(task), outcome);
    runVirtually(timers, [&] { return outcome->done; });
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// A Bluetooth LE device the stand-in answers for.
struct ScriptedDevice {
    enum class Connect { answers, timesOut, fails };

    QList<BleService> services;
    int mtu = 23;
    Connect connect = Connect::answers;
    bool discoveryFails = false;
    // The write of a connection (counted from 0) that fails, if any.
    int failingWrite = -1;
    bool disconnectFails = false;
    // Virtual time one write takes.
    milliseconds writeTime{2};
};

// One scan-result event, `at` after the scan started: the list of results so far.
struct ScanUpdate {
    milliseconds at{0};
    QList<BleScanResult> results;
};

// A Bluetooth LE central that plays a script on virtual time. Every answer about a device comes on a later
// turn of the event loop, as the platform's do; what the driver asked for is kept in `events`.
class ScriptedGatt final : public BleCentral {
public:
    struct Event {
        milliseconds at{0};
        QString what;
    };
    struct Write {
        QString characteristic;
        QByteArray value;
        bool withoutResponse = false;
        milliseconds at{0};
    };

    explicit ScriptedGatt(std::shared_ptr<VirtualBleTimers> timers);

    // The adapter; it changes now, or `at` from now on the virtual clock.
    void setAdapterState(BleAdapterState state);
    void setAdapterStateAt(milliseconds at, BleAdapterState state);

    bool supported = true;
    bool startScanFails = false;
    QList<ScanUpdate> scanScript;
    // Whether the scan reports once more when it stops by itself.
    bool updateWhenScanStops = true;
    QHash<QString, QString> platformNames;
    QHash<QString, ScriptedDevice> devices;

    QList<Event> events;
    QList<Write> writes;
    int mostWritesAtOnce = 0;
    QSet<QString> connected;

    QStringList eventNames() const;
    QByteArray writtenBytes() const;

    QCoro::Task<bool> isSupported() override;
    BleAdapterState adapterState() const override { return _state; }
    QCoro::Task<void> startScan(milliseconds duration) override;
    QCoro::Task<void> stopScan() override;
    bool isScanning() const override { return _scanning; }
    QList<BleScanResult> scanResults() const override { return _results; }
    QString platformName(const QString& id) const override { return platformNames.value(id); }
    QCoro::Task<void> connectDevice(QString id, milliseconds timeout) override;
    QCoro::Task<QList<BleService>> discoverServices(QString id) override;
    int mtu(const QString& id) const override;
    QCoro::Task<void> write(QString id, BleCharacteristic characteristic, QByteArray value,
                            bool withoutResponse) override;
    QCoro::Task<void> disconnectDevice(QString id) override;

private:
    void record(QString what);
    QCoro::Task<void> later();
    QCoro::Task<void> pause(milliseconds duration);

    std::shared_ptr<VirtualBleTimers> _timers;
    BleAdapterState _state = BleAdapterState::unknown;
    bool _scanning = false;
    QList<BleScanResult> _results;
    std::unique_ptr<QObject> _scan;
    int _writesNow = 0;
    QHash<QString, int> _writeCount;
};

// A characteristic of a scripted service.
BleCharacteristic scriptedCharacteristic(const QString& service, int serviceIndex, const QString& uuid,
                                         bool write, bool withoutResponse);

} // namespace brenvik::testing
