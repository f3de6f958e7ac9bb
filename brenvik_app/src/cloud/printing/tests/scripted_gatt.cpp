/*
 * Plays a Bluetooth LE central on a virtual clock, so tests get through scans, timeouts and slow
 * writes without real waiting. Most calls log what was asked, then suspend for one event loop turn
 * or for a timer on the clock. runVirtually() moves things on by draining posted events and
 * jumping to the next timer in turn until its condition holds. Every timer is tied to a context
 * object, and destroying that object cancels it.
 */
#include "brenvik_app/src/cloud/printing/tests/scripted_gatt.h"

#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace brenvik::testing {

void VirtualBleTimers::start(milliseconds delay, QObject* context, std::function<void()> fire) {
    _delays.push_back(delay);
    // A negative delay counts as zero, so a timer is never due before the present. The running
    // order number separates timers due at the same moment: they fire in the order they were
    // started.
    _pending.push_back(Pending{_now + std::max(delay, milliseconds(0)), _order++, context, std::move(fire)});
}

void VirtualBleTimers::prune() {
    std::erase_if(_pending, [](const Pending& pending) { return pending.context.isNull(); });
}

bool VirtualBleTimers::hasPending() {
    prune();
    return !_pending.empty();
}

bool VirtualBleTimers::fireDue() {
    prune();
    auto next = std::min_element(_pending.begin(), _pending.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == _pending.end() || next->due > _now)
        return false;
    // The entry leaves the list before its callback runs, because the callback may start timers,
    // and growing the vector would invalidate the iterator.
    Pending due = std::move(*next);
    _pending.erase(next);
    if (due.context)
        due.fire();
    return true;
}

bool VirtualBleTimers::advanceToNext() {
    prune();
    if (_pending.empty())
        return false;
    const auto next = std::min_element(_pending.begin(), _pending.end(),
                                       [](const Pending& a, const Pending& b) { return a.due < b.due; });
    _now = std::max(_now, next->due);
    // A callback may start a zero-delay timer, which is due at this same moment and so fires in
    // this loop too.
    while (fireDue()) {
    }
    return true;
}

void VirtualBleTimers::advance(milliseconds by) {
    const milliseconds until = _now + by;
    while (true) {
        prune();
        const auto next = std::min_element(_pending.begin(), _pending.end(),
                                           [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == _pending.end() || next->due > until)
            break;
        // The clock stops at each due time, so timers started by a callback count from there. From
        // 0 with by = 10, a timer at 4 that starts one of 5 ms sees it fire at 9 within the same
        // call.
        _now = std::max(_now, next->due);
        fireDue();
    }
    _now = until;
}

namespace {

void settleGattEventLoop() {
    // Posted events may post more; a handful of passes drains every chain the stand-in and the driver make.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

void runVirtually(VirtualBleTimers& timers, const std::function<bool()>& done, milliseconds limit) {
    const milliseconds end = timers.now() + limit;
    settleGattEventLoop();
    while (!done()) {
        // The limit is checked before the jump. With a limit of 100 and the only timer at 150, the
        // clock still goes to 150 and done() is asked once more before this throws.
        if (timers.now() > end)
            throw std::runtime_error("still running after the virtual time limit");
        if (!timers.advanceToNext())
            throw std::runtime_error("waiting with nothing left to happen");
        settleGattEventLoop();
    }
}

BleCharacteristic scriptedCharacteristic(const QString& service, int serviceIndex, const QString& uuid,
                                         bool write, bool withoutResponse) {
    BleCharacteristic characteristic;
    characteristic.serviceUuid = service;
    characteristic.service = serviceIndex;
    characteristic.uuid = uuid;
    characteristic.write = write;
    characteristic.writeWithoutResponse = withoutResponse;
    characteristic.notify = !write && !withoutResponse;
    return characteristic;
}

ScriptedGatt::ScriptedGatt(std::shared_ptr<VirtualBleTimers> timers)
    : _timers(std::move(timers)) {}

void ScriptedGatt::setAdapterState(BleAdapterState state) {
    if (state == _state)
        return;
    _state = state;
    emit adapterStateChanged(state);
}

void ScriptedGatt::setAdapterStateAt(milliseconds at, BleAdapterState state) {
    _timers->start(at, this, [this, state] { setAdapterState(state); });
}

QStringList ScriptedGatt::eventNames() const {
    QStringList names;
    for (const Event& event : events)
        names.append(event.what);
    return names;
}

QByteArray ScriptedGatt::writtenBytes() const {
    QByteArray bytes;
    for (const Write& write : writes)
        bytes += write.value;
    return bytes;
}

void ScriptedGatt::record(QString what) {
    events.append(Event{_timers->now(), std::move(what)});
}

QCoro::Task<void> ScriptedGatt::later() {
    platform::Wakeup wakeup;
    // The wakeup is also the context of the queued call, so destroying the waiting coroutine drops
    // the call. Queueing puts the wake on a later loop turn, after the wait below has begun.
    QMetaObject::invokeMethod(
        &wakeup, [&wakeup] { wakeup.wake(); }, Qt::QueuedConnection);
    co_await wakeup.wait();
}

QCoro::Task<void> ScriptedGatt::pause(milliseconds duration) {
    platform::Wakeup wakeup;
    _timers->start(duration, &wakeup, [&wakeup] { wakeup.wake(); });
    co_await wakeup.wait();
}

// Answered at once, as a platform answers a question about itself.
QCoro::Task<bool> ScriptedGatt::isSupported() {
    co_return supported;
}

QCoro::Task<void> ScriptedGatt::startScan(milliseconds duration) {
    record(QStringLiteral("scan %1").arg(duration.count()));
    co_await later();
    if (startScanFails)
        throw platform::UserError(QStringLiteral("The scan could not start."));
    _results.clear();
    _scanning = true;
    // The context of all timers of this scan. Replacing or resetting it drops those that have not
    // fired, so updates of an earlier scan can't reach a new one.
    _scan = std::make_unique<QObject>();
    for (const ScanUpdate& update : std::as_const(scanScript)) {
        _timers->start(update.at, _scan.get(), [this, results = update.results] {
            _results = results;
            emit scanResultsChanged(_results);
        });
    }
    // Started after the updates, so one due exactly at the end still comes first: with a duration
    // of 5000, an update at 5000 is reported and one at 5001 is dropped with the scan object.
    _timers->start(duration, _scan.get(), [this] {
        _scanning = false;
        record(QStringLiteral("scan ended"));
        _scan.reset();
        if (updateWhenScanStops)
            emit scanResultsChanged(_results);
    });
}

// Stopping early keeps the results so far but gives neither the "scan ended" event nor a last
// report, as the timer that does both goes with the scan object.
QCoro::Task<void> ScriptedGatt::stopScan() {
    record(QStringLiteral("stop scan"));
    _scanning = false;
    _scan.reset();
    co_return;
}

QCoro::Task<void> ScriptedGatt::connectDevice(QString id, milliseconds timeout) {
    record(QStringLiteral("connect %1 %2").arg(id).arg(timeout.count()));
    const auto device = devices.constFind(id);
    // Nobody answers for a device that is not near.
    if (device == devices.constEnd() || device->connect == ScriptedDevice::Connect::timesOut) {
        co_await pause(timeout);
        throw platform::UserError(QStringLiteral("Timed out."));
    }
    co_await later();
    if (device->connect == ScriptedDevice::Connect::fails)
        throw platform::UserError(QStringLiteral("The connection failed."));
    connected.insert(id);
    // Numbering starts over with each connection, so failingWrite = 2 fails the third write after
    // every connect.
    _writeCount.insert(id, 0);
}

QCoro::Task<QList<BleService>> ScriptedGatt::discoverServices(QString id) {
    record(QStringLiteral("discover %1").arg(id));
    co_await later();
    if (!connected.contains(id))
        throw platform::UserError(QStringLiteral("Not connected."));
    const ScriptedDevice device = devices.value(id);
    if (device.discoveryFails)
        throw platform::UserError(QStringLiteral("Discovery failed."));
    co_return device.services;
}

int ScriptedGatt::mtu(const QString& id) const {
    return connected.contains(id) ? devices.value(id).mtu : 23;
}

QCoro::Task<void> ScriptedGatt::write(QString id, BleCharacteristic characteristic, QByteArray value,
                                      bool withoutResponse) {
    const int number = _writeCount.value(id);
    _writeCount.insert(id, number + 1);
    // Logged before the outcome is known, so writtenBytes() also holds the bytes of writes that
    // then throw.
    writes.append(Write{characteristic.uuid, value, withoutResponse, _timers->now()});
    record(QStringLiteral("write %1 %2").arg(value.size()).arg(withoutResponse ? "without" : "with"));
    mostWritesAtOnce = std::max(mostWritesAtOnce, ++_writesNow);
    const ScriptedDevice device = devices.value(id);
    // Writes started during this pause overlap with this one, and mostWritesAtOnce keeps the
    // highest overlap seen. A driver that waits for each write leaves it at 1.
    co_await pause(device.writeTime);
    --_writesNow;
    if (!connected.contains(id))
        throw platform::UserError(QStringLiteral("Not connected."));
    if (number == device.failingWrite)
        throw platform::UserError(QStringLiteral("The write failed."));
    // What the characteristic does not offer, the platform refuses.
    if (withoutResponse ? !characteristic.writeWithoutResponse : !characteristic.write)
        throw platform::UserError(QStringLiteral("That kind of write is not offered."));
}

QCoro::Task<void> ScriptedGatt::disconnectDevice(QString id) {
    record(QStringLiteral("disconnect %1").arg(id));
    co_await later();
    // The device counts as disconnected even when the call then throws.
    connected.remove(id);
    if (devices.value(id).disconnectFails)
        throw platform::UserError(QStringLiteral("The disconnection failed."));
}

} // namespace brenvik::testing
